/*
 * Runs the screen after a won level: it offers the coins earned, plain or multiplied for a watched
 * video, and advances the progress towards the next reward. Init starts a win and must be called
 * once for it, since it also counts the win. Update then follows the multiplier bar until one of
 * the two buttons pays. Both paths share collected_, which lets a win pay once, and both end in
 * IEGoLobby, which closes the screen and loads the level.
 */
#include "game/ui/UiWin.h"

#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"
#include "game/combat/CameraController.h"
#include "game/core/DebugCustom.h"
#include "game/core/PlayState.h"
#include "game/data/DataTexture.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/ui/MoreGamePanel.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiController.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiSprites.h"

namespace game {

void UiWin::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("btnCollectGold", btnCollectGold);
  v("btnX3Coin", btnX3Coin);
  v("iconRewardBg", iconRewardBg);
  v("iconReward", iconReward);
  v("imgProcessReward", imgProcessReward);
  v("txtProcessReward", txtProcessReward);
  v("txtCoin", txtCoin);
  v("txtCoinBonus", txtCoinBonus);
  v("txtCoinReward", txtCoinReward);
  v("forceBar", forceBar);
  v("percentReward", percentReward);
}

// Listeners are added here and not in Init, which runs for each win and would stack up handlers,
// so that one tap would call them several times.
void UiWin::Awake() {
  if (btnCollectGold) btnCollectGold->onClick.AddListener([this] { OnClickBtnNoThank(); });
  if (btnX3Coin) btnX3Coin->onClick.AddListener([this] { OnClickBtnX3Coin(); });
}

// The percent tween is kept alive after it finishes, so it has to be killed by hand.
void UiWin::OnDestroy() { tweenCoin.Kill(); }

// A table set on the screen wins over the one in the player data. Null when neither is there.
const DataRewardEndGame* UiWin::Rewards() const {
  if (dataRewards) return dataRewards;
  PlayerDataManager* data = screens::Data();
  return data ? data->DataRewardEndGame : nullptr;
}

// Undoes what the last win left behind: the paid flag, the hidden video button and the disabled
// collect button.
void UiWin::Init(int amount) {
  _gold = amount;
  gold = amount;
  collected_ = false;
  videoTap_.Reset();
  if (forceBar) forceBar->StartRunning();
  // The bar is started first, then read. Without a bar the earlier ratio stays in use.
  ratioBonus = forceBar ? forceBar->GetValue() : ratioBonus;
  if (txtCoin) txtCoin->SetText(eng::Format("COLLECT {0}", amount));
  // With 50 coins and a ratio of 3 the button reads "+150"; Update rewrites it as the ratio
  // changes.
  if (txtCoinBonus) txtCoinBonus->SetText(eng::Format("+{0}", amount * ratioBonus));
  if (btnX3Coin) btnX3Coin->gameObject()->SetActive(true);
  if (btnCollectGold) btnCollectGold->interactable = true;
  SetupRewardEndGame();
}

void UiWin::Update() {
  if (!forceBar) return;
  // OnRewardVideo pays with this stored ratio, so the sum paid matches the text written here last.
  ratioBonus = forceBar->GetValue();
  if (txtCoinBonus) txtCoinBonus->SetText(eng::Format("+{0}", ratioBonus * _gold));
}

