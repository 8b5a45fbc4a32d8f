// Sending a result: the availability check, P, the submission and its failures.
#include "persist/online_service.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "persist/score_payload.h"
#include "platform/platform.h"

using namespace trakvolt;

namespace {

// A server played by the test: the check's answer (or a failure), the submission's answer
// ("OK" once stored, as the score server says it), and every URL asked for.
struct FakeServer {
  // The flags choose which of the two fetches throws: the availability check, the submission, or
  // neither.
  explicit FakeServer(std::string answer, bool check_fails_ = false, bool submit_fails_ = false)
      : check_answer(std::move(answer)), check_fails(check_fails_), submit_fails(submit_fails_) {}
  std::string check_answer;
  bool check_fails;
  bool submit_fails;
  std::string submit_answer = "OK";
  bool submit_error_status = false;  // the submission is answered with an error status
  std::vector<std::string> urls;
  // The returned function captures this, so the FakeServer must outlive it. The first URL fetched
  // is treated as the check and every later one as the submission. A runtime_error stands for no
  // connection, and HttpStatusError 503 for a reached server that answered with an error.
  FetchUrl Fetch() {
    return [this](const std::string& url) -> std::string {
      urls.push_back(url);
      const bool check = urls.size() == 1;
      if (check ? check_fails : submit_fails) throw std::runtime_error("no connection");
      if (!check && submit_error_status) throw platform::HttpStatusError("error status", 503);
      return check ? check_answer : submit_answer;
    };
  }
  // The payload of the submission, decoded.
  ScoreSubmission Sent() const {
    // The submission URL must begin with SubmissionUrl's address and an empty inf, and the rest is
    // the encoded payload. urls.at(1) throws if no submission was fetched.
    const std::string prefix = SubmissionUrl("srv:1", "");
    EXPECT_EQ(urls.at(1).substr(0, prefix.size()), prefix);
    return *ParseScorePayload(*DecodeScorePayload(urls.at(1).substr(prefix.size())));
  }
};

TEST(OnlineService, AddressesAreMadeFromTheOneServer) {
  EXPECT_EQ(AvailabilityUrl("h:1"), "http://h:1/cgi/version.pl?version&prg=Trakvolt");
  EXPECT_EQ(SubmissionUrl("h:1", "QW"), "http://h:1/cgi/version.pl?hs&prg=Trakvolt&inf=QW");
  EXPECT_EQ(OnlineTableUrl("h:1"), "http://h:1/cgi/version.pl?prg=Trakvolt&show&type=0");
  EXPECT_EQ(WebsiteUrl("h:1"), "http://h:1/");
  EXPECT_EQ(DefaultScoreServer(), "127.0.0.1:8642");
}

TEST(OnlineService, SendsTheResultWithTheServersValue) {
  const struct {
    const char* answer;
    const char* p;
  } cases[] = {{"OK|1|2|3|4|5", "4"}, {"OK", ""}, {"OKAY|a|b|c|d|e", "d"}, {"OK|||||", ""}};
  for (const auto& c : cases) {
    FakeServer server{c.answer};
    EXPECT_EQ(SendResults(server.Fetch(), "srv:1", "\xC8\xC2\xC0\xCD", 1500, ""),
              SendOutcome::Sent);
    ASSERT_EQ(server.urls.size(), 2u) << c.answer;
    EXPECT_EQ(server.urls[0], AvailabilityUrl("srv:1"));
    const ScoreSubmission sent = server.Sent();
    EXPECT_EQ(sent.p, c.p) << c.answer;
    // The name bytes reach the payload unchanged.
    EXPECT_EQ(sent.name, "\xC8\xC2\xC0\xCD");
    EXPECT_EQ(sent.score, 1500);
    EXPECT_EQ(sent.country, "");
    EXPECT_EQ(sent.key, kScoreKey);
  }
}

TEST(OnlineService, NoOkAnswerSendsNothing) {
  // Unless the check answer starts with uppercase "OK", the outcome is NoConnection and no
  // submission is fetched. A leading space or lowercase is enough to fail.
  for (const char* answer : {"", "ok|1|2|3|4", " OK", "ERROR|OK"}) {
    FakeServer server{answer};
    EXPECT_EQ(SendResults(server.Fetch(), "srv:1", "A", 1, "B"), SendOutcome::NoConnection);
    EXPECT_EQ(server.urls.size(), 1u) << answer;
  }
  // A check that throws is reported as NoConnection rather than propagated.
  FakeServer unreachable{"OK", true};
  EXPECT_EQ(SendResults(unreachable.Fetch(), "srv:1", "A", 1, "B"), SendOutcome::NoConnection);
  EXPECT_EQ(unreachable.urls.size(), 1u);
}

TEST(OnlineService, ServerValueLongerThan64BytesIsAFailedCheck) {
  // 64 bytes of P still count as a good check. At 65 bytes the check is treated as failed and
  // nothing is submitted.
  FakeServer at_limit{"OK|1|2|3|" + std::string(64, 'p') + "|"};
  EXPECT_EQ(SendResults(at_limit.Fetch(), "srv:1", "A", 1, ""), SendOutcome::Sent);
  EXPECT_EQ(at_limit.Sent().p, std::string(64, 'p'));
  FakeServer over{"OK|1|2|3|" + std::string(65, 'p') + "|"};
  EXPECT_EQ(SendResults(over.Fetch(), "srv:1", "A", 1, ""), SendOutcome::NoConnection);
  EXPECT_EQ(over.urls.size(), 1u);
}

TEST(OnlineService, OnlyAnOkAnswerToTheSubmissionIsAStoredResult) {
  const struct {
    const char* answer;
    bool error_status;
    SendOutcome outcome;
  } cases[] = {
      {"OK", false, SendOutcome::Sent},
      {"OK\n", false, SendOutcome::Sent},
      {"", false, SendOutcome::Refused},
      {"unknown token\n", false, SendOutcome::Refused},
      {"ok", false, SendOutcome::Refused},
      {"OK", true, SendOutcome::Refused},  // an error status, whatever its text
  };
  // Only "OK", optionally followed by a newline, counts as stored. Any other text, or an error
  // status even with "OK" as its body, is Refused after both fetches.
  for (const auto& c : cases) {
    FakeServer server{"OK|1|2|3|4|5"};
    server.submit_answer = c.answer;
    server.submit_error_status = c.error_status;
    EXPECT_EQ(SendResults(server.Fetch(), "srv:1", "A", 1, ""), c.outcome)
        << c.answer << (c.error_status ? " (error status)" : "");
    EXPECT_EQ(server.urls.size(), 2u);
  }
}

TEST(OnlineService, FailedSubmissionIsReportedButNotAnError) {
  FakeServer server{"OK", false, true};
  // A throwing submission becomes SubmitFailed and does not propagate out of SendResults.
  EXPECT_EQ(SendResults(server.Fetch(), "srv:1", "A", 1, ""), SendOutcome::SubmitFailed);
  EXPECT_EQ(server.urls.size(), 2u);
}

}  // namespace

