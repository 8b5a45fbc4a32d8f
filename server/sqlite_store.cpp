// SQLite storage of tokens and results.
#include "sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "schema.h"

namespace trakvolt::server {

// One open database handle.
class SqliteStore::Connection {
 public:
  // The handle is opened without SQLite's per-connection mutex, so one Connection must be used by
  // one thread at a time. SQLite may hand back a handle even when opening fails. That handle is
  // closed here, and a null one means memory ran out.
  Connection(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw std::runtime_error("cannot open " + path + ": " + why);
    }
    // Other server processes may share the file: wait for their writes instead of failing.
    sqlite3_busy_timeout(db, 5000);
  }
  ~Connection() { sqlite3_close(db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // sqlite3_exec runs every statement in the string, so the multi-statement schema texts go
  // through here. It stops at the first failure, whose message SQLite allocates and this call
  // frees.
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : sqlite3_errmsg(db);
      sqlite3_free(error);
      throw std::runtime_error(why);
    }
  }

  sqlite3* db = nullptr;
};

namespace {

// A prepared statement, finalised on every path.
class Statement {
 public:
  // A length of -1 reads up to the NUL. Only the first statement in the text is prepared, so each
  // Statement holds a single statement.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries may die before Step. Passing the
  // size keeps embedded NUL bytes.
  Statement& Bind(int i, const std::string& text) {
    if (sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
      Fail();
    return *this;
  }
  Statement& Bind(int i, const std::vector<std::uint8_t>& bytes) {
    if (sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
      Fail();
    return *this;
  }
  // Every integer is bound as 64 bits. Callers widen 32-bit scores and levels with std::int64_t{}.
  Statement& Bind(int i, std::int64_t v) {
    if (sqlite3_bind_int64(stmt_, i, v) != SQLITE_OK) Fail();
    return *this;
  }
  // True while there is a row to read.
  bool Step() {
    // Any code other than ROW or DONE throws. That includes BUSY after the 5 s timeout and
    // constraint failures such as a duplicate token.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  // A NULL column (a result with no record) and a zero-length blob both come back as an empty
  // vector.
  std::vector<std::uint8_t> Blob(int col) const {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
    return p ? std::vector<std::uint8_t>(
                   p, p + static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::vector<std::uint8_t>();
  }
  // The length comes from sqlite3_column_bytes rather than a NUL search, so rows holding arbitrary
  // bytes are read whole. NULL becomes an empty string.
  std::string Text(int col) const {
    const auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  [[noreturn]] void Fail() const { throw std::runtime_error(sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when anything in between throws.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at BEGIN. Another process's writer therefore waits in the busy
  // timeout, instead of failing later when it tries to turn a read into a write.
  explicit Transaction(sqlite3* db) : db_(db) { Run("BEGIN IMMEDIATE"); }
  // Errors from ROLLBACK are ignored, since a destructor must not throw. done_ is set only after
  // COMMIT succeeds, so a failed COMMIT is still rolled back.
  ~Transaction() {
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    Run("COMMIT");
    done_ = true;
  }

 private:
  void Run(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  bool done_ = false;
};

// A row read in kRowColumns' order.
ScoreRow ReadRow(const Statement& q) {
  // Indexes 0 to 8 follow kRowColumns: id, name, score, country, created, address, state, found,
  // found_level. Changing that list means changing this.
  return {q.Int(0),
          q.Text(1),
          static_cast<std::int32_t>(q.Int(2)),
          q.Text(3),
          q.Int(4),
          q.Text(5),
          static_cast<RunState>(q.Int(6)),
          q.Text(7),
          static_cast<std::int32_t>(q.Int(8))};
}

// SQLite reports 0 for a file whose user_version was never set, including one just created.
int UserVersion(sqlite3* db) {
  Statement q(db, "PRAGMA user_version");
  q.Step();
  return static_cast<int>(q.Int(0));
}

// Called inside Upgrade's transaction, so the new number commits or rolls back together with the
// step's tables.
void SetUserVersion(sqlite3* db, int version) {
  // PRAGMA takes no parameters; the number is ours.
  const std::string sql = "PRAGMA user_version = " + std::to_string(version);
  Statement(db, sql.c_str()).Step();
}

}  // namespace

// The writer opens or creates the file first. WAL lets readers see the last commit while the
// writer writes. FULL sync puts each commit on disk before the write returns. The file's device
// and inode are recorded once it exists, so FileProblem can detect removal or replacement.
SqliteStore::SqliteStore(const std::string& path, int readers) : path_(path) {
  writer_ = std::make_unique<Connection>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  writer_->Exec("PRAGMA journal_mode=WAL");
  writer_->Exec("PRAGMA synchronous=FULL");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  device_ = st.st_dev;
  inode_ = st.st_ino;
  // Upgrade comes before the write check, because the check writes health_probe, which exists only
  // from version 2.
  Upgrade();
  if (const std::string problem = WriteProblem(); !problem.empty())
    throw std::runtime_error("cannot write " + path + ": " + problem);
  // Zero or a negative count still yields one reader, which TokenValid, Top and the counts need.
  readers_ = std::make_unique<ConnectionPool<Connection>>(
      static_cast<std::size_t>(std::max(1, readers)),
      [path] { return std::make_unique<Connection>(path, SQLITE_OPEN_READONLY); }, true);
}

// The readers go first: the writer, closing last, folds the WAL back into the file.
SqliteStore::~SqliteStore() { readers_.reset(); }

// A fresh file goes 0 to 1 with the base schema, then 1 to 2, then 2 to 3: three transactions. A
// database already at kSchemaVersion is only read.
void SqliteStore::Upgrade() {
  sqlite3* db = writer_->db;
  // A database at this version is only read, so a read-only one reaches the write check.
  while (UserVersion(db) != kSchemaVersion) {
    Transaction tx(db);  // other processes upgrading the same file wait here
    // Read again under the write lock: another process may have upgraded since the loop's check.
    // If it reached kSchemaVersion, neither branch runs and an empty transaction commits.
    const int version = UserVersion(db);
    if (version == 0) {
      // Fresh, or made before databases had a version: both are version 1.
      writer_->Exec(BaseSchema(SqlDialect::Sqlite));
      SetUserVersion(db, 1);
    } else if (version != kSchemaVersion) {
      // A version above kSchemaVersion throws from StepFrom, and the transaction rolls back,
      // leaving the file untouched.
      writer_->Exec(StepFrom(version, path_).sqlite);
      SetUserVersion(db, version + 1);
    }
    tx.Commit();
  }
}

// A failed stat means the path is gone. A different device or inode means another file now sits at
// the path while this process still writes the old one.
std::string SqliteStore::FileProblem() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0)
    return "the database file " + path_ + " was removed while the server had it open";
  if (st.st_dev != device_ || st.st_ino != inode_)
    return "the database file " + path_ + " was replaced by another while the server had it open";
  return {};
}

// write_mutex_ serialises this process's writers on the single writer connection, and BEGIN
// IMMEDIATE excludes other processes. An exception from body or from the file check rolls back
// through the Transaction destructor. The body's result is returned only after COMMIT.
template <class Body>
auto SqliteStore::Write(Body body) {
  std::lock_guard lock(write_mutex_);
  Transaction tx(writer_->db);
  auto result = body(writer_->db);
  // Rows written into a file no longer at its path would be lost on the next start.
  if (const std::string problem = FileProblem(); !problem.empty())
    throw std::runtime_error(problem);
  tx.Commit();
  return result;
}

void SqliteStore::IssueToken(const std::string& token, const std::string& key, std::int64_t now,
                             std::int64_t expires, int max_outstanding) {
  Write([&](sqlite3* db) {
    // Expired tokens and expired links to results are purged first, so they do not count toward
    // max_outstanding.
    Statement(db, "DELETE FROM tokens WHERE expires <= ?1").Bind(1, now).Step();
    Statement(db, "DELETE FROM used_tokens WHERE expires <= ?1").Bind(1, now).Step();
    // Make room for the new one: keep the newest max_outstanding - 1.
    Statement(db,
              "DELETE FROM tokens WHERE rowid IN (SELECT rowid FROM tokens WHERE address = ?1"
              " ORDER BY expires DESC, rowid DESC LIMIT -1 OFFSET ?2)")
        .Bind(1, key)
        .Bind(2, std::int64_t{max_outstanding > 1 ? max_outstanding - 1 : 0})
        .Step();
    // Example: with max_outstanding 3 and five unexpired tokens for the key, OFFSET 2 kept the two
    // newest (LIMIT -1 is SQLite's "no limit"). This insert makes three. A max_outstanding of 1 or
    // below gave OFFSET 0, leaving the new token alone.
    Statement(db, "INSERT INTO tokens (token, address, expires) VALUES (?1, ?2, ?3)")
        .Bind(1, token)
        .Bind(2, key)
        .Bind(3, expires)
        .Step();
    // Write needs a value to return; this one is unused.
    return 0;
  });
}

// Runs on a reader, without write_mutex_, so a check never waits for a submission.
bool SqliteStore::TokenValid(const std::string& token, std::int64_t now) {
  const auto reader = readers_->Acquire();
  Statement q(reader->db, "SELECT 1 FROM tokens WHERE token = ?1 AND expires > ?2");
  q.Bind(1, token).Bind(2, now);
  return q.Step();
}

// The DELETE uses up the token and yields its expiry in one statement. An unknown or expired token
// deletes nothing, and the empty transaction commits as UnknownToken. The expiry is copied to
// used_tokens so a record is accepted until the token would have expired.
SubmitOutcome SqliteStore::Submit(const std::string& token, const ScoreRow& row,
                                  const std::string& address, std::int64_t now) {
  return Write([&](sqlite3* db) {
    std::int64_t expires = 0;
    {
      Statement use(db, "DELETE FROM tokens WHERE token = ?1 AND expires > ?2 RETURNING expires");
      if (!use.Bind(1, token).Bind(2, now).Step()) return SubmitOutcome::UnknownToken;
      expires = use.Int(0);
    }
    Statement(db,
              "INSERT INTO scores (name, score, country, created, address)"
              " VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, row.name)
        .Bind(2, std::int64_t{row.score})
        .Bind(3, row.country)
        .Bind(4, now)
        .Bind(5, address)
        .Step();
    // The last insert rowid is read on the writer connection under write_mutex_, so it is the id
    // of the score row just inserted.
    Statement(db, "INSERT INTO used_tokens (token, score_id, expires) VALUES (?1, ?2, ?3)")
        .Bind(1, token)
        .Bind(2, std::int64_t{sqlite3_last_insert_rowid(db)})
        .Bind(3, expires)
        .Step();
    return SubmitOutcome::Stored;
  });
}

// An empty country selects all countries. Parameters are bound in TopStatement's order.
std::vector<ScoreRow> SqliteStore::Top(int limit, const std::string& country, RowSet which) {
  const auto reader = readers_->Acquire();
  const bool one_country = !country.empty();
  Statement q(reader->db, TopStatement(SqlDialect::Sqlite, one_country, which).c_str());
  if (one_country)
    q.Bind(1, country).Bind(2, std::int64_t{limit});
  else
    q.Bind(1, std::int64_t{limit});
  std::vector<ScoreRow> rows;
  while (q.Step()) rows.push_back(ReadRow(q));
  return rows;
}

// Checks run in this order: no live link to a result is NoResult (unknown or expired token, or a
// result removed together with its link). Then an existing record is AlreadyTaken, even with a
// different score. Then a score mismatch. Setting lease_until to 0 makes the record claimable at
// once, since any now is at least 0.
RecordOutcome SqliteStore::TakeRecord(const std::string& token, std::int32_t score,
                                      const std::vector<std::uint8_t>& record, std::int64_t now) {
  return Write([&](sqlite3* db) {
    std::int64_t id = 0;
    {
      Statement q(db,
                  "SELECT s.id, s.score, s.record IS NOT NULL FROM used_tokens u"
                  " JOIN scores s ON s.id = u.score_id WHERE u.token = ?1 AND u.expires > ?2");
      if (!q.Bind(1, token).Bind(2, now).Step()) return RecordOutcome::NoResult;
      if (q.Int(2) != 0) return RecordOutcome::AlreadyTaken;
      if (q.Int(1) != score) return RecordOutcome::ScoreMismatch;
      id = q.Int(0);
    }
    Statement(db,
              "UPDATE scores SET record = ?1, state = 1, found = '', claimant = '',"
              " lease_until = 0 WHERE id = ?2")
        .Bind(1, record)
        .Bind(2, id)
        .Step();
    return RecordOutcome::Taken;
  });
}

// lease_until <= now matches records never claimed (0) and those whose claimant's lease ran out.
// ORDER BY id takes the oldest. The reader's check avoids the write lock when nothing is
// claimable. Because another claimant may take the row between the two queries, the query is
// repeated inside the write transaction.
std::optional<RunJob> SqliteStore::ClaimRun(const std::string& claimant, std::int64_t now,
                                            std::int64_t lease_until) {
  constexpr const char* kClaimable =
      "SELECT id, score, record FROM scores WHERE state = 1 AND lease_until <= ?1"
      " ORDER BY id LIMIT 1";
  {
    // Asked often while nothing waits: a reader answers without taking the write lock.
    const auto reader = readers_->Acquire();
    Statement q(reader->db, kClaimable);
    if (!q.Bind(1, now).Step()) return std::nullopt;
  }
  return Write([&](sqlite3* db) -> std::optional<RunJob> {
    RunJob job;
    {
      Statement q(db, kClaimable);
      if (!q.Bind(1, now).Step()) return std::nullopt;
      job = {q.Int(0), static_cast<std::int32_t>(q.Int(1)), q.Blob(2)};
    }
    Statement(db, "UPDATE scores SET claimant = ?1, lease_until = ?2 WHERE id = ?3")
        .Bind(1, claimant)
        .Bind(2, lease_until)
        .Bind(3, job.id)
        .Step();
    return job;
  });
}

// The update matches only a pending row still naming this claimant. A row taken over by another
// claimant, already finished, or removed changes nothing and returns false. A lease that ran out
// but was never reclaimed still matches and returns true.
bool SqliteStore::FinishRun(std::int64_t id, const std::string& claimant,
                            const RunFinding& finding) {
  return Write([&](sqlite3* db) {
    Statement(db,
              "UPDATE scores SET state = ?1, found = ?2, found_level = ?3, claimant = '',"
              " lease_until = 0 WHERE id = ?4 AND state = 1 AND claimant = ?5")
        .Bind(1, std::int64_t{static_cast<std::int32_t>(finding.state)})
        .Bind(2, finding.found)
        .Bind(3, std::int64_t{finding.level})
        .Bind(4, id)
        .Bind(5, claimant)
        .Step();
    return sqlite3_changes(db) == 1;
  });
}

// Only state 2 answers. A pending or rejected result gives nothing, even though it holds a record.
std::optional<std::vector<std::uint8_t>> SqliteStore::VerifiedRecord(std::int64_t id) {
  const auto reader = readers_->Acquire();
  Statement q(reader->db, "SELECT record FROM scores WHERE id = ?1 AND state = 2");
  if (!q.Bind(1, id).Step()) return std::nullopt;
  return q.Blob(0);
}

std::int64_t SqliteStore::PendingRuns() {
  const auto reader = readers_->Acquire();
  Statement q(reader->db, "SELECT COUNT(*) FROM scores WHERE state = 1");
  q.Step();
  return q.Int(0);
}

std::int64_t SqliteStore::Count() {
  const auto reader = readers_->Acquire();
  Statement q(reader->db, "SELECT COUNT(*) FROM scores");
  q.Step();
  return q.Int(0);
}

// The file check needs no lock. The lock keeps the probe from interleaving with a Write on the
// shared writer connection. sqlite3_db_readonly returns 1 only for a read-only database. The probe
// commits a real row stamped with seconds since the epoch, and any failure is returned as text
// rather than thrown.
std::string SqliteStore::WriteProblem() {
  if (std::string problem = FileProblem(); !problem.empty()) return problem;
  std::lock_guard lock(write_mutex_);
  sqlite3* db = writer_->db;
  if (sqlite3_db_readonly(db, "main") == 1)
    return "the database file " + path_ +
           " is open read-only (the file or its folder is not"
           " writable)";
  try {
    Transaction tx(db);
    Statement(db, "INSERT OR REPLACE INTO health_probe (id, written) VALUES (1, ?1)")
        .Bind(1, std::int64_t{std::time(nullptr)})
        .Step();
    tx.Commit();  // synced: synchronous=FULL
  } catch (const std::exception& e) {
    return std::string("cannot write the database file ") + path_ + ": " + e.what();
  }
  return {};
}

// The link is deleted first, so a later TakeRecord with that token gets NoResult. sqlite3_changes
// counts the last statement, the scores delete, so a missing id returns false.
bool SqliteStore::Remove(std::int64_t id) {
  return Write([&](sqlite3* db) {
    Statement(db, "DELETE FROM used_tokens WHERE score_id = ?1").Bind(1, id).Step();
    Statement(db, "DELETE FROM scores WHERE id = ?1").Bind(1, id).Step();
    return sqlite3_changes(db) == 1;
  });
}

// O_EXCL fails when the path exists, and otherwise creates an empty file. SQLite then opens it as
// an empty database.
void SqliteStore::Backup(const std::string& path) {
  // Never over an existing file: it may be an older backup or another database.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno) +
                             " (an existing file is never overwritten)");
  ::close(fd);
  try {
    Connection copy(path, SQLITE_OPEN_READWRITE);
    {
      // A reader's snapshot: the last commit, whatever a writer is doing meanwhile.
      const auto reader = readers_->Acquire();
      sqlite3_backup* b = sqlite3_backup_init(copy.db, "main", reader->db, "main");
      if (b == nullptr) throw std::runtime_error(sqlite3_errmsg(copy.db));
      // -1 copies every page in one step. Anything other than DONE is an error.
      const int rc = sqlite3_backup_step(b, -1);
      sqlite3_backup_finish(b);
      if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errstr(rc));
    }
    // One self-contained file, with no WAL beside it.
    copy.Exec("PRAGMA journal_mode=DELETE");
  } catch (const std::exception& e) {
    // The partly written copy is removed, and its removal error is ignored so the backup error is
    // the one reported.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw std::runtime_error("cannot back up into " + path + ": " + e.what());
  }
}

// Read on a reader connection, not the writer, so it does not go through write_mutex_.
int SqliteStore::SchemaVersion() {
  const auto reader = readers_->Acquire();
  return UserVersion(reader->db);
}

// SharesRateBuckets keeps its default of false here, so callers that check it never reach this.
bool SqliteStore::TakeFromBucket(const std::string&, int, int, std::int64_t) {
  throw std::logic_error("the SQLite store keeps no shared rate buckets");
}

}  // namespace trakvolt::server
