/*
 * Fills a pile of coins in timed steps and shows its progress on the lobby button. StartFillButton
 * reads the stored progress and plans a sequence with one loop per step left; StepDone stores each
 * finished step, and the sequence's end starts the pulse. The lobby's reset event kills the
 * sequence and plans again. The members steps_, pile_ and fill_ mirror the stored values and have
 * to change along with them.
 */
#include "game/ui/rewards/RewardOnlineButton.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/data/PlayerDataManager.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiMainLobby.h"

namespace game {

namespace {
constexpr int kDefaultTarget = 500;
}  // namespace

void RewardOnlineButton::Fields(eng::FieldVisitor& v) {
  v("fillCoin", fillCoin);
  v("fillReward", fillReward);
  v("rewardCoinTxt", rewardCoinTxt);
  v("lobby", lobby);
  v("stepSeconds", stepSeconds);
  v("stepCoins", stepCoins);
  v("pulseScale", pulseScale);
  v("pulseSeconds", pulseSeconds);
}

// The lobby is remembered in resetSource_, so that OnDestroy removes the listener from the same
// object even if the lobby field has changed since.
void RewardOnlineButton::Awake() {
  if (!lobby) return;
  resetSource_ = lobby;
  resetListener_ = lobby->onOnlineRewardReset.Add([this] {
    FillSequence.Kill();
    StartFillButton();
  });
}

void RewardOnlineButton::OnDestroy() {
  // The sequence's callbacks hold a bare this, so it must not outlive the component.
  FillSequence.Kill();
  if (resetSource_) resetSource_->onOnlineRewardReset.Remove(resetListener_);
}

void RewardOnlineButton::Start() {
  pile_ = PlayerDataManager::GetOnlineRewardCoin();
  // A pile already at the target was full when the game closed: it goes straight to the pulse, as
  // planning here would start another cycle on top of it.
  if (pile_ == PlayerDataManager::GetGoldOnline()) {
    fill_ = PlayerDataManager::GetFillValue();
    if (fillReward) fillReward->SetFillAmount(fill_);
    if (fillCoin) fillCoin->SetFillAmount(0.f);
    ShowPile();
    StartPulse();
    return;
  }
  StartFillButton();
}

void RewardOnlineButton::ShowPile() {
  if (rewardCoinTxt) rewardCoinTxt->SetText(std::to_string(pile_));
}

void RewardOnlineButton::StartPulse() {
  full_ = true;
  eng::Transform* t = transform();
  eng::Tween::Kill(t);
  // Loops without end, back and forth; StartFillButton ends it by killing the tweens on this
  // transform.
  eng::Tween::Scale(t, pulseScale, pulseSeconds).SetLoops(-1, eng::LoopType::Yoyo);
}

void RewardOnlineButton::StartFillButton() {
  eng::Transform* t = transform();
  eng::Tween::Kill(t);
  // The killed pulse may have stopped at any size between 1 and pulseScale.
  t->SetLocalScale(glm::vec3(1.f));
  full_ = false;
  FillSequence.Kill();
  FillSequence = eng::Tween::NewSequence();

  int target = PlayerDataManager::GetGoldOnline();
  // At least 1, so the divisions below never divide by zero.
  const int per = std::max(1, stepCoins);
  if (target / per < 1) {
    // A target that plans no step would leave the button empty for good.
    eng::Log::Warning(eng::Str("Online reward: GOLD_ONLINE ", target, " plans no step; back to ", kDefaultTarget));
    target = kDefaultTarget;
    PlayerDataManager::SetGoldOnline(target);
  }
  pile_ = PlayerDataManager::GetOnlineRewardCoin();
  fill_ = PlayerDataManager::GetFillValue();
  if (fillReward) fillReward->SetFillAmount(fill_);
  if (fillCoin) fillCoin->SetFillAmount(0.f);
  ShowPile();

  const int cycle = target / per;
  // Steps left must fit the cycle: with a target of 500 and 50 coins a step the cycle is 10, so a
  // stored 12 is dropped and 10 are planned.
  if (PlayerDataManager::GetLoopFill() < 0 || PlayerDataManager::GetLoopFill() > cycle) {
    eng::Log::Warning(eng::Str("Online reward: LOOP_FILL ", PlayerDataManager::GetLoopFill(), " is outside 0..", cycle,
                               "; a new cycle is planned"));
    PlayerDataManager::SetLoopFill(0);
  }
  if (PlayerDataManager::GetLoopFill() == 0) PlayerDataManager::SetLoopFill(cycle);
  // A stored 4 out of 10 runs only the four steps that remain, each adding offset_ = 0.1 to the
  // fill.
  steps_ = PlayerDataManager::GetLoopFill();
  offset_ = 1.f / static_cast<float>(cycle);

  eng::ui::Image* ring = fillCoin.get();
  // Without a ring image an empty tween of the same length keeps the time, so the steps still add
  // their coins.
  eng::Tween step = ring ? eng::Tween::To(
                               ring, [ring] { return ring->fillAmount(); }, [ring](float f) { ring->SetFillAmount(f); },
                               1.f, stepSeconds)
                         : eng::Tween::Float(0.f, 1.f, stepSeconds, [](float) {});
  // Set on the inner tween, so it runs at the end of each loop; the sequence's own OnComplete
  // below runs once, after the last.
  step.OnComplete([this] { StepDone(); });
  FillSequence.Append(step);
  FillSequence.SetLoops(steps_);
  FillSequence.SetTarget(this);
  FillSequence.OnComplete([this] {
    if (fillCoin) {
      eng::Tween::Kill(fillCoin.get());
      fillCoin->SetFillAmount(0.f);
    }
    StartPulse();
  });
}

// With a target of 500, a pile of 150, fill 0.3 and 7 steps left become 200, 0.4 and 6.
void RewardOnlineButton::StepDone() {
  // The pile, its fill and the steps left grow together.
  PlayerDataManager::Batch step;
  --steps_;
  PlayerDataManager::SetLoopFill(steps_);
  pile_ += stepCoins;
  PlayerDataManager::SetOnlineRewardCoin(pile_);
  ShowPile();
  fill_ += offset_;
  PlayerDataManager::SetFillValue(fill_);
  if (fillReward) fillReward->SetFillAmount(fill_);
}

RewardOnlineButton* RewardOnlineButton::Build(UiMainLobby* lobby) {
  using namespace game::ui;
  if (!lobby || !lobby->btnOnlineReward) return nullptr;
  eng::ui::RectTransform* rt = lobby->btnOnlineReward->rectTransform();
  // The step as a ring round the button, ticking every ten seconds.
  ImageNode("RingBg", rt, "ring_bg", {0.5f, 0.5f}, {0, 0}, {214, 214});
  eng::ui::Image* ring = ImageNode("FillCoin", rt, "ring", {0.5f, 0.5f}, {0, 0}, {214, 214}, palette::kGold);
  ring->type = eng::ui::ImageType::Filled;
  ring->fillMethod = eng::ui::FillMethod::Radial360;
  ring->fillOrigin = 2;  // from the top, clockwise
  ring->fillClockwise = true;
  ring->SetFillAmount(0.f);
  // The cycle as the button's coin filling up from the bottom over a dim
  // copy: a full pile is a bright coin.
  eng::ui::Image* coin = nullptr;
  for (eng::Transform* child : rt->transform()->children())
    if (child->gameObject()->name == "Coin") coin = child->gameObject()->GetComponent<eng::ui::Image>();
  // Place and size for the fill when the button has no child named "Coin"; otherwise it covers
  // that coin exactly.
  glm::vec2 pos{0, 14}, size{100, 100};
  if (coin) {
    coin->color = eng::gfx::Color(0.25f, 0.2f, 0.2f, 0.55f);
    pos = coin->rectTransform()->anchoredPosition;
    size = coin->rectTransform()->sizeDelta;
  }
  eng::ui::Image* fill = ImageNode("FillReward", rt, "icon_coin", {0.5f, 0.5f}, pos, size);
  fill->type = eng::ui::ImageType::Filled;
  fill->fillMethod = eng::ui::FillMethod::Vertical;
  fill->fillOrigin = 0;
  fill->SetFillAmount(0.f);
  // The fill was added last and would cover the amount, so the label moves to the end to draw on
  // top.
  if (lobby->txtOnlineCoin) lobby->txtOnlineCoin->transform()->SetAsLastSibling();

  auto* button = lobby->btnOnlineReward->gameObject()->AddComponent<RewardOnlineButton>();
  button->fillCoin = ring;
  button->fillReward = fill;
  button->rewardCoinTxt = lobby->txtOnlineCoin;
  // Awake gives up without a lobby and then never hears the reset, so this must be set before the
  // button wakes.
  button->lobby = lobby;
  return button;
}

}  // namespace game
