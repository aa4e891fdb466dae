/*
 * Runs the overlay's fades and links their end to the trigger: a release fires only if the last
 * fade has finished.
 */
#include "game/combat/Scope.h"

#include "engine/tween/Tween.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/data/ComfortSettings.h"

namespace game {

void Scope::Show() {
  shown_ = true;
  gameObject()->SetActive(true);
  const size_t n = scopeImgList.size();
  const float seconds = fadeTime * ComfortSettings::Current().ScopeFadeScale();  // shorter with reduced motion
  for (size_t i = 0; i < n; ++i) {
    eng::ui::Image* img = scopeImgList[i].get();
    if (!img) continue;
    // An older fade is stopped first, so two never write the same colour; the new one starts from
    // the current alpha.
    eng::Tween::Kill(img);
    eng::Tween t = eng::Tween::Alpha(
        img, [img] { return glm::vec4(img->color); }, [img](glm::vec4 c) { img->color = c; }, 1.f, seconds);
    // Only the last entry arms the trigger, so an empty list or a null last entry leaves CanShoot
    // false.
    if (i + 1 == n) {
      eng::Ref<Scope> self(this);
      t.OnComplete([self] {
        if (self) self->Arm();
      });
    }
  }
}

void Scope::Hide() {
  shown_ = false;
  for (auto& r : scopeImgList) {
    if (eng::ui::Image* img = r.get()) {
      eng::Tween::Kill(img);
      img->SetAlpha(0.f);
    }
  }
  gameObject()->SetActive(false);
}

void Scope::Arm() {
  // A directly assigned player takes precedence over the rig's.
  PlayerController* p = player.get();
  if (!p)
    if (PlayerRig* rig = PlayerRig::Get()) p = rig->player.get();
  if (p) p->CanShoot = true;
}

float Scope::alpha() const {
  if (scopeImgList.empty() || !scopeImgList.front()) return 0.f;
  return scopeImgList.front()->alpha();
}

}  // namespace game
