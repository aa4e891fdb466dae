#pragma once
// A development feed server for the more-games panel, on cpp-httplib.
//
// Serves one folder on the loopback address:
//   GET /api/cross_promotion   the folder's feed.json, with every "${BASE}"
//                              replaced by this server's own address, so a
//                              feed names its creatives wherever it runs
//   GET /media/<file>          a file of the folder's media/ (plain names only)
// Anything else is 404. Tests add routes of their own through http().
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace promo_server {

class PromoServer {
 public:
  explicit PromoServer(std::string folder);
  ~PromoServer();
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: any free port) on a thread of its own.
  // The port listened on, or -1 when it cannot listen.
  int Start(int port = 0);
  void Stop();

  // "http://127.0.0.1:<port>".
  std::string base() const;
  int port() const { return port_; }
  const std::string& folder() const { return folder_; }
  httplib::Server& http() { return *http_; }

 private:
  std::string folder_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = -1;
};

// Whether `name` is a plain file name (no path, no dot first).
bool IsPlainName(const std::string& name);

}  // namespace promo_server
