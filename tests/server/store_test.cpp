// The score stores themselves, over SQLite and PostgreSQL alike: older databases upgraded in
// place, a store that cannot write says so and refuses to open, the oldest unused tokens make
// room, results removed and backed up, reads beside an open write, shared rate buckets.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "schema.h"
#include "server_fixture.h"

namespace trakvolt::server::testing {
namespace {

namespace fs = std::filesystem;

// The "data" folder beside the fixtures folder, where the databases of an older schema are kept
// ready to be upgraded.
const fs::path kData = fs::path(TRAKVOLT_FIXTURES).parent_path() / "data";

// Only the prefix decides the backend: any other text is taken as a SQLite file path, as the
// fixture's `db` is either that or a PostgreSQL URL.
bool IsPostgres(const std::string& db) { return db.starts_with("postgresql://"); }

// A connection of the test's own to the store's database, past the store.
class RawDb {
 public:
  // Opens one connection of the matching kind and throws the library's message on failure, so a
  // test fails where it makes the RawDb.
  explicit RawDb(const std::string& db) : postgres_(IsPostgres(db)) {
    if (postgres_) {
      pg_ = PQconnectdb(db.c_str());
      if (PQstatus(pg_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(pg_));
    } else if (sqlite3_open(db.c_str(), &sqlite_) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(sqlite_));
    }
  }
  // Only the handle that was opened is non-null, so one of the two closes runs.
  ~RawDb() {
    if (pg_) PQfinish(pg_);
    if (sqlite_) sqlite3_close(sqlite_);
  }
  // Copies are refused because two copies would close the same handle twice.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Every value of every row the statements give, one row a line.
  std::string Run(const std::string& sql, const std::vector<std::string>& params = {}) {
    std::string out;
    if (postgres_) {
      std::vector<const char*> values;
      for (const auto& p : params) values.push_back(p.c_str());
      // Without parameters PQexec runs the whole text, several statements split by semicolons
      // included (the SET pair below relies on it); with parameters PQexecParams takes a single
      // statement and passes every value as text.
      PGresult* r = params.empty() ? PQexec(pg_, sql.c_str())
                                   : PQexecParams(pg_, sql.c_str(), static_cast<int>(values.size()),
                                                  nullptr, values.data(), nullptr, nullptr, 0);
      const auto status = PQresultStatus(r);
      // Values are gathered and the result cleared before the status is looked at, so nothing
      // leaks when it throws; each value ends in a space and each row in a newline, so rows "a"
      // and "b" give "a \nb \n".
      for (int row = 0; row < PQntuples(r); ++row, out += '\n')
        for (int col = 0; col < PQnfields(r); ++col)
          out += std::string(PQgetvalue(r, row, col)) + ' ';
      PQclear(r);
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(pg_));
      return out;
    }
    // `rest` walks the text one statement at a time: prepare_v2 moves it past the statement it
    // compiled, so "BEGIN IMMEDIATE; INSERT ..." runs as two statements on the one connection.
    const char* rest = sql.c_str();
    while (*rest) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(sqlite_, rest, -1, &stmt, &rest) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(sqlite_));
      // A null statement with SQLITE_OK means only whitespace or a comment was left, e.g. after
      // the last semicolon; `rest` has already moved past it.
      if (!stmt) continue;
      // The same parameters are bound to every statement of the text, copied by SQLite as it binds
      // them.
      for (std::size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
          // SQL NULL comes back as a null pointer and is written as an empty value.
          const auto* text = sqlite3_column_text(stmt, col);
          out += std::string(text ? reinterpret_cast<const char*>(text) : "") + ' ';
        }
        out += '\n';
      }
      sqlite3_finalize(stmt);
      // Any stop but SQLITE_DONE, SQLITE_BUSY for one, throws after the statement is finalized.
      if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite_));
    }
    return out;
  }

 private:
  bool postgres_;
  PGconn* pg_ = nullptr;
  sqlite3* sqlite_ = nullptr;
};

