/*
 * Offers an item and records what the player decides. Init prepares the offer and must come before
 * each Show, because it resets the reward and tap guards and chooses the picture and buttons;
 * ActiveReward follows when the panel has popped in. A watched video leads to OnRewardedVideo,
 * which grants the item and puts it to use, while closing sets the cached item instead. Both
 * outcomes close the popup and return to the win screen, and SetupNextReward moves the stored
 * progress on to the next reward.
 */
#include "game/ui/PopupRewardEndGame.h"

#include "engine/data/PlayerPrefs.h"
#include "game/core/PlayState.h"
#include "game/data/DataTexture.h"
#include "game/data/PlayerDataManager.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiController.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiSprites.h"
#include "game/ui/UiWin.h"

namespace game {

void PopupRewardEndGame::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("imgIcon", imgIcon);
  v("btnVideo", btnVideo);
  v("btnClose", btnClose);
  v("btnClaim", btnClaim);
  v("txtCoinReplace", txtCoinReplace);
  v("objParentRewards", objParentRewards);
}

void PopupRewardEndGame::Awake() {
  if (btnVideo) btnVideo->onClick.AddListener([this] { OnClickBtnVideo(); });
  if (btnClose) btnClose->onClick.AddListener([this] { OnClickBtnClose(); });
  // Claim shares the close handler, so claiming also sets the cached item and can move on to the
  // next reward.
  if (btnClaim) btnClaim->onClick.AddListener([this] { OnClickBtnClose(); });
}

namespace {
// Gives null when the play state, the controller or the win screen is missing; callers then just
// skip showing it.
UiWin* WinScreen() {
  PlayState* gm = screens::Game();
  UiController* ui = gm ? screens::Ui() : nullptr;
  return ui ? ui->UiWin.get() : nullptr;
}
}  // namespace

void PopupRewardEndGame::Show(bool _isShown, bool isHideMain) {
  const bool wasShown = isShow;
  UICanvas::Show(_isShown, isHideMain);
  // Only the change from hidden to shown plays the animation, so a second Show(true) does not
  // repeat the reward sound.
  if (isShow && !wasShown)
    ui::PopIn(panel.get(), [self = eng::Ref<PopupRewardEndGame>(this)] {
      // The popup can be closed or destroyed while the panel is still moving, so both are checked
      // before the glow and sound start.
      if (self && self->IsShow()) self->ActiveReward();
    });
}

void PopupRewardEndGame::Init(RewardEndGame reward, TypeDialogReward type) {
  _reward = reward;
  rewarded_ = false;
  videoTap_.Reset();
  if (objParentRewards) objParentRewards->SetActive(false);
  if (txtCoinReplace) txtCoinReplace->gameObject()->SetActive(false);
  PlayerDataManager* data = screens::Data();
  const DataTexture* tex = data ? data->DataTexture : nullptr;
  PlayerDataManager::Batch grant;  // the unlocked item and the prompt's flag together
  // This test has to come before SetUnlockItem below, which would make it true. Since the unlock
  // is stored when the offer is prepared, before any answer, preparing the same item again takes
  // this branch and shows the coin picture.
  if (PlayerDataManager::GetUnlockItem(reward.Type, reward.Id)) {
    if (imgIcon) imgIcon->sprite = ui::UiSprites::Get(tex ? tex->IconCoin : "icon_coin");
    if (txtCoinReplace) txtCoinReplace->gameObject()->SetActive(true);
  } else {
    if (imgIcon && tex)
      imgIcon->sprite = ui::UiSprites::Get(reward.Type == TypeEquipment::WEAPON ? tex->GetIconHat(reward.Id)
                                                                                : tex->GetIconSkin(reward.Id));
    PlayerDataManager::SetUnlockItem(reward.Type, reward.Id);
  }
  const bool luckyWheel = type == TypeDialogReward::LUCKY_WHEEL;
  if (btnClaim) btnClaim->gameObject()->SetActive(luckyWheel);
  if (btnVideo) btnVideo->gameObject()->SetActive(!luckyWheel);
  if (btnClose) btnClose->gameObject()->SetActive(!luckyWheel);
  // Has to follow the unlock test, which may just have switched the label on; a lucky wheel prize
  // never shows it.
  if (luckyWheel && txtCoinReplace) txtCoinReplace->gameObject()->SetActive(false);

  // Players who reach the configured level before the prompt never get it.
  if (data && eng::PlayerPrefs::GetInt("showRate", 0) == 0 &&
      data->GetDataLevel().displayLevel >= OrvexRemoteConfig::GetIntConfig("config_show_rate_game", 1000))
    eng::PlayerPrefs::SetInt("showRate", 1);
}

