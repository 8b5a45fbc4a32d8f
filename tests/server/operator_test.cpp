// The operator's jobs: list the results with ids and addresses, remove one, back up the file.
#include <gtest/gtest.h>

#include <sstream>

#include "operator_jobs.h"
#include "server_fixture.h"

namespace trakvolt::server::testing {
namespace {

// Captures an operator job's exit status together with everything it wrote to its output and error
// streams, so a test can check all three after the call returns.
struct JobResult {
  int status;
  std::string out, err;
};

// Takes the options by value so a test can reuse and modify one job between runs; the job works
// directly on the given store.
JobResult RunJob(ServerOptions options, ScoreStore& store) {
  std::ostringstream out, err;
  const int status = RunOperatorJob(options, store, out, err);
  return {status, out.str(), err.str()};
}

TEST_F(ScoreServerTest, TheOperatorListsAndRemovesResults) {
  Start();
  ASSERT_EQ(store->Submit(Token(), Row("GOOD", 50, "LATVIA"), "203.0.113.5", 1800000000),
            SubmitOutcome::Stored);
  // This row scores higher than the first and has no country, so it must come first in the listing
  // and drop out of the country filter below.
  ASSERT_EQ(store->Submit(Token(), Row("RUDE\x01", 90), "2001:db8::7", 1800000060),
            SubmitOutcome::Stored);
  // Starts from the fixture's options so the job uses the same database settings; only the command
  // and its arguments change.
  ServerOptions job = options;
  job.command = ServerCommand::List;
  const JobResult list = RunJob(job, *store);
  EXPECT_EQ(list.status, 0) << list.err;
  // The best first, with the id to remove it by and the address it came from.
  const auto rude =
      list.out.find("\t90\t2027-01-15 08:01\t2001:db8::7\tRUDE\xEF\xBF\xBD\t\tunverified\t\n");
  const auto good =
      list.out.find("\t50\t2027-01-15 08:00\t203.0.113.5\tGOOD\tLATVIA\tunverified\t\n");
  ASSERT_NE(rude, std::string::npos) << list.out;
  ASSERT_NE(good, std::string::npos) << list.out;
  // The listing is ordered best first, so the 90-point row appears before the 50-point row.
  EXPECT_LT(rude, good);
  // The id is the text from the start of the matching line up to the tab before the score. On the
  // first line, rfind returns npos, and npos + 1 wraps to 0, so the id is taken from the start of
  // the output.
  const std::string rude_id =
      list.out.substr(list.out.rfind('\n', rude) + 1, rude - list.out.rfind('\n', rude) - 1);

  // The filter is given in small letters while the row was stored with capitals, and the row
  // without a country is left out.
  job.list_country = "latvia";
  EXPECT_EQ(RunJob(job, *store).out.find("RUDE"), std::string::npos);

  job.command = ServerCommand::Remove;
  job.remove_id = std::stoll(rude_id);
  EXPECT_EQ(RunJob(job, *store).status, 0);
  EXPECT_EQ(store->Count(), 1);
  // Removing the same id a second time fails with status 1, names the id in the error and leaves
  // the count unchanged.
  const JobResult again = RunJob(job, *store);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("no result with id " + rude_id), std::string::npos);
  EXPECT_EQ(store->Count(), 1);
}

TEST_F(ScoreServerTest, TheOperatorBacksUpALiveDatabase) {
  // A PostgreSQL database has no file that this job could copy.
  if (db.starts_with("postgresql://")) GTEST_SKIP() << "PostgreSQL is backed up with pg_dump";
  Start();
  ASSERT_EQ(store->Submit(Token(), Row("KEPT", 50), "203.0.113.5", 1800000000),
            SubmitOutcome::Stored);
  ServerOptions job = options;
  job.command = ServerCommand::Backup;
  job.backup_path = (dir / "copy.db").string();
  EXPECT_EQ(RunJob(job, *store).status, 0);
  // The copy is opened as a separate store and read back, which checks that the backup is a
  // working database and not just a file.
  const auto copy = OpenScoreStore(job.backup_path);
  const auto rows = copy->Top(10, "");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "KEPT");
  // An existing file is never written over.
  const JobResult twice = RunJob(job, *store);
  EXPECT_EQ(twice.status, 1);
  EXPECT_FALSE(twice.err.empty());
}

}  // namespace
}  // namespace trakvolt::server::testing
