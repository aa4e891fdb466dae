/*
 * Hooks the comfort features onto an interface and a player that already exist, loading the stored
 * settings before the pieces are built; a missing settings panel skips only its second page.
 */
#include "game/content/ComfortRig.h"

#include "game/combat/MouseAim.h"
#include "game/combat/PlayerController.h"
#include "game/data/ComfortSettings.h"
#include "game/ui/ComfortLayout.h"
#include "game/ui/FirstPlayHint.h"
#include "game/ui/UISettingMore.h"
#include "game/ui/UiController.h"

namespace game::content {

void BuildComfort(UiController& ui, PlayerController& player) {
  ComfortSettings::Load();
  if (ui.UISetting) UISettingMore::Attach(*ui.UISetting);
  ComfortLayout::Build(ui);
  auto* hint = ui.gameObject()->AddComponent<FirstPlayHint>();
  hint->hand = ui.ObjTutHand;
  player.gameObject()->AddComponent<MouseAim>()->player = &player;
}

}  // namespace game::content
