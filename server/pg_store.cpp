// PostgreSQL storage of tokens, results and rate buckets over libpq.
#include "pg_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "schema.h"

namespace trakvolt::server {
namespace {

// A query's result, cleared on every path.
class Result {
 public:
  // Owns the PGresult and frees it with PQclear when destroyed. A moved-from Result holds null,
  // and PQclear does nothing with null, so only the new owner frees the result.
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ExecStatusType Status() const { return PQresultStatus(r_); }
  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const { return PQgetvalue(r_, row, col); }
  // Every value comes back as text, because Run asks for text results, so numbers are parsed here;
  // text that is not a number makes std::stoll throw.
  std::int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
  std::int64_t Affected() const {
    // PQcmdTuples gives an empty string for commands that report no row count, and that is read as
    // 0.
    const char* n = PQcmdTuples(r_);
    return n[0] ? std::stoll(n) : 0;
  }

 private:
  PGresult* r_;
};

// The schema's versions are made and upgraded under this advisory lock, so that server
// processes starting together do not race.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(8642)";

// Full buckets are forgotten at most this often (they hold nothing to remember).
constexpr std::int64_t kPruneEveryMs = 60'000;

// Records go to and from bytea as hex text ("\\x0a1b..."), so every parameter stays text.
std::string ByteaHex(const std::vector<std::uint8_t>& bytes) {
  // Each byte becomes two lowercase digits after the "\\x" prefix: the bytes 0x0a and 0x1b give
  // "\\x0a1b".
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "\\x";
  text.reserve(2 + 2 * bytes.size());
  for (const std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// encode(record, 'hex') back into bytes.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
  // Expects the lowercase digits that encode(..., 'hex') produces. A trailing odd character is
  // dropped, because the size is hex.size() / 2.
  const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::vector<std::uint8_t> bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(digit(hex[2 * i]) << 4 | digit(hex[2 * i + 1]));
  return bytes;
}

// A row read in kRowColumns' order.
ScoreRow ReadRow(const Result& r, int i) {
  // The column indexes must follow kRowColumns' order, so a change to that list needs the same
  // change here.
  return {r.Int(i, 0),
          r.Text(i, 1),
          static_cast<std::int32_t>(r.Int(i, 2)),
          r.Text(i, 3),
          r.Int(i, 4),
          r.Text(i, 5),
          static_cast<RunState>(r.Int(i, 6)),
          r.Text(i, 7),
          static_cast<std::int32_t>(r.Int(i, 8))};
}

}  // namespace

// One connection to the database.
class PgStore::Connection {
 public:
  // The error text lives inside the connection, so it is read before PQfinish. The destructor
  // never runs when the constructor throws, so the connection is finished here instead.
  explicit Connection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      const std::string why = Error();
      PQfinish(conn_);
      throw std::runtime_error("cannot connect to PostgreSQL: " + why);
    }
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Broken() const { return PQstatus(conn_) != CONNECTION_OK; }
  // A connection broken by a database restart is opened again before it is used.
  void EnsureConnected() {
    // One PQreset attempt; if the connection is still broken after it, the caller gets an
    // exception.
    if (Broken()) PQreset(conn_);
    if (Broken()) throw std::runtime_error("cannot reach PostgreSQL: " + Error());
  }
  // One statement with text parameters; throws on an error.
  Result Run(const char* sql, std::initializer_list<std::string> params = {}) {
    // The pointers point into `params`, which lives until the call returns. Null types, lengths
    // and formats send every parameter as text for the server to cast, and the final 0 asks for
    // text results.
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    Result r(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                          nullptr, nullptr, 0));
    const auto status = r.Status();
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(Error());
    return r;
  }
  // Several statements without parameters.
  void Script(const char* sql) {
    // PQexec runs all the statements in the string in one call, which PQexecParams does not allow.
    // It returns only one result, and that result's status decides success.
    Result r(PQexec(conn_, sql));
    if (r.Status() != PGRES_COMMAND_OK && r.Status() != PGRES_TUPLES_OK)
      throw std::runtime_error(Error());
  }
  std::string Database() const { return PQdb(conn_); }

 private:
  // Trailing newlines and spaces are stripped so the message fits inside one-line exception texts.
  std::string Error() const {
    std::string why = PQerrorMessage(conn_);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return why;
  }
  pg_conn* conn_;
};

namespace {

// ROLLBACK unless committed.
template <class Connection>
class PgTransaction {
 public:
  // BEGIN runs at construction. If Commit was never reached, because of an early return or an
  // exception, the destructor sends ROLLBACK and swallows its failure, since a destructor must not
  // throw during unwinding.
  explicit PgTransaction(Connection& c) : c_(c) { c_.Run("BEGIN"); }
  ~PgTransaction() {
    if (!done_) {
      try {
        c_.Run("ROLLBACK");
      } catch (const std::exception&) {
        // A broken connection has rolled back by itself.
      }
    }
  }
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;
  void Commit() {
    c_.Run("COMMIT");
    done_ = true;
  }

