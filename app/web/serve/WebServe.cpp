// The browser build's static server (scripts/web-serve): serves one folder
// with the headers the page needs (cross-origin isolation for its threads),
// the right types, gzip for whoever accepts it, and revalidation so a new
// build is seen at once.
//
//   web-serve ROOT [PORT] [--host ADDRESS]
#include <httplib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Built on the first call and shared by every request after it. The keys carry their dot and are
// lower case, as the lookup is exact: ".PNG" is not found and goes out as
// application/octet-stream.
const std::map<std::string, std::string>& Types() {
  static const std::map<std::string, std::string> types = {{".html", "text/html; charset=utf-8"},
                                                           {".js", "text/javascript; charset=utf-8"},
                                                           {".wasm", "application/wasm"},
                                                           {".data", "application/octet-stream"},
                                                           {".json", "application/json"},
                                                           {".webmanifest", "application/manifest+json"},
                                                           {".png", "image/png"},
                                                           {".css", "text/css; charset=utf-8"},
                                                           {".svg", "image/svg+xml"},
                                                           {".ico", "image/x-icon"},
                                                           {".mp4", "video/mp4"},
                                                           {".txt", "text/plain; charset=utf-8"}};
  return types;
}

// These formats are already compressed, so a gzip pass would cost time and save next to nothing.
bool Compressible(const std::string& ext) { return ext != ".png" && ext != ".mp4" && ext != ".ico"; }

// cpp-httplib compresses these types itself (gzip or brotli, as the client
// accepts); the others (wasm, data, manifest) are compressed here, once.
bool LibraryCompresses(const std::string& type) {
  // rfind with position 0 is a prefix test, so "text/html; charset=utf-8" counts despite its
  // charset; the application types have to match whole, which leaves application/manifest+json to
  // this server's own gzip.
  return (type.rfind("text/", 0) == 0 && type != "text/event-stream") || type == "image/svg+xml" ||
         type == "application/javascript" || type == "application/json" || type == "application/xml" ||
         type == "application/xhtml+xml";
}

// Compresses in one call at the highest level. An empty result means failure, and the handler then
// falls back to the plain body.
std::string Gzip(const std::string& in) {
  z_stream z{};
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead of
  // its own, as Content-Encoding: gzip requires.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives the worst-case size, so a single deflate with Z_FINISH has room to end the
  // stream.
  std::string out(deflateBound(&z, in.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string();
}

// One file as last read. gzipped stays empty for types not worth compressing and when compression
// failed.
struct Cached {
  fs::file_time_type time;
  std::string body, gzipped;
  std::string etag;  // of the bytes: a revalidation of an unchanged file costs no body
};

std::string Etag(const std::string& body) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  // The quotes belong to the tag, as HTTP writes it. Two quotes, 16 hex digits and the ending zero
  // take 19 of the 24 bytes.
  char buf[24];
  std::snprintf(buf, sizeof buf, "\"%016llx\"", static_cast<unsigned long long>(h));
  return buf;
}

class Files {
 public:
  // The root is made canonical once, so Resolve can compare it piece by piece with other resolved
  // paths; fs::canonical throws if the folder does not exist.
  explicit Files(fs::path root) : root_(fs::canonical(root)) {}

  // The file a request path names, inside the root only; empty if none.
  fs::path Resolve(const std::string& path) const {
    std::string p = path.empty() || path == "/" ? "/index.html" : path;
    if (p.find('\0') != std::string::npos) return {};
    std::error_code ec;
    // relative_path drops the leading slash; joined as it is, an absolute path would replace the
    // root. Resolving ".." and symlinks comes before the check below, so that it sees the real
    // target.
    const fs::path full = fs::weakly_canonical(root_ / fs::path(p).relative_path(), ec);
    if (ec) return {};
    // Compares whole path components: with root /srv/www, "/../www2/a.js" becomes /srv/www2/a.js,
    // which differs at www2 and is refused, though a plain text prefix would match.
    const auto [r, f] = std::mismatch(root_.begin(), root_.end(), full.begin(), full.end());
    if (r != root_.end() || !fs::is_regular_file(full, ec)) return {};
    return full;
  }

  // The file's bytes (and their gzip form), read again when the file changed.
  const Cached* Get(const fs::path& file) {
    std::error_code ec;
    // Taken before the read, so a file written meanwhile shows a newer time at the next request
    // and is read again.
    const auto time = fs::last_write_time(file, ec);
    if (ec) return nullptr;
    // Held through reading and compressing, so requests that arrive together for a new file do
    // that work once.
    std::lock_guard lock(mu_);
    Cached& c = cache_[file.string()];
    // A new entry has an empty body and so is always filled; an empty file is read anew each time.
    if (c.time != time || c.body.empty()) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      c.body = s.str();
      c.gzipped = Compressible(file.extension().string()) ? Gzip(c.body) : std::string();
      c.etag = Etag(c.body);
      c.time = time;
    }
    return &c;
  }

 private:
  fs::path root_;
  std::mutex mu_;
  std::map<std::string, Cached> cache_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: web-serve ROOT [PORT] [--host ADDRESS]\n");
    return 2;
  }
  std::string host = "127.0.0.1";
  int port = 8080;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--host" && i + 1 < argc)
      host = argv[++i];
    else
      port = std::atoi(argv[i]);
  }
  if (!fs::is_directory(argv[1])) {
    std::fprintf(stderr, "web-serve: %s is not a folder (run scripts/web-build first)\n", argv[1]);
    return 2;
  }
  // Comes after the folder check because the constructor throws on a missing path.
  Files files(argv[1]);
  httplib::Server server;
  server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    // The page's threads need a cross-origin isolated page.
    res.set_header("Cross-Origin-Opener-Policy", "same-origin");
    res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
    res.set_header("Cross-Origin-Resource-Policy", "same-origin");
    res.set_header("X-Content-Type-Options", "nosniff");
    // Always revalidated: the service worker keeps the offline copy.
    res.set_header("Cache-Control", "no-cache");
    // The headers above are set before the lookup, so a 404 carries them too.
    const fs::path file = files.Resolve(req.path);
    const Cached* c = file.empty() ? nullptr : files.Get(file);
    if (!c) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    const auto t = Types().find(file.extension().string());
    const std::string type = t == Types().end() ? "application/octet-stream" : t->second;
    // The same address can answer with gzip or plain bytes, so caches must keep them apart by what
    // the client accepts.
    res.set_header("Vary", "Accept-Encoding");
    res.set_header("ETag", c->etag);
    if (req.get_header_value("If-None-Match") == c->etag) {
      res.status = 304;
      return;
    }
    // A .wasm goes out from the stored gzip form; a .js takes the other branch as plain bytes,
    // since the library would otherwise compress it a second time.
    if (!c->gzipped.empty() && !LibraryCompresses(type) &&
        req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(c->gzipped, type.c_str());
    } else {
      res.set_content(c->body, type.c_str());
    }
  });
  // Binding is separate from listening so that the address is printed only once the port is held.
  if (!server.bind_to_port(host, port)) {
    std::fprintf(stderr, "web-serve: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::printf("web-serve: http://%s:%d/ serves %s\n", host.c_str(), port, argv[1]);
  // The next call blocks while the server runs, so a buffered line would not reach a pipe or log
  // until the end.
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
