/*
 * Drives the lobby shown before a level: play button, key slots, coin count, the damage and profit
 * upgrades, and the online reward pile. Stored values live in PlayerDataManager; Init and
 * ResetUpgradeRewardLobby copy them to the labels, while the click handlers change them and update
 * the affected labels themselves. An upgrade is paid with coins when there are enough, otherwise
 * through a rewarded video that ends in OnReward. Build creates the objects and fills the fields
 * first, since Awake wires the buttons and draws the first state.
 */
#include "game/ui/UiMainLobby.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/combat/CameraController.h"
#include "game/core/PlayState.h"
#include "game/data/DataTexture.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiController.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiSprites.h"
#include "game/ui/rewards/OfflineGift.h"

namespace game {

void UiMainLobby::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("btnHide", btnHide);
  v("btnLuckySpin", btnLuckySpin);
  v("btnSkin", btnSkin);
  v("btnSetting", btnSetting);
  v("btnGift", btnGift);
  v("btnDamageUp", btnDamageUp);
  v("btnProfitUp", btnProfitUp);
  v("btnOnlineReward", btnOnlineReward);
  v("AnimationLeft", AnimationLeft);
  v("AnimationRight", AnimationRight);
  v("AnimationDown", AnimationDown);
  v("TutIcon", TutIcon);
  v("OverlayImg", OverlayImg);
  v("listImgKeys", listImgKeys);
  v("txtCurentLevel", txtCurentLevel);
  v("txtCoinDamageUp", txtCoinDamageUp);
  v("txtCoinProfitUp", txtCoinProfitUp);
  v("txtLevelDamageUp", txtLevelDamageUp);
  v("txtLevelProfitUp", txtLevelProfitUp);
  v("txtOnlineCoin", txtOnlineCoin);
  v("txtGold", txtGold);
  v("damageVideoImg", damageVideoImg);
  v("profitVideoImg", profitVideoImg);
  v("damageOnImg", damageOnImg);
  v("profitOnImg", profitOnImg);
  v("damagePriceRow", damagePriceRow);
  v("profitPriceRow", profitPriceRow);
  v("damageUpgradeFx", damageUpgradeFx);
  v("profitUpgradeFx", profitUpgradeFx);
}

void UiMainLobby::Awake() {
  // Takes the button by reference and the handler as a member pointer, so a button that was not
  // set is simply skipped.
  auto wire = [this](eng::Ref<eng::ui::Button>& b, void (UiMainLobby::*fn)()) {
    if (b) b->onClick.AddListener([this, fn] { (this->*fn)(); });
  };
  wire(btnHide, &UiMainLobby::OnClickBtnPlay);
  wire(btnSkin, &UiMainLobby::OnClickShopSkin);
  wire(btnSetting, &UiMainLobby::OnClickBtnSetting);
  wire(btnDamageUp, &UiMainLobby::OnClickBtnDamageUp);
  wire(btnProfitUp, &UiMainLobby::OnClickBtnProfitUp);
  wire(btnOnlineReward, &UiMainLobby::OnClickOnlineReward);
  Init();
}

void UiMainLobby::Start() {
  if (PlayerDataManager* data = screens::Data()) {
    // The source is kept along with the listener handle so that OnDestroy unsubscribes from the
    // very object that was subscribed to. Without player data neither is set here, and the coin
    // label changes only through the direct updates elsewhere.
    walletSource_ = data;
    walletListener_ = data->actionUITop.Add([this](TypeItem t) {
      if (t == TypeItem::Coin && txtGold) txtGold->SetText(std::to_string(PlayerDataManager::GetGold()));
    });
  }
}

void UiMainLobby::OnDestroy() {
  // The listener captures a plain `this`, so it must be gone before the component is.
  if (walletSource_) walletSource_->actionUITop.Remove(walletListener_);
}

// Showing redraws everything through Init. Hiding also switches the play button off, and Init does
// not switch it on again; SetHideButtonShown(true) does that.
void UiMainLobby::Show(bool _isShown, bool /*isHideMain*/) {
  UICanvas::Show(_isShown, false);
  if (isShow)
    Init();
  else if (btnHide)
    btnHide->gameObject()->SetActive(false);
}

