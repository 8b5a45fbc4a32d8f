// Request routing and the answers of the score server.
#include "routes.h"

#include <charconv>
#include <chrono>
#include <exception>
#include <variant>

#include "base/cp1251.h"
#include "html_pages.h"
#include "persist/run_record.h"
#include "submission.h"
#include "text_escape.h"
#include "tokens.h"

namespace trakvolt::server {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json";
constexpr const char* kProgram = "Trakvolt";
// The table may be a few seconds old, in this process and in browsers and proxies: a page
// hammered by many clients then costs almost nothing.
constexpr std::int64_t kTableCacheMs = 2000;
// Browsers and proxies may keep the table for 5 seconds, longer than the 2000 ms kept in this
// process.
constexpr const char* kTableCacheControl = "public, max-age=5";
constexpr std::size_t kCachedFilters = 1024;
// The health check probes the store at most once per this interval and reports the last answer in
// between.
constexpr std::int64_t kHealthProbeMs = 1000;
// Above this count, Args does not run its pairwise comparison, which grows with the square of the
// count.
constexpr std::size_t kMaxArgs = 16;
constexpr const char* kRunsPath = "/api/runs";
constexpr const char* kRunPrefix = "/api/runs/";

Response Text(int status, std::string body) {
  return {status, "text/plain; charset=utf-8", std::move(body)};
}

Response NotAllowed(const char* allow) {
  Response r = Text(405, std::string("only ") + allow + "\n");
  r.headers.emplace_back("Allow", allow);
  return r;
}

Response Cached(Response r) {
  r.headers.emplace_back("Cache-Control", kTableCacheControl);
  return r;
}

}  // namespace

