#pragma once
#include <string>

#include "platform/HttpClient.h"

namespace platform {

// libcurl behind IHttpClient; safe to use from several threads at once.
class CurlHttpClient final : public IHttpClient {
 public:
  CurlHttpClient();
  HttpResponse Get(const std::string& url, const HttpOptions& options) override;
};

}  // namespace platform