 private:
  Connection& c_;
  bool done_ = false;
};

}  // namespace

// There is at least one connection even when `connections` is zero or negative. The schema is
// brought to kSchemaVersion before the write check, and a failed write check makes construction
// throw.
PgStore::PgStore(const std::string& conninfo, int connections)
    : pool_(std::make_unique<ConnectionPool<Connection>>(
          static_cast<std::size_t>(std::max(1, connections)),
          [conninfo] { return std::make_unique<Connection>(conninfo); }, false)) {
  Upgrade();
  if (const std::string problem = WriteProblem(); !problem.empty())
    throw std::runtime_error(problem);
}

PgStore::~PgStore() = default;

template <class Body>
auto PgStore::With(bool again, Body body) {
  // The connection is checked and reconnected before the body runs. Without `again`, any exception
  // simply propagates.
  auto c = pool_->Acquire();
  c->EnsureConnected();
  if (!again) return body(*c);
  try {
    return body(*c);
  } catch (const std::exception&) {
    // Only a failure that left the connection broken is retried, and only once. The second attempt
    // runs outside the try, so its exception reaches the caller.
    if (!c->Broken()) throw;
  }
  c->EnsureConnected();
  return body(*c);
}

void PgStore::Upgrade() {
  auto c = pool_->Acquire();
  const std::string where = "the PostgreSQL database " + c->Database();
  // Each pass is one transaction under the advisory lock and moves the schema by exactly one step,
  // so a failed step leaves the database at the last committed version. The xact lock is released
  // at each commit.
  for (;;) {
    PgTransaction tx(*c);
    c->Run(kSchemaLock);
    // to_regclass gives NULL when no such table exists; libpq returns booleans as "t" or "f".
    if (c->Run("SELECT to_regclass('schema_version') IS NULL").Text(0, 0) == "t") {
      // Fresh, or made before databases had a version: both are version 1.
      c->Script(BaseSchema(SqlDialect::Postgres));
      c->Script(
          "CREATE TABLE schema_version (one BOOLEAN PRIMARY KEY DEFAULT TRUE CHECK (one),"
          " version INTEGER NOT NULL);"
          "INSERT INTO schema_version (version) VALUES (1)");
      tx.Commit();
      continue;
    }
    // A database already at kSchemaVersion commits its empty transaction and leaves the loop.
    const int version = static_cast<int>(c->Run("SELECT version FROM schema_version").Int(0, 0));
    if (version == kSchemaVersion) {
      tx.Commit();
      return;
    }
    // The step's SQL and the version bump commit together, so a version number never runs ahead of
    // its schema.
    c->Script(StepFrom(version, where).postgres);
    c->Run("UPDATE schema_version SET version = $1", {std::to_string(version + 1)});
    tx.Commit();
  }
}

void PgStore::IssueToken(const std::string& token, const std::string& key, std::int64_t now,
                         std::int64_t expires, int max_outstanding) {
  // Runs without retry: if the connection breaks during the call, the exception reaches the
  // caller.
  With(false, [&](Connection& c) {
    PgTransaction tx(c);
    // One key's tokens are trimmed and added to by one process at a time.
    c.Run("SELECT pg_advisory_xact_lock(hashtext($1))", {key});
    c.Run("DELETE FROM tokens WHERE expires <= $1", {std::to_string(now)});
    c.Run("DELETE FROM used_tokens WHERE expires <= $1", {std::to_string(now)});
    // Make room for the new one: keep the newest max_outstanding - 1.
    c.Run(
        "DELETE FROM tokens WHERE token IN (SELECT token FROM tokens WHERE address = $1"
        " ORDER BY expires DESC, token DESC OFFSET $2)",
        {key, std::to_string(std::max(0, max_outstanding - 1))});
    c.Run("INSERT INTO tokens (token, address, expires) VALUES ($1, $2, $3)",
          {token, key, std::to_string(expires)});
    tx.Commit();
  });
}

bool PgStore::TokenValid(const std::string& token, std::int64_t now) {
  return With(true, [&](Connection& c) {
    return c.Run("SELECT 1 FROM tokens WHERE token = $1 AND expires > $2",
                 {token, std::to_string(now)})
               .Rows() == 1;
  });
}