// Rows ACE then BOB give "ACE BOB ", the form the tests' expected strings take, trailing space
// included.
std::string Names(const std::vector<ScoreRow>& rows) {
  std::string names;
  for (const ScoreRow& r : rows) names += r.name + ' ';
  return names;
}

// Runs `body` on a thread that file modes stop, as they stop an ordinary user: the tests may
// run as root, whose override of file modes is dropped for that thread alone.
std::string MessageThrownWithoutModeOverride(const std::function<void()>& body) {
  // Left as it is when `body` returns normally, so a caller looking for a phrase in it fails then.
  std::string message = "nothing thrown";
  std::thread t([&] {
    // Capabilities belong to the thread on Linux, so changing them here leaves the test's own
    // thread as it was; version 3 takes two data blocks, the first holding capabilities 0 to 31,
    // which include both bits cleared below.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (syscall(SYS_capget, &header, caps) == 0) {
      // Only the effective set is cleared; when capget fails, nothing is dropped and `body` runs
      // with the thread's capabilities unchanged.
      caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      // `body` still runs after a failed capset; an exception from it then replaces this message.
      if (syscall(SYS_capset, &header, caps) != 0) message = "cannot drop the mode override";
    }
    try {
      body();
    } catch (const std::exception& e) {
      message = e.what();
    }
  });
  // The message is captured by reference and is read only after the thread has ended.
  t.join();
  return message;
}

TEST_F(ScoreServerTest, DatabaseMadeBeforeSchemaVersionsIsUpgradedInPlace) {
  const bool pg = IsPostgres(db);
  // PostgreSQL gets the old schema by running a dump file as one multi-statement text; SQLite gets
  // a copy of a ready database file at the store's path.
  if (pg)
    RawDb(db).Run((std::stringstream() << std::ifstream(kData / "scores_v1_pg.sql").rdbuf()).str());
  else
    fs::copy_file(kData / "scores_v1.db", db);
  // Opening the store is what upgrades it; the checks after it show that the version and the rows
  // both came through.
  store = OpenScoreStore(db);
  EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
  EXPECT_EQ(store->Count(), 5);
  // The order and the Cyrillic name come back unchanged from the older database.
  EXPECT_EQ(Names(store->Top(10, "")), "MAX ИВАН ACE BOB ZED ");
  const auto latvia = store->Top(10, "LATVIA");
  EXPECT_EQ(Names(latvia), "ACE ZED ");
  ASSERT_FALSE(latvia.empty());
  // The upgraded rows keep the address they were stored with.
  EXPECT_EQ(latvia[0].address, "127.0.0.1");
  // Every result kept is unverified, with nothing waiting to be checked.
  for (const ScoreRow& r : store->Top(10, "")) EXPECT_EQ(r.state, RunState::Unverified) << r.name;
  EXPECT_EQ(store->PendingRuns(), 0);
  // The tokens left unused are still good for one submission each.
  const std::string left =
      pg ? "8615ea1acd71b4fb16d94fec4c11a0ad" : "90217b18cf81b646d91e7cdfb1df40ae";
  // Given as the present time to both TokenValid and Submit, at which the kept token has not yet
  // expired.
  const std::int64_t before_expiry = 1797006000;
  EXPECT_TRUE(store->TokenValid(left, before_expiry));
  EXPECT_EQ(store->Submit(left, Row("NEW", 5000, "LATVIA"), "198.51.100.7", before_expiry),
            SubmitOutcome::Stored);
  // The new row takes id 6, after the five kept ones, and its 5000 puts it first of all.
  EXPECT_EQ(store->Top(1, "")[0].id, 6);
  EXPECT_EQ(Names(store->Top(10, "LATVIA")), "NEW ACE ZED ");

  // Each table is served by its index, whatever the planner would pick for a table this small,
  // and whatever country is asked for (PostgreSQL: the plan made once for every value).
  RawDb raw(db);
  // With sequential scans off and the generic plan forced, the plan shows whether an index can
  // serve the statement for any parameter value, not what the planner would choose for a table
  // this small.
  if (pg) raw.Run("SET enable_seqscan = off; SET plan_cache_mode = force_generic_plan");
  // For each statement: whether it keeps to one country, the arguments given to EXECUTE, and the
  // name of the index the plan must use.
  const struct {
    bool one_country;
    const char* args;
    const char* index;
  } kTables[] = {{true, "'LATVIA', 10", "scores_country"}, {false, "10", "scores_rank"}};
  for (const auto& t : kTables) {
    const std::string sql =
        TopStatement(pg ? SqlDialect::Postgres : SqlDialect::Sqlite, t.one_country);
    std::string plan;
    if (pg) {
      // A named PREPARE makes EXPLAIN EXECUTE show the plan for the prepared statement; DEALLOCATE
      // frees the name for the next case.
      raw.Run(std::string("PREPARE top AS ") + sql);
      plan = raw.Run(std::string("EXPLAIN EXECUTE top(") + t.args + ")");
      raw.Run("DEALLOCATE top");
    } else {
      // SQLite explains the text as it stands, its parameters unbound.
      plan = raw.Run(std::string("EXPLAIN QUERY PLAN ") + sql);
    }
    // Only checks that the index name appears somewhere in the plan text.
    EXPECT_NE(plan.find(t.index), std::string::npos) << plan;
  }
}

