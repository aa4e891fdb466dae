/*
 * Serves a JSON feed and its media files from one folder over HTTP on the loopback address. The
 * constructor registers both routes, Start binds a port and runs the listener on its own thread,
 * and Stop ends and joins that thread. Files are read again on each request, so edits to the
 * folder show without a restart.
 */
#include "PromoServer.h"

#include <httplib.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace promo_server {
namespace {

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // An empty file still counts as read: copying nothing sets the fail bit on ss, not on in.
  return !in.bad();
}

std::string ContentType(const std::string& name) {
  auto ends = [&](const char* e) {
    return name.size() >= strlen(e) && name.compare(name.size() - strlen(e), std::string::npos, e) == 0;
  };
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".gif")) return "image/gif";
  if (ends(".mp4")) return "video/mp4";
  if (ends(".json")) return "application/json";
  return "application/octet-stream";
}

}  // namespace

// Bars slashes and a leading dot, so a name stays inside the media folder: "a-1.png" passes, ".."
// and "a/b" do not.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  for (unsigned char c : name)
    if (!(isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

PromoServer::PromoServer(std::string folder) : folder_(std::move(folder)), http_(std::make_unique<httplib::Server>()) {
  http_->Get("/api/cross_promotion", [this](const httplib::Request&, httplib::Response& res) {
    std::string feed;
    if (!ReadAll(folder_ + "/feed.json", feed)) {
      res.status = 404;
      return;
    }
    const std::string token = "${BASE}", b = base();
    // The search resumes after the inserted text, so a replacement is not scanned again.
    for (size_t at = feed.find(token); at != std::string::npos; at = feed.find(token, at + b.size()))
      feed.replace(at, token.size(), b);
    res.set_content(feed, "application/json");
  });
  http_->Get(R"(/media/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    std::string body;
    if (!IsPlainName(name) || !ReadAll(folder_ + "/media/" + name, body)) {
      res.status = 404;
      return;
    }
    res.set_content(body, ContentType(name));
  });
}

PromoServer::~PromoServer() { Stop(); }

int PromoServer::Start(int port) {
  if (port == 0) {
    port_ = http_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = http_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  // Binding comes before the thread starts, so a failed bind leaves nothing to join.
  if (port_ < 0) return -1;
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void PromoServer::Stop() {
  // Not joinable before a successful Start or after an earlier Stop, so the destructor can call
  // this regardless.
  if (thread_.joinable()) {
    http_->stop();
    thread_.join();
  }
}

std::string PromoServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace promo_server