// Each call past the table check adds one win to the saved progress, so calling it again just to
// refresh the display would count a win too many.
void UiWin::SetupRewardEndGame() {
  if (txtCoinReward) txtCoinReward->gameObject()->SetActive(false);
  const DataRewardEndGame* table = Rewards();
  if (!table || table->Datas.empty()) {
    eng::Log::Warning("The end-game reward table is empty; no reward progress this win");
    return;
  }
  int index = PlayerDataManager::GetCurrentIndexRewardEndGame();
  // A saved index can lie outside the table, for instance after the table got shorter. It starts
  // over at 0, and the correction is saved.
  if (index < 0 || index >= static_cast<int>(table->Datas.size())) {
    index = 0;
    PlayerDataManager::SetCurrentIndexRewardEndGame(0);
  }
  const RewardEndGame reward = table->Datas[static_cast<size_t>(index)];
  PlayerDataManager* data = screens::Data();
  // A reward already owned leaves the icon's sprite as it was; the progress below still counts.
  if (PlayerDataManager::GetUnlockItem(reward.Type, reward.Id)) {
    DebugCustom::Log("Unlock roi");
  } else if (iconReward) {
    const DataTexture* tex = data ? data->DataTexture : nullptr;
    std::string name =
        tex ? (reward.Type == TypeEquipment::WEAPON ? tex->GetIconHat(reward.Id) : tex->GetIconSkin(reward.Id))
            : std::string();
    iconReward->sprite = ui::UiSprites::Get(name);
  }
  // The dim background takes the same sprite, so the filling icon covers its own outline exactly.
  if (iconRewardBg && iconReward) iconRewardBg->sprite = iconReward->sprite;
  if (iconReward) iconReward->SetNativeSize();
  if (iconRewardBg) iconRewardBg->SetNativeSize();

  const int progress = PlayerDataManager::GetProcessReceiveRewardEndGame() + 1;
  PlayerDataManager::SetProcessReceiveRewardEndGame(progress);
  if (progress == 6) {
    // The saved count restarts at 0 while the local progress stays 6, so the bar below still shows
    // this win instead of dropping to nothing.
    PlayerDataManager::SetProcessReceiveRewardEndGame(0);
    if (UiController* ui = screens::Ui()) ui->OpenPopupReward(reward, TypeDialogReward::END_GAME);
  } else if (eng::PlayerPrefs::GetInt("showRate", 0) == 0 && data && data->GetDataLevel().displayLevel >= 5) {
    // Reached from displayed level 5 on, when no reward popup opens on this win. The saved flag
    // keeps it from starting a second time.
    StartCoroutine(IEShowRateGame());
    eng::PlayerPrefs::SetInt("showRate", 1);
  }

  // The max guards against dividing by zero. With NumberWin 6 and progress 2, fill is 0.333 and
  // the percent is cut to 33.
  const float fill = static_cast<float>(progress) / static_cast<float>(std::max(reward.NumberWin, 1));
  auto tweenFill = [](eng::ui::Image* img, float to) {
    if (!img) return;
    // Both images grow from empty on each win. An earlier tween on the same image is killed so it
    // cannot write against the new one.
    img->SetFillAmount(0.f);
    eng::Tween::Kill(img);
    eng::Tween::To(
        img, [img] { return img->fillAmount(); }, [img](float f) { img->SetFillAmount(f); }, to, 1.f);
  };
  tweenFill(imgProcessReward.get(), fill);
  // Has to be stored before SetPercentReward, whose completion handler reads the field.
  percentReward = static_cast<int>(fill * 100.f);
  tweenFill(iconReward.get(), fill);
  SetPercentReward(percentReward);
}

// Counts the text from the percent shown last, unlike the images, which start from empty. The
// tween is built on the first call and given new end values afterwards.
void UiWin::SetPercentReward(int percent) {
  if (!tweenCoin) {
    eng::Ref<UiWin> self = this;
    tweenCoin = eng::Tween::Int(tmpPercent, percent, 1.f,
                                [self](int v) {
                                  if (!self) return;
                                  self->tmpPercent = v;
                                  if (self->txtProcessReward) self->txtProcessReward->SetText(eng::Format("{0}%", v));
                                })
                    .SetAutoKill(false)
                    .SetTarget(this)
                    .OnComplete([self] {
                      if (!self) return;
                      // Read from the field, not from the percent argument: this handler is made
                      // on the first call and would otherwise keep that first value for later
                      // wins.
                      self->tmpPercent = self->percentReward;
                      if (self->txtProcessReward)
                        self->txtProcessReward->SetText(eng::Format("{0}%", self->percentReward));
                    });
    return;
  }
  tweenCoin.ChangeValues(static_cast<float>(tmpPercent), static_cast<float>(percent));
  tweenCoin.Restart();
}

