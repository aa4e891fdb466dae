#pragma once
// The top bar over every screen: coins, keys, countdown and counters, the
// tutorial hint, settings and replay buttons, the new-monster warning and the
// special-weapon row.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class UiTop : public eng::Component {
  ENG_COMPONENT(UiTop)
 public:
  eng::Ref<eng::GameObject> infoUI;          // monsters left and hostages left
  eng::Ref<eng::GameObject> timeUI;          // countdown panel
  eng::Ref<eng::GameObject> tutUI;           // first-level hint
  eng::Ref<eng::GameObject> destroyButtons;  // special-weapon row
  eng::Ref<eng::GameObject> coinPanel;
  eng::Ref<eng::GameObject> btnSetting;
  eng::Ref<eng::GameObject> ReplayBtn;
  eng::Ref<eng::GameObject> WarningPopup;

  // InfoUITexts: [0] countdown, [1] monsters, [2] hostages.
  void SetInfoText(int index, const std::string& text);
  const std::string& InfoText(int index) const;
  bool flicking() const { return flicking_; }

  void Flicking(bool isActive) { flicking_ = isActive; }
  void HideUI(bool isShow);
  void ShowTutUI(bool isShow) { SetShown(tutUI, isShow); }
  void ShowInfoUI(bool isShow) { SetShown(infoUI, isShow); }
  void ShowTimeUI(bool isShow) { SetShown(timeUI, isShow); }
  void ShowDestroyButton(bool isShow) { SetShown(destroyButtons, isShow); }
  void SetReplayButtonShown(bool shown) { SetShown(ReplayBtn, shown); }
  void SetSettingButtonShown(bool shown) { SetShown(btnSetting, shown); }

  // New-monster warning.
  void SetWarningIcon(int iconType) { warningIcon_ = iconType; }
  int warningIcon() const { return warningIcon_; }
  void SetWarningAlpha(float a) { warningAlpha_ = a; }
  float warningAlpha() const { return warningAlpha_; }
  void PlayWarningAnimation(bool play) { warningAnimating_ = play; }

  void Fields(eng::FieldVisitor& v) override {
    v("infoUI", infoUI);
    v("timeUI", timeUI);
    v("tutUI", tutUI);
    v("destroyButtons", destroyButtons);
    v("coinPanel", coinPanel);
    v("btnSetting", btnSetting);
    v("ReplayBtn", ReplayBtn);
    v("WarningPopup", WarningPopup);
  }

 private:
  static void SetShown(const eng::Ref<eng::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
  }
  std::array<std::string, 3> infoTexts_;
  bool flicking_ = false;
  int warningIcon_ = 0;
  float warningAlpha_ = 0.7f;
  bool warningAnimating_ = false;
};

}  // namespace game
