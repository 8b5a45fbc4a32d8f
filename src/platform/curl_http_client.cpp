// GET and POST over libcurl with the game's headers, in-memory cookies, time-outs and a size limit.
#include "platform/curl_http_client.h"

#include <curl/curl.h>

#include "base/game_error.h"

namespace trakvolt::platform {
namespace {

constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Trakvolt)";

// Per-request state for Collect: the body so far, its byte limit, and whether the limit stopped
// the transfer.
struct Answer {
  std::string body;
  std::size_t limit = 0;
  bool too_long = false;
};

// libcurl's write callback. A chunk that would take the body past the limit is refused whole. With
// a 65536-byte limit, 65000 bytes held and a 1000-byte chunk, the total of 66000 exceeds the limit
// and none of the chunk is kept.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto& answer = *static_cast<Answer*>(user);
  const std::size_t n = size * count;
  if (answer.body.size() + n > answer.limit) {
    answer.too_long = true;
    return 0;  // stops the transfer with a write error
  }
  answer.body.append(data, n);
  return n;
}

}  // namespace

// Owns the easy handle and the default header list. The handle refers to the list through
// CURLOPT_HTTPHEADER, so both are freed together here.
struct CurlHttpClient::Handle {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
  ~Handle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
  }
};

CurlHttpClient::CurlHttpClient(HttpLimits limits)
    : limits_(limits), handle_(std::make_unique<Handle>()) {
  handle_->curl = curl_easy_init();
  // Leaves curl null; Get and Post check for that and throw GameError.
  if (handle_->curl == nullptr) return;  // every Get then fails
  handle_->headers = curl_slist_append(handle_->headers, "Accept: text/html, */*");
  handle_->headers = curl_slist_append(handle_->headers, "Content-Type: text/html");
  CURL* c = handle_->curl;
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, handle_->headers);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // cookies on, in memory only
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, safe off the main thread
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_timeout_ms);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits_.total_timeout_ms);
  // A status of 400 or above then fails as CURLE_HTTP_RETURNED_ERROR, which Perform turns into
  // HttpStatusError.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
}

CurlHttpClient::~CurlHttpClient() = default;

std::string CurlHttpClient::Get(const std::string& url) {
  CURL* c = handle_->curl;
  if (c == nullptr) throw GameError("The HTTP client could not be started");
  // Restores the default headers and the GET method, because the handle keeps whatever the last
  // request, such as a Post, set on it.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, handle_->headers);
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  return Perform(url);
}

std::string CurlHttpClient::Post(const std::string& url, const std::string& content_type,
                                 const std::string& body) {
  CURL* c = handle_->curl;
  if (c == nullptr) throw GameError("The HTTP client could not be started");
  // Each POST builds a fresh list that carries the caller's content type, so the default list
  // stays unchanged for later Gets.
  curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
  headers = curl_slist_append(headers, ("Content-Type: " + content_type).c_str());
  headers = curl_slist_append(headers, "Expect:");  // the body goes at once, no 100-continue
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // libcurl reads the body through this pointer during the transfer, so the pointer is cleared
  // again on both exits below.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  try {
    std::string answer = Perform(url);
    // The handle is pointed back at the default list before the POST list is freed, so it never
    // holds a freed list; the catch path does the same.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, handle_->headers);
    curl_slist_free_all(headers);
    return answer;
  } catch (...) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, handle_->headers);
    curl_slist_free_all(headers);
    throw;
  }
}

std::string CurlHttpClient::Perform(const std::string& url) {
  CURL* c = handle_->curl;
  // answer and error live in this stack frame, so the handle's pointers to them are cleared right
  // after the transfer.
  Answer answer;
  answer.limit = limits_.max_answer_bytes;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = curl_easy_perform(c);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
  // This is checked before the result code, because refusing a chunk makes libcurl report a write
  // error rather than the size problem.
  if (answer.too_long) throw GameError("The server's answer is too long");
  if (code == CURLE_OK) return std::move(answer.body);
  // Uses libcurl's detailed message when it filled the buffer, and otherwise the generic text for
  // the code.
  std::string message = error[0] != '\0' ? std::string(error) : curl_easy_strerror(code);
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    throw HttpStatusError(message, status);
  }
  throw GameError(message);
}

}  // namespace trakvolt::platform