// Pays the plain amount without the multiplier. The flag is set first, so a second tap or a late
// video reward finds the win already paid.
void UiWin::OnClickBtnNoThank() {
  if (collected_) return;
  collected_ = true;
  if (Profile* wallet = screens::Wallet()) wallet->AddGold(_gold, "end_game");
  if (btnCollectGold) btnCollectGold->interactable = false;
  screens::RewardSound();
  StartCoroutine(IEGoLobby(true));
}

void UiWin::OnClickBtnX3Coin() {
  // Once the win is paid, the tap limiter is not even asked.
  if (!collected_ && videoTap_.Allow()) {
    // The video can outlast this screen, so the callback checks that the screen still exists.
    eng::Ref<UiWin> self = this;
    screens::ShowRewardVideo("video_x3_gold_end_game", screens::Once([self](int) {
                               if (self) self->OnRewardVideo(1);
                             }));
  }
  // Plays for a refused tap too.
  screens::ButtonSound();
}

// Entered when the reward video reports back. If the player collected the plain coins in the
// meantime, the bar stops but nothing more is paid.
void UiWin::OnRewardVideo(int x) {
  if (forceBar) forceBar->StopRunning();
  if (x <= 0 && !isShow) return;
  if (collected_) return;  // the coins of this win are paid once
  collected_ = true;
  if (btnX3Coin) btnX3Coin->gameObject()->SetActive(false);
  if (btnCollectGold) btnCollectGold->interactable = false;
  // For example, 50 coins at a ratio of 6 add 300 in total, not 300 on top of the plain 50.
  if (Profile* wallet = screens::Wallet()) wallet->AddGold(_gold * ratioBonus, "video_reward_end_game");
  screens::RewardSound();
  StartCoroutine(IEGoLobby(false));
}

// Closes the screen after half a second, then loads the level. The interstitial is requested on
// the plain path only; a player who watched the reward video passes false.
eng::Routine UiWin::IEGoLobby(bool isShowInter) {
  co_await eng::WaitForSeconds(0.5f);
  OnBackPressed();
  if (isShowInter) screens::ShowInterEndGame("end_game_win");
  PlayState* gm = screens::Game();
  // Without a game controller there is no level to load, so the routine ends with the screen
  // already closed.
  if (!gm) co_return;
  if (screens::Time()) screens::Time()->gameObject()->SetActive(false);
  gm->LoadLevel();
}

eng::Routine UiWin::IEShowRateGame() {
  co_await eng::WaitForSeconds(0.5f);
  if (PopupRateGame* rate = PopupRateGame::Instance()) rate->Show();
}

// ---------------------------------------------------------------- building

