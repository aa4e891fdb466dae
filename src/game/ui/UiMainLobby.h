#pragma once
// The lobby screen over the next level's map.
#include "engine/core/GameObject.h"
#include "game/ui/UICanvas.h"

namespace game {

class UiMainLobby : public UICanvas {
  ENG_COMPONENT(UiMainLobby)
 public:
  eng::Ref<eng::GameObject> btnHide;  // hides the lobby panels to look at the map
  eng::Ref<eng::GameObject> upgradePointer;

  // Whether the offline gift is due at start.
  bool IsShowGift() const { return false; }
  // Shows the upgrade panel; `isShowPointer` points at the damage upgrade.
  void ShowUpgradeReward(bool isShowPointer, bool isShow) {
    lastPointerShown = isShowPointer && isShow;
    if (upgradePointer) upgradePointer->SetActive(lastPointerShown);
  }
  void SetHideButtonShown(bool shown) {
    if (btnHide) btnHide->SetActive(shown);
  }
  bool lastPointerShown = false;

  void Fields(eng::FieldVisitor& v) override {
    UICanvas::Fields(v);
    v("btnHide", btnHide);
    v("upgradePointer", upgradePointer);
  }
};

}  // namespace game
