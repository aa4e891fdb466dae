// The FFmpeg player: one worker per player opens the source, decodes and
// paces frames; the main thread swaps a finished frame out under a short lock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "platform/desktop/media/FfmpegVideoPlayer.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Rows are packed without padding, 4 bytes a pixel: 640 x 360 takes 921600 bytes.
struct Frame {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
};

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

bool AllowedUrl(const std::string& url) {
  return url.starts_with("file:///") || url.starts_with("http://") || url.starts_with("https://");
}

// What the worker's blocking reads check: give up when the player moved on
// or a read stalls past its deadline.
struct Interrupt {
  const std::atomic<uint64_t>* generation = nullptr;
  const std::atomic<bool>* quit = nullptr;
  uint64_t mine = 0;
  Clock::time_point deadline;
  // FFmpeg calls this while it blocks, and a nonzero result aborts the read. It reads atomics
  // instead of taking the player's mutex, so a restart or shutdown is noticed in the middle of a
  // read.
  static int Check(void* p) {
    auto* i = static_cast<Interrupt*>(p);
    if (i->quit->load(std::memory_order_relaxed)) return 1;
    if (i->generation->load(std::memory_order_relaxed) != i->mine) return 1;
    return Clock::now() > i->deadline ? 1 : 0;
  }
};

// One opened source: the first video stream, decoded and scaled to RGBA.
class Decoder {
 public:
  // `interrupt` is borrowed and must outlive the decoder; Arm rewrites its deadline before reads.
  Decoder(const VideoLimits& limits, Interrupt* interrupt) : limits_(limits), interrupt_(interrupt) {}
  ~Decoder() { Close(); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // `ignoreEditList`: plays every stored picture, whatever the file's edit
  // list keeps (a one-picture file may keep none of it).
  bool Open(const std::string& url, std::string& error, bool ignoreEditList = false) {
    // Lets the same decoder be opened again, as PlaySource does for the edit-list retry and for
    // sources that cannot seek.
    Close();
    ignoreEditList_ = ignoreEditList;
    Arm();
    fmt_ = avformat_alloc_context();
    if (!fmt_) return Fail(error, "out of memory");
    // Set before opening, because avformat_open_input already does blocking reads.
    fmt_->interrupt_callback = {&Interrupt::Check, interrupt_};
    // Only the containers and protocols a creative can use: the bytes are
    // the network's, so the rest of FFmpeg's readers stay out of reach.
    fmt_->format_whitelist = av_strdup("mov,mp4,m4a,3gp,3g2,mj2");
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file,http,https,tcp,tls,crypto", 0);
    // rw_timeout is in microseconds: 8 seconds becomes 8000000.
    av_dict_set_int(&opts, "rw_timeout", static_cast<int64_t>(limits_.ioTimeoutSeconds * 1e6), 0);
    if (ignoreEditList) av_dict_set(&opts, "ignore_editlist", "1", 0);
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    int r = avformat_open_input(&fmt_, url.c_str(), mp4, &opts);
    // FFmpeg takes out the options it used and leaves the rest in `opts`, so the dictionary is
    // freed on success and failure alike.
    av_dict_free(&opts);
    if (r < 0) {
      fmt_ = nullptr;  // freed by avformat_open_input on failure
      return Fail(error, "cannot open: " + AvError(r));
    }
    Arm();
    if ((r = avformat_find_stream_info(fmt_, nullptr)) < 0) return Fail(error, "no stream info: " + AvError(r));
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) return Fail(error, "no video stream");
    const AVCodecParameters* par = fmt_->streams[stream_]->codecpar;
    if (par->width <= 0 || par->height <= 0) {
      // A source read straight through (a server without byte ranges) cannot
      // reach an index stored after the pictures.
      const bool seekable = fmt_->pb && (fmt_->pb->seekable & AVIO_SEEKABLE_NORMAL);
      return Fail(error, seekable ? "the video stream gives no picture size"
                                  : "the source cannot seek (the server sends no byte ranges) and the video's "
                                    "index is not at its start");
    }
    // Checked before the decoder is allocated, so an oversized source is refused early.
    if (par->width > limits_.maxSourceWidth || par->height > limits_.maxSourceHeight)
      return Fail(error, "picture size out of range");
    dec_ = avcodec_alloc_context3(codec);
    if (!dec_ || avcodec_parameters_to_context(dec_, par) < 0) return Fail(error, "decoder set-up failed");
    dec_->thread_count = 1;  // the worker is the one thread decoding
    if ((r = avcodec_open2(dec_, codec, nullptr)) < 0) return Fail(error, "decoder failed: " + AvError(r));
    timeBase_ = av_q2d(fmt_->streams[stream_]->time_base);
    const AVRational rate = fmt_->streams[stream_]->avg_frame_rate;
    // The inverse of the average rate, so 30/1 gives 1/30 s; an unknown rate counts as 25 frames a
    // second. The clamp below keeps odd rates between 1/120 s and 1 s.
    frameSeconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25.0;
    frameSeconds_ = std::clamp(frameSeconds_, 1.0 / 120.0, 1.0);
    frame_ = av_frame_alloc();
    pkt_ = av_packet_alloc();
    if (!frame_ || !pkt_) return Fail(error, "out of memory");
    return true;
  }

