#pragma once
// HTTP GET through the browser's fetch. The request runs on the page's main
// thread (the only one that has fetch here); the calling worker waits for it
// and gives up on its own time-out, size limit or cancel flag, aborting the
// page's request. Redirects are followed by the browser (a zero limit refuses
// them); the other limits are the desktop client's.
#include "platform/HttpClient.h"

namespace platform {

class FetchHttpClient final : public IHttpClient {
 public:
  HttpResponse Get(const std::string& url, const HttpOptions& options) override;
};

}  // namespace platform
