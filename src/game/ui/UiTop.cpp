/*
 * Shows the player's coins, keys, level counters, new-monster warning and special weapons, and
 * keeps the coin and key displays in step with the player data. A change in that data arrives
 * through the actionUITop event and goes to UpdateUIHaveAnim, which moves the display from the
 * number on screen, tmpCoin, to the stored one. UpdateUiGold is the direct path without animation,
 * used at start-up and to settle a finished count. The in-level part is driven from outside by
 * calls that tolerate missing widgets. Build creates the whole tree under an inactive root, wires
 * the fields and activates it last.
 */
#include "game/ui/UiTop.h"

#include "engine/core/Log.h"
#include "game/core/PlayState.h"
#include "game/data/DataTexture.h"
#include "game/data/DataTypeEnemyIcon.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/ui/CoinFly.h"
#include "game/ui/DestroyGunButton.h"
#include "game/ui/ReplayButton.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiSprites.h"

namespace game {

// Visits the wired references. Runtime state such as tmpCoin, the stored texts and the event
// subscription is left out.
void UiTop::Fields(eng::FieldVisitor& v) {
  v("txtGold", txtGold);
  v("transCoin", transCoin);
  v("coinFly", coinFly);
  v("listImgKeys", listImgKeys);
  v("objKey", objKey);
  v("infoUI", infoUI);
  v("timeUI", timeUI);
  v("tutUI", tutUI);
  v("destroyButtons", destroyButtons);
  v("DestroyGunButtonList", DestroyGunButtonList);
  v("InfoUITexts", InfoUITexts);
  v("btnSetting", btnSetting);
  v("ReplayBtn", ReplayBtn);
  v("WarningPopup", WarningPopup);
  v("coinPanel", coinPanel);
  v("playerData", playerData);
}

// A wired playerData wins over the game controller's. The result is null while neither exists, so
// callers have to check it.
PlayerDataManager* UiTop::Data() const {
  if (playerData) return playerData.get();
  PlayState* gm = PlayState::Instance();
  return gm ? gm->GetPlayerDataManager() : nullptr;
}

// Called from both Awake and Start. Once a call has found the data, the guard makes later ones do
// nothing, so one change is not handled twice.
void UiTop::Subscribe() {
  if (subscribed_) return;
  if (PlayerDataManager* d = Data()) {
    // Remembers the very object that was subscribed to, because Data() may give a different one by
    // the time OnDestroy removes the listener.
    subscribed_ = d;
    listener_ = d->actionUITop.Add([this](TypeItem t) { UpdateUIHaveAnim(t); });
  }
}

// The first values are written without animation: the coin text is set at once and the key panel
// stays parked.
void UiTop::Awake() {
  Subscribe();
  UpdateUiGold(TypeItem::Coin);
  UpdateLayoutKey(false);
}

// A top bar made before the game controller finds the player data here.
void UiTop::Start() { Subscribe(); }

// The listener captures a raw this, so it has to be gone before the component is. If no data was
// ever found, there is nothing to remove.
void UiTop::OnDestroy() {
  if (subscribed_) subscribed_->actionUITop.Remove(listener_);
  subscribed_.reset();
  // The tween is created with SetAutoKill(false), so finishing does not end it and it must be
  // killed here.
  tweenCoin.Kill();
}

// ---------------------------------------------------------------- coins and keys

void UiTop::UpdateUiGold(TypeItem _type) {
  // Other item types are ignored. Besides Awake, the end of the count-up tween calls this, so the
  // text settles on the stored gold whatever the tween rounded to.
  if (_type != TypeItem::Coin) return;
  tmpCoin = PlayerDataManager::GetGold();
  if (txtGold) txtGold->SetText(std::to_string(tmpCoin));
}

// Handler of the player data event, called after a change. It reads the new total itself; the
// event carries just the item type.
void UiTop::UpdateUIHaveAnim(TypeItem _type) {
  if (_type == TypeItem::Key) {
    UpdateLayoutKey(true);
  } else if (_type == TypeItem::Coin) {
    // Gain or loss is judged against the number on screen, not an earlier balance: with 100 shown
    // and 150 stored, 50 coins are still to be displayed.
    const int gold = PlayerDataManager::GetGold();
    CoinFly* fly = coinFly.get();
    if (fly && gold > tmpCoin && fly->gameObject()->activeInHierarchy()) {
      // A gain flies in from the middle of the screen; the number rises a
      // share with each coin that lands.
      tweenCoin.Kill();
      // Copied before the flight starts, since tmpCoin changes with each landing and the shares
      // must be worked out from a fixed start.
      const int from = tmpCoin;
      // Landings are reported later, when the bar may already be gone, so the callback holds a Ref
      // and tests it.
      eng::Ref<UiTop> self = this;
      const glm::vec2 middle = fly->GetComponent<eng::ui::RectTransform>()->ScreenBounds().center();
      fly->Fly(middle, [self, from, gold](int n, int of) {
        if (!self) return;
        // n of `of` coins have landed. From 100 to 150 with 10 coins, the third gives 100 + 50 * 3
        // / 10 = 115, and the last gives exactly 150, because the division then has no remainder.
        // The product is taken in long long so that a large gain times n does not overflow int.
        self->tmpCoin = from + static_cast<int>(static_cast<long long>(gold - from) * n / of);
        if (self->txtGold) self->txtGold->SetText(std::to_string(self->tmpCoin));
        self->PlayAnimationScale(self->transCoin.get());
      });
      return;
    }
    // Spending, an unchanged total, and a missing or inactive coinFly all end here: the number
    // counts to the new total without flying coins.
    SetTextCoin(gold);
    PlayAnimationScale(transCoin.get());
  }
}

// Counts the text from tmpCoin to _coin in 0.3 seconds. The first call builds the tween and keeps
// it; later calls give the same tween new end values and restart it.
void UiTop::SetTextCoin(int _coin) {
  if (!tweenCoin) {
    eng::Ref<UiTop> self = this;
    tweenCoin = eng::Tween::Int(tmpCoin, _coin, 0.3f,
                                [self](int v) {
                                  if (!self) return;
                                  // Keeping tmpCoin equal to the shown number at each step lets a
                                  // change that comes in mid-count go on from there instead of
                                  // jumping.
                                  self->tmpCoin = v;
                                  if (self->txtGold) self->txtGold->SetText(std::to_string(v));
                                })
                    .SetAutoKill(false)
                    .SetTarget(this)
                    .OnComplete([self] {
                      if (self) self->UpdateUiGold(TypeItem::Coin);
                    });
    return;
  }
  // The end values pass through float, which holds whole numbers exactly only up to 16,777,216.
  // The completion handler therefore reads the stored integer again instead of trusting the last
  // step.
  tweenCoin.ChangeValues(static_cast<float>(tmpCoin), static_cast<float>(_coin));
  tweenCoin.Restart();
}

// Pulses to 1.4 in 0.1 seconds, then back to a scale of 1, not to the scale it had before. Use it
// on transforms that rest at 1.
void UiTop::PlayAnimationScale(eng::Transform* t) {
  if (!t) return;
  eng::Ref<eng::Transform> ref = t;
  eng::Tween::Scale(t, 1.4f, 0.1f).OnComplete([ref] {
    if (ref) eng::Tween::Scale(ref.get(), 1.f, 0.05f);
  });
}

// Redraws the key icons from the stored count and, with isAni, also slides the panel into view and
// back.
void UiTop::UpdateLayoutKey(bool isAni) {
  PlayerDataManager* d = Data();
  const DataTexture* tex = d ? d->DataTexture : nullptr;
  auto icon = [&](bool on) {
    // The texture table chooses the icon names; the fixed names serve while there is no player
    // data or no table.
    return ui::UiSprites::Get(tex ? tex->GetIconKey(on) : (on ? "icon_key_collected" : "icon_key_empty"));
  };
  // Emptying all the icons first makes a falling count show correctly: going from 3 keys to 1 has
  // to clear two of them.
  for (auto& img : listImgKeys)
    if (img) img->sprite = icon(false);
  // Keys beyond the third are not drawn, so a count of 5 gives n = 3. The loop is also bounded by
  // the list, which may hold fewer images.
  int n = std::min(PlayerDataManager::GetKey(), 3);
  for (int i = 0; i < n && i < static_cast<int>(listImgKeys.size()); ++i)
    if (listImgKeys[static_cast<size_t>(i)]) listImgKeys[static_cast<size_t>(i)]->sprite = icon(true);
  if (!isAni || !objKey) return;
  eng::ui::RectTransform* rt = objKey.get();
  eng::Ref<eng::ui::RectTransform> ref = rt;
  // The accessors check the reference because the tweens run on over several seconds, during which
  // the panel may be destroyed.
  auto get = [ref] { return ref ? ref->anchoredPosition.y : 0.f; };
  auto set = [ref](float y) {
    if (ref) ref->anchoredPosition.y = y;
  };
  // Stops a slide still running from an earlier key, so two tweens do not write the same y.
  eng::Tween::Kill(rt);
  // Moves down to -50 in one second, rests for one second, then returns to 135, the parked height
  // set in Build. Change the two 135s together.
  eng::Tween::To(rt, get, set, -50.f, 1.f).OnComplete([rt, ref, get, set] {
    if (ref) eng::Tween::To(rt, get, set, 135.f, 1.f).SetDelay(1.f);
  });
}

// ---------------------------------------------------------------- in-level display

void UiTop::SetInfoText(int index, const std::string& text) {
  // Indexes outside 0 to 2 are ignored. The text is stored before the widget is looked up, so
  // InfoText answers even when no label is wired.
  if (index < 0 || index >= static_cast<int>(infoTexts_.size())) return;
  infoTexts_[static_cast<size_t>(index)] = text;
  if (index < static_cast<int>(InfoUITexts.size()) && InfoUITexts[static_cast<size_t>(index)])
    InfoUITexts[static_cast<size_t>(index)]->SetText(text);
}

const std::string& UiTop::InfoText(int index) const {
  // The function returns a reference, so the answer for a bad index needs a string that outlives
  // the call.
  static const std::string empty;
  return index >= 0 && index < static_cast<int>(infoTexts_.size()) ? infoTexts_[static_cast<size_t>(index)] : empty;
}

// Turns the countdown, InfoUITexts[0], red or back to white. The change is a plain colour switch;
// the flag is kept for flicking().
void UiTop::Flicking(bool isActive) {
  flicking_ = isActive;
  if (!InfoUITexts.empty() && InfoUITexts[0])
    InfoUITexts[0]->color = isActive ? eng::gfx::Color(1, 0, 0, 1) : eng::gfx::Color(1, 1, 1, 1);
}

// Despite the name, true shows and false hides. It covers the coin panel, or the parent of txtGold
// when no panel is wired, and the replay button.
void UiTop::HideUI(bool isShow) {
  if (coinPanel)
    coinPanel->SetActive(isShow);
  else if (txtGold && txtGold->transform()->parent())
    txtGold->transform()->parent()->gameObject()->SetActive(isShow);
  SetShown(ReplayBtn, isShow);
}

// ---------------------------------------------------------------- warning

void UiTop::SetWarningIcon(int iconType) {
  // Recorded before the early returns, so warningIcon() reports the requested kind even without a
  // popup.
  warningIcon_ = iconType;
  if (!WarningPopup || WarningPopup->transform().childCount() == 0) return;
  auto* icon = WarningPopup->transform().GetChild(0)->gameObject()->GetComponent<eng::ui::Image>();
  if (!icon) return;
  PlayerDataManager* d = Data();
  const DataTypeEnemyIcon* table = d ? d->DataTypeEnemyIcon : nullptr;
  std::string name;
  // The designer table comes first. A kind beyond its end falls back to a name made from the enum,
  // and one outside both ranges leaves the name empty.
  if (table && iconType >= 0 && iconType < static_cast<int>(table->DataEnemyIconList.size()))
    name = table->DataEnemyIconList[static_cast<size_t>(iconType)];
  else if (iconType >= 0 && iconType < kTypeEnemyIconCount)
    name = "icon_enemy_" + std::string(ToString(static_cast<TypeEnemyIcon>(iconType)));
  // The previous picture stays in place when no name is found.
  if (name.empty()) {
    eng::Log::Warning(eng::Str("No warning icon for monster kind ", iconType));
    return;
  }
  // The sprite must be set before SetNativeSize, which takes the size from it.
  icon->sprite = ui::UiSprites::Get(name);
  icon->SetNativeSize();
}

void UiTop::SetWarningAlpha(float a) {
  warningAlpha_ = a;
  if (!WarningPopup) return;
  if (auto* img = WarningPopup->GetComponent<eng::ui::Image>()) img->SetAlpha(a);
  // Only the background and the first child fade. Other children, such as the caption made in
  // Build, keep their own alpha.
  if (WarningPopup->transform().childCount() > 0)
    if (auto* icon = WarningPopup->transform().GetChild(0)->gameObject()->GetComponent<eng::ui::Image>())
      icon->SetAlpha(a);
}

// Playing starts the pulse from its beginning. Build turns autoPlay off, so the popup waits for
// this call.
void UiTop::PlayWarningAnimation(bool play) {
  if (!WarningPopup) return;
  if (auto* anim = WarningPopup->GetComponent<eng::ui::TweenAnimation>()) {
    if (play)
      anim->Restart();
    else
      anim->Pause();
  }
}

// ---------------------------------------------------------------- special weapons

void UiTop::ResetAllDestroyButton() {
  for (auto& b : DestroyGunButtonList)
    if (b) b->ResetButton();
}
void UiTop::PlayAnimAllDestroyButton() {
  for (auto& b : DestroyGunButtonList)
    if (b) b->SetUpAnimation(true);
}
void UiTop::PauseAnimAllDestroyButton() {
  for (auto& b : DestroyGunButtonList)
    if (b) b->SetUpAnimation(false);
}

void UiTop::ShowSelectedCartridge(GunTypeName gun) {
  // Exactly the buttons whose gun matches stay active; a gun without a button hides them all.
  for (auto& b : DestroyGunButtonList)
    if (b) b->gameObject()->SetActive(b->GunTypeName == gun);
}

// Shows the row to suit the current gun: Normal offers all three weapons, pulsing, while a special
// gun leaves its own button with the cartridge display.
void UiTop::ShowDestroyButton(bool isShow) {
  SetShown(destroyButtons, isShow);
  if (!isShow || !destroyButtons) return;
  // Buttons go back to their base state before the switch, so nothing from the last use remains
  // when another gun is current.
  ResetAllDestroyButton();
  eng::Transform& row = destroyButtons->transform();
  auto child = [&](int i) -> eng::GameObject* {
    // A row with fewer than three children gives null here, and the callers skip it.
    return i < row.childCount() ? row.GetChild(i)->gameObject() : nullptr;
  };
  auto set = [&](bool a, bool b, bool c) {
    const bool on[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
      if (eng::GameObject* g = child(i)) g->SetActive(on[i]);
  };
  // A child index, not a GunTypeName value. It follows the order cannon, plasma, bazooka, so
  // Bazooka gives 2 and set(false, false, true).
  int selected = -1;
  switch (PlayerDataManager::GetCurrentGun()) {
    case GunTypeName::Normal:
      set(true, true, true);
      PlayAnimAllDestroyButton();
      return;
    case GunTypeName::Cannon: selected = 0; break;
    case GunTypeName::Bazooka: selected = 2; break;
    case GunTypeName::Plasma: selected = 1; break;
    // For other guns the row is shown and the buttons are reset, but which of them are active does
    // not change.
    default: return;
  }
  // The pulse is an invitation to pick a weapon, so it stops once one is in use.
  PauseAnimAllDestroyButton();
  set(selected == 0, selected == 1, selected == 2);
  if (eng::GameObject* g = child(selected))
    if (auto* b = g->GetComponent<DestroyGunButton>()) b->ShowCartridge();
}

// ---------------------------------------------------------------- building

namespace {

// Returns just the text, the part that changes later; the pill and icon live on in the tree.
eng::ui::Text* InfoPill(eng::ui::RectTransform* parent, const char* name, const char* icon, glm::vec2 pos) {
  using namespace game::ui;
  eng::ui::RectTransform* pill = Node(name, parent, {0.5f, 1.f}, pos, {300, 104});
  AddImage(pill, "pill_dark");
  ImageNode("Icon", pill, icon, {0.f, 0.5f}, {52, 0}, {96, 96});
  return Label("Text", pill, "0/0", 60, palette::kWhite, {0.f, 0.5f}, {178, 0}, {170, 90});
}

DestroyGunButton* WeaponButton(eng::ui::RectTransform* row, const char* name, const char* icon, GunTypeName gun,
                               float y) {
  using namespace game::ui;
  eng::ui::RectTransform* rt = Node(name, row, {0.5f, 0.5f}, {0, y}, {176, 176});
  // Stays inactive after building. ShowDestroyButton or ShowSelectedCartridge turns it on.
  rt->gameObject()->SetActive(false);
  auto* face = AddImage(rt, "btn_round_orange", palette::kWhite, true);
  face->preserveAspect = false;
  auto* anim = rt->gameObject()->AddComponent<eng::ui::TweenAnimation>();
  anim->property = eng::ui::TweenProperty::Scale;
  anim->from = glm::vec3(0.92f);
  anim->to = glm::vec3(1.06f);
  anim->duration = 0.55f;
  eng::ui::Image* pic = ImageNode("Picture", rt, icon, {0.5f, 0.5f}, {0, 8}, {140, 112});
  // A child of the picture, so hiding the picture hides the video badge as well.
  AddImage(Node("Video", pic->rectTransform(), {1.f, 0.f}, {-4, 6}, {74, 56}), "icon_video");
  eng::ui::RectTransform* cart = Node("Cartridge", rt, {0.5f, 0.5f}, {0, 0}, {150, 110});
  std::vector<eng::Ref<eng::GameObject>> slots;
  for (int i = 0; i < 3; ++i) {
    // The three slots sit at x = -44, 0 and 44. Each holds a full and an empty picture in the same
    // place, with the full one visible at first.
    eng::ui::RectTransform* slot = Node("Slot", cart, {0.5f, 0.5f}, {-44.f + i * 44.f, 0}, {40, 88});
    ImageNode("Full", slot, "cartridge_full", {0.5f, 0.5f}, {0, 0}, {40, 88});
    ImageNode("Empty", slot, "cartridge_empty", {0.5f, 0.5f}, {0, 0}, {40, 88})->gameObject()->SetActive(false);
    slots.push_back(slot->gameObject());
  }
  cart->gameObject()->SetActive(false);
  auto* b = rt->gameObject()->AddComponent<DestroyGunButton>();
  b->destroyGunButtonImg = pic;
  b->destroyCartridgeUI = cart->gameObject();
  b->destroyCartridgeItemsUI = slots;
  b->tweenAnimations = {anim};
  b->GunTypeName = gun;
  return b;
}

}  // namespace

UiTop* UiTop::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = Fill("UiTop", parent);
  // Inactive until the last step, so the bar does not come to life half wired: Awake already
  // writes to txtGold and listImgKeys.
  root->gameObject()->SetActive(false);

  // Coins, top left.
  eng::ui::RectTransform* coins = Node("CoinPanel", root, {0.f, 1.f}, {205, -100}, {320, 104});
  AddImage(coins, "pill_dark");
  eng::ui::Image* coinIcon = ImageNode("Coin", coins, "icon_coin", {0.f, 0.5f}, {40, 0}, {116, 116});
  eng::ui::Text* gold = Label("TxtGold", coins, "0", 62, palette::kGold, {0.f, 0.5f}, {196, 0}, {210, 90});
  gold->alignment = eng::ui::TextAnchor::MiddleCenter;

  // Keys: parked above the top edge, slid down on a key gain.
  eng::ui::RectTransform* keys = Node("ObjKey", root, {0.5f, 1.f}, {0, 135}, {400, 130});
  AddImage(keys, "pill_dark");
  std::vector<eng::Ref<eng::ui::Image>> keyImgs;
  for (int i = 0; i < 3; ++i)
    keyImgs.push_back(ImageNode("Key", keys, "icon_key_empty", {0.5f, 0.5f}, {-120.f + i * 120.f, 0}, {110, 110}));

  // Settings and replay, top right.
  ButtonParts setting = MakeButton("BtnSetting", root, "btn_round_blue", {1.f, 1.f}, {-100, -100}, {150, 150});
  ImageNode("Icon", setting.rt, "icon_gear", {0.5f, 0.5f}, {0, 6}, {96, 96});
  // The replay button reacts on press (ReplayButton), so it carries no Button.
  eng::ui::RectTransform* replay = Node("ReplayBtn", root, {1.f, 1.f}, {-100, -100}, {150, 150});
  AddImage(replay, "btn_round_purple", palette::kWhite, true);
  ImageNode("Icon", replay, "icon_replay", {0.5f, 0.5f}, {0, 6}, {96, 96});
  replay->gameObject()->AddComponent<ReplayButton>();
  replay->gameObject()->SetActive(false);

  // Countdown and counters, top centre.
  eng::ui::RectTransform* time = Node("TimeUI", root, {0.5f, 1.f}, {20, -100}, {250, 110});
  AddImage(time, "pill_dark");
  eng::ui::Text* clock = Label("Text", time, "00:00", 66);
  time->gameObject()->SetActive(false);
  eng::ui::RectTransform* info = Node("InfoUI", root, {0.5f, 1.f}, {0, -230}, {700, 110});
  eng::ui::Text* monsters = InfoPill(info, "Monsters", "icon_enemy_vezor", {-170, -55});
  eng::ui::Text* hostages = InfoPill(info, "Hostages", "icon_hostage", {170, -55});
  info->gameObject()->SetActive(false);

  // First-level hint.
  eng::ui::RectTransform* tut = Node("TutUI", root, {0.5f, 0.5f}, {0, 360}, {740, 190});
  AddImage(tut, "pill_dark");
  Label("Text", tut, "HOLD TO AIM", 62, palette::kWhite, {0.5f, 0.5f}, {0, 40}, {700, 80});
  Label("Text2", tut, "RELEASE TO SHOOT", 62, palette::kGold, {0.5f, 0.5f}, {0, -42}, {700, 80});
  tut->gameObject()->SetActive(false);

  // Special weapons, right edge: cannon, plasma, bazooka.
  eng::ui::RectTransform* row = Node("DestroyButtons", root, {1.f, 0.5f}, {-110, 80}, {200, 640});
  // ShowDestroyButton picks children by number, so the creation order matters. A braced list is
  // evaluated left to right, which makes cannon child 0, plasma 1 and bazooka 2.
  std::vector<eng::Ref<DestroyGunButton>> weapons = {
      WeaponButton(row, "Cannon", "icon_gun_cannon", GunTypeName::Cannon, 210),
      WeaponButton(row, "Plasma", "icon_gun_plasma", GunTypeName::Plasma, 0),
      WeaponButton(row, "Bazooka", "icon_gun_bazooka", GunTypeName::Bazooka, -210),
  };
  row->gameObject()->SetActive(false);

  // New-monster warning: first child the icon.
  eng::ui::RectTransform* warn = Node("WarningPopup", root, {0.5f, 0.5f}, {0, 260}, {520, 560});
  auto* warnImg = AddImage(warn, "panel");
  // The same 0.7 that warningAlpha_ starts with, so warningAlpha() is right before the first
  // SetWarningAlpha.
  warnImg->color = eng::gfx::Color(1, 1, 1, 0.7f);
  // Must be created before the caption: the warning methods take child 0 as the icon.
  eng::ui::Image* warnIcon = ImageNode("Icon", warn, "icon_enemy_vezor", {0.5f, 0.5f}, {0, 40}, {160, 160});
  warnIcon->color = eng::gfx::Color(1, 1, 1, 0.7f);
  // Enlarged by scale rather than size, because SetWarningIcon resets the size to that of the new
  // sprite.
  warnIcon->rectTransform()->transform()->SetLocalScale(glm::vec3(2.2f));
  Label("Text", warn, "NEW MONSTER!", 64, palette::kGold, {0.5f, 0.f}, {0, 80}, {480, 90});
  auto* warnAnim = warn->gameObject()->AddComponent<eng::ui::TweenAnimation>();
  warnAnim->from = glm::vec3(0.9f);
  warnAnim->to = glm::vec3(1.05f);
  warnAnim->duration = 0.3f;
  warnAnim->autoPlay = false;
  warn->gameObject()->SetActive(false);

  // Last child: the flying coins pass over everything on the bar.
  CoinFly* fly = CoinFly::Build(root, coinIcon->rectTransform(), coinIcon->sprite, 10, {92.f, 92.f});

  auto* top = root->gameObject()->AddComponent<UiTop>();
  top->coinFly = fly;
  top->txtGold = gold;
  top->transCoin = coinIcon->transform();
  top->coinPanel = coins->gameObject();
  top->listImgKeys = keyImgs;
  top->objKey = keys;
  top->infoUI = info->gameObject();
  top->timeUI = time->gameObject();
  top->tutUI = tut->gameObject();
  top->destroyButtons = row->gameObject();
  top->DestroyGunButtonList = weapons;
  // The order is the index contract of SetInfoText, and Flicking colours entry 0, the countdown.
  top->InfoUITexts = {clock, monsters, hostages};
  top->btnSetting = setting.rt->gameObject();
  top->ReplayBtn = replay->gameObject();
  top->WarningPopup = warn->gameObject();
  root->gameObject()->SetActive(true);
  return top;
}

}  // namespace game
