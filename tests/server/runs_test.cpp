// Run records sent after a submission: taken only for the result their token stored, once and
// within its lifetime; replayed off the request path, so that a genuine run's result is marked
// verified (and its record can be downloaded), a forged one is rejected and leaves the public
// table, and one of other rules stays unverified; jobs left by a stop or a dead claimant are
// done later, and two servers on one database share the work, each record replayed once.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "operator_jobs.h"
#include "persist/score_payload.h"
#include "played_run.h"
#include "server_fixture.h"
#include "server_process.h"

namespace trakvolt::server::testing {
namespace {

std::string Bytes(const RunRecord& record) {
  const std::vector<std::uint8_t> bytes = EncodeRunRecord(record);
  return {bytes.begin(), bytes.end()};
}

// A record that decodes (its run need not replay to anything).
RunRecord MadeUpRecord(std::int32_t score) {
  RunRecord record;
  record.score = score;
  record.ticks.resize(50);
  return record;
}

TEST_F(ScoreServerTest, GenuineRunsAreVerifiedForgedOnesRejectedOthersLeftUnverified) {
  StartChecking();
  const RunRecord genuine = testing::PlayShortRun(3);
  ASSERT_GT(genuine.ticks.size(), 100u);
  RunRecord forged = genuine;
  forged.score += 1000;
  RunRecord other_rules = genuine;
  other_rules.rules_version = kRaceRulesVersion + 1;
  const struct {
    const char* name;
    const RunRecord& record;
  } kRuns[] = {{"GENUINE", genuine}, {"FORGED", forged}, {"OTHER", other_rules}, {"NONE", genuine}};
  for (const auto& run : kRuns) {
    const std::string token = Token();
    ASSERT_EQ(
        SubmitPayload(BuildScorePayload({run.name, run.record.score, kScoreKey, token, ""})).status,
        200);
    if (std::string(run.name) != "NONE") {
      const HttpAnswer sent = Post("/api/runs?token=" + token, Bytes(run.record));
      EXPECT_EQ(sent.status, 200) << run.name << ": " << sent.body;
      EXPECT_EQ(sent.body, "OK");
    }
  }
  WaitChecked(*store);

  const auto shown = store->Top(10, "");
  ASSERT_EQ(shown.size(), 3u);  // the forged result is gone
  std::int64_t genuine_id = 0;
  for (const ScoreRow& r : shown) {
    SCOPED_TRACE(r.name);
    EXPECT_NE(r.name, "FORGED");
    EXPECT_EQ(r.state, r.name == "GENUINE" ? RunState::Verified : RunState::Unverified);
    if (r.name == "GENUINE") genuine_id = r.id;
    if (r.name == "OTHER") {
      EXPECT_NE(r.found.find("rules"), std::string::npos) << r.found;
    }
  }
  const auto rejected = store->Top(10, "", RowSet::Rejected);
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_EQ(rejected[0].name, "FORGED");
  EXPECT_FALSE(rejected[0].found.empty());
  // The operator sees it, and why.
  ServerOptions job = options;
  job.command = ServerCommand::List;
  job.list_rejected = true;
  std::ostringstream out, err;
  EXPECT_EQ(RunOperatorJob(job, *store, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\tFORGED\t\trejected\t" + rejected[0].found + "\n"), std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("GENUINE"), std::string::npos);

  const std::string json = Get("/api/scores").body;
  EXPECT_EQ(json.find("FORGED"), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\":\"GENUINE\",\"score\":" + std::to_string(genuine.score)),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(",\"verified\":true}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\":\"OTHER\""), std::string::npos) << json;
  const std::string verified_json = Get("/api/scores?verified=1").body;
  EXPECT_NE(verified_json.find("GENUINE"), std::string::npos) << verified_json;
  EXPECT_EQ(verified_json.find("OTHER"), std::string::npos) << verified_json;

  const std::string table = "/cgi/version.pl?prg=Trakvolt&show&type=0";
  const std::string page = Get(table).body;
  EXPECT_EQ(page.find("FORGED"), std::string::npos);
  EXPECT_NE(page.find("NONE"), std::string::npos);
  const std::string link = "href=\"/api/runs/" + std::to_string(genuine_id) + "\"";
  EXPECT_NE(page.find(link), std::string::npos) << page;
  const std::string verified_page = Get(table + "&verified=1").body;
  EXPECT_NE(verified_page.find("GENUINE"), std::string::npos);
  EXPECT_EQ(verified_page.find("NONE"), std::string::npos);

  // Only a verified result's record is handed out.
  const HttpAnswer download = Get("/api/runs/" + std::to_string(genuine_id));
  EXPECT_EQ(download.status, 200);
  EXPECT_EQ(download.body, Bytes(genuine));
  EXPECT_NE(download.headers.find("Content-Disposition: attachment"), std::string::npos);
  EXPECT_EQ(Get("/api/runs/" + std::to_string(rejected[0].id)).status, 404);
  EXPECT_EQ(Get("/api/runs/x1").status, 404);
}

TEST_F(ScoreServerTest, RunRecordsAreRefusedUnlessForTheirResultOnceAndInTime) {
  options.run_rate = 0;
  Start();
  const auto submitted = [&](std::int32_t score) {
    const std::string token = Token();
    EXPECT_EQ(SubmitPayload(BuildScorePayload({"ACE", score, kScoreKey, token, ""})).status, 200);
    return token;
  };
  const std::string expired = submitted(700);
  AdvanceSeconds(options.token_ttl_seconds - 10);
  const std::string in_time = submitted(500);
  const std::string twice = submitted(600);
  const std::string late = submitted(800);
  const std::string unused = Token();
  EXPECT_EQ(Post("/api/runs?token=" + twice, Bytes(MadeUpRecord(600))).status, 200);
  AdvanceSeconds(20);
  const std::string record_bytes = Bytes(MadeUpRecord(500));
  const struct {
    const char* what;
    std::string target;
    std::string body;
    int status;
  } kCases[] = {
      {"no such token", "/api/runs?token=0123456789abcdef0123456789abcdef", record_bytes, 404},
      {"not a token", "/api/runs?token=zz", record_bytes, 404},
      {"a token never submitted", "/api/runs?token=" + unused, record_bytes, 404},
      {"no token", "/api/runs", record_bytes, 400},
      {"lifetime over", "/api/runs?token=" + expired, Bytes(MadeUpRecord(700)), 404},
      {"twice", "/api/runs?token=" + twice, Bytes(MadeUpRecord(600)), 409},
      {"too large", "/api/runs?token=" + in_time, std::string(kMaxRunRecordBytes + 1, 'x'), 413},
      {"not a record", "/api/runs?token=" + in_time, "hello", 400},
      {"another score", "/api/runs?token=" + in_time, Bytes(MadeUpRecord(501)), 400},
      // The refusals left the result as it was: its own record is still taken.
      {"the right one", "/api/runs?token=" + in_time, record_bytes, 200},
      {"within the lifetime", "/api/runs?token=" + late, Bytes(MadeUpRecord(800)), 200},
  };
  for (const auto& c : kCases) EXPECT_EQ(Post(c.target, c.body).status, c.status) << c.what;
  EXPECT_EQ(Get("/api/runs").status, 405);
  EXPECT_EQ(store->PendingRuns(), 3);
  // The game's table is untouched by records that are not checked yet.
  EXPECT_EQ(store->Top(10, "").size(), 4u);
}

TEST_F(ScoreServerTest, RunRecordsHaveTheirOwnRate) {
  options.run_rate = 1;
  options.run_burst = 2;
  Start();
  const std::string body = Bytes(MadeUpRecord(1));
  EXPECT_EQ(Post("/api/runs?token=0123456789abcdef0123456789abcdef", body).status, 404);
  EXPECT_EQ(Post("/api/runs?token=0123456789abcdef0123456789abcdef", body).status, 404);
  EXPECT_EQ(Post("/api/runs?token=0123456789abcdef0123456789abcdef", body).status, 429);
  // The pages are not counted against it.
  EXPECT_EQ(Get("/api/scores").status, 200);
}

// A result of `record`'s score stored through the server at `url`, and its record sent.
void SubmitWithRecord(const std::string& url, const RunRecord& record) {
  const std::string token =
      ServerValueP(HttpGet(url + "/cgi/version.pl?version&prg=Trakvolt").body);
  const std::string payload = BuildScorePayload({"ACE", record.score, kScoreKey, token, ""});
  ASSERT_EQ(
      HttpGet(url + "/cgi/version.pl?hs&prg=Trakvolt&inf=" + EncodeScorePayload(payload)).status,
      200);
  const std::string body = Bytes(record);
  ASSERT_EQ(HttpGet(url + "/api/runs?token=" + token, 5000, "", false, &body).status, 200);
}

TEST_F(ScoreServerTest, PendingRecordsLeftByAStopOrADeadClaimantAreCheckedLater) {
  Start();
  const RunRecord genuine = testing::PlayShortRun(7);
  SubmitWithRecord(Url(""), genuine);
  SubmitWithRecord(Url(""), genuine);
  // Another server claimed the first and died with it.
  const std::int64_t now = now_ms / 1000;
  ASSERT_TRUE(store->ClaimRun("dead-server", now, now + 600).has_value());
  server.reset();
  service.reset();
  store.reset();

  StartChecking(1);
  for (int i = 0; i < 1000 && store->Top(10, "", RowSet::Verified).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(store->Top(10, "", RowSet::Verified).size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several looks by the worker
  EXPECT_EQ(store->PendingRuns(), 1);
  AdvanceSeconds(601);  // the dead claim's lease is over
  WaitChecked(*store);
  EXPECT_EQ(store->Top(10, "", RowSet::Verified).size(), 2u);
}

TEST_F(ScoreServerTest, TwoServersOnOneDatabaseShareTheChecking) {
  LoadRaceImages();
  Start();
  const auto store_b = OpenScoreStore(db);
  RunArrivals arrivals_b;
  ScoreService service_b(
      options, *store_b, [this] { return now_ms.load(); }, nullptr, &arrivals_b);
  auto server_b = std::make_unique<HttpServer>(options, service_b);
  const std::string url_b = "http://127.0.0.1:" + std::to_string(server_b->Port());
  const RunRecord genuine = testing::PlayShortRun(5);
  constexpr int kRuns = 8;
  for (int i = 0; i < kRuns; ++i) SubmitWithRecord(i % 2 == 0 ? Url("") : url_b, genuine);

  // Each server's first replay waits until the other's has begun: both hold a claim at once,
  // so each must have claimed a record the other did not.
  std::mutex mutex;
  std::condition_variable begun;
  int first_replays = 0;
  std::atomic<int> replays{0};
  const auto check = [&](bool& first) {
    return [&](std::span<const std::uint8_t> record) {
      ++replays;
      if (first) {
        first = false;
        std::unique_lock lock(mutex);
        ++first_replays;
        begun.notify_all();
        begun.wait_for(lock, std::chrono::seconds(10), [&] { return first_replays == 2; });
      }
      return VerifyRunBytes(record, *race_images);
    };
  };
  bool first_a = true, first_b = true;
  workers = StartWorkers(*store, *service, arrivals, 1, check(first_a));
  auto workers_b = StartWorkers(*store_b, service_b, arrivals_b, 1, check(first_b));
  WaitChecked(*store);
  for (int i = 0; i < 1000 && workers->Finished() + workers_b->Finished() < kRuns; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(first_replays, 2);
  EXPECT_EQ(workers->Finished() + workers_b->Finished(), kRuns);
  EXPECT_EQ(replays, kRuns);  // no record was replayed twice
  EXPECT_EQ(store->Top(100, "", RowSet::Verified).size(), std::size_t{kRuns});
  workers_b.reset();
  server_b.reset();
}

// Two server programs on one database, each with one worker and its own log: every record
// is checked, and no result is checked by both.
TEST_F(ScoreServerTest, TwoServerProcessesShareTheChecking) {
  testing_support::RequireGameData();
  const std::string program = std::string(TRAKVOLT_BUILD_DIR) + "/trakvolt-scores";
  const std::string race_data = (testing_support::BuiltData() / "Res" / "Res3.dxg").string();
  std::vector<std::unique_ptr<load::ServerProcess>> servers;
  for (const char* log : {"a.log", "b.log"})
    servers.push_back(std::make_unique<load::ServerProcess>(
        program,
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db, "--race-data", race_data,
                                 "--verify-workers", "1", "--check-rate", "0", "--submit-rate", "0",
                                 "--run-rate", "0", "--page-rate", "0"},
        (dir / log).string()));
  const RunRecord genuine = testing::PlayShortRun(9);
  constexpr int kRuns = 12;
  for (int i = 0; i < kRuns; ++i)
    SubmitWithRecord("http://127.0.0.1:" + std::to_string(servers[i % 2]->Port()), genuine);
  const std::string scores =
      "http://127.0.0.1:" + std::to_string(servers[0]->Port()) + "/api/scores?verified=1";
  auto verified_rows = [&] {
    const std::string body = HttpGet(scores).body;
    int n = 0;
    for (std::size_t at = 0; (at = body.find("\"verified\":true", at)) != std::string::npos; ++at)
      ++n;
    return n;
  };
  for (int i = 0; i < 1000 && verified_rows() < kRuns; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(verified_rows(), kRuns);
  servers.clear();  // both stopped: their logs are complete

  std::map<std::string, int> checks;  // "result N" -> how often either server verified it
  for (const char* log : {"a.log", "b.log"}) {
    std::ifstream in(dir / log);
    for (std::string line; std::getline(in, line);)
      if (const auto at = line.find("result ");
          at != std::string::npos && line.ends_with(" verified"))
        ++checks[line.substr(at, line.size() - at - 9)];
  }
  EXPECT_EQ(checks.size(), std::size_t{kRuns});
  for (const auto& [result, times] : checks) EXPECT_EQ(times, 1) << result;
}

}  // namespace
}  // namespace trakvolt::server::testing
