/*
 * Lends a special weapon, then settles whether the player keeps it. Init picks the weapon, stores
 * the pick and hands it over at once; Show later asks the question, and ActiveReward turns on the
 * glow when the panel has popped in. The answer comes through ShowVideo and OnReward, or through
 * ClickNoThanks, and both ways end in BackToWin. GunType carries the lent weapon from Init to
 * OnReward, so Init has to run first, and answered_ lets one answer count per opening.
 */
#include "game/ui/DestroyGunRewardPopup.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/PlayState.h"
#include "game/data/DataGunItemReward.h"
#include "game/data/PlayerDataManager.h"
#include "game/ui/PlayerLink.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiController.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiSprites.h"
#include "game/ui/UiWin.h"

namespace game {

void DestroyGunRewardPopup::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("imgIcon", imgIcon);
  v("noThanksBtn", noThanksBtn);
  v("receiveBtn", receiveBtn);
  v("objParentRewards", objParentRewards);
  v("panel", panel);
  v("GunType", GunType);
}

// A button that is not set yet gets no listener, so the references have to be in place before
// Awake runs.
void DestroyGunRewardPopup::Awake() {
  if (receiveBtn) receiveBtn->onClick.AddListener([this] { ShowVideo(); });
  if (noThanksBtn) noThanksBtn->onClick.AddListener([this] { ClickNoThanks(); });
}

void DestroyGunRewardPopup::Show(bool _isShown, bool isHideMain) {
  const bool wasShown = isShow;
  UICanvas::Show(_isShown, isHideMain);
  // Only the change from hidden to shown opens a new offer: a repeated Show(true) neither clears
  // an answer nor replays the animation. The old state is therefore saved before the base call.
  if (isShow && !wasShown) {
    answered_ = false;
    videoTap_.Reset();
    // The popup may be closed or destroyed before the animation ends; the reference and IsShow
    // stop a late callback from playing the reward sound.
    ui::PopIn(panel.get(), [self = eng::Ref<DestroyGunRewardPopup>(this)] {
      if (self && self->IsShow()) self->ActiveReward();
    });
  }
}

void DestroyGunRewardPopup::Init() {
  PlayerDataManager* data = screens::Data();
  const DataGunItemReward* table = data ? data->DataGunItemReward : nullptr;
  const int n = table ? static_cast<int>(table->DestroyGunItemList.size()) : 0;
  _randomList.clear();
  for (int i = 0; i < n; ++i) _randomList.push_back(i);
  if (objParentRewards) objParentRewards->SetActive(false);
  if (n == 0) {
    eng::Log::Warning("The special-weapon list is empty; no weapon is lent");
    return;
  }
  // Position 0 unless it was offered last; then another one at random. A
  // list of one offers that one every time.
  int index = 0;
  PlayerDataManager::Batch offer;  // the offer and the weapon it lends together
  const int last = PlayerDataManager::GetRandomIndex();
  // With three weapons and last = 0 the loop draws until it gets 1 or 2; with last = 2, index 0
  // already differs and nothing is drawn. With one weapon and last = 0 the loop would never end,
  // hence the n > 1 test.
  if (n > 1)
    while (index == last) index = eng::Random::Range(0, n);
  PlayerDataManager::SetRandomIndex(index);
  const DestroyGunItem& item = table->DestroyGunItemList[static_cast<size_t>(index)];
  if (imgIcon) {
    imgIcon->sprite = ui::UiSprites::Get(item.GunIcon);
    imgIcon->SetNativeSize();
  }
  GunType = item.GunTypeName;
  PlayerDataManager::SetCurrentGun(GunType);
  PlayState* gm = screens::Game();
  screens::ChangeToDestroyGun(gm ? screens::Player() : nullptr, PlayerDataManager::GetCurrentGun(), true);
}

namespace {
void BackToWin() {
  PlayState* gm = screens::Game();
  UiController* ui = gm ? screens::Ui() : nullptr;
  if (!ui) return;
  if (ui->UiWin) ui->UiWin->Show(true, true);
  ui->CloseDestroyGunReward();
}
}  // namespace

