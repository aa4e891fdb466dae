/*
 * Runs the rise and the fade as two tweens of equal length, one keyed to the transform and one to
 * the component, which is why both are killed before a restart and on disable.
 */
#include "game/actors/hostages/CoinTextUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/core/SimplePool.h"

namespace game {

void CoinTextUI::SetAlpha(float a) {
  if (eng::TextMesh* t = coinTxt.get()) t->color.a = a;
}

void CoinTextUI::AnimatingForText() {
  eng::Tween::Kill(transform());
  eng::Tween::Kill(this);
  const float height = static_cast<float>(eng::Random::Range(5, 15));
  eng::Tween::LocalMoveY(transform(), height, kSeconds);
  // The callbacks hold a Ref and test it, so they do nothing once the component is gone.
  eng::Ref<CoinTextUI> self(this);
  eng::Tween::To(
      this, [self] { return self && self->coinTxt ? self->coinTxt->color.a : 0.f; },
      [self](float a) {
        if (self) self->SetAlpha(a);
      },
      0.f, kSeconds)
      .OnComplete([self] {
        if (self) SimplePool::Despawn(self->gameObject());
      });
}

void CoinTextUI::OnDisable() {
  SetAlpha(1.f);
  glm::vec3 p = transform()->localPosition();
  p.y = 0.f;
  transform()->SetLocalPosition(p);
  eng::Tween::Kill(transform());
  eng::Tween::Kill(this);
}

}  // namespace game
