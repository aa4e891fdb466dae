/*
 * Looks up clip slots through a table laid over a shared controller. The controller turns a name
 * into a slot index, and Get goes through ClipAt, which picks the override, then the controller's
 * own clip, then null. A successful Set raises the revision, so a caller that remembers the number
 * can tell that the table changed.
 */
#include "engine/anim/AnimatorOverrideController.h"

#include "engine/core/Log.h"

namespace eng {

namespace {
// ClipAt returns a reference, so its null answer needs an object that outlives the call.
const std::shared_ptr<const AnimationClip> kNoClip;
}

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  if (!controller_) Log::Error("animator override table made without a controller");
  // A slot for every clip up front: a replacement during play allocates nothing.
  if (controller_) overrides_.resize(controller_->slots().size());
}

bool AnimatorOverrideController::Set(std::string_view slot, std::shared_ptr<const AnimationClip> clip) {
  const int i = controller_ ? controller_->FindSlot(slot) : -1;
  if (i < 0) {
    Log::Warning(Str("animator override table: controller '", controller_ ? controller_->name() : std::string("?"),
                     "' has no clip slot '", slot, "'"));
    return false;
  }
  if (overrides_.size() <= static_cast<size_t>(i)) overrides_.resize(static_cast<size_t>(i) + 1);
  overrides_[static_cast<size_t>(i)] = std::move(clip);
  ++revision_;
  return true;
}

// The reference may point into overrides_, where a later Set can replace the entry; copy the
// pointer to keep the clip, as Get does.
const std::shared_ptr<const AnimationClip>& AnimatorOverrideController::ClipAt(int slot) const {
  if (slot < 0) return kNoClip;
  const size_t i = static_cast<size_t>(slot);
  if (i < overrides_.size() && overrides_[i]) return overrides_[i];
  if (controller_ && i < controller_->slots().size()) return controller_->slots()[i].clip;
  return kNoClip;
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::Get(std::string_view slot) const {
  return ClipAt(controller_ ? controller_->FindSlot(slot) : -1);
}

}  // namespace eng