void PopupRewardEndGame::OnClickBtnVideo() {
  // rewarded_ is not set here but when the reward arrives, so a video that brings none leaves the
  // offer open.
  if (!rewarded_ && videoTap_.Allow()) {
    eng::Ref<PopupRewardEndGame> self = this;
    screens::ShowRewardVideo("video_reward_end_game", screens::Once([self](int) {
                               if (self) self->OnRewardedVideo(1);
                             }));
  }
  screens::ButtonSound();
}

void PopupRewardEndGame::OnRewardedVideo(int x) {
  if (x <= 0 && !isShow) return;
  // The close button still works after a video was requested; a reward that arrives once the popup
  // is hidden grants nothing.
  if (rewarded_ || !isShow) return;  // one reward per offer
  rewarded_ = true;
  PlayerDataManager::Batch grant;  // the item, its use and the next reward's progress together
  // Granting the item and selecting it are separate stores: this one marks it as received, the
  // next makes it the current item of its type.
  PlayerDataManager::SetHasReward(_reward.Type, _reward.Id);
  PlayerDataManager::SetIdItem(_reward.Type, _reward.Id);
  SetupNextReward();
  OnBackPressed();
  if (UiWin* win = WinScreen()) win->Show(true, true);
}

void PopupRewardEndGame::OnClickBtnClose() {
  if (!isShow) return;
  PlayerDataManager::Batch decline;
  // With the setting on, declining loses this item and the next one is up. With it off, index and
  // progress stay as they are, so the same reward remains current.
  if (OrvexRemoteConfig::GetBoolConfig("next_reward_end_game_user_lose_it", true)) SetupNextReward();
  OnBackPressed();
  PlayerDataManager::SetIdItem(_reward.Type, PlayerDataManager::GetCacheItem(_reward.Type));
  if (UiWin* win = WinScreen()) win->Show(true, true);
  screens::ButtonSound();
}

// Clears the progress and advances the index: reward 2 at any progress becomes reward 3 at 0. The
// index is neither wrapped nor capped here.
void PopupRewardEndGame::SetupNextReward() {
  PlayerDataManager::SetProcessReceiveRewardEndGame(0);
  PlayerDataManager::SetCurrentIndexRewardEndGame(PlayerDataManager::GetCurrentIndexRewardEndGame() + 1);
}

// Init hid this object, so the glow appears together with the sound and not while the panel is
// still growing.
void PopupRewardEndGame::ActiveReward() {
  if (objParentRewards) objParentRewards->SetActive(true);
  screens::RewardSound();
}

PopupRewardEndGame* PopupRewardEndGame::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("PopupRewardEndGame", parent);
  Backdrop(root);
  eng::ui::RectTransform* panel = Node("Panel", root, {0.5f, 0.5f}, {0, 60}, {900, 1100});
  AddImage(panel, "panel");
  eng::ui::Text* title = Label("Title", panel, "NEW SKIN!", 100, palette::kGold, {0.5f, 1.f}, {0, -110}, {800, 130});
  title->outlineDistance = 7;
  eng::ui::RectTransform* fx = SpinningGlow(panel, {0, 110}, {700, 700});
  eng::ui::RectTransform* iconRt = Node("ImgIcon", panel, {0.5f, 0.5f}, {0, 110}, {420, 300});
  eng::ui::Image* icon = AddImage(iconRt, "icon_weapon_desert");
  eng::ui::Text* replace =
      Label("TxtCoinReplace", panel, "ALREADY UNLOCKED", 50, palette::kWhite, {0.5f, 0.5f}, {0, -110}, {800, 70});
  ButtonParts video = MakeButton("BtnVideo", panel, "btn_orange", {0.5f, 0.f}, {0, 330}, {640, 190}, "GET IT", 80);
  // Moves the caption right to clear the video icon, which covers 50 to 170 units from the
  // button's left edge.
  video.caption->rectTransform()->anchoredPosition.x = 50;
  ImageNode("Video", video.rt, "icon_video", {0.f, 0.5f}, {110, 8}, {120, 90});
  ButtonParts close = MakeButton("BtnClose", panel, "btn_grey", {0.5f, 0.f}, {0, 140}, {440, 130}, "NO, THANKS", 48);
  // Sits in the same place as BtnClose, so the two must not be visible together; Init shows one
  // and hides the other.
  ButtonParts claim = MakeButton("BtnClaim", panel, "btn_green", {0.5f, 0.f}, {0, 140}, {440, 150}, "CLAIM", 64);
  claim.rt->gameObject()->SetActive(false);

  auto* popup = root->gameObject()->AddComponent<PopupRewardEndGame>();
  popup->imgIcon = icon;
  popup->btnVideo = video.button;
  popup->btnClose = close.button;
  popup->btnClaim = claim.button;
  popup->txtCoinReplace = replace;
  // Only the glow is switched by ActiveReward; the item's picture is a separate child of the panel
  // and is visible from the start.
  popup->objParentRewards = fx->gameObject();
  popup->panel = panel;
  FinishScreen(root, false);
  return popup;
}

}  // namespace game