TEST_F(ScoreServerTest, DatabaseFromANewerServerIsRefused) {
  // Opened and closed first, so the database has the current schema and no connection of the store
  // is open during the edit.
  store = OpenScoreStore(db);
  store.reset();
  const std::string newer = std::to_string(kSchemaVersion + 1);
  RawDb(db).Run(IsPostgres(db) ? "UPDATE schema_version SET version = " + newer
                               : "PRAGMA user_version = " + newer);
  try {
    // A store that opens fails the test as "opened"; an exception of another type escapes and
    // fails it too.
    OpenScoreStore(db);
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("newer than this server"), std::string::npos) << e.what();
  }
}

TEST_F(ScoreServerTest, StoreWhoseFileIsRemovedOrReplacedSaysSoAndStoresNothing) {
  if (IsPostgres(db)) GTEST_SKIP() << "PostgreSQL keeps no file of the server's";
  const struct {
    const char* what;
    void (*fault)(const fs::path&);
  } kFaults[] = {
      {"removed", [](const fs::path& p) { fs::remove(p); }},
      {"replaced",
       [](const fs::path& p) {
         // An empty file is written beside the database and renamed over it, so the path names a
         // new file while the store still holds the old one open.
         std::ofstream(p.string() + ".new") << "";
         fs::rename(p.string() + ".new", p);
       }},
  };
  for (const auto& f : kFaults) {
    SCOPED_TRACE(f.what);
    const fs::path path = dir / (std::string(f.what) + ".db");
    const auto s = OpenScoreStore(path.string());
    EXPECT_EQ(s->WriteProblem(), "");
    // The token makes the Submit below otherwise valid, so its failure comes from the fault alone.
    s->IssueToken("0123456789abcdef0123456789abcdef", "127.0.0.1", 100, 700, 10);
    f.fault(path);
    // The problem text must name the fault, "removed" or "replaced".
    EXPECT_NE(s->WriteProblem().find(f.what), std::string::npos) << s->WriteProblem();
    EXPECT_THROW(s->Submit("0123456789abcdef0123456789abcdef", Row("ACE", 5), "127.0.0.1", 200),
                 std::runtime_error);
  }
}

