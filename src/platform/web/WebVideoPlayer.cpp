// Video creatives through the browser's own <video> element: the browser
// demuxes and decodes (no codec in the wasm), and each new frame is drawn
// into a small 2D canvas whose pixels are copied into the player's image.
// A page cannot read the frames of a video served without CORS: such a
// creative fails to prepare with that reason, like an undecodable file.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/gfx2d/Image.h"
#include "platform/media/VideoPlayer.h"

namespace platform {
namespace {

constexpr int kMaxOutputWidth = 640;

// Player states on the page: 0 loading, 1 first frame ready, 2 failed.
EM_JS(int, js_video_create, (), {
  const all = Module.shooterVideos || (Module.shooterVideos = new Map());
  Module.shooterNextVideo = (Module.shooterNextVideo || 0) + 1;
  all.set(Module.shooterNextVideo, {state: 0, error: "", video: null, canvas: null, last: -1, url: null});
  return Module.shooterNextVideo;
});

EM_JS(void, js_video_prepare, (int id, const char* url, int maxWidth), {
  const p = Module.shooterVideos.get(id);
  if (!p) return;
  if (p.video) { p.video.pause(); p.video.removeAttribute("src"); p.video.load(); }
  if (p.url) { URL.revokeObjectURL(p.url); p.url = null; }
  let address = UTF8ToString(url);
  p.state = 0; p.error = ""; p.last = -1;
  if (address.startsWith("file://")) {
    // A cached creative lives in the wasm file system: hand its bytes over.
    try {
      const bytes = FS.readFile(address.substring(7));
      p.url = URL.createObjectURL(new Blob([bytes], {type: "video/mp4"}));
      address = p.url;
    } catch (e) { p.state = 2; p.error = "cannot read " + address; return; }
  }
  const v = document.createElement("video");
  v.muted = true; v.loop = true; v.playsInline = true; v.crossOrigin = "anonymous"; v.preload = "auto";
  p.video = v;
  v.addEventListener("error", () => { p.state = 2; p.error = "the browser cannot play this video"; });
  v.addEventListener("loadeddata", () => {
    const w = Math.min(v.videoWidth, maxWidth);
    const h = Math.max(1, Math.round(v.videoHeight * w / Math.max(1, v.videoWidth)));
    if (!w) { p.state = 2; p.error = "the video has no picture"; return; }
    p.canvas = new OffscreenCanvas(w, h);
    p.state = 1;
  });
  v.src = address;
});

EM_JS(void, js_video_play, (int id, int play), {
  const p = Module.shooterVideos.get(id);
  if (!p || !p.video) return;
  if (play) p.video.play().catch(() => {}); else p.video.pause();
});

// Copies the current frame into `dst` (w*h*4 bytes) when it is new: 1 copied,
// 0 nothing new, -1 failed (the reason is kept for js_video_error).
EM_JS(int, js_video_frame, (int id, unsigned char* dst, int w, int h), {
  const p = Module.shooterVideos.get(id);
  if (!p || p.state !== 1 || !p.canvas) return 0;
  const t = p.video.currentTime;
  if (t === p.last) return 0;
  try {
    const g = p.canvas.getContext("2d", {willReadFrequently: true});
    g.drawImage(p.video, 0, 0, w, h);
    const pixels = g.getImageData(0, 0, w, h).data;
    new Uint8Array(wasmMemory.buffer, dst, w * h * 4).set(pixels);
  } catch (e) {
    p.state = 2;
    p.error = "the video's server does not let the page read its frames";
    return -1;
  }
  p.last = t;
  return 1;
});

EM_JS(int, js_video_size, (int id, int which), {
  const p = Module.shooterVideos.get(id);
  if (!p || !p.canvas) return 0;
  return which ? p.canvas.height : p.canvas.width;
});

EM_JS(int, js_video_state, (int id), {
  const p = Module.shooterVideos.get(id);
  return p ? p.state : 2;
});

EM_JS(char*, js_video_error, (int id), {
  const p = Module.shooterVideos.get(id);
  const text = p ? p.error : "no player";
  const len = lengthBytesUTF8(text) + 1;
  const out = _malloc(len);
  stringToUTF8(text, out, len);
  return out;
});

EM_JS(void, js_video_destroy, (int id), {
  const p = Module.shooterVideos.get(id);
  if (!p) return;
  if (p.video) { p.video.pause(); p.video.removeAttribute("src"); p.video.load(); }
  if (p.url) URL.revokeObjectURL(p.url);
  Module.shooterVideos.delete(id);
});

class WebVideoPlayer final : public IVideoPlayer {
 public:
  WebVideoPlayer() : id_(js_video_create()), image_(std::make_shared<eng::gfx::Image>()) {}
  ~WebVideoPlayer() override { js_video_destroy(id_); }

  void Prepare(const std::string& url) override {
    prepared_ = playing_ = false;
    error_.clear();
    if (url.rfind("file:///", 0) != 0 && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
      error_ = "unsupported video address: " + url;
      return;
    }
    js_video_prepare(id_, url.c_str(), kMaxOutputWidth);
    waiting_ = true;
  }
  void Play() override {
    if (!prepared_) return;
    playing_ = true;
    js_video_play(id_, 1);
  }
  void Stop() override {
    playing_ = prepared_ = waiting_ = false;
    js_video_play(id_, 0);
  }
  bool Update() override {
    if (!waiting_ && !playing_) return false;
    const int state = js_video_state(id_);
    if (state == 2) {
      char* e = js_video_error(id_);
      error_ = e;
      free(e);
      waiting_ = playing_ = prepared_ = false;
      return false;
    }
    if (state != 1) return false;
    const int w = js_video_size(id_, 0), h = js_video_size(id_, 1);
    if (image_->width() != w || image_->height() != h) image_->Reset(w, h);
    const int got = js_video_frame(id_, reinterpret_cast<unsigned char*>(image_->data()), w, h);
    if (got != 1) return false;
    image_->Touch();
    if (waiting_) {
      // The first frame is the preparation-complete moment.
      waiting_ = false;
      prepared_ = true;
    }
    return true;
  }
  bool IsPrepared() const override { return prepared_; }
  bool IsPlaying() const override { return playing_; }
  std::string Error() const override { return error_; }
  std::shared_ptr<const eng::gfx::Image> Texture() const override { return prepared_ ? image_ : nullptr; }

 private:
  int id_;
  std::shared_ptr<eng::gfx::Image> image_;
  bool waiting_ = false, prepared_ = false, playing_ = false;
  std::string error_;
};

class WebVideoPlayerFactory final : public IVideoPlayerFactory {
 public:
  std::unique_ptr<IVideoPlayer> Create() override { return std::make_unique<WebVideoPlayer>(); }
};

}  // namespace

std::unique_ptr<IVideoPlayerFactory> SystemVideoPlayerFactory() { return std::make_unique<WebVideoPlayerFactory>(); }

}  // namespace platform
