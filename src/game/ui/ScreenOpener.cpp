#include "game/ui/ScreenOpener.h"

#include "game/ui/UISettingMore.h"
#include "game/ui/UiController.h"

namespace game {

const std::vector<OpenableScreen>& OpenableScreens() {
  static const std::vector<OpenableScreen> table = {
      {"shop", "the skins shop on its rifles tab", [](UiController& ui) { ui.OpenShopCharacter(); }},
      {"shop-bullets", "the skins shop on its bullets tab",
       [](UiController& ui) {
         ui.OpenShopCharacter();
         if (ui.ShopCharater) ui.ShopCharater->ActiveContentTab(1);
       }},
      {"offline-reward", "the offline reward pop-up (GOLD_OFFLINE coins)",
       [](UiController& ui) { ui.OpenOfflineReward(); }},
      {"online-reward", "the online reward pop-up (the stored pile)", [](UiController& ui) { ui.OpenOnlineReward(); }},
      {"settings", "the settings panel",
       [](UiController& ui) {
         if (ui.UISetting) ui.UISetting->Open();
       }},
      {"settings-more", "the settings panel's second page",
       [](UiController& ui) {
         if (!ui.UISetting) return;
         ui.UISetting->Open();
         if (auto* more = ui.UISetting->gameObject()->GetComponent<UISettingMore>()) more->ShowPage(1);
       }},
      // The end screens follow play, which has taken the first level's hint away.
      {"win", "the win screen with 500 coins",
       [](UiController& ui) {
         if (ui.UiTop) ui.UiTop->ShowTutUI(false);
         ui.OpenUiWin(500);
       }},
      {"lose", "the lose screen",
       [](UiController& ui) {
         if (ui.UiTop) ui.UiTop->ShowTutUI(false);
         ui.OpenUiLose();
       }},
      {"special-offer", "the special-weapon offer", [](UiController& ui) { ui.OpenDestroyGunReward(); }},
  };
  return table;
}

bool OpenScreen(std::string_view name, UiController& ui) {
  for (const OpenableScreen& s : OpenableScreens())
    if (s.name == name) {
      s.open(ui);
      return true;
    }
  return false;
}

}  // namespace game