void UiMainLobby::SetHideButtonShown(bool shown) {
  if (btnHide) btnHide->gameObject()->SetActive(shown);
}

// ---------------------------------------------------------------- refresh

void UiMainLobby::Init() {
  SetLayoutKey();
  PlayState* gm = screens::Game();
  PlayerDataManager* data = screens::Data();
  // Without player data the label falls back to level 1.
  int displayLevel = data ? data->GetDataLevel().displayLevel : 1;
  ResetUpgradeRewardLobby();
  if (txtCurentLevel) txtCurentLevel->SetText(eng::Format("LEVEL {0}", displayLevel));
  if (txtGold) txtGold->SetText(std::to_string(PlayerDataManager::GetGold()));
  if (txtOnlineCoin) txtOnlineCoin->SetText(std::to_string(PlayerDataManager::GetOnlineRewardCoin()));
  if (gm && screens::MainCamera()) screens::MainCamera()->ResetCamera();
}

// Clears every slot to the empty icon first, then fills from the left, so a key count that has
// dropped is drawn correctly too. With 2 keys the first two slots are filled and the third stays
// empty; 5 keys are capped at 3. The icon names come from the data texture when there is one,
// otherwise from the two built-in names.
void UiMainLobby::SetLayoutKey() {
  PlayerDataManager* data = screens::Data();
  const DataTexture* tex = data ? data->DataTexture : nullptr;
  auto icon = [&](bool on) {
    return ui::UiSprites::Get(tex ? tex->GetIconKey(on) : (on ? "icon_key_collected" : "icon_key_empty"));
  };
  for (auto& img : listImgKeys)
    if (img) img->sprite = icon(false);
  const int n = std::min(PlayerDataManager::GetKey(), 3);
  for (int i = 0; i < n && i < static_cast<int>(listImgKeys.size()); ++i)
    if (listImgKeys[static_cast<size_t>(i)]) listImgKeys[static_cast<size_t>(i)]->sprite = icon(true);
}

// Decides between price and video badge for one card, so exactly one of them is meant to be
// visible. At a cost of 100, a player with 100 gold sees the price, and one with 99 sees the
// badge.
void UiMainLobby::DrawUpgrade(eng::ui::Button* btn, eng::ui::Image* badge, eng::ui::Text* price, int cost,
                              const std::string& onLook) {
  const bool payable = PlayerDataManager::GetGold() >= cost;
  if (badge) badge->gameObject()->SetActive(!payable);
  SetPriceShown(price, payable);
  auto* img = btn ? btn->GetComponent<eng::ui::Image>() : nullptr;
  if (img && payable) img->sprite = ui::UiSprites::Get(onLook);
}

void UiMainLobby::SetPriceShown(eng::ui::Text* price, bool shown) {
  if (price) price->gameObject()->SetActive(shown);
  // The row is picked by comparing label pointers: the damage price label selects the damage row,
  // and any other label selects the profit row. A null label touches neither, because of the check
  // below.
  const eng::Ref<eng::GameObject>& row = price == txtCoinDamageUp.get() ? damagePriceRow : profitPriceRow;
  if (price && row) row->SetActive(shown);
}

// Redraws both cards from stored values and stores nothing itself, so it can be called as often as
// needed. Any code that changes a price, a level or the gold can use it to bring the cards back in
// line.
void UiMainLobby::ResetUpgradeRewardLobby() {
  const int damagePrice = PlayerDataManager::GetDamageCoin();
  const int profitPrice = PlayerDataManager::GetProfitRewardCoin();
  if (txtCoinDamageUp) txtCoinDamageUp->SetText(std::to_string(damagePrice));
  if (txtCoinProfitUp) txtCoinProfitUp->SetText(std::to_string(profitPrice));
  if (txtLevelDamageUp) txtLevelDamageUp->SetText(eng::Format("Lv. {0}", PlayerDataManager::GetDamageUpLevel()));
  if (txtLevelProfitUp) txtLevelProfitUp->SetText(eng::Format("Lv. {0}", PlayerDataManager::GetProfitRewardLevel()));
  DrawUpgrade(btnProfitUp.get(), profitVideoImg.get(), txtCoinProfitUp.get(), profitPrice, profitOnImg);
  DrawUpgrade(btnDamageUp.get(), damageVideoImg.get(), txtCoinDamageUp.get(), damagePrice, damageOnImg);
}

