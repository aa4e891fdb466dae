#pragma once
// A keyframed animation: local rotation and position tracks per bone path
// (relative to the animated object, "Hips/Spine" or a plain bone name), plus
// named events at times. Clips are built in code with the Add* calls and then
// shared read-only (std::shared_ptr<const AnimationClip>) by controllers and
// override tables.
//
//   auto walk = std::make_shared<eng::AnimationClip>("Walk", /*loop=*/true);
//   walk->AddRotationKey("Hips/LeftUpLeg", 0.0f, q0)
//        .AddRotationKey("Hips/LeftUpLeg", 0.5f, q1)
//        .AddEvent(0.25f, "CheckToPlayFootStepSound");
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class AnimationClip {
 public:
  struct PositionKey {
    float time;
    glm::vec3 value;
  };
  struct RotationKey {
    float time;
    glm::quat value;
  };
  // One bone's keys; either list may be empty.
  struct Track {
    std::string bonePath;
    std::vector<PositionKey> position;
    std::vector<RotationKey> rotation;
  };
  // Calls SendMessage(name, arg) on the animated object when the clip's time
  // passes `time` (once per pass).
  struct Event {
    float time;
    std::string name;
    MessageArg arg;
  };

  explicit AnimationClip(std::string name, bool loop = false);

  const std::string& name() const { return name_; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop);

  // Seconds, > 0: the explicit length if set, else the last key or event time
  // (a clip with no keys lasts 1 s so normalized time stays meaningful).
  float length() const;
  void SetLength(float seconds);

  // Keys at the same time replace each other; times are seconds >= 0
  // (negative times are clamped to 0). Rotations are normalized. A key or
  // event with a non-finite value (or a zero rotation) is logged and ignored.
  AnimationClip& AddRotationKey(std::string_view bonePath, float time, const glm::quat& rotation);
  AnimationClip& AddPositionKey(std::string_view bonePath, float time, const glm::vec3& position);
  AnimationClip& AddEvent(float time, std::string name, MessageArg arg = {});

  const std::vector<Track>& tracks() const { return tracks_; }
  const std::vector<Event>& events() const { return events_; }  // sorted by time
  // Bumped by every change, so bindings notice a clip edited after use.
  uint32_t revision() const { return revision_; }

  // Samples at `time` seconds (clamped to the keys' range). False when the
  // list is empty.
  static bool Sample(const std::vector<PositionKey>& keys, float time, glm::vec3& out);
  static bool Sample(const std::vector<RotationKey>& keys, float time, glm::quat& out);

 private:
  Track& TrackFor(std::string_view bonePath);

  std::string name_;
  bool loop_;
  float explicitLength_ = 0.f;
  float lastTime_ = 0.f;
  std::vector<Track> tracks_;
  std::vector<Event> events_;
  uint32_t revision_ = 1;
};

}  // namespace eng
