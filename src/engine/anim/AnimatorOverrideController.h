#pragma once
// An override table over a controller: replaces the clip of named slots for
// one character (a monster that lost a leg swaps its "Run" slot for a limp)
// without touching the shared controller. Changes take effect on the
// animator's next update; a state already playing keeps its normalized time.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace eng {

class AnimatorOverrideController {
 public:
  explicit AnimatorOverrideController(std::shared_ptr<const AnimatorController> controller);

  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // Replaces the clip of `slot`; null restores the controller's clip. False
  // (and a logged warning) when the controller has no such slot.
  bool Set(std::string_view slot, std::shared_ptr<const AnimationClip> clip);
  // The clip `slot` plays now (override or the controller's), or null.
  std::shared_ptr<const AnimationClip> Get(std::string_view slot) const;
  // Same, by slot index (fast path for animators).
  const std::shared_ptr<const AnimationClip>& ClipAt(int slot) const;

  uint32_t revision() const { return revision_; }

 private:
  std::shared_ptr<const AnimatorController> controller_;
  std::vector<std::shared_ptr<const AnimationClip>> overrides_;  // by slot index
  uint32_t revision_ = 1;
};

}  // namespace eng