UiWin* UiWin::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("UiWin", parent);
  Backdrop(root);
  eng::ui::Text* title =
      Label("Title", root, "LEVEL CLEARED!", 110, palette::kGold, {0.5f, 1.f}, {0, -250}, {1000, 150});
  title->outlineDistance = 8;

  // Reward progress: the skin filling up from the bottom over its dim copy.
  eng::ui::RectTransform* card = Node("RewardCard", root, {0.5f, 0.5f}, {0, 250}, {860, 520});
  AddImage(card, "panel");
  Label("Caption", card, "NEW SKIN", 54, palette::kWhite, {0.5f, 1.f}, {0, -66}, {600, 70});
  // The box carries the 1.8 scale for both pictures, so SetNativeSize can change their sizes and
  // they still match.
  eng::ui::RectTransform* iconBox = Node("Icon", card, {0.5f, 0.5f}, {0, 10}, {400, 240});
  eng::ui::Image* bg = ImageNode("IconRewardBg", iconBox, "icon_weapon_desert", {0.5f, 0.5f}, {0, 0}, {200, 120},
                                 eng::gfx::Color(0.1f, 0.12f, 0.25f, 0.7f));
  eng::ui::Image* icon = ImageNode("IconReward", iconBox, "icon_weapon_desert", {0.5f, 0.5f}, {0, 0}, {200, 120});
  // SetupRewardEndGame animates the fill amount, which needs the Filled type here and on the
  // progress bar.
  icon->type = eng::ui::ImageType::Filled;
  icon->fillMethod = eng::ui::FillMethod::Vertical;
  icon->fillOrigin = 0;
  iconBox->transform()->SetLocalScale(glm::vec3(1.8f));
  eng::ui::RectTransform* bar = Node("Progress", card, {0.5f, 0.f}, {0, 90}, {640, 64});
  AddImage(bar, "bar_bg");
  eng::ui::RectTransform* fillRt = Node("Fill", bar, {0.5f, 0.5f}, {0, 0}, {624, 48});
  eng::ui::Image* fill = AddImage(fillRt, "bar_fill_gold");
  fill->type = eng::ui::ImageType::Filled;
  fill->fillMethod = eng::ui::FillMethod::Horizontal;
  fill->preserveAspect = false;
  eng::ui::Text* percent = Label("TxtProcessReward", bar, "0%", 50);

  // Multiplier bar with its sweeping handle.
  eng::ui::RectTransform* barRoot = Node("ForceBar", root, {0.5f, 0.5f}, {0, -80}, {600, 96});
  AddImage(barRoot, "multiplier_bar");
  // Captions only: the ratio paid comes from ForceBar::GetValue, so a change to either has to be
  // matched in the other. They are centred at 60, 180, 300, 420 and 540 on the 600-wide bar.
  const char* marks[5] = {"x2", "x3", "x6", "x3", "x2"};
  for (int i = 0; i < 5; ++i)
    Label("Mark", barRoot, marks[i], 44, palette::kWhite, {0.f, 0.5f}, {60.f + i * 120.f, 0}, {110, 70});
  eng::ui::RectTransform* handle = Node("Handle", barRoot, {0.f, 0.5f}, {0, 34}, {64, 140});
  AddImage(handle, "multiplier_handle");
  auto* sweep = handle->gameObject()->AddComponent<eng::ui::TweenAnimation>();
  sweep->property = eng::ui::TweenProperty::Position;
  // The sweep stays 4 units inside both ends of the 0 to 600 range given to the ForceBar below, at
  // the handle's own height of 34.
  sweep->from = glm::vec3(4, 34, 0);
  sweep->to = glm::vec3(596, 34, 0);
  sweep->duration = 1.1f;
  sweep->ease = eng::ui::TweenEase::Linear;
  auto* force = barRoot->gameObject()->AddComponent<ForceBar>();
  force->handle = handle;
  force->handleAnimation = sweep;
  force->MinPosition = 0.f;
  force->MaxPosition = 600.f;

  ButtonParts x3 = MakeButton("BtnX3Coin", root, "btn_orange", {0.5f, 0.5f}, {0, -330}, {660, 200});
  ImageNode("Video", x3.rt, "icon_video", {0.f, 0.5f}, {100, 8}, {120, 90});
  ImageNode("Coin", x3.rt, "icon_coin", {1.f, 0.5f}, {-90, 8}, {100, 100});
  eng::ui::Text* bonus = Label("TxtCoinBonus", x3.rt, "+0", 84, palette::kWhite, {0.5f, 0.5f}, {0, 8}, {380, 120});
  ButtonParts collect =
      MakeButton("BtnCollectGold", root, "btn_green", {0.5f, 0.5f}, {0, -560}, {560, 160}, "COLLECT 0", 62);
  eng::ui::Text* coinReward = Label("TxtCoinReward", root, "", 50, palette::kWhite, {0.5f, 0.5f}, {0, -700}, {600, 60});
  coinReward->gameObject()->SetActive(false);
  MoreGamePanel::Build(root, {0, 135}, {1000, 230});

  auto* win = root->gameObject()->AddComponent<UiWin>();
  win->btnCollectGold = collect.button;
  win->btnX3Coin = x3.button;
  win->iconRewardBg = bg;
  win->iconReward = icon;
  win->imgProcessReward = fill;
  win->txtProcessReward = percent;
  // The collect button's own caption, which Init rewrites with the amount.
  win->txtCoin = collect.caption;
  win->txtCoinBonus = bonus;
  win->txtCoinReward = coinReward;
  win->forceBar = force;
  FinishScreen(root, false);
  return win;
}

}  // namespace game