// `show` switches the dim overlay and the pointer together, while `hasReward` controls the hint
// above the cards on its own.
void UiMainLobby::ShowUpgradeReward(bool show, bool hasReward) {
  if (OverlayImg) OverlayImg->SetActive(show);
  if (TutIcon) TutIcon->SetActive(show);
  if (AnimationDown) AnimationDown->SetActive(hasReward);
}

// ---------------------------------------------------------------- buttons

void UiMainLobby::OnClickBtnPlay() {
  PlayState* gm = screens::Game();
  if (!gm || !gm->CurrentLevelState()) return;
  // Asked only after the level check, so a tap made while no level is ready does not count against
  // the guard.
  if (!playTap_.Allow()) return;
  gm->StartCurrentLevel();
  Show(false, true);
  screens::ButtonSound();
}

void UiMainLobby::OnClickShopSkin() {
  if (UiController* ui = screens::Ui()) ui->OpenShopCharacter();
  screens::ButtonSound();
}

void UiMainLobby::OnClickBtnSetting() { screens::ButtonSound(); }

void UiMainLobby::PlayFx(const eng::Ref<eng::GameObject>& fx) {
  if (!fx) return;
  fx->SetActive(true);
  eng::Transform* t = &fx->transform();
  // A second purchase within half a second would otherwise leave the old tween running, and its
  // completion would hide the effect in the middle of the new one. The scale then restarts at 0.4
  // and grows to 1.6.
  eng::Tween::Kill(t);
  t->SetLocalScale(glm::vec3(0.4f));
  // Held by reference and tested on completion, since the effect object may be destroyed before
  // the tween ends.
  eng::Ref<eng::GameObject> ref = fx;
  eng::Tween::Scale(t, 1.6f, 0.5f).SetEase(eng::Ease::OutBack).OnComplete([ref] {
    if (ref) ref->SetActive(false);
  });
}

namespace {
// The payment skips the wallet's change notice; the top bar's count is
// redrawn here so every coin count on screen shows what is left.
void RedrawTopCoins() {
  if (UiController* ui = screens::Ui(); ui && ui->UiTop) ui->UiTop->UpdateUiGold(TypeItem::Coin);
}
}  // namespace

// Buys one damage level with coins, or offers the video when the coins do not suffice. With 120
// gold, a price of 50 and level 1, the player keeps 70 gold, reaches level 2 and faces a price of
// 100. As 70 is less than 100, the card switches to the video badge at once.
void UiMainLobby::OnClickBtnDamageUp() {
  if (!damageTap_.Allow()) return;
  screens::ButtonSound();
  const int gold = PlayerDataManager::GetGold();
  const int price = PlayerDataManager::GetDamageCoin();
  const int level = PlayerDataManager::GetDamageUpLevel();
  // A price below 1 also takes the video path; subtracting it would make the level free or even
  // add coins. The cards are redrawn first, so what they show matches the stored gold at the
  // moment of the refusal.
  if (price > gold || price < 1) {
    ResetUpgradeRewardLobby();
    ShowVideo(TypeLobbyRewardButton::DAMAGE_UP);
    return;
  }
  screens::UpgradeSound();
  PlayFx(damageUpgradeFx);
  const int left = gold - price;
  PlayerDataManager::Batch purchase;  // the coins and the level are stored together or not at all
  PlayerDataManager::SetGold(left);
  if (txtGold) txtGold->SetText(std::to_string(left));
  RedrawTopCoins();
  const int newPrice = price + 50;
  if (txtCoinDamageUp) txtCoinDamageUp->SetText(std::to_string(newPrice));
  PlayerDataManager::SetDamageCoin(newPrice);
  PlayerDataManager::SetDamageUpLevel(level + 1);
  if (txtLevelDamageUp) txtLevelDamageUp->SetText(eng::Format("Lv. {0}", level + 1));
  if (left < newPrice) {
    if (damageVideoImg) damageVideoImg->gameObject()->SetActive(true);
    SetPriceShown(txtCoinDamageUp.get(), false);
    // Redraws the profit card as well, because both upgrades are paid from the same gold.
    ResetUpgradeRewardLobby();
  }
}

