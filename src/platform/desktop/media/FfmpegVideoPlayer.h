#pragma once
#include <memory>

#include "engine/gfx2d/Image.h"
#include "platform/media/VideoPlayer.h"

namespace platform {

// Decoding limits of the FFmpeg player.
struct VideoLimits {
  int maxSourceWidth = 3840, maxSourceHeight = 2160;  // larger sources are refused
  int maxOutputWidth = 640;                           // pixels; wider pictures are scaled down on the worker
  double ioTimeoutSeconds = 8;                        // a stalled network read gives up after this
};

// FFmpeg (libavformat, libavcodec, libswscale) behind IVideoPlayer.
class FfmpegVideoPlayerFactory final : public IVideoPlayerFactory {
 public:
  explicit FfmpegVideoPlayerFactory(VideoLimits limits = {}) : limits_(limits) {}
  std::unique_ptr<IVideoPlayer> Create() override;

 private:
  VideoLimits limits_;
};

}  // namespace platform
