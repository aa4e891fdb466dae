/*
 * Runs one blocking HTTP GET per call on a fresh libcurl handle and turns the outcome into an
 * HttpResponse. During the transfer Write fills the response body up to the size limit and
 * Progress polls the caller's cancel flag; each stops libcurl through its return value. Afterwards
 * a chain of checks picks one status, and the body survives only for a 2xx answer.
 */
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/desktop/CurlHttpClient.h"

namespace platform {
namespace {

struct Sink {
  std::string* body;
  int64_t limit;
  bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body never exceeds the limit: with limit 10 and 8 bytes held,
  // a chunk of 2 fits and a chunk of 3 is refused.
  if (static_cast<int64_t>(s->body->size() + n) > s->limit) {
    s->tooLarge = true;
    return 0;  // aborts the transfer
  }
  s->body->append(data, n);
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load(std::memory_order_relaxed) ? 1 : 0;  // non-zero aborts
}

// Milliseconds for libcurl, where 0 would mean "wait forever".
long TimeoutMs(double seconds) {
  if (!(seconds >= HttpOptions::kMinTimeoutSeconds)) seconds = HttpOptions::kMinTimeoutSeconds;  // NaN too
  if (seconds > HttpOptions::kMaxTimeoutSeconds) seconds = HttpOptions::kMaxTimeoutSeconds;
  // The cast drops the fraction, so a product below 1 would become 0 without this floor.
  return std::max(1L, static_cast<long>(seconds * 1000));
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  // Global initialisation is done once per process, however many clients are constructed on
  // however many threads.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpClient::Get(const std::string& url, const HttpOptions& options) {
  HttpResponse r;
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    r.status = HttpResponse::Status::BadUrl;
    r.error = "only http and https URLs are fetched";
    return r;
  }
  CURL* c = curl_easy_init();
  if (!c) {
    r.error = "HTTP client could not start";
    return r;
  }
  Sink sink{&r.body, options.maxBytes};
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // The prefix test above sees only the first URL; these two options hold redirects to the same
  // schemes.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
  // Keeps libcurl from using signals for time-outs, which would not be safe with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs(options.connectTimeoutSeconds));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, TimeoutMs(options.timeoutSeconds));
  if (options.cancel) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, options.cancel.get());
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  // Refuses an announced length over the limit early; Write catches bodies whose length is not
  // announced.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "shooter/1");
  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.httpCode);
  curl_easy_cleanup(c);

  // Must come first: a refusal by Write reaches here as a write error, which the general branch
  // below would report as Network.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.status = HttpResponse::Status::TooLarge;
    r.error = "response larger than " + std::to_string(options.maxBytes) + " bytes";
    r.body.clear();
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    // Cancelling shares the Network status; only the error text tells it apart.
    r.status = HttpResponse::Status::Network;
    r.error = "cancelled";
    r.body.clear();
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.status = HttpResponse::Status::Timeout;
    r.error = "timed out";
    r.body.clear();
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
    r.status = HttpResponse::Status::BadUrl;
    r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
    r.body.clear();
  } else if (code != CURLE_OK) {
    r.status = HttpResponse::Status::Network;
    r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
    r.body.clear();
  } else if (r.httpCode < 200 || r.httpCode >= 300) {
    // libcurl counts a 404 as a successful transfer, so the code range is checked here.
    r.status = HttpResponse::Status::HttpError;
    r.error = "HTTP status " + std::to_string(r.httpCode);
    r.body.clear();
  } else {
    r.status = HttpResponse::Status::Ok;
  }
  return r;
}

}  // namespace platform
