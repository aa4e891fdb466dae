/*
 * Checks that a coin burst pays its gold at the moment of the call, while the falling coins, their
 * texts and the return to the pool are only show and pay nothing. The coin tests share a fixture
 * level of bare ground and step simulated time to let coins land and texts fade. The last test
 * stands apart: it builds its own engine and animator to check how layer weights follow a bool.
 */
#include <gtest/gtest.h>

#include "HostageFixture.h"
#include "engine/anim/Animator.h"
#include "game/actors/hostages/CoinDrop.h"
#include "game/actors/hostages/CoinRagdoll.h"
#include "game/actors/hostages/CoinTextUI.h"
#include "game/actors/hostages/EnemyCoin.h"
#include "game/actors/hostages/WeightAdjustor.h"
#include "game/core/SimplePool.h"

namespace hostages {
namespace {

class Coins : public HostageFixture {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which builds the level from this count; zero leaves the row
    // of hostages out.
    standing = 0;
    HostageFixture::SetUp();
  }
  // Pooled texts that have faded must not be found by this search, since the burst test expects a
  // count of zero after the fade.
  int ActiveTexts() const {
    std::vector<game::CoinTextUI*> texts;
    engine.FindObjectsOfType(texts);
    return static_cast<int>(texts.size());
  }
};

TEST_F(Coins, ABurstPaysItsCoinsOnceAndItsLandedCoinsShowTheirShares) {
  const int before = data->GetGold();
  int raised = 0;
  // Added before the burst so that its one coin event is counted; events for other items add
  // nothing.
  data->actionUITop.Add([&](game::TypeItem item) { raised += item == game::TypeItem::Coin; });

  game::CoinRagdoll* burst = game::CoinDrop::Burst({0.f, 9.f, 0.f}, 50);
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(data->GetGold(), before + 50);
  EXPECT_EQ(raised, 1);
  ASSERT_EQ(burst->coinList.size(), 6u);

  // The test keeps its own pointers because the burst empties coinList when it goes back to the
  // pool.
  std::vector<game::EnemyCoin*> coins;
  int shares = 0;
  for (auto& c : burst->coinList) {
    coins.push_back(c->GetComponent<game::EnemyCoin>());
    shares += coins.back()->value;
    EXPECT_FALSE(coins.back()->CoinRb->isKinematic()) << "dropped";
  }
  // 50 does not divide by 6 (6 * 8 = 48), so this also proves that the remainder is not lost.
  EXPECT_EQ(shares, 50);

  Seconds(3.f);
  int landed = 0;
  for (auto* coin : coins) landed += coin->hasSentText() ? 1 : 0;
  // One of the six coins may still be without a text at this point.
  EXPECT_GE(landed, 5) << "coins falling 3 m to 15 m are down after 3 s";
  Seconds(3.f);  // texts faded, burst and coins back in the pool
  EXPECT_EQ(ActiveTexts(), 0);
  EXPECT_FALSE(burst->gameObject()->activeSelf());
  EXPECT_TRUE(burst->coinList.empty());
  EXPECT_EQ(data->GetGold(), before + 50) << "landing pays nothing more";
  EXPECT_EQ(raised, 1);

  // A reused burst pays again only when asked again.
  game::CoinRagdoll* again = game::CoinDrop::Burst({0.f, 9.f, 0.f}, 7);
  // The same pointer shows that the pool handed the object out again. Gold is now 50 + 7 above the
  // start.
  EXPECT_EQ(again, burst);
  EXPECT_EQ(data->GetGold(), before + 57);
}

// A null result must go with untouched gold: a negative amount must not take gold away either.
TEST_F(Coins, NothingOrLessIsNeverPaid) {
  const int before = data->GetGold();
  EXPECT_EQ(game::CoinDrop::Burst({0.f, 5.f, 0.f}, 0), nullptr);
  EXPECT_EQ(game::CoinDrop::Burst({0.f, 5.f, 0.f}, -20), nullptr);
  EXPECT_EQ(data->GetGold(), before);
}

TEST_F(Coins, OnlyTheGroundSendsUpAText) {
  // The shelf's top is at y = 2.25 and it spans x from 8 to 12, so it catches the coin dropped at
  // x = 10 and misses the one at x = -10.
  Block(eng::layers::Default, {10.f, 2.f, 0.f}, {4.f, 0.5f, 4.f});  // a shelf above the ground
  eng::GameObject* prefab = game::HostageTemplates::Get(game::HostageTemplates::kEnemyCoin);
  auto drop = [&](glm::vec3 at) {
    // Spawned straight from the pool, without a burst, so the share and the switch to free fall
    // are set by hand.
    auto* coin = game::SimplePool::Spawn(prefab, at, glm::quat(1.f, 0.f, 0.f, 0.f))->GetComponent<game::EnemyCoin>();
    coin->value = 3;
    coin->CoinRb->SetKinematic(false);
    return coin;
  };
  game::EnemyCoin* onShelf = drop({10.f, 3.f, 0.f});
  game::EnemyCoin* onGround = drop({-10.f, 3.f, 0.f});
  const float startYaw = onShelf->transform()->localEulerAngles().y;
  Seconds(1.5f);
  EXPECT_FALSE(onShelf->hasSentText());
  EXPECT_TRUE(onGround->hasSentText());
  EXPECT_EQ(ActiveTexts(), 1);
  std::vector<game::CoinTextUI*> texts;
  engine.FindObjectsOfType(texts);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->coinTxt->text, "+3");
  EXPECT_GE(texts[0]->transform()->localPosition().y, 4.f) << "rising toward 5..14";
  // A coin that lands off the ground gets no text but must still turn.
  EXPECT_NE(onShelf->transform()->localEulerAngles().y, startYaw) << "spinning";
}

// Leg layer 2 runs with "Run"; layer 1, carrying the behaviour, stands.
TEST(WeightAdjustor, HandsTheLegsBetweenTheRunAndStandLayers) {
  eng::Engine engine;
  engine.SetBuildList({{"main", [](eng::Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  auto c = std::make_shared<eng::AnimatorController>("Runner");
  c->AddBool("Run");
  auto still = std::make_shared<eng::AnimationClip>("Still", true);
  c->AddState("Base", still);
  // Stand starts at weight 1 and Legs at 0, so the first pass, with "Run" set, already has to swap
  // both.
  const int stand = c->AddLayer("Stand", 1.f);
  const int legs = c->AddLayer("Legs", 0.f);
  ASSERT_EQ(legs, 2);
  c->AddState("Stand", still, 1.f, stand);
  c->AddState("Legs", still, 1.f, legs);
  c->AddStateBehaviour("Stand", std::make_shared<game::WeightAdjustor>(), stand);
  auto* animator = eng::NewObject("Runner")->AddComponent<eng::Animator>();
  animator->SetController(c);

  // Covers the change in both directions, and a second start of the run after a stop.
  for (bool run : {true, false, true}) {
    animator->SetBool("Run", run);
    animator->Evaluate(0.1f);
    animator->Evaluate(0.1f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(legs), run ? 1.f : 0.f) << run;
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(stand), run ? 0.f : 1.f) << run;
  }
}

}  // namespace
}  // namespace hostages
