#pragma once
// The lobby's online-reward button, filling while the game runs: every ten
// seconds of game time (slow motion slows it, pause stops it) a step adds 50
// coins to the pile, until "GOLD_ONLINE" / 50 steps have run; then the
// button pulses, full, until a claim empties the pile (the lobby's
// ResetOnlineReward) and a new cycle begins.
//
// Each step is stored as it ends ("LOOP_FILL" steps left, "ONLINE_REWARD_COIN",
// "FILL_VALUE"), so a restart goes on from the last finished step; the step
// under way is lost and starts again from empty.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class UiMainLobby;

class RewardOnlineButton : public eng::Component {
  ENG_COMPONENT(RewardOnlineButton)
 public:
  // ---- Scene wiring ----
  eng::Ref<eng::ui::Image> fillCoin;      // fill: the ten-second step under way (the ring round it)
  eng::Ref<eng::ui::Image> fillReward;    // fill: the cycle's progress, "FILL_VALUE" (the coin filling up)
  eng::Ref<eng::ui::Text> rewardCoinTxt;  // the pile
  eng::Ref<UiMainLobby> lobby;            // its reset restarts the cycle

  // ---- Tuning ----
  float stepSeconds = 10.f;   // seconds of game time per step, > 0
  int stepCoins = 50;         // coins per step; the target / stepCoins steps make a cycle
  float pulseScale = 1.1f;    // the full button's pulse, as a scale
  float pulseSeconds = 0.5f;  // one way of the pulse, seconds of game time

  eng::Sequence FillSequence;  // the running cycle

  // (Re)starts the cycle: plans "GOLD_ONLINE" / 50 steps when none are
  // left, else goes on with the steps stored.
  void StartFillButton();
  // Full and pulsing, waiting for a claim.
  bool IsFull() const { return full_; }

  // Attaches the button to the lobby's online-reward button (built
  // inactive, so it wakes with the lobby): the step's ring round it, the
  // cycle as its coin filling up, the lobby's coin label as its label.
  static RewardOnlineButton* Build(UiMainLobby* lobby);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  void StepDone();
  void StartPulse();
  void ShowPile();

  int steps_ = 0;       // steps left in the cycle
  int pile_ = 0;        // coins in the pile
  float fill_ = 0.f;    // the cycle's progress
  float offset_ = 0.f;  // progress per step
  bool full_ = false;
  eng::Ref<UiMainLobby> resetSource_;
  eng::ListenerId resetListener_{};
};

}  // namespace game
