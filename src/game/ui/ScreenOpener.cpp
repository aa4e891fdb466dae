/*
 * Opens a screen by its text name through a table that pairs each name with a description and a
 * callback.
 */
#include "game/ui/ScreenOpener.h"

#include "game/ui/UiController.h"

namespace game {

const std::vector<OpenableScreen>& OpenableScreens() {
  static const std::vector<OpenableScreen> table = {
      {"shop", "the skins shop on its rifles tab", [](UiController& ui) { ui.OpenShopCharacter(); }},
      {"shop-bullets", "the skins shop on its bullets tab",
       [](UiController& ui) {
         ui.OpenShopCharacter();
         // The tab is switched only after the shop has been opened, and skipped when the holder
         // has no shop.
         if (ui.ShopCharater) ui.ShopCharater->ActiveContentTab(1);
       }},
      {"offline-reward", "the offline reward pop-up (GOLD_OFFLINE coins)",
       [](UiController& ui) { ui.OpenOfflineReward(); }},
      {"online-reward", "the online reward pop-up (the stored pile)", [](UiController& ui) { ui.OpenOnlineReward(); }},
  };
  return table;
}

// Names must match exactly; an unknown one opens nothing and returns false.
bool OpenScreen(std::string_view name, UiController& ui) {
  for (const OpenableScreen& s : OpenableScreens())
    if (s.name == name) {
      s.open(ui);
      return true;
    }
  return false;
}

}  // namespace game
