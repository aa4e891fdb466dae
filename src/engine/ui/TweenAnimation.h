#pragma once
// A configured looping animation of one property of its object: scale,
// rotation (local Euler angles, degrees) or position (anchoredPosition for UI
// objects, localPosition otherwise), from `from` to `to` over `duration`.
// Loops count legs: Restart jumps back to `from` after each leg, Yoyo runs
// the next leg backwards; loops = -1 runs forever. Play and Pause keep the
// position in the loop. It steps itself each frame on game time, or on
// unscaled time when asked.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng::ui {

enum class TweenProperty : uint8_t { Scale = 0, Rotation = 1, Position = 2 };
enum class TweenLoop : uint8_t { Restart = 0, Yoyo = 1 };
enum class TweenEase : uint8_t { Linear = 0, InOutSine = 1, OutQuad = 2, InOutQuad = 3 };

class TweenAnimation final : public Component {
  ENG_COMPONENT(TweenAnimation)
 public:
  TweenProperty property = TweenProperty::Scale;
  glm::vec3 from{1.f};
  glm::vec3 to{1.1f};
  float duration = 0.5f;  // seconds per leg, > 0
  float delay = 0.f;      // seconds before the first leg
  TweenLoop loopType = TweenLoop::Yoyo;
  int loops = -1;  // legs; -1 forever
  TweenEase ease = TweenEase::InOutSine;
  bool autoPlay = true;  // starts playing when the component starts
  bool unscaledTime = false;

  void Play();
  void Pause();
  // Back to the start (the value `from`), then plays.
  void Restart();
  bool isPlaying() const { return playing_; }
  bool isComplete() const { return complete_; }
  // The value at `elapsed` seconds after the start (delay included).
  glm::vec3 Evaluate(float elapsed) const;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void Apply(const glm::vec3& v);
  float elapsed_ = 0.f;
  bool playing_ = false;
  bool complete_ = false;
  bool controlled_ = false;
};

}  // namespace eng::ui
