#pragma once
// The special-weapon calls the screens make into the player controller. They
// go through these templates so the screens build against the controller
// as it stands: where it lacks an operation, the same effect is made
// through the stored values and the screens' own cartridge display.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/combat/PlayerController.h"
#include "game/core/Enums.h"
#include "game/data/PlayerDataManager.h"

namespace game::screens {

// A press may aim a shot.
template <class P>
bool IsInteractive(P* p) {
  if (!p) return false;
  if constexpr (requires { p->IsInteractive; }) return p->IsInteractive;
  else return !p->IsShooting;
}

// Shows the cartridge slots for `count` destroy bullets: each slot's first
// child is a loaded bullet, its second a spent one.
inline void SetActiveCartridgeItem(const std::vector<eng::Ref<eng::GameObject>>& slots, int offset, bool full) {
  const int n = static_cast<int>(slots.size());
  for (int i = 0; i < n - offset; ++i) {
    eng::GameObject* s = slots[static_cast<size_t>(i)].get();
    if (!s || s->transform().childCount() < 2) continue;
    s->transform().GetChild(0)->gameObject()->SetActive(full);
    s->transform().GetChild(1)->gameObject()->SetActive(!full);
  }
}
inline void CheckCartridge(const std::vector<eng::Ref<eng::GameObject>>& slots, int count) {
  if (count > 2) SetActiveCartridgeItem(slots, 0, true);
  else SetActiveCartridgeItem(slots, count, false);
}

// Switches to `gun`, adds 3 destroy bullets, loads it when asked.
template <class P>
void ChangeToDestroyGun(P* p, GunTypeName gun, bool loadNow) {
  if constexpr (requires { p->ChangeToDestroyGun(gun, loadNow); }) {
    if (p) {
      p->ChangeToDestroyGun(gun, loadNow);
      return;
    }
  }
  PlayerDataManager::SetCurrentGun(gun);
  if (p && loadNow) p->LoadGun();
  PlayerDataManager::SetDestroyBulletAmount(PlayerDataManager::GetDestroyBulletAmount() + 3);
}

// Hands the cartridge display to the controller and draws `count`.
template <class P>
void ShowCartridgeOn(P* p, const std::vector<eng::Ref<eng::GameObject>>& slots, eng::GameObject* display,
                     eng::ui::Image* picture, int count) {
  if constexpr (requires { p->SetUpForCartridge(slots, display, picture); p->CheckCartridge(count); }) {
    if (p) {
      p->SetUpForCartridge(slots, display, picture);
      p->CheckCartridge(count);
      return;
    }
  }
  (void)display;
  (void)picture;
  CheckCartridge(slots, count);
}

}  // namespace game::screens