// Follows the same steps as the damage purchase and also raises the offline gold by 50. With 300
// gold, a price of 100 and level 2, the player keeps 200 gold and reaches level 3 at a new price
// of 150. Since 200 still covers 150, the card goes on showing its price.
void UiMainLobby::OnClickBtnProfitUp() {
  if (!profitTap_.Allow()) return;
  screens::ButtonSound();
  const int gold = PlayerDataManager::GetGold();
  const int price = PlayerDataManager::GetProfitRewardCoin();
  const int level = PlayerDataManager::GetProfitRewardLevel();
  if (price > gold || price < 1) {
    ResetUpgradeRewardLobby();
    ShowVideo(TypeLobbyRewardButton::PROFIT_UP);
    return;
  }
  screens::UpgradeSound();
  PlayFx(profitUpgradeFx);
  // Opened before the offline gold is raised, so that the bonus belongs to the same batch as the
  // payment and the level.
  PlayerDataManager::Batch purchase;  // the coins and the level are stored together or not at all
  PlayerDataManager::SetGoldOffline(PlayerDataManager::GetGoldOffline() + 50);
  const int left = gold - price;
  PlayerDataManager::SetGold(left);
  if (txtGold) txtGold->SetText(std::to_string(left));
  RedrawTopCoins();
  const int newPrice = price + 50;
  if (txtCoinProfitUp) txtCoinProfitUp->SetText(std::to_string(newPrice));
  PlayerDataManager::SetProfitRewardCoin(newPrice);
  PlayerDataManager::SetProfitRewardLevel(level + 1);
  if (txtLevelProfitUp) txtLevelProfitUp->SetText(eng::Format("Lv. {0}", level + 1));
  if (left < newPrice) {
    if (profitVideoImg) profitVideoImg->gameObject()->SetActive(true);
    SetPriceShown(txtCoinProfitUp.get(), false);
    ResetUpgradeRewardLobby();
  }
}

void UiMainLobby::ShowVideo(TypeLobbyRewardButton type) {
  // A double tap asks once; the reward is granted once per request.
  screens::TapGuard& guard = type == TypeLobbyRewardButton::DAMAGE_UP ? damageVideoTap_ : profitVideoTap_;
  if (!guard.Allow()) return;
  // The screen may be gone by the time the video ends; the callback then grants nothing.
  eng::Ref<UiMainLobby> self = this;
  screens::ShowRewardVideo("video_lobby_reward", screens::Once([self, type](int) {
                             if (self) self->OnReward(type);
                           }));
}

// Grants one level for a watched video. No coins are taken and the price stays as it was: level 3
// at a price of 150 becomes level 4, still at 150, so only the level label needs a new text.
// Profit also gains its 50 offline gold here, just as with a paid purchase.
void UiMainLobby::OnReward(TypeLobbyRewardButton type) {
  screens::UpgradeSound();
  PlayerDataManager::Batch reward;
  if (type == TypeLobbyRewardButton::PROFIT_UP) {
    PlayFx(profitUpgradeFx);
    PlayerDataManager::SetGoldOffline(PlayerDataManager::GetGoldOffline() + 50);
    const int level = PlayerDataManager::GetProfitRewardLevel() + 1;
    PlayerDataManager::SetProfitRewardLevel(level);
    if (txtLevelProfitUp) txtLevelProfitUp->SetText(eng::Format("Lv. {0}", level));
  } else {
    PlayFx(damageUpgradeFx);
    const int level = PlayerDataManager::GetDamageUpLevel() + 1;
    PlayerDataManager::SetDamageUpLevel(level);
    if (txtLevelDamageUp) txtLevelDamageUp->SetText(eng::Format("Lv. {0}", level));
  }
}