  // The next picture into `out` and its time in seconds. False at the end of
  // the source (`eof`) or on an error (`error` set).
  bool Next(Frame& out, double& seconds, bool& eof, std::string& error) {
    eof = false;
    for (;;) {
      // Asks for a finished picture before reading more, since one packet may yield none or
      // several. EAGAIN means the decoder needs another packet.
      int r = avcodec_receive_frame(dec_, frame_);
      if (r == 0) {
        const bool ok = Convert(out, error);
        const int64_t ts = frame_->best_effort_timestamp;
        // A picture without a timestamp is placed one frame length after the previous one: 0.40 s
        // plus 0.04 s gives 0.44 s.
        seconds = ts == AV_NOPTS_VALUE ? last_ + frameSeconds_ : static_cast<double>(ts) * timeBase_;
        last_ = seconds;
        av_frame_unref(frame_);
        return ok;
      }
      if (r == AVERROR_EOF) {
        eof = true;
        return false;
      }
      if (r != AVERROR(EAGAIN)) return Fail(error, "decode error: " + AvError(r));
      if (draining_) {
        eof = true;
        return false;
      }
      Arm();
      r = av_read_frame(fmt_, pkt_);
      if (r == AVERROR_EOF) {
        // The null packet starts draining: the decoder still holds delayed pictures, which the
        // next turns of the loop collect before the end is reported.
        avcodec_send_packet(dec_, nullptr);
        draining_ = true;
        continue;
      }
      if (r < 0) return Fail(error, "read error: " + AvError(r));
      // Packets of other streams, such as sound, are dropped.
      if (pkt_->stream_index == stream_) {
        r = avcodec_send_packet(dec_, pkt_);
        // Invalid data costs only that packet; decoding goes on with the next one.
        if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA) {
          av_packet_unref(pkt_);
          return Fail(error, "decode error: " + AvError(r));
        }
      }
      av_packet_unref(pkt_);
    }
  }

  // Back to the first frame; false when the source cannot seek.
  bool Rewind() {
    Arm();
    // Stream -1 makes the times count in AV_TIME_BASE units. The range ends at 0, so the seek
    // cannot land after the start.
    if (avformat_seek_file(fmt_, -1, INT64_MIN, 0, 0, 0) < 0) return false;
    // A drained decoder takes no new packets until it is flushed, and pictures from the old
    // position must not leak into the new pass.
    avcodec_flush_buffers(dec_);
    draining_ = false;
    return true;
  }

  double frameSeconds() const { return frameSeconds_; }
  bool ignoresEditList() const { return ignoreEditList_; }

 private:
  void Arm() {
    interrupt_->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(limits_.ioTimeoutSeconds));
  }

  bool Fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
  }

  bool Convert(Frame& out, std::string& error) {
    const int sw = frame_->width, sh = frame_->height;
    // The size is checked for each picture, as it can change mid-stream and differ from the one
    // Open saw.
    if (sw <= 0 || sh <= 0 || sw > limits_.maxSourceWidth || sh > limits_.maxSourceHeight)
      return Fail(error, "picture size out of range");
    int ow = sw, oh = sh;
    if (ow > limits_.maxOutputWidth) {
      ow = limits_.maxOutputWidth;
      // Keeps the proportions: 1920 x 1080 with a limit of 640 becomes 640 x 360. A very flat
      // picture, 3840 x 2, would round down to height 0, hence the minimum of 1.
      oh = std::max(1, static_cast<int>(static_cast<int64_t>(sh) * ow / sw));
    }
    // Returns the same context while sizes and format stay the same, and replaces it when they
    // change.
    sws_ = sws_getCachedContext(sws_, sw, sh, static_cast<AVPixelFormat>(frame_->format), ow, oh, AV_PIX_FMT_RGBA,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) return Fail(error, "no colour conversion for this picture");
    out.w = ow;
    out.h = oh;
    out.rgba.resize(static_cast<size_t>(ow) * oh * 4);
    uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {ow * 4, 0, 0, 0};
    if (sws_scale(sws_, frame_->data, frame_->linesize, 0, sh, dst, stride) != oh)
      return Fail(error, "colour conversion failed");
    return true;
  }

  // Works on a half-opened decoder and may be repeated: each pointer is null again after its
  // release.
  void Close() {
    if (sws_) sws_freeContext(sws_);
    sws_ = nullptr;
    if (frame_) av_frame_free(&frame_);
    if (pkt_) av_packet_free(&pkt_);
    if (dec_) avcodec_free_context(&dec_);
    if (fmt_) avformat_close_input(&fmt_);
    draining_ = false;
  }

  VideoLimits limits_;
  Interrupt* interrupt_;
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* dec_ = nullptr;
  SwsContext* sws_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* pkt_ = nullptr;
  int stream_ = -1;
  double timeBase_ = 0, frameSeconds_ = 1.0 / 25.0, last_ = 0;
  // True from the null packet until Rewind or Close; Next then reads no further packets.
  bool draining_ = false;
  bool ignoreEditList_ = false;
};

