#pragma once
// The win screen: collect the level's coins, or multiply them by the value
// under the sweeping bar's handle for a rewarded video; it also advances the
// end-of-level reward progress and may offer the rating pop-up. Collecting
// closes it and loads the next level.
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DataRewardEndGame.h"
#include "game/ui/ForceBar.h"
#include "game/ui/TapGuard.h"
#include "game/ui/UICanvas.h"

namespace game {

class UiWin : public UICanvas {
  ENG_COMPONENT(UiWin)
 public:
  eng::Ref<eng::ui::Button> btnCollectGold, btnX3Coin;
  eng::Ref<eng::ui::Image> iconRewardBg, iconReward, imgProcessReward;
  eng::Ref<eng::ui::Text> txtProcessReward, txtCoin, txtCoinBonus, txtCoinReward;
  const DataRewardEndGame* dataRewards = nullptr;  // null: the player data's table
  eng::Ref<ForceBar> forceBar;

  int percentReward = 0;
  int _gold = 0;
  int gold = 0;  // the same coins, under the name the flow tests read
  int ratioBonus = 2;
  int tmpPercent = 0;

  void Init(int amount);
  void SetupRewardEndGame();
  void SetPercentReward(int percent);
  void OnClickBtnNoThank();
  void OnClickBtnX3Coin();
  void OnRewardVideo(int x);
  eng::Routine IEGoLobby(bool isShowInter);
  eng::Routine IEShowRateGame();

  static UiWin* Build(eng::ui::RectTransform* parent);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  const DataRewardEndGame* Rewards() const;
  eng::Tween tweenCoin;
  bool collected_ = false;  // the coins of this win were taken (plainly or by video)
  screens::TapGuard videoTap_;
};

}  // namespace game