TEST_F(ScoreServerTest, StoreThatCannotWriteRefusesToOpenAndSaysWhy) {
  store = OpenScoreStore(db);
  ASSERT_EQ(store->WriteProblem(), "");
  if (IsPostgres(db)) {
    RawDb raw(db);
    raw.Run(
        "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET default_transaction_read_only = on',"
        " current_database()); END $$");
    // The store's connections come back as new sessions, read-only now.
    raw.Run(
        "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity"
        " WHERE datname = current_database() AND pid <> pg_backend_pid()");
    EXPECT_NE(store->WriteProblem().find("read-only"), std::string::npos) << store->WriteProblem();
    EXPECT_THROW(OpenScoreStore(db), std::runtime_error);
    return;
  }
  // The store is closed before the file is made read-only for owner, group and others.
  store.reset();
  fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Opened with root's override dropped; the modes would not stop root from opening the file for
  // writing otherwise.
  const std::string message = MessageThrownWithoutModeOverride([&] { OpenScoreStore(db); });
  EXPECT_NE(message.find("read-only"), std::string::npos) << message;
}

TEST_F(ScoreServerTest, OldestUnusedTokensOfAKeyMakeRoomForANewOne) {
  store = OpenScoreStore(db);
  const std::int64_t now = 1000, ttl = 600;
  store->IssueToken("other", "198.51.100.7", now, now + ttl, 2);
  for (int i = 0; i < 3; ++i)
    store->IssueToken("t" + std::to_string(i), "203.0.113.5", now + i, now + i + ttl, 2);
  const struct {
    const char* token;
    std::int64_t at;
    bool valid;
  } kCases[] = {{"t0", now + 3, false},  // the oldest, dropped
                {"t1", now + 3, true},        {"t2", now + 3, true},
                {"other", now + 3, true},      // another key's are left alone
                {"t2", now + 2 + ttl, false},  // expired
                {"never", now, false}};
  // t2 expires at now+2+ttl and is refused at that instant, so a token is valid only before its
  // expiry.
  for (const auto& c : kCases)
    EXPECT_EQ(store->TokenValid(c.token, c.at), c.valid) << c.token << " at " << c.at;
}

TEST_F(ScoreServerTest, ResultsShowTheirAddressAndAreRemovedById) {
  store = OpenScoreStore(db);
  // Both tokens share key "k" with room for 10, so neither drops the other.
  for (const char* t : {"a", "b"}) store->IssueToken(t, "k", 0, 100, 10);
  ASSERT_EQ(store->Submit("a", Row("ACE", 5), "203.0.113.5", 1), SubmitOutcome::Stored);
  ASSERT_EQ(store->Submit("b", Row("BOB", 9), "2001:db8::1", 1), SubmitOutcome::Stored);
  const auto rows = store->Top(10, "");
  ASSERT_EQ(rows.size(), 2u);
  // BOB's 9 ranks above ACE's 5; each address is kept as given, IPv6 included.
  EXPECT_EQ(rows[0].address, "2001:db8::1");
  EXPECT_EQ(rows[1].address, "203.0.113.5");
  EXPECT_TRUE(store->Remove(rows[0].id));
  // Removing an id that is already gone returns false.
  EXPECT_FALSE(store->Remove(rows[0].id));
  EXPECT_EQ(Names(store->Top(10, "")), "ACE ");
}

TEST_F(ScoreServerTest, BackupOfALiveDatabaseHoldsItsCommittedRows) {
  store = OpenScoreStore(db);
  const std::string copy = (dir / "copy.db").string();
  if (IsPostgres(db)) {
    // A PostgreSQL store makes no backup and throws.
    EXPECT_THROW(store->Backup(copy), std::runtime_error);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const std::string token = "t" + std::to_string(i);
    store->IssueToken(token, "k", 0, 100, 10);
    store->Submit(token, Row("R" + std::to_string(i), i), "127.0.0.1", 1);
  }
  // Another process halfway through a write: its row is not in the copy.
  RawDb other(db);
  // BEGIN IMMEDIATE takes the write lock at once, and the inserted row stays uncommitted while the
  // backup runs.
  other.Run(
      "BEGIN IMMEDIATE; INSERT INTO scores (name, score, country, created, address)"
      " VALUES ('HALF', 99, '', 0, '')");
  store->Backup(copy);
  EXPECT_THROW(store->Backup(copy), std::runtime_error);  // never over an existing file
  other.Run("ROLLBACK");
  const auto copied = OpenScoreStore(copy);
  // R2, R1 and R0 have scores 2, 1 and 0, and HALF is absent.
  EXPECT_EQ(Names(copied->Top(10, "")), "R2 R1 R0 ");
  EXPECT_EQ(copied->SchemaVersion(), kSchemaVersion);
}

