#pragma once
// Plain HTTP GET for the outside services (remote configuration, feeds).
// Only http and https are followed, every request has time-outs and a size
// limit, and the caller gets a status instead of an exception.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct HttpOptions {
  // Time-outs are clamped to kMinTimeoutSeconds..kMaxTimeoutSeconds (a value
  // that rounds to 0 ms would mean "no time-out" to libcurl).
  static constexpr double kMinTimeoutSeconds = 0.001;
  static constexpr double kMaxTimeoutSeconds = 600;
  double connectTimeoutSeconds = 5;
  double timeoutSeconds = 10;  // whole request
  int64_t maxBytes = 1 << 20;  // a larger body is refused
  int maxRedirects = 3;
  // When set and true, the transfer stops soon (within about a second) and
  // the answer is a Network failure: how an owner shuts down without waiting.
  std::shared_ptr<const std::atomic<bool>> cancel;
};

struct HttpResponse {
  enum class Status { Ok, BadUrl, Network, Timeout, TooLarge, HttpError };
  Status status = Status::Network;
  long httpCode = 0;  // the server's status code when one came back
  std::string body;   // complete body when Ok
  std::string error;  // what went wrong, for the log
  bool ok() const { return status == Status::Ok; }
};

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // Blocking GET; call it from a worker thread. 2xx answers are Ok.
  virtual HttpResponse Get(const std::string& url, const HttpOptions& options) = 0;
};

}  // namespace platform