void DestroyGunRewardPopup::ShowVideo() {
  screens::ButtonSound();
  // The offer stays unanswered while the video runs, so a video that brings no reward leaves both
  // choices open.
  if (answered_ || !videoTap_.Allow()) return;
  eng::Ref<DestroyGunRewardPopup> self = this;
  screens::ShowRewardVideo("video_destroygun_reward", screens::Once([self](int) {
                             if (self) self->OnReward();
                           }));
}

void DestroyGunRewardPopup::OnReward() {
  // The decline button still works after a video was requested, so a reward arriving after a
  // decline is dropped here.
  if (answered_) return;
  answered_ = true;
  PlayerDataManager::Batch grant;  // the weapon, its bullets and the button's flag together
  PlayerDataManager::SetCurrentGun(GunType);
  screens::RewardSound();
  PlayState* gm = screens::Game();
  screens::ChangeToDestroyGun(gm ? screens::Player() : nullptr, PlayerDataManager::GetCurrentGun(), false);
  BackToWin();
}

void DestroyGunRewardPopup::ClickNoThanks() {
  screens::ButtonSound();
  if (answered_) return;
  answered_ = true;
  PlayerDataManager::Batch decline;
  PlayerDataManager::SetCurrentGun(GunTypeName::Normal);
  // Declining also takes the shots left from the loan: with 2 remaining the count becomes 0, while
  // keeping the weapon would make it 5.
  PlayerDataManager::SetDestroyBulletAmount(0);
  BackToWin();
}

void DestroyGunRewardPopup::ActiveReward() {
  if (objParentRewards) objParentRewards->SetActive(true);
  screens::RewardSound();
}

DestroyGunRewardPopup* DestroyGunRewardPopup::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("DestroyGunRewardPopup", parent);
  Backdrop(root);
  eng::ui::RectTransform* panel = Node("Panel", root, {0.5f, 0.5f}, {0, 60}, {900, 1120});
  AddImage(panel, "panel");
  eng::ui::Text* title =
      Label("Title", panel, "KEEP THIS WEAPON?", 78, palette::kGold, {0.5f, 1.f}, {0, -110}, {840, 120});
  title->outlineDistance = 6;
  eng::ui::RectTransform* fx = SpinningGlow(panel, {0, 170}, {640, 640});
  eng::ui::RectTransform* iconBox = Node("IconBox", panel, {0.5f, 0.5f}, {0, 170}, {160, 128});
  // The box is scaled, not the image, because Init's SetNativeSize resets the image's own size for
  // each weapon; the factor of 2.6 on the parent survives that.
  iconBox->transform()->SetLocalScale(glm::vec3(2.6f));
  eng::ui::Image* icon = ImageNode("ImgIcon", iconBox, "icon_gun_bazooka", {0.5f, 0.5f}, {0, 0}, {160, 128});
  Label("Ammo", panel, "+3 SHOTS", 60, palette::kWhite, {0.5f, 0.5f}, {0, -70}, {600, 80});
  ButtonParts receive = MakeButton("ReceiveBtn", panel, "btn_orange", {0.5f, 0.f}, {0, 330}, {640, 190}, "KEEP IT", 78);
  receive.caption->rectTransform()->anchoredPosition.x = 50;
  ImageNode("Video", receive.rt, "icon_video", {0.f, 0.5f}, {110, 8}, {120, 90});
  ButtonParts no = MakeButton("NoThanksBtn", panel, "btn_grey", {0.5f, 0.f}, {0, 140}, {440, 130}, "NO, THANKS", 48);

  auto* popup = root->gameObject()->AddComponent<DestroyGunRewardPopup>();
  popup->imgIcon = icon;
  popup->noThanksBtn = no.button;
  popup->receiveBtn = receive.button;
  popup->objParentRewards = fx->gameObject();
  popup->panel = panel;
  FinishScreen(root, false);
  return popup;
}

}  // namespace game