TEST_F(ScoreServerTest, ReadsAnswerWhileAWriteWaitsForAnotherConnection) {
  store = OpenScoreStore(db);
  store->IssueToken("t", "k", 0, 100, 10);
  // Another connection holds a write that the store's next write must wait for.
  RawDb other(db);
  // PostgreSQL locks the row of token "t", which Submit must take; SQLite's BEGIN IMMEDIATE holds
  // the database's write lock.
  other.Run(IsPostgres(db) ? "BEGIN; SELECT token FROM tokens WHERE token = 't' FOR UPDATE"
                           : "BEGIN IMMEDIATE; DELETE FROM scores");
  std::atomic<bool> submitted{false};
  std::thread writer([&] {
    try {
      EXPECT_EQ(store->Submit("t", Row("ACE", 5), "127.0.0.1", 1), SubmitOutcome::Stored);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the write failed: " << e.what();
    }
    submitted = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the write is waiting by now
  // Expected 0 + 0 + 0 + 1 = 1: nothing is stored while the write waits, and the token is still
  // unused.
  auto reads = std::async(std::launch::async, [&] {
    return store->Top(10, "").size() + store->Top(10, "LATVIA").size() +
           static_cast<std::size_t>(store->Count()) + std::size_t{store->TokenValid("t", 1)};
  });
  // The bound only keeps a broken store from hanging the test; the reads come at once.
  const bool answered = reads.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(answered);
  // Still false means the write was still waiting when the reads answered.
  EXPECT_FALSE(submitted) << "the reads were kept waiting until the write was done";
  // The rollback releases the lock; the waiting Submit then stores ACE, giving a count of 1.
  other.Run("ROLLBACK");
  writer.join();
  if (answered) {
    EXPECT_EQ(reads.get(), 1u);  // only the unused token
  }
  EXPECT_EQ(store->Count(), 1);
}

TEST_F(ScoreServerTest, ProcessesSharingAPostgresDatabaseTakeFromOneRateBucket) {
  store = OpenScoreStore(db);
  if (!IsPostgres(db)) {
    EXPECT_FALSE(store->SharesRateBuckets());
    // A SQLite store keeps no shared buckets and refuses to take from one.
    EXPECT_THROW(store->TakeFromBucket("check:x", 60, 3, 0), std::logic_error);
    return;
  }
  const auto other = OpenScoreStore(db);
  EXPECT_TRUE(store->SharesRateBuckets());
  // At 60 a minute and 3 at once: three takes at t empty "check:a", the fourth is refused,
  // "check:b" is separate, and the table counts 1000 as one second of refill, so t+500 is refused
  // while t+1000 gives back one take, which the other store then finds gone.
  const std::int64_t t = 1'000'000;
  // 60 a minute, 3 at once, taken in turn by both.
  const struct {
    ScoreStore* by;
    std::string bucket;
    std::int64_t at;
    bool taken;
  } kTakes[] = {
      {store.get(), "check:a", t, true},        {other.get(), "check:a", t, true},
      {store.get(), "check:a", t, true},        {other.get(), "check:a", t, false},
      {other.get(), "check:b", t, true},        {store.get(), "check:a", t + 500, false},
      {store.get(), "check:a", t + 1000, true}, {other.get(), "check:a", t + 1000, false}};
  for (const auto& take : kTakes)
    EXPECT_EQ(take.by->TakeFromBucket(take.bucket, 60, 3, take.at), take.taken)
        << take.bucket << " at " << take.at;
}

}  // namespace
}  // namespace trakvolt::server::testing