// The public methods run on the main thread and steer one worker through state guarded by `mu_`.
// Each Prepare or Stop raises `generation_`, and frames or errors made for an older generation are
// discarded. That lets a source be changed without waiting for the worker to finish with the old
// one.
class FfmpegVideoPlayer final : public IVideoPlayer {
 public:
  explicit FfmpegVideoPlayer(const VideoLimits& limits) : limits_(limits), image_(std::make_shared<eng::gfx::Image>()) {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });  // faults are ours to report
  }

  ~FfmpegVideoPlayer() override {
    {
      // `quit_` changes under the lock so that the worker cannot check it and then miss the
      // notification. `quitFlag_` is the copy that blocking reads can see.
      std::lock_guard lock(mu_);
      quit_ = true;
      quitFlag_.store(true);
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  void Prepare(const std::string& url) override {
    prepared_ = false;
    error_.clear();
    if (!AllowedUrl(url)) {
      // A refused address still ends the current source: the worker wakes, finds an empty url and
      // waits again.
      Restart({});
      error_ = "only file:///, http:// and https:// sources are played";
      return;
    }
    Restart(url);
    // The thread starts with the first accepted address and serves later ones too. Restart has
    // already raised the generation, so a new worker's first wait ends at once.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  }

  void Play() override {
    {
      std::lock_guard lock(mu_);
      // Without a source this does nothing. Play may come before the first picture is ready, as
      // the worker looks at `playing_` after publishing it.
      if (url_.empty()) return;
      playing_ = true;
    }
    cv_.notify_all();
  }

  void Stop() override {
    prepared_ = false;
    Restart({});
  }

  bool Update() override {
    bool fresh = false;
    {
      std::lock_guard lock(mu_);
      // Takes a frame only if it belongs to the current source.
      if (pendingFresh_ && pendingGeneration_ == generation_) {
        // Only buffers are swapped under the lock; the copy into the image happens after it is
        // released, so the worker is not held up.
        std::swap(pending_, front_);
        pendingFresh_ = false;
        fresh = true;
      }
      if (!workerError_.empty() && errorGeneration_ == generation_) error_ = std::move(workerError_);
      workerError_.clear();
    }
    if (!fresh) return false;
    if (image_->width() != front_.w || image_->height() != front_.h) image_->Reset(front_.w, front_.h);
    std::memcpy(image_->data(), front_.rgba.data(), front_.rgba.size());
    image_->Touch();
    prepared_ = true;
    return true;
  }

  bool IsPrepared() const override { return prepared_; }
  // Tells what was asked for: true from Play until the next Prepare or Stop, even while the first
  // picture is still being decoded.
  bool IsPlaying() const override {
    std::lock_guard lock(mu_);
    return playing_ && !url_.empty();
  }
  std::string Error() const override { return error_; }
  // Null until Update has taken a first picture. Later frames are written into the same image, so
  // a pointer kept by the caller shows them too.
  std::shared_ptr<const eng::gfx::Image> Texture() const override {
    return prepared_ ? std::shared_ptr<const eng::gfx::Image>(image_) : nullptr;
  }

 private:
  void Restart(std::string url) {
    {
      std::lock_guard lock(mu_);
      ++generation_;
      // Mirrors `generation_` for Interrupt::Check, which runs without the lock.
      liveGeneration_.store(generation_);
      url_ = std::move(url);
      playing_ = false;
      pendingFresh_ = false;
      workerError_.clear();
    }
    cv_.notify_all();
  }

  // Call with `mu_` held: both fields are plain, not atomic.
  bool Stale(uint64_t gen) const { return quit_ || generation_ != gen; }

  void Run() {
    uint64_t served = 0;
    std::unique_lock lock(mu_);
    while (!quit_) {
      // If several restarts happen while the worker is busy, only the latest is served: from
      // generation 2 it may go straight to 5.
      cv_.wait(lock, [&] { return quit_ || generation_ != served; });
      if (quit_) break;
      served = generation_;
      const std::string url = url_;
      if (url.empty()) continue;
      // Opening and decoding can block for seconds, so the lock is not held meanwhile.
      lock.unlock();
      std::string error;
      PlaySource(served, url, error);
      lock.lock();
      // A read aborted by a restart also ends in an error, which is dropped here because it
      // concerns the old source.
      if (!error.empty() && generation_ == served) {
        workerError_ = std::move(error);
        errorGeneration_ = served;
      }
    }
  }

  // Hands `f` over as the newest frame (the previous buffer comes back in
  // `f`, so steady play allocates nothing). False when the player moved on.
  bool Publish(uint64_t gen, Frame& f) {
    std::lock_guard lock(mu_);
    if (Stale(gen)) return false;
    // There is a single slot: a frame the main thread has not taken yet is replaced, so slow
    // updates skip pictures instead of queueing them.
    std::swap(pending_, f);
    pendingFresh_ = true;
    pendingGeneration_ = gen;
    return true;
  }

  void PlaySource(uint64_t gen, const std::string& url, std::string& error) {
    Interrupt interrupt{&liveGeneration_, &quitFlag_, gen, {}};
    Decoder dec(limits_, &interrupt);
    if (!dec.Open(url, error)) return;
    Frame f;
    double t = 0;
    bool eof = false;
    if (!dec.Next(f, t, eof, error)) {
      if (!eof) return;
      // Its edit list may keep none of a single picture: read them all.
      if (!dec.Open(url, error, true)) return;
      if (!dec.Next(f, t, eof, error)) {
        if (eof) error = "no picture in the source";
        return;
      }
    }
    // The first picture's time is the zero point, so a source whose times begin at 2.0 s does not
    // start with a two-second wait.
    const double first = t;
    // Published before Play, so the player becomes prepared and has a picture to show while it
    // waits.
    if (!Publish(gen, f)) return;

    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return Stale(gen) || playing_; });
    if (Stale(gen)) return;
    lock.unlock();

    // Frame times run on from loop to loop: `offset` is where this pass starts.
    Clock::time_point start = Clock::now();
    double offset = 0, last = first;
    int emptyPasses = 0;
    for (;;) {
      if (!dec.Next(f, t, eof, error)) {
        if (!eof) return;
        error.clear();
        // Counts ends in a row without a picture between them; the third one stops the loop, which
        // would otherwise spin forever.
        if (++emptyPasses > 2) return;  // a source with no picture to loop over
        // Adds the length of the last picture too: times from 0 to 0.96 s at 0.04 s a frame make
        // the next pass start 1.00 s later.
        offset += last - first + dec.frameSeconds();
        // A source that cannot seek is opened anew, with the same edit-list choice that gave its
        // first picture.
        if (!dec.Rewind() && !dec.Open(url, error, dec.ignoresEditList())) return;
        last = first;
        continue;
      }
      emptyPasses = 0;
      last = t;
      lock.lock();
      for (;;) {
        // Due times are counted from `start`, not from the previous frame, so small delays do not
        // add up. A picture timed before the first one is due at the start of the pass.
        const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(offset + std::max(0.0, t - first)));
        // False means the due time came with no change of state. A late frame finds its time
        // already past and is published at once.
        if (!cv_.wait_until(lock, due, [&] { return Stale(gen) || !playing_; })) break;  // due
        if (Stale(gen)) return;
        // Paused: the clock stops with it.
        const auto pausedAt = Clock::now();
        cv_.wait(lock, [&] { return Stale(gen) || playing_; });
        if (Stale(gen)) return;
        start += Clock::now() - pausedAt;
      }
      lock.unlock();
      if (!Publish(gen, f)) return;
    }
  }

  VideoLimits limits_;
  std::shared_ptr<eng::gfx::Image> image_;
  bool prepared_ = false;
  std::string error_;
  Frame front_;

  // Guards the plain fields from `generation_` to `errorGeneration_`; the image, `prepared_`,
  // `error_` and `front_` belong to the main thread.
  mutable std::mutex mu_;
  std::condition_variable cv_;
  uint64_t generation_ = 0;
  std::atomic<uint64_t> liveGeneration_{0};
  std::atomic<bool> quitFlag_{false};
  bool quit_ = false;
  std::string url_;
  bool playing_ = false;
  Frame pending_;
  bool pendingFresh_ = false;
  uint64_t pendingGeneration_ = 0;
  std::string workerError_;
  uint64_t errorGeneration_ = 0;
  std::thread worker_;
};

}  // namespace

// Each player gets its own copy of the limits, and no thread runs until its first accepted
// Prepare.
std::unique_ptr<IVideoPlayer> FfmpegVideoPlayerFactory::Create() {
  return std::make_unique<FfmpegVideoPlayer>(limits_);
}

}  // namespace platform
