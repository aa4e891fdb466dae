/*
 * Shows a fill from 0 to 1 by scaling and shifting the bar.
 */
#include "game/actors/monsters/EnemyHealthFill.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace game {

void EnemyHealthFill::SetFillAmount(float f) {
  fillAmount_ = std::clamp(f, 0.f, 1.f);
  Apply();
}

void EnemyHealthFill::Awake() { Apply(); }

void EnemyHealthFill::Apply() {
  eng::Transform* t = transform();
  glm::vec3 s = t->localScale();
  s.x = std::max(fillAmount_ * width, 1e-4f);
  t->SetLocalScale(s);
  glm::vec3 p = t->localPosition();
  // Keeps the +X end fixed: width 2, fill 0.5 gives scale 1, x 0.5.
  p.x = 0.5f * width - 0.5f * s.x;
  t->SetLocalPosition(p);
}

}  // namespace game