// ---------------------------------------------------------------- online reward and offline gift

void UiMainLobby::OnClickOnlineReward() {
  // A pile under 50 is ignored without a sound. Above that, half the target decides: with a target
  // of 200, a pile of 99 is paid out directly, while 100 or more opens the reward pop-up.
  const int pile = PlayerDataManager::GetOnlineRewardCoin();
  const int target = PlayerDataManager::GetGoldOnline();
  if (pile < 50) return;
  screens::ButtonSound();
  // The pile is paid and emptied in one store: never paid twice, never lost.
  PlayerDataManager::Batch claim;
  if (pile < target / 2) {
    // The fallback adds in 64 bits and caps at INT_MAX, because the plain int sum could overflow:
    // 2147483600 gold plus a pile of 100 would not fit and ends as 2147483647.
    if (Profile* wallet = screens::Wallet())
      wallet->AddGold(pile, "online_reward");
    else
      PlayerDataManager::SetGold(
          static_cast<int>(std::min<int64_t>(int64_t{PlayerDataManager::GetGold()} + pile, INT_MAX)));
    screens::RewardSound();
    if (txtGold) txtGold->SetText(std::to_string(PlayerDataManager::GetGold()));
    // Follows the payment, which still needs the pile's value. In the pop-up branch this method
    // leaves the pile untouched.
    ResetOnlineReward();
  } else if (UiController* ui = screens::Ui()) {
    ui->OpenOnlineReward();
  }
  // Both branches count as a claim, so opening the pop-up also moves the player toward a higher
  // target.
  CountToUpgradeOnlineReward();
}

// Empties the pile together with its fill value and loop count, so that collecting starts over
// from nothing. Listeners are told last, when all three values are already zero.
void UiMainLobby::ResetOnlineReward() {
  PlayerDataManager::Batch reset;
  PlayerDataManager::SetOnlineRewardCoin(0);
  if (txtOnlineCoin) txtOnlineCoin->SetText("0");
  PlayerDataManager::SetFillValue(0.f);
  PlayerDataManager::SetLoopFill(0);
  onOnlineRewardReset.Invoke();
}

// Raises the target by 50 on every fourth claim. Starting at 0, three calls bring the count to 1,
// 2 and 3; the fourth finds 3, turns a target of 200 into 250 and sets the count back to 0.
void UiMainLobby::CountToUpgradeOnlineReward() {
  PlayerDataManager::Batch upgrade;
  const int count = PlayerDataManager::GetOnlineRewardCount();
  if (count == 3) {
    PlayerDataManager::SetGoldOnline(PlayerDataManager::GetGoldOnline() + 50);
    PlayerDataManager::SetOnlineRewardCount(0);
  } else {
    PlayerDataManager::SetOnlineRewardCount(count + 1);
  }
}

bool UiMainLobby::IsShowGift() { return rewards::IsOfflineGiftDue(); }

// ---------------------------------------------------------------- building