SubmitOutcome PgStore::Submit(const std::string& token, const ScoreRow& row,
                              const std::string& address, std::int64_t now) {
  return With(false, [&](Connection& c) {
    PgTransaction tx(c);
    // Deleting with RETURNING uses up the token atomically: of two submissions with one token,
    // only one gets the row. With no row, the transaction rolls back having changed nothing.
    const Result used =
        c.Run("DELETE FROM tokens WHERE token = $1 AND expires > $2 RETURNING expires",
              {token, std::to_string(now)});
    if (used.Rows() != 1) return SubmitOutcome::UnknownToken;
    const Result stored = c.Run(
        "INSERT INTO scores (name, score, country, created, address) VALUES ($1, $2, $3, $4, $5)"
        " RETURNING id",
        {row.name, std::to_string(row.score), row.country, std::to_string(now), address});
    // Remembers the token against the new result until the token's own expiry. TakeRecord looks
    // results up through this row.
    c.Run("INSERT INTO used_tokens (token, score_id, expires) VALUES ($1, $2, $3)",
          {token, stored.Text(0, 0), used.Text(0, 0)});
    tx.Commit();
    return SubmitOutcome::Stored;
  });
}

std::vector<ScoreRow> PgStore::Top(int limit, const std::string& country, RowSet which) {
  return With(true, [&](Connection& c) {
    const bool one_country = !country.empty();
    const std::string sql = TopStatement(SqlDialect::Postgres, one_country, which);
    // The statement's parameters are numbered in this order: with a country, the country is $1 and
    // the limit $2; otherwise the limit is $1.
    const Result r = one_country ? c.Run(sql.c_str(), {country, std::to_string(limit)})
                                 : c.Run(sql.c_str(), {std::to_string(limit)});
    std::vector<ScoreRow> rows;
    for (int i = 0; i < r.Rows(); ++i) rows.push_back(ReadRow(r, i));
    return rows;
  });
}

RecordOutcome PgStore::TakeRecord(const std::string& token, std::int32_t score,
                                  const std::vector<std::uint8_t>& record, std::int64_t now) {
  return With(false, [&](Connection& c) {
    PgTransaction tx(c);
    // The result's row stays locked until the record is in: two uploads at once take one.
    const Result found = c.Run(
        "SELECT s.id, s.score, s.record IS NOT NULL FROM used_tokens u"
        " JOIN scores s ON s.id = u.score_id WHERE u.token = $1 AND u.expires > $2 FOR UPDATE OF s",
        {token, std::to_string(now)});
    // The checks run in a fixed order: a missing or expired token comes first, then an existing
    // record, then a different score.
    if (found.Rows() != 1) return RecordOutcome::NoResult;
    if (found.Text(0, 2) == "t") return RecordOutcome::AlreadyTaken;
    if (found.Int(0, 1) != score) return RecordOutcome::ScoreMismatch;
    // State 1 with lease_until 0 makes the result claimable by ClaimRun at once. Earlier findings
    // and claims are cleared.
    c.Run(
        "UPDATE scores SET record = $1::bytea, state = 1, found = '', claimant = '',"
        " lease_until = 0 WHERE id = $2",
        {ByteaHex(record), found.Text(0, 0)});
    tx.Commit();
    return RecordOutcome::Taken;
  });
}

std::optional<RunJob> PgStore::ClaimRun(const std::string& claimant, std::int64_t now,
                                        std::int64_t lease_until) {
  return With(false, [&](Connection& c) -> std::optional<RunJob> {
    // One statement: the row is locked as it is picked, and rows other servers are claiming
    // at this moment are skipped rather than waited for.
    const Result r = c.Run(
        "UPDATE scores SET claimant = $1, lease_until = $3 WHERE id = ("
        " SELECT id FROM scores WHERE state = 1 AND lease_until <= $2 ORDER BY id LIMIT 1"
        " FOR UPDATE SKIP LOCKED) RETURNING id, score, encode(record, 'hex')",
        {claimant, std::to_string(now), std::to_string(lease_until)});
    if (r.Rows() != 1) return std::nullopt;
    return RunJob{r.Int(0, 0), static_cast<std::int32_t>(r.Int(0, 1)), FromHex(r.Text(0, 2))};
  });
}

bool PgStore::FinishRun(std::int64_t id, const std::string& claimant, const RunFinding& finding) {
  return With(false, [&](Connection& c) {
    // Matches only while the row is still in state 1 and held by this claimant. After a lease has
    // expired and another claimant has taken the row, the late finish changes nothing and returns
    // false.
    return c.Run(
                "UPDATE scores SET state = $1, found = $2, found_level = $3, claimant = '',"
                " lease_until = 0 WHERE id = $4 AND state = 1 AND claimant = $5",
                {std::to_string(static_cast<std::int32_t>(finding.state)), finding.found,
                 std::to_string(finding.level), std::to_string(id), claimant})
               .Affected() == 1;
  });
}

