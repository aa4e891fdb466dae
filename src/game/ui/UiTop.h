#pragma once
// The top bar over every screen: coins, keys, countdown and counters, the
// tutorial hint, settings and replay buttons, the new-monster warning and the
// special-weapon row. A plain component, not a screen: it stays present.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenAnimation.h"
#include "game/combat/WeaponHud.h"
#include "game/core/Enums.h"
#include "game/level/LevelHud.h"

namespace game {

class CoinFly;

class DestroyGunButton;
class PlayerDataManager;

class UiTop : public eng::Component, public WeaponHud, public LevelHud {
  ENG_COMPONENT(UiTop)
 public:
  // ---- Scene wiring ----
  eng::Ref<eng::ui::Text> txtGold;     // its parent is the coin panel
  eng::Ref<eng::Transform> transCoin;  // pulses on a coin gain
  eng::Ref<CoinFly> coinFly;           // coins flying to the counter on a gain; null: the number counts up
  std::vector<eng::Ref<eng::ui::Image>> listImgKeys;
  eng::Ref<eng::ui::RectTransform> objKey;   // slides down and back on a key gain
  eng::Ref<eng::GameObject> infoUI;          // monsters left and hostages left
  eng::Ref<eng::GameObject> timeUI;          // countdown panel
  eng::Ref<eng::GameObject> tutUI;           // first-level hint
  eng::Ref<eng::GameObject> destroyButtons;  // children: cannon, plasma, bazooka
  std::vector<eng::Ref<DestroyGunButton>> DestroyGunButtonList;
  std::vector<eng::Ref<eng::ui::Text>> InfoUITexts;  // [0] countdown, [1] monsters, [2] hostages
  eng::Ref<eng::GameObject> btnSetting;
  eng::Ref<eng::GameObject> ReplayBtn;     // the replay button's image object
  eng::Ref<eng::GameObject> WarningPopup;  // first child: the monster icon
  eng::Ref<eng::GameObject> coinPanel;     // null: the parent of txtGold
  eng::Ref<PlayerDataManager> playerData;  // null: the game controller's

  int tmpCoin = 0;  // the coin number on screen

  // ---- Coins and keys ----
  void UpdateUiGold(TypeItem _type);
  void UpdateUIHaveAnim(TypeItem _type);
  void SetTextCoin(int _coin);
  void PlayAnimationScale(eng::Transform* transformScale);
  void UpdateLayoutKey(bool isAni);

  // ---- In-level display ----
  void SetInfoText(int index, const std::string& text) override;
  const std::string& InfoText(int index) const;
  void Flicking(bool isActive);
  bool flicking() const { return flicking_; }
  void HideUI(bool isShow) override;
  void ShowTutUI(bool isShow) override { SetShown(tutUI, isShow); }
  void ShowInfoUI(bool isShow) override { SetShown(infoUI, isShow); }
  void ShowTimeUI(bool isShow) override { SetShown(timeUI, isShow); }
  void SetReplayButtonShown(bool shown) { SetShown(ReplayBtn, shown); }
  void SetSettingButtonShown(bool shown) { SetShown(btnSetting, shown); }
  void OnClickBtnSetting() {}

  // ---- New-monster warning (driven by the level manager) ----
  // The icon of monster kind `iconType` (TypeEnemyIcon) at its native size.
  void SetWarningIcon(int iconType) override;
  int warningIcon() const { return warningIcon_; }
  // Alpha of the popup and of its icon, their colours otherwise kept.
  void SetWarningAlpha(float a) override;
  float warningAlpha() const { return warningAlpha_; }
  void PlayWarningAnimation(bool play) override;
  eng::GameObject* WarningPopupObject() const override { return WarningPopup.get(); }

  // ---- Special weapons ----
  void ShowDestroyButton(bool isShow) override;
  void ResetAllDestroyButton() override;
  void PlayAnimAllDestroyButton() override;
  void PauseAnimAllDestroyButton();
  // Keeps only the button of `gun` shown.
  void ShowSelectedCartridge(GunTypeName gun) override;

  // Builds the top bar under `parent` (its own canvas, above the screens).
  static UiTop* Build(eng::ui::RectTransform* parent);

  void Fields(eng::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void SetShown(const eng::Ref<eng::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
  }
  PlayerDataManager* Data() const;
  void Subscribe();
  std::array<std::string, 3> infoTexts_;
  bool flicking_ = false;
  int warningIcon_ = 0;
  float warningAlpha_ = 0.7f;
  eng::Tween tweenCoin;
  eng::Ref<PlayerDataManager> subscribed_;
  eng::ListenerId listener_ = 0;
};

}  // namespace game
