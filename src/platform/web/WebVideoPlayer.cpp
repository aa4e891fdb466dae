// Video creatives through the browser's own <video> element: the browser
// demuxes and decodes (no codec in the wasm), and each new frame is drawn
// into a small 2D canvas whose pixels are copied into the player's image.
// A page cannot read the frames of a video served without CORS: such a
// creative fails to prepare with that reason, like an undecodable file.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/gfx2d/Image.h"
#include "platform/web/WebVideoPlayer.h"

// The page's players (library_shooter_web.js): states 0 loading, 1 first
// frame ready, 2 failed; js_video_frame copies a new frame (1), has none (0)
// or failed (-1).
extern "C" {
int js_video_create();
void js_video_prepare(int id, const char* url, int maxWidth);
void js_video_play(int id, int play);
int js_video_frame(int id, unsigned char* dst, int w, int h);
int js_video_size(int id, int which);
int js_video_state(int id);
char* js_video_error(int id);
void js_video_destroy(int id);
}

namespace platform {
namespace {

constexpr int kMaxOutputWidth = 640;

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

}  // namespace

std::unique_ptr<IVideoPlayer> WebVideoPlayerFactory::Create() { return std::make_unique<WebVideoPlayer>(); }

}  // namespace platform
