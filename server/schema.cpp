// The score database's versions and their upgrades.
#include "schema.h"

#include <array>
#include <stdexcept>

namespace trakvolt::server {
namespace {

// Version 1 for SQLite. Every statement is IF NOT EXISTS, so running it on a database that already
// has these tables changes nothing and fails nothing. scores_rank serves the all-country table,
// ordered by score DESC then id. tokens_address serves trimming one key's tokens by expiry, and
// tokens_expires serves purging expired ones.
constexpr const char* kSqliteBase =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, score INTEGER NOT NULL,"
    " country TEXT NOT NULL, created INTEGER NOT NULL, address TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, id);"
    "CREATE TABLE IF NOT EXISTS tokens ("
    " token TEXT PRIMARY KEY, address TEXT NOT NULL, expires INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS tokens_address ON tokens (address, expires);"
    "CREATE INDEX IF NOT EXISTS tokens_expires ON tokens (expires);";

// The same version 1 in PostgreSQL's words, statement for statement. BIGSERIAL and BIGINT hold the
// 64-bit ids and times that SQLite's INTEGER already holds.
constexpr const char* kPostgresBase =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
    " country TEXT NOT NULL, created BIGINT NOT NULL, address TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, id);"
    "CREATE TABLE IF NOT EXISTS tokens ("
    " token TEXT PRIMARY KEY, address TEXT NOT NULL, expires BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS tokens_address ON tokens (address, expires);"
    "CREATE INDEX IF NOT EXISTS tokens_expires ON tokens (expires);";

// Entry i upgrades from version i + 1. The first makes 2 and the second makes 3. Only the
// PostgreSQL text of the first step makes rate_buckets, since the SQLite store keeps no shared
// buckets. SQLite's ALTER TABLE adds one column per statement, which is why the SQLite text of the
// second step repeats ALTER TABLE where PostgreSQL uses one statement with several ADD COLUMN
// clauses.
constexpr std::array kSteps{
    // One country's table from its own index; a one-row table the health check writes; and,
    // where several processes share the database, their request-rate buckets, unlogged since
    // losing them in a crash only forgives a few requests.
    SchemaStep{
        1,
        "CREATE INDEX scores_country ON scores (country, score DESC, id);"
        "CREATE TABLE health_probe (id INTEGER PRIMARY KEY CHECK (id = 1),"
        " written INTEGER NOT NULL);",
        "CREATE INDEX scores_country ON scores (country, score DESC, id);"
        "CREATE TABLE health_probe (id INTEGER PRIMARY KEY CHECK (id = 1),"
        " written BIGINT NOT NULL);"
        "CREATE UNLOGGED TABLE rate_buckets (bucket TEXT PRIMARY KEY,"
        " level DOUBLE PRECISION NOT NULL, updated_ms BIGINT NOT NULL, full_ms BIGINT NOT NULL);"
        "CREATE INDEX rate_buckets_full ON rate_buckets (full_ms);"},
    // Run records: each result's verification state, its record and what replaying it found,
    // with the claim of the server checking it; the link from a used token to the result it
    // stored, kept for the token's lifetime; indexes for the verified tables, the pending jobs
    // and the rejected results. Every result stays unverified.
    SchemaStep{2,
               "ALTER TABLE scores ADD COLUMN state INTEGER NOT NULL DEFAULT 0;"
               "ALTER TABLE scores ADD COLUMN record BLOB;"
               "ALTER TABLE scores ADD COLUMN found TEXT NOT NULL DEFAULT '';"
               "ALTER TABLE scores ADD COLUMN found_level INTEGER NOT NULL DEFAULT 0;"
               "ALTER TABLE scores ADD COLUMN claimant TEXT NOT NULL DEFAULT '';"
               "ALTER TABLE scores ADD COLUMN lease_until INTEGER NOT NULL DEFAULT 0;"
               "CREATE INDEX scores_verified ON scores (score DESC, id) WHERE state = 2;"
               "CREATE INDEX scores_verified_country ON scores (country, score DESC, id)"
               " WHERE state = 2;"
               "CREATE INDEX scores_pending ON scores (id) WHERE state = 1;"
               "CREATE INDEX scores_rejected ON scores (id) WHERE state = 3;"
               "CREATE TABLE used_tokens (token TEXT PRIMARY KEY, score_id INTEGER NOT NULL,"
               " expires INTEGER NOT NULL);"
               "CREATE INDEX used_tokens_expires ON used_tokens (expires);",
               "ALTER TABLE scores ADD COLUMN state INTEGER NOT NULL DEFAULT 0,"
               " ADD COLUMN record BYTEA, ADD COLUMN found TEXT NOT NULL DEFAULT '',"
               " ADD COLUMN found_level INTEGER NOT NULL DEFAULT 0,"
               " ADD COLUMN claimant TEXT NOT NULL DEFAULT '',"
               " ADD COLUMN lease_until BIGINT NOT NULL DEFAULT 0;"
               "CREATE INDEX scores_verified ON scores (score DESC, id) WHERE state = 2;"
               "CREATE INDEX scores_verified_country ON scores (country, score DESC, id)"
               " WHERE state = 2;"
               "CREATE INDEX scores_pending ON scores (id) WHERE state = 1;"
               "CREATE INDEX scores_rejected ON scores (id) WHERE state = 3;"
               "CREATE TABLE used_tokens (token TEXT PRIMARY KEY, score_id BIGINT NOT NULL,"
               " expires BIGINT NOT NULL);"
               "CREATE INDEX used_tokens_expires ON used_tokens (expires);"},
};

// Evaluated at compile time: kSteps[0].from must be 1, kSteps[1].from must be 2, and so on. A gap,
// a duplicate or a reordering stops the build.
constexpr bool StepsAreInOrder() {
  for (std::size_t i = 0; i < kSteps.size(); ++i)
    if (kSteps[i].from != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(StepsAreInOrder(), "each step upgrades from the version the one before made");
// With two steps, back().from is 2 and 2 + 1 = 3 = kSchemaVersion. Adding a step without raising
// kSchemaVersion, or the reverse, stops the build.
static_assert(kSteps.back().from + 1 == kSchemaVersion, "the last step makes kSchemaVersion");

}  // namespace

// Any dialect other than Sqlite gets the PostgreSQL text.
const char* BaseSchema(SqlDialect dialect) {
  return dialect == SqlDialect::Sqlite ? kSqliteBase : kPostgresBase;
}

// The span views a constexpr array with static storage, so it stays valid for the whole run.
std::span<const SchemaStep> SchemaSteps() { return kSteps; }

// A version above kSchemaVersion gets the "newer" message. Otherwise the steps are searched by
// from. 0, negative numbers and kSchemaVersion itself match no step and get the "unknown" message,
// so callers handle 0 and the current version before asking.
const SchemaStep& StepFrom(int version, const std::string& where) {
  if (version > kSchemaVersion)
    throw std::runtime_error(where + " has schema version " + std::to_string(version) +
                             ", newer than this server's " + std::to_string(kSchemaVersion) +
                             ": run a newer trakvolt-scores on it");
  for (const SchemaStep& step : kSteps)
    if (step.from == version) return step;
  throw std::runtime_error(where + " has an unknown schema version " + std::to_string(version));
}

// Example: Sqlite, one country, Verified gives "SELECT id, ... FROM scores WHERE state = 2 AND
// country = ?1 ORDER BY score DESC, id LIMIT ?2". The state predicates match those of the partial
// indexes made in the second step.
std::string TopStatement(SqlDialect dialect, bool one_country, RowSet which) {
  const bool sqlite = dialect == SqlDialect::Sqlite;
  std::string sql = std::string("SELECT ") + kRowColumns + " FROM scores WHERE ";
  sql += which == RowSet::Public     ? "state <> 3"
         : which == RowSet::Verified ? "state = 2"
                                     : "state = 3";
  // The country is always parameter 1 and the limit follows it. Without a country the limit is
  // parameter 1. Top binds in this same order.
  if (one_country) sql += sqlite ? " AND country = ?1" : " AND country = $1";
  sql += " ORDER BY score DESC, id LIMIT ";
  sql += sqlite ? (one_country ? "?2" : "?1") : (one_country ? "$2" : "$1");
  return sql;
}

}  // namespace trakvolt::server