// Every argument name at most once; the value of `name` when present.
struct ScoreService::Args {
  // Keeps a pointer to the request's arguments, so an Args must not outlive its Request.
  explicit Args(const Request& r) {
    args = &r.args;
    // No request of ours has more; the check below compares every pair.
    if (r.args.size() > kMaxArgs) {
      too_many = true;
      return;
    }
    for (std::size_t i = 0; i < r.args.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (r.args[i].first == r.args[j].first) repeated = true;
  }
  bool Has(const std::string& name) const { return Find(name) != nullptr; }
  // An argument given without a value is found, but its optional is empty.
  const std::optional<std::string>* Find(const std::string& name) const {
    for (const auto& [k, v] : *args)
      if (k == name) return &v;
    return nullptr;
  }
  // An absent argument and one without a value both give an empty string; Has tells them apart.
  std::string Value(const std::string& name) const {
    const auto* v = Find(name);
    return v && *v ? **v : std::string();
  }
  // The game's two requests (the availability check and the submission) against the pages.
  bool GameRequest(const Request& r) const {
    return r.path == "/cgi/version.pl" && (Has("version") || Has("hs"));
  }
  bool repeated = false;
  bool too_many = false;
  const std::vector<std::pair<std::string, std::optional<std::string>>>* args = nullptr;
};

std::optional<std::string> CountryFilter(const std::string& utf8) {
  // A character takes at most four bytes in UTF-8, so longer input cannot fit once converted and
  // is refused before conversion.
  if (utf8.size() > 4 * kMaxTextBytes) return std::nullopt;
  // Characters that CP1251 lacks become '?'. The filter is refused when SendableText changes the
  // length or the text is longer than kMaxTextBytes. An empty value passes as empty, which the
  // store reads as no filter.
  const std::string cp = Utf8ToCp1251(utf8, '?');
  const std::string capitals = SendableText(cp);
  if (cp.size() > kMaxTextBytes || capitals.size() != cp.size()) return std::nullopt;
  return Cp1251ToUtf8(capitals);
}

std::int64_t SystemClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

ScoreService::ScoreService(const ServerOptions& options, ScoreStore& store, Clock clock,
                           RefusalLog* log, RunArrivals* arrivals)
    : options_(options),
      store_(store),
      clock_(std::move(clock)),
      log_(log),
      arrivals_(arrivals),
      check_limit_("check", options.check_rate, options.check_burst, store),
      submit_limit_("submit", options.submit_rate, options.submit_burst, store),
      page_limit_("page", options.page_rate, options.page_burst, store),
      run_limit_("run", options.run_rate, options.run_burst, store),
      top_cache_(kTableCacheMs, kCachedFilters) {}

Response ScoreService::Handle(const Request& request) {
  // Any exception from routing, such as a database failure, becomes a logged 503 instead of
  // reaching the caller.
  try {
    return Route(request);
  } catch (const std::exception&) {
    return Refuse(request, "database unavailable", Text(503, "service unavailable\n"));
  }
}

Response ScoreService::Refuse(const Request& request, const std::string& reason, Response answer) {
  if (log_ != nullptr)
    log_->Refused(request.address, std::to_string(answer.status) + " " + reason + " (" +
                                       request.method + " " + ValidText(request.path) + ")");
  return answer;
}

// Only a POST to the run path may carry a body, up to one run record; every other request gets a
// limit of 0.
std::size_t ScoreService::BodyLimit(const std::string& method, const std::string& path) const {
  return method == "POST" && path == kRunsPath ? kMaxRunRecordBytes : 0;
}

Response ScoreService::Route(const Request& request) {
  const bool upload = request.path == kRunsPath;
  if (upload && request.method != "POST") return Refuse(request, "method", NotAllowed("POST"));
  if (!upload && request.method != "GET" && request.method != "HEAD")
    return Refuse(request, "method", NotAllowed("GET, HEAD"));
  // Methods are checked before arguments, and duplicate arguments are refused before any route
  // reads them, so Value and Find always see one value per name.
  const Args args(request);
  if (args.too_many)
    return Refuse(request, "too many arguments", Text(400, "too many arguments\n"));
  if (args.repeated) return Refuse(request, "repeated argument", Text(400, "repeated argument\n"));
  // Uploads are counted against the run rate, not the page rate.
  if (upload) return RunUpload(request, args);
  // A HEAD must change nothing: the game's requests issue and use up tokens.
  if (args.GameRequest(request)) {
    if (request.method == "HEAD")
      return Refuse(request, "HEAD of a game request", NotAllowed("GET"));
    return GameRequest(request, args);
  }
  // Game requests return above this line, so only the page rate's own requests are counted here.
  if (!page_limit_.Allow(request.limit_key, clock_()))
    return Refuse(request, "page rate", Text(429, "too many requests\n"));
  if (request.path == "/") return {200, kHtml, GamePage()};
  if (request.path == "/health") return Health();
  if (request.path == "/api/scores") {
    const auto country = CountryFilter(args.Value("country"));
    if (!country) return Refuse(request, "bad country", Text(400, "bad country\n"));
    const auto verified = VerifiedOnly(args);
    if (!verified) return Refuse(request, "bad verified", Text(400, "bad verified\n"));
    return Json(*country, *verified);
  }
  if (request.path.starts_with(kRunPrefix)) return RunDownload(request);
  if (request.path != "/cgi/version.pl")
    return {404, kHtml, MessagePage(404, "Нет такой страницы")};
  if (args.Value("prg") != kProgram)
    return Refuse(request, "unknown program", Text(404, "unknown program\n"));
  if (!args.Has("show")) return Refuse(request, "bad request", Text(400, "bad request\n"));
  // The table request takes only these five names; any other argument gets a 400.
  for (const auto& [k, v] : *args.args)
    if (k != "prg" && k != "show" && k != "type" && k != "country" && k != "verified")
      return Refuse(request, "bad request", Text(400, "bad request\n"));
  if (args.Value("type") != "0")
    return Refuse(request, "unknown table", Text(404, "unknown table\n"));
  const auto country = CountryFilter(args.Value("country"));
  if (!country)
    return Refuse(request, "bad country", {400, kHtml, MessagePage(400, "Неверная страна")});
  const auto verified = VerifiedOnly(args);
  if (!verified) return Refuse(request, "bad verified", Text(400, "bad verified\n"));
  return Table(*country, *verified);
}

std::optional<bool> ScoreService::VerifiedOnly(const Args& args) const {
  const auto* v = args.Find("verified");
  // Without the argument, the server's configured default decides. A value other than "1" or "0",
  // including none, gives nullopt and then a 400.
  if (v == nullptr) return options_.verified_only;
  if (*v == "1") return true;
  if (*v == "0") return false;
  return std::nullopt;
}

Response ScoreService::RunUpload(const Request& request, const Args& args) {
  // The rate is checked before the body is decoded, so floods cost no decoding.
  if (!run_limit_.Allow(request.limit_key, clock_()))
    return Refuse(request, "run rate", Text(429, "too many requests\n"));
  if (args.args->size() != 1 || !args.Has("token"))
    return Refuse(request, "bad request", Text(400, "bad request\n"));
  const std::string token = args.Value("token");
  // A malformed token gets the same 404 as an unknown one.
  if (!LooksLikeToken(token))
    return Refuse(request, "run for no result", Text(404, "no result for that token\n"));
  if (request.body.size() > kMaxRunRecordBytes)
    return Refuse(request, "run too long", Text(413, "body too long\n"));
  const std::vector<std::uint8_t> bytes(request.body.begin(), request.body.end());
  RunRecord record;
  try {
    // The record is decoded before the store is touched, both to reject bad bodies and to read the
    // score that TakeRecord compares.
    record = DecodeRunRecord(bytes);
  } catch (const RunRecordError&) {
    return Refuse(request, "not a run record", Text(400, "not a run record\n"));
  }
  // The clock is in milliseconds and the stored times in seconds.
  switch (store_.TakeRecord(token, record.score, bytes, clock_() / 1000)) {
    case RecordOutcome::Taken:
      break;
    case RecordOutcome::NoResult:
      return Refuse(request, "run for no result", Text(404, "no result for that token\n"));
    case RecordOutcome::AlreadyTaken:
      return Refuse(request, "run sent twice", Text(409, "a record was already taken\n"));
    case RecordOutcome::ScoreMismatch:
      return Refuse(request, "run of another score",
                    Text(400, "the record's score is not the result's\n"));
  }
  if (arrivals_ != nullptr) arrivals_->Arrived();
  return Text(200, "OK");
}

Response ScoreService::RunDownload(const Request& request) {
  const std::string_view text =
      std::string_view(request.path).substr(std::string_view(kRunPrefix).size());
  std::int64_t id = 0;
  // The whole rest of the path must be a positive decimal: "/api/runs/12" gives 12, while
  // "/api/runs/12x" or an empty rest reaches no store call and gets a 404.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  std::optional<std::vector<std::uint8_t>> record;
  if (error == std::errc() && end == text.data() + text.size() && id > 0)
    record = store_.VerifiedRecord(id);
  if (!record) return {404, kHtml, MessagePage(404, "Нет такого проверенного заезда")};
  Response r(200, "application/octet-stream", std::string(record->begin(), record->end()));
  r.headers.emplace_back("Content-Disposition",
                         "attachment; filename=\"trakvolt-" + std::to_string(id) + ".run\"");
  return r;
}

Response ScoreService::GameRequest(const Request& request, const Args& args) {
  if (args.Value("prg") != kProgram)
    return Refuse(request, "unknown program", Text(404, "unknown program\n"));
  // Exactly one of the requests.
  const int kinds = int{args.Has("version")} + int{args.Has("hs")} + int{args.Has("show")};
  if (kinds != 1) return Refuse(request, "bad request", Text(400, "bad request\n"));
  if (args.Has("version")) {
    // Exactly "prg" and "version" may be present.
    if (args.args->size() != 2) return Refuse(request, "bad request", Text(400, "bad request\n"));
    return Availability(request);
  }
  const auto* inf = args.Find("inf");
  // With "hs" as the one kind, the three arguments must be "prg", "hs" and an "inf" that has a
  // value.
  if (args.args->size() != 3 || inf == nullptr || !*inf)
    return Refuse(request, "missing payload", Text(400, "missing payload\n"));
  return Submission(request, **inf);
}

Response ScoreService::Availability(const Request& request) {
  const std::int64_t now_ms = clock_();
  if (!check_limit_.Allow(request.limit_key, now_ms))
    return Refuse(request, "check rate", Text(429, "too many requests\n"));
  // Token lifetimes are counted in seconds: expiry is now + token_ttl_seconds.
  const std::int64_t now = now_ms / 1000;
  const std::string token = NewToken();
  store_.IssueToken(token, request.limit_key, now, now + options_.token_ttl_seconds,
                    options_.tokens_per_address);
  // The game takes the fifth "|"-separated field, and only when a separator follows it.
  return Text(200, "OK|Trakvolt|1|0|" + token + "|");
}

Response ScoreService::Submission(const Request& request, const std::string& inf) {
  const std::int64_t now_ms = clock_();
  auto checked = CheckSubmission(inf);
  if (const auto* refusal = std::get_if<Refusal>(&checked)) {
    // A payload longer than kMaxEncodedPayload is answered with 414 and any other refusal with
    // 400; both carry the checker's reason.
    const int status = inf.size() > kMaxEncodedPayload ? 414 : 400;
    return Refuse(request, refusal->reason, Text(status, refusal->reason + "\n"));
  }
  const ScoreSubmission& s = std::get<ScoreSubmission>(checked);
  const std::int64_t now = now_ms / 1000;
  // A submission with a valid token passes whatever the rate: its check was counted, and a
  // refusal here would lose a real result. The rate stops floods of made-up tokens.
  if (!submit_limit_.Allow(request.limit_key, now_ms) && !store_.TokenValid(s.p, now))
    return Refuse(request, "submission rate", Text(429, "too many requests\n"));
  ScoreRow row;
  row.name = Cp1251ToUtf8(s.name);
  row.score = s.score;
  row.country = Cp1251ToUtf8(s.country);
  // s.p is the token that Submit uses up. Any outcome other than Stored is answered as an unknown
  // token.
  if (store_.Submit(s.p, row, request.address, now) != SubmitOutcome::Stored)
    return Refuse(request, "unknown token", Text(403, "unknown token\n"));
  // Clearing the cache makes the new result appear at once rather than after up to kTableCacheMs.
  top_cache_.Clear();
  return Text(200, "OK");
}

std::vector<ScoreRow> ScoreService::Top(const std::string& country, bool verified_only) {
  const RowSet which = verified_only ? RowSet::Verified : RowSet::Public;
  // The prefix keeps the verified and full tables of one country apart: a verified table for all
  // countries is cached under "v:".
  return top_cache_.Get((verified_only ? "v:" : "a:") + country, clock_(),
                        [&] { return store_.Top(options_.table_size, country, which); });
}

Response ScoreService::Table(const std::string& country, bool verified_only) {
  return Cached({200, kHtml, ScoreTablePage(Top(country, verified_only), country, verified_only)});
}

Response ScoreService::Json(const std::string& country, bool verified_only) {
  std::string body = "{\"game\":\"Trakvolt\",\"country\":" + JsonString(country) + ",\"scores\":[";
  // Ranks count from 1, and a comma goes before every entry after the first.
  int rank = 0;
  for (const ScoreRow& r : Top(country, verified_only)) {
    if (rank > 0) body += ',';
    body += "{\"rank\":" + std::to_string(++rank) + ",\"name\":" + JsonString(r.name) +
            ",\"score\":" + std::to_string(r.score) + ",\"country\":" + JsonString(r.country) +
            ",\"date\":" + JsonString(FormatDate(r.created)) +
            ",\"time\":" + std::to_string(r.created) +
            ",\"verified\":" + (r.state == RunState::Verified ? "true" : "false") + "}";
  }
  return Cached({200, kJson, body + "]}\n"});
}

Response ScoreService::Health() {
  std::string problem;
  {
    std::lock_guard lock(health_mutex_);
    const std::int64_t now_ms = clock_();
    // The store is probed again when it was never probed (a negative time), when the clock went
    // back, or when kHealthProbeMs has passed. Otherwise the last result is reused.
    if (health_at_ms_ < 0 || now_ms < health_at_ms_ || now_ms - health_at_ms_ >= kHealthProbeMs) {
      try {
        health_problem_ = store_.WriteProblem();
      } catch (const std::exception& e) {
        health_problem_ = e.what();
      }
      health_at_ms_ = now_ms;
    }
    // The result is copied under the lock, and the response is built after the lock is released.
    problem = health_problem_;
  }
  if (!problem.empty())
    return {503, kJson,
            "{\"status\":\"database cannot write\",\"problem\":" + JsonString(problem) + "}\n"};
  return {200, kJson, "{\"status\":\"ok\"}\n"};
}

}  // namespace trakvolt::server
