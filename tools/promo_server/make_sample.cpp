// promo_make_sample OUT_DIR FEED_JSON: writes the development feed's sample
// creatives, drawn here (no outside media): two PNG images and a short MP4
// (MPEG-4 part 2, the encoder built into libavcodec), then copies the feed.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/gfx2d/Font.h"
#include "engine/gfx2d/Image.h"
#include "engine/gfx2d/Painter.h"

namespace fs = std::filesystem;
using eng::gfx::Color;
using eng::gfx::Hex;
using eng::gfx::Paint;

namespace {

// A poster: a gradient sky, a ground, a creature and the game's title.
void DrawPoster(eng::gfx::Image& img, const char* title, Color top, Color bottom, Color creature, float phase) {
  eng::gfx::Painter p(img);
  const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
  // The gradient spans the full canvas, so a caller can draw over an earlier poster or video frame
  // without clearing the image first.
  p.FillRect({0, 0, w, h}, Paint::Linear({0, 0}, top, {0, h}, bottom));
  p.FillRect({0, h * 0.78f, w, h * 0.22f}, Hex(0x2b2f3a));
  for (int i = 0; i < 6; ++i) {
    // The product modulo 5 gives 0, 2, 4, 1, 3, 0 for the six blocks, so their heights vary
    // between 0.25 and 0.57 of the image without a random source, and repeated runs draw the same
    // skyline.
    const float bx = w * (0.05f + 0.16f * i), bh = h * (0.25f + 0.08f * ((i * 37) % 5));
    p.FillRect({bx, h * 0.78f - bh, w * 0.1f, bh}, Hex(0x3d4457));
  }
  // A phase of 0 to 1 moves the creature's centre from 0.2 to 0.8 of the width, which keeps the
  // body inside the frame at the sizes used here.
  const float cx = w * (0.2f + 0.6f * phase), cy = h * 0.55f, r = h * 0.2f;
  p.FillEllipse({cx, cy}, {r * 0.9f, r}, creature);
  p.FillCircle({cx - r * 0.35f, cy - r * 0.3f}, r * 0.18f, Color(1.f));
  p.FillCircle({cx + r * 0.35f, cy - r * 0.3f}, r * 0.18f, Color(1.f));
  p.FillCircle({cx - r * 0.35f, cy - r * 0.3f}, r * 0.08f, Hex(0x111111));
  p.FillCircle({cx + r * 0.35f, cy - r * 0.3f}, r * 0.08f, Hex(0x111111));
  // Without the font the poster is still drawn, just with no title.
  if (auto font = eng::gfx::Font::Open("DejaVuSans-Bold.ttf")) {
    eng::gfx::TextStyle style;
    style.size = h * 0.14f;
    style.align = eng::gfx::HAlign::Center;
    p.TextInRect(*font, title, {0, h * 0.04f, w, h * 0.2f}, style, eng::gfx::VAlign::Middle, Color(1.f));
  }
}

// Encodes `frames` drawn posters into an MP4 at `path`. After the setup calls, `ok` carries the
// first failure forward: later guarded steps are skipped, and control still reaches the shared
// cleanup at the end.
bool WriteVideo(const std::string& path, int width, int height, int fps, int frames) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) {
    std::fprintf(stderr, "make_sample: no MPEG-4 encoder in libavcodec\n");
    return false;
  }
  AVFormatContext* fmt = nullptr;
  if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()) < 0) return false;
  AVStream* st = avformat_new_stream(fmt, nullptr);
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->width = width;
  enc->height = height;
  // One tick is one frame, so the frame index serves directly as the timestamp below.
  enc->time_base = {1, fps};
  enc->framerate = {fps, 1};
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  enc->gop_size = fps;
  enc->bit_rate = 600000;
  // MP4 keeps the codec configuration in the file header. The flag has to be set before the
  // encoder opens, so that the configuration is there to be copied into the stream parameters.
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  bool ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, enc) >= 0;
  st->time_base = enc->time_base;
  ok = ok && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(fmt, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  frame->format = enc->pix_fmt;
  frame->width = width;
  frame->height = height;
  ok = ok && av_frame_get_buffer(frame, 0) >= 0;
  SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
  AVPacket* pkt = av_packet_alloc();
  // Sends one frame and writes whatever packets are ready, which may be none while the encoder
  // buffers. A null frame starts the final flush.
  auto drain = [&](AVFrame* f) {
    if (avcodec_send_frame(enc, f) < 0) return false;
    while (avcodec_receive_packet(enc, pkt) == 0) {
      // Writing the header may replace the stream's time base, so timestamps are converted from
      // encoder ticks to the one now in effect.
      av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
    }
    return true;
  };
  eng::gfx::Image img(width, height);
  for (int i = 0; ok && i < frames; ++i) {
    // Over all frames the sine makes one full turn, swinging the phase between 0.1 and 0.9 and
    // ending next to where it began, so playback can loop smoothly. With a single frame t is 0 and
    // the creature stands in the centre.
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    DrawPoster(img, "TOWER BLAST", Hex(0xff8a3d), Hex(0x7a2a8c), Hex(0x3fc46b), 0.5f + 0.4f * std::sin(t * 6.2832f));
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame its own copy in that case.
    ok = av_frame_make_writable(frame) >= 0;
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(img.data())};
    const int srcStride[1] = {width * 4};
    sws_scale(sws, src, srcStride, 0, height, frame->data, frame->linesize);
    frame->pts = i;
    ok = ok && drain(frame);
  }
  // Packets still held by the encoder must be written before the trailer completes the file.
  ok = ok && drain(nullptr) && av_write_trailer(fmt) >= 0;
  av_packet_free(&pkt);
  sws_freeContext(sws);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  if (fmt->pb) avio_closep(&fmt->pb);
  avformat_free_context(fmt);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: promo_make_sample OUT_DIR FEED_JSON\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out / "media", ec);
  if (ec) {
    std::fprintf(stderr, "make_sample: cannot create %s\n", (out / "media").c_str());
    return 1;
  }
  eng::gfx::Image poster(480, 270);
  DrawPoster(poster, "ZOMBIE SNIPER", Hex(0x2a7bd8), Hex(0x0e1a3a), Hex(0x8bc34a), 0.3f);
  if (!poster.WritePng((out / "media" / "zombiesniper.png").string())) return 1;
  DrawPoster(poster, "KAIJU RACE", Hex(0xf7d154), Hex(0xd84a2a), Hex(0x6a4bc4), 0.7f);
  if (!poster.WritePng((out / "media" / "kaijurace.png").string())) return 1;
  // A still as a video (one frame) is a valid creative too.
  if (!WriteVideo((out / "media" / "towerblast.mp4").string(), 320, 180, 25, 75) ||
      !WriteVideo((out / "media" / "still.mp4").string(), 320, 180, 25, 1)) {
    std::fprintf(stderr, "make_sample: the video could not be written\n");
    return 1;
  }
  // The feed is copied last, after the creatives have been written, and replaces one from an
  // earlier run.
  fs::copy_file(argv[2], out / "feed.json", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "make_sample: cannot copy %s\n", argv[2]);
    return 1;
  }
  return 0;
}
