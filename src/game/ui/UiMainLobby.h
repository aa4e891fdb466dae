#pragma once
// The lobby over the next level's map: the level number, the key slots, the
// damage and profit upgrades (coins or video), the online-reward button and
// the play and shop buttons. It also owns the start-up offline-gift gate.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Enums.h"
#include "game/ui/TapGuard.h"
#include "game/ui/UICanvas.h"

namespace game {

class PlayerDataManager;

class UiMainLobby : public UICanvas {
  ENG_COMPONENT(UiMainLobby)
 public:
  // ---- Scene wiring ----
  eng::Ref<eng::ui::Button> btnHide;  // play
  eng::Ref<eng::ui::Button> btnLuckySpin, btnSkin, btnSetting, btnGift;
  eng::Ref<eng::ui::Button> btnDamageUp, btnProfitUp, btnOnlineReward;
  eng::Ref<eng::GameObject> AnimationLeft, AnimationRight, AnimationDown, TutIcon, OverlayImg;
  std::vector<eng::Ref<eng::ui::Image>> listImgKeys;
  eng::Ref<eng::ui::Text> txtCurentLevel, txtCoinDamageUp, txtCoinProfitUp, txtLevelDamageUp, txtLevelProfitUp;
  eng::Ref<eng::ui::Text> txtOnlineCoin, txtGold;
  eng::Ref<eng::ui::Image> damageVideoImg, profitVideoImg;
  std::string damageOnImg = "upgrade_on", profitOnImg = "upgrade_on";  // payable look (sprite names)
  eng::Ref<eng::GameObject> damageUpgradeFx, profitUpgradeFx;          // replayed on a gain
  // Backdrops of the price labels, shown and hidden with them.
  eng::Ref<eng::GameObject> damagePriceRow, profitPriceRow;

  // Raised after the online reward was emptied (the filling button restarts).
  eng::Event<> onOnlineRewardReset;

  eng::ui::Button* BtnPlay() const { return btnHide.get(); }

  void Show(bool _isShown, bool isHideMain) override;
  void Init();
  void SetLayoutKey();
  void ResetUpgradeRewardLobby();
  void ShowUpgradeReward(bool show, bool hasReward);
  void SetHideButtonShown(bool shown);  // the play button's object (the level manager shows it)
  void OnClickBtnPlay();
  void OnClickShopSkin();
  void OnClickBtnSetting();
  void OnClickBtnDamageUp();
  void OnClickBtnProfitUp();
  void ShowVideo(TypeLobbyRewardButton type);
  void OnReward(TypeLobbyRewardButton type);
  void OnClickOnlineReward();
  void ResetOnlineReward();
  void CountToUpgradeOnlineReward();
  bool IsShowGift();
  void ShowAniHide() { Show(false, true); }
  void ActiveMainLobby() { Show(true, true); }

  static UiMainLobby* Build(eng::ui::RectTransform* parent);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  // The coin label follows the wallet (gains made while the lobby is open
  // under another screen).
  eng::Ref<PlayerDataManager> walletSource_;
  eng::ListenerId walletListener_{};
  void DrawUpgrade(eng::ui::Button* btn, eng::ui::Image* badge, eng::ui::Text* price, int cost,
                   const std::string& onLook);
  void SetPriceShown(eng::ui::Text* price, bool shown);
  void PlayFx(const eng::Ref<eng::GameObject>& fx);
  screens::TapGuard damageTap_, profitTap_, damageVideoTap_, profitVideoTap_, playTap_;
};

}  // namespace game
