/*
 * Drives the platform's player from a component. The player is created on the first Prepare or
 * Play; Update then pumps it and polls for readiness, running the handlers once until Prepare or
 * Stop resets `announced_`.
 */
#include "game/services/promo/VideoPlayer.h"

#include "engine/core/Log.h"
#include "platform/Platform.h"

namespace game {

void VideoPlayer::Fields(eng::FieldVisitor& v) {
  v("url", url);
  v("playOnAwake", playOnAwake);
}

platform::IVideoPlayer* VideoPlayer::Player() {
  if (!player_)
    if (platform::IVideoPlayerFactory* f = platform::Platform::Videos()) player_ = f->Create();
  return player_.get();
}

void VideoPlayer::Prepare() {
  announced_ = false;
  lastError_.clear();
  if (platform::IVideoPlayer* p = Player()) {
    p->Prepare(url);
  } else {
    lastError_ = "no video player on this platform";
  }
}

void VideoPlayer::Play() {
  if (platform::IVideoPlayer* p = Player()) p->Play();
}

void VideoPlayer::Stop() {
  announced_ = false;
  if (player_) player_->Stop();
}

std::string VideoPlayer::error() const {
  // A missing platform player is reported ahead of the player's own error.
  if (!lastError_.empty()) return lastError_;
  return player_ ? player_->Error() : std::string();
}

void VideoPlayer::OnEnable() {
  // Requires an existing player, so enabling restarts only a component that was prepared or played
  // before; the first start must come from a caller.
  if (playOnAwake && !url.empty() && player_) {
    Prepare();
    Play();
  }
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
  if (!player_) return;
  player_->Update();
  if (!announced_ && player_->IsPrepared()) {
    announced_ = true;
    auto handlers = prepareCompleted;  // a handler may subscribe or unsubscribe
    for (auto& h : handlers)
      if (h) h(this);
  }
}

}  // namespace game
