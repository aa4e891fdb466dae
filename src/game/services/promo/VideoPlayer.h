#pragma once
// A video player component: the platform's player on an object, pumped once
// per frame on the main thread. Its picture is texture(); it loops and has no
// sound. prepareCompleted runs (on the main thread, from Update) once per
// preparation, when the first frame is in the texture.
//
// Like a disabled object's other behaviour, playback stops when the object is
// deactivated; with playOnAwake a re-activated player prepares its url again
// and plays.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/gfx2d/Image.h"
#include "platform/media/VideoPlayer.h"

namespace game {

class VideoPlayer : public eng::Component {
  ENG_COMPONENT(VideoPlayer)
 public:
  using Handler = std::function<void(VideoPlayer*)>;

  VideoPlayer() = default;
  // A copy has the settings, not the playback.
  VideoPlayer(const VideoPlayer& o) : eng::Component(o), url(o.url), playOnAwake(o.playOnAwake) {}

  std::string url;  // "file:///..." or http(s)
  bool playOnAwake = true;
  std::vector<Handler> prepareCompleted;

  void Prepare();
  void Play();
  void Stop();
  bool isPrepared() const { return player_ && player_->IsPrepared(); }
  bool isPlaying() const { return player_ && player_->IsPlaying(); }
  // Why the last preparation failed; empty otherwise.
  std::string error() const;
  std::shared_ptr<const eng::gfx::Image> texture() const { return player_ ? player_->Texture() : nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  platform::IVideoPlayer* Player();
  std::unique_ptr<platform::IVideoPlayer> player_;
  bool announced_ = false;  // prepareCompleted ran for the current preparation
  std::string lastError_;
};

}  // namespace game
