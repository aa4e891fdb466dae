#pragma once
// The special-weapon calls the screens make into the player controller,
// safe without one (a screen tested on its own): then the stored values
// change the same way and the screen draws its own cartridge display.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/combat/PlayerController.h"
#include "game/core/Enums.h"
#include "game/data/PlayerDataManager.h"

namespace game::screens {

// A press may aim a shot.
inline bool IsInteractive(const PlayerController* p) { return p && p->IsInteractive; }

// Switches to `gun`, adds 3 destroy bullets, loads it when asked.
inline void ChangeToDestroyGun(PlayerController* p, GunTypeName gun, bool loadNow) {
  if (p) {
    p->ChangeToDestroyGun(gun, loadNow);
    return;
  }
  PlayerDataManager::SetCurrentGun(gun);
  PlayerDataManager::SetDestroyBulletAmount(PlayerDataManager::GetDestroyBulletAmount() + 3);
}

// Hands the cartridge display to the controller and draws `count` bullets:
// each slot's first child is a loaded bullet, its second a spent one.
inline void ShowCartridgeOn(PlayerController* p, const std::vector<eng::Ref<eng::GameObject>>& slots,
                            eng::GameObject* display, eng::ui::Image* picture, int count) {
  if (p) {
    p->SetUpForCartridge(slots, display, picture);
    p->CheckCartridge(count);
    return;
  }
  const int n = static_cast<int>(slots.size());
  const bool full = count > 2;
  const int offset = full ? 0 : count;
  for (int i = 0; i < n - offset; ++i) {
    eng::GameObject* s = slots[static_cast<size_t>(i)].get();
    if (!s || s->transform().childCount() < 2) continue;
    s->transform().GetChild(0)->gameObject()->SetActive(full);
    s->transform().GetChild(1)->gameObject()->SetActive(!full);
  }
}

}  // namespace game::screens