namespace {

// Plain pointers to the parts of one card that the lobby needs later. It owns nothing and only
// carries them from MakeUpgrade to Build.
struct UpgradeCard {
  ui::ButtonParts button;
  eng::ui::Text* level = nullptr;
  eng::ui::Text* price = nullptr;
  eng::ui::Image* video = nullptr;
  eng::GameObject* fx = nullptr;
  eng::GameObject* row = nullptr;
};

UpgradeCard MakeUpgrade(eng::ui::RectTransform* parent, const char* name, const char* title, const char* icon,
                        float x) {
  using namespace game::ui;
  UpgradeCard c;
  c.button = MakeButton(name, parent, "upgrade_off", {0.5f, 0.f}, {x, 165}, {400, 330});
  Label("Title", c.button.rt, title, 58, palette::kWhite, {0.5f, 1.f}, {0, -58}, {360, 70});
  ImageNode("Icon", c.button.rt, icon, {0.5f, 0.5f}, {-92, 6}, {120, 100});
  c.level = Label("Level", c.button.rt, "Lv. 0", 56, palette::kGold, {0.5f, 0.5f}, {58, 6}, {200, 70});
  eng::ui::RectTransform* priceRow = Node("Price", c.button.rt, {0.5f, 0.f}, {0, 78}, {330, 86});
  AddImage(priceRow, "pill_dark");
  ImageNode("Coin", priceRow, "icon_coin", {0.f, 0.5f}, {40, 0}, {76, 76});
  c.price = Label("TxtCoin", priceRow, "50", 56, palette::kWhite, {0.5f, 0.5f}, {30, 0}, {240, 80});
  // Sits at nearly the same spot as the price row, which works because DrawUpgrade shows one and
  // hides the other. It starts hidden to match the visible price.
  c.video = ImageNode("Video", c.button.rt, "icon_video", {0.5f, 0.f}, {0, 80}, {120, 90});
  c.video->gameObject()->SetActive(false);
  c.row = priceRow->gameObject();
  eng::ui::RectTransform* fx = Node("UpgradeFx", c.button.rt, {0.5f, 0.5f}, {0, 0}, {420, 420});
  AddImage(fx, "glow");
  // Stays inactive until PlayFx turns it on.
  fx->gameObject()->SetActive(false);
  c.fx = fx->gameObject();
  return c;
}

}  // namespace

