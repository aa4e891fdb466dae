#pragma once
// Video creatives through the browser's own <video> element (see the .cpp).
#include "platform/media/VideoPlayer.h"

namespace platform {

class WebVideoPlayerFactory final : public IVideoPlayerFactory {
 public:
  std::unique_ptr<IVideoPlayer> Create() override;
};

}  // namespace platform