namespace {

// A record's upload as the game makes it: the URLs and bodies posted.
struct Uploads {
  std::vector<std::pair<std::string, std::string>> posted;
  bool fails = false;
  // The poster records each URL and body before it may throw, so even failed uploads are counted.
  // The lambda captures this, so Uploads must outlive the RunUpload.
  RunUpload For(std::string record) {
    return {[this](const std::string& url, const std::string& body) -> std::string {
              posted.emplace_back(url, body);
              if (fails) throw std::runtime_error("no connection");
              return "OK";
            },
            std::move(record)};
  }
};

TEST(OnlineService, AStoredResultsRecordFollowsWithItsToken) {
  // P may hold anything the server said: it goes escaped.
  FakeServer server{"OK|1|2|3|a b/&=\xE9|5"};
  Uploads uploads;
  // std::string("REC\0", 4) keeps the NUL byte, and the body must arrive with all 4 bytes.
  EXPECT_EQ(SendResults(server.Fetch(), "srv:1", "A", 77, "", uploads.For(std::string("REC\0", 4))),
            SendOutcome::Sent);
  ASSERT_EQ(uploads.posted.size(), 1u);
  // The token is P percent-encoded: the space becomes %20, '/' %2F, '&' %26, '=' %3D, and byte
  // 0xE9 becomes %E9.
  EXPECT_EQ(uploads.posted[0].first, "http://srv:1/api/runs?token=a%20b%2F%26%3D%E9");
  EXPECT_EQ(uploads.posted[0].second, std::string("REC\0", 4));
  EXPECT_EQ(server.Sent().p, "a b/&=\xE9");

  // A failed upload changes nothing for the player.
  FakeServer again{"OK|1|2|3|4|5"};
  uploads.fails = true;
  // The upload is still attempted, since posted grows to 2, but its failure leaves the outcome
  // Sent.
  EXPECT_EQ(SendResults(again.Fetch(), "srv:1", "A", 77, "", uploads.For("REC")),
            SendOutcome::Sent);
  EXPECT_EQ(uploads.posted.size(), 2u);
}

TEST(OnlineService, NoRecordGoesWithoutAStoredResult) {
  Uploads uploads;
  FakeServer down{"", true};
  EXPECT_EQ(SendResults(down.Fetch(), "srv:1", "A", 1, "", uploads.For("R")),
            SendOutcome::NoConnection);
  FakeServer refusing{"OK|1|2|3|4|5"};
  refusing.submit_answer = "unknown token";
  EXPECT_EQ(SendResults(refusing.Fetch(), "srv:1", "A", 1, "", uploads.For("R")),
            SendOutcome::Refused);
  FakeServer cut{"OK|1|2|3|4|5", false, true};
  EXPECT_EQ(SendResults(cut.Fetch(), "srv:1", "A", 1, "", uploads.For("R")),
            SendOutcome::SubmitFailed);
  FakeServer fine{"OK|1|2|3|4|5"};
  EXPECT_EQ(SendResults(fine.Fetch(), "srv:1", "A", 1, "", uploads.For("")), SendOutcome::Sent);
  // One Uploads object serves all four sends, so an empty list shows that NoConnection, Refused
  // and SubmitFailed post nothing, and that an empty record is never posted.
  EXPECT_TRUE(uploads.posted.empty());
}

}  // namespace