UiMainLobby* UiMainLobby::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("UiMainLobby", parent);

  eng::ui::Text* level =
      Label("TxtCurentLevel", root, "LEVEL 1", 120, palette::kWhite, {0.5f, 1.f}, {0, -300}, {900, 150});
  level->outlineDistance = 8;
  eng::ui::RectTransform* keys = Node("Keys", root, {0.5f, 1.f}, {0, -430}, {420, 130});
  AddImage(keys, "pill_dark");
  std::vector<eng::Ref<eng::ui::Image>> keyImgs;
  // The slots stand at x -124, 0 and 124. Their order in the list is the left-to-right order in
  // which SetLayoutKey fills them.
  for (int i = 0; i < 3; ++i)
    keyImgs.push_back(ImageNode("Key", keys, "icon_key_empty", {0.5f, 0.5f}, {-124.f + i * 124.f, 0}, {112, 112}));

  // Online reward, left edge.
  ButtonParts online = MakeButton("BtnOnlineReward", root, "btn_round_orange", {0.f, 0.5f}, {120, 180}, {170, 170});
  ImageNode("Coin", online.rt, "icon_coin", {0.5f, 0.5f}, {0, 14}, {100, 100});
  eng::ui::Text* onlineCoin =
      Label("TxtOnlineCoin", online.rt, "0", 44, palette::kWhite, {0.5f, 0.f}, {0, 10}, {170, 56});

  // Shop, right edge.
  ButtonParts shop = MakeButton("BtnSkin", root, "btn_round_purple", {0.f, 0.5f}, {120, -20}, {170, 170});
  ImageNode("Icon", shop.rt, "icon_weapon_gold", {0.5f, 0.5f}, {0, 14}, {140, 84});
  Label("Caption", shop.rt, "SKINS", 38, palette::kWhite, {0.5f, 0.f}, {0, 16}, {170, 50});

  // Upgrades above the play button.
  eng::ui::RectTransform* upgrades = Node("Upgrades", root, {0.5f, 0.f}, {0, 470}, {880, 330}, {0.5f, 0.f});
  // Each card is 400 wide and centred 220 from the middle, so they cover -420 to -20 and 20 to
  // 420. That leaves a gap of 40 and fits the 880 wide parent.
  UpgradeCard damage = MakeUpgrade(upgrades, "BtnDamageUp", "DAMAGE", "icon_gun_bazooka", -220);
  UpgradeCard profit = MakeUpgrade(upgrades, "BtnProfitUp", "PROFIT", "icon_coin", 220);
  eng::ui::RectTransform* hint = Node("AnimationDown", upgrades, {0.5f, 1.f}, {0, 40}, {120, 120});
  AddImage(hint, "icon_hand");
  hint->transform()->SetLocalEulerAngles({0, 0, 180});  // pointing down at the upgrades
  auto* bob = hint->gameObject()->AddComponent<eng::ui::TweenAnimation>();
  bob->property = eng::ui::TweenProperty::Position;
  bob->from = glm::vec3(0, 60, 0);
  bob->to = glm::vec3(0, 20, 0);
  hint->gameObject()->SetActive(false);

  // Tutorial pointer at the upgrades, over a dim overlay.
  eng::ui::RectTransform* overlay = Fill("OverlayImg", root);
  auto* dim = overlay->gameObject()->AddComponent<eng::ui::Image>();
  dim->color = eng::gfx::Color(0, 0, 0, 0.55f);
  // The overlay only dims: taps pass through it to the buttons below.
  dim->raycastTarget = false;
  overlay->gameObject()->SetActive(false);
  eng::ui::RectTransform* pointer = Node("TutIcon", root, {0.5f, 0.f}, {-150, 690}, {180, 225});
  AddImage(pointer, "icon_hand");
  pointer->transform()->SetLocalEulerAngles({0, 0, 200});
  auto* tap = pointer->gameObject()->AddComponent<eng::ui::TweenAnimation>();
  tap->from = glm::vec3(1.f);
  tap->to = glm::vec3(0.85f);
  pointer->gameObject()->SetActive(false);
  // The upgrades stay above the overlay so the pointer shows them lit.
  upgrades->transform()->SetAsLastSibling();
  // Moved after the upgrades so that it ends up above them; in the opposite order the cards would
  // cover the hand.
  pointer->transform()->SetAsLastSibling();

  // The coins owned, over the upgrades they pay for.
  eng::ui::RectTransform* gold = Node("Gold", root, {0.5f, 0.f}, {-220, 860}, {300, 96});
  AddImage(gold, "pill_dark");
  ImageNode("Coin", gold, "icon_coin", {0.f, 0.5f}, {46, 0}, {80, 80});
  eng::ui::Text* txtGold = Label("TxtGold", gold, "0", 56, palette::kGold, {0.5f, 0.5f}, {34, 0}, {200, 80});

  ButtonParts play = MakeButton("BtnPlay", root, "btn_green", {0.5f, 0.f}, {0, 330}, {640, 210}, "PLAY", 110);
  play.caption->outlineDistance = 7;

  auto* lobby = root->gameObject()->AddComponent<UiMainLobby>();
  lobby->btnHide = play.button;
  lobby->btnSkin = shop.button;
  lobby->btnDamageUp = damage.button.button;
  lobby->btnProfitUp = profit.button.button;
  lobby->btnOnlineReward = online.button;
  lobby->AnimationDown = hint->gameObject();
  lobby->TutIcon = pointer->gameObject();
  lobby->OverlayImg = overlay->gameObject();
  lobby->listImgKeys = keyImgs;
  lobby->txtCurentLevel = level;
  lobby->txtCoinDamageUp = damage.price;
  lobby->txtCoinProfitUp = profit.price;
  lobby->txtLevelDamageUp = damage.level;
  lobby->txtLevelProfitUp = profit.level;
  lobby->txtOnlineCoin = onlineCoin;
  lobby->txtGold = txtGold;
  lobby->damageVideoImg = damage.video;
  lobby->profitVideoImg = profit.video;
  lobby->damagePriceRow = damage.row;
  lobby->profitPriceRow = profit.row;
  lobby->damageUpgradeFx = damage.fx;
  lobby->profitUpgradeFx = profit.fx;
  // Must come after the assignments above: waking the component runs Awake, which skips any button
  // or label that is still null.
  FinishScreen(root, false);
  return lobby;
}

}  // namespace game