std::optional<std::vector<std::uint8_t>> PgStore::VerifiedRecord(std::int64_t id) {
  return With(true, [&](Connection& c) -> std::optional<std::vector<std::uint8_t>> {
    // Only rows in state 2 are served; a row in any other state, or without a record, reads as
    // absent.
    const Result r = c.Run("SELECT encode(record, 'hex') FROM scores WHERE id = $1 AND state = 2",
                           {std::to_string(id)});
    if (r.Rows() != 1) return std::nullopt;
    return FromHex(r.Text(0, 0));
  });
}

std::int64_t PgStore::PendingRuns() {
  return With(true, [](Connection& c) {
    return c.Run("SELECT COUNT(*) FROM scores WHERE state = 1").Int(0, 0);
  });
}

std::int64_t PgStore::Count() {
  return With(true, [](Connection& c) { return c.Run("SELECT COUNT(*) FROM scores").Int(0, 0); });
}

std::string PgStore::WriteProblem() {
  try {
    return With(true, [](Connection& c) {
      // SET LOCAL lasts only for this transaction. The upsert keeps one row with id 1, so it may
      // safely be repeated on retry.
      PgTransaction tx(c);
      // Synced whatever the database's setting, so that an answer means a durable write.
      c.Run("SET LOCAL synchronous_commit = on");
      c.Run(
          "INSERT INTO health_probe (id, written) VALUES (1, $1)"
          " ON CONFLICT (id) DO UPDATE SET written = EXCLUDED.written",
          {std::to_string(std::time(nullptr))});
      tx.Commit();
      return std::string();
    });
  } catch (const std::exception& e) {
    // Every failure becomes a message; an empty string means the write was committed.
    return std::string("cannot write the PostgreSQL database: ") + e.what();
  }
}

bool PgStore::Remove(std::int64_t id) {
  return With(false, [&](Connection& c) {
    PgTransaction tx(c);
    // The used tokens go first, so that no used token still names the removed result.
    c.Run("DELETE FROM used_tokens WHERE score_id = $1", {std::to_string(id)});
    const bool removed =
        c.Run("DELETE FROM scores WHERE id = $1", {std::to_string(id)}).Affected() == 1;
    tx.Commit();
    return removed;
  });
}

void PgStore::Backup(const std::string&) {
  throw std::runtime_error("a PostgreSQL database is backed up with pg_dump; use pg_dump");
}

int PgStore::SchemaVersion() {
  return With(true, [](Connection& c) {
    return static_cast<int>(c.Run("SELECT version FROM schema_version").Int(0, 0));
  });
}

bool PgStore::TakeFromBucket(const std::string& bucket, int per_minute, int burst,
                             std::int64_t now_ms) {
  // A rate of zero or less means no limit and never touches the database. A burst below 1 counts
  // as 1.
  if (per_minute <= 0) return true;
  const std::string rate = std::to_string(per_minute), size = std::to_string(std::max(1, burst)),
                    now = std::to_string(now_ms);
  return With(false, [&](Connection& c) {
    // Refill since the last take, capped at the burst, and take one if there is one: a single
    // statement, so that processes taking from one bucket at once never both take its last.
    // full_ms is when the bucket will be full again, after which it may be forgotten.
    const bool taken =
        c.Run(
             "INSERT INTO rate_buckets AS b (bucket, level, updated_ms, full_ms)"
             " VALUES ($1, $3::float8 - 1, $4::bigint, $4::bigint + CEIL(60000 / $2::float8))"
             " ON CONFLICT (bucket) DO UPDATE SET"
             " level = LEAST($3::float8,"
             "   b.level + GREATEST($4::bigint - b.updated_ms, 0) * $2::float8 / 60000) - 1,"
             " updated_ms = GREATEST(b.updated_ms, $4::bigint),"
             " full_ms = GREATEST(b.updated_ms, $4::bigint) + CEIL(($3::float8 + 1 - LEAST("
             "   $3::float8, b.level + GREATEST($4::bigint - b.updated_ms, 0) * $2::float8 / "
             "60000))"
             "   * 60000 / $2::float8)"
             " WHERE LEAST($3::float8,"
             "   b.level + GREATEST($4::bigint - b.updated_ms, 0) * $2::float8 / 60000) >= 1"
             " RETURNING level",
             {bucket, rate, size, now})
            .Rows() == 1;
    std::int64_t last = last_prune_ms_.load();
    // The compare-exchange lets only one caller in this process prune per interval. A bucket past
    // full_ms is deleted because a fresh insert starts it at the same full level.
    if (now_ms - last >= kPruneEveryMs && last_prune_ms_.compare_exchange_strong(last, now_ms))
      c.Run("DELETE FROM rate_buckets WHERE full_ms <= $1", {now});
    return taken;
  });
}

}  // namespace trakvolt::server
