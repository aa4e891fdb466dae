/*
 * Runs hostages through a small level and checks how they die, come back, lose the level, hide and
 * show their mood. The fixture supplies the level, its counter text and the hostages; a test calls
 * Play() to start the level and then advances frames, because touches, blasts and a vanished roof
 * take effect during a frame and not at the line that causes them. Deaths lower the level's count
 * of the living, and that count decides the result. Fixtures derived here set their options before
 * the base SetUp, which builds the level from them.
 */
#include <gtest/gtest.h>

#include "HostageFixture.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/hostages/EmojiTextures.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/actors/monsters/MonsterTemplates.h"

namespace hostages {
namespace {

using game::HostageState;
using game::LevelResult;

class Hostages : public HostageFixture {};

// A monster with one foot on the body-part layer, as a stomp brings it down.
eng::GameObject* MonsterFoot(glm::vec3 at) {
  // The enemy component sits on the parent and the collider on the child foot, so the foot has a
  // living monster above it in the hierarchy. It starts 6 units over `at`, where it touches
  // nothing, and is kinematic so that it stays there until the test lowers it.
  eng::GameObject* monster = eng::NewObject("Vezor");
  monster->AddComponent<game::BaseEnemy>();
  eng::GameObject* foot = eng::NewObject("LeftLeg", &monster->transform());
  foot->SetLayer(eng::layers::BodyPart);
  auto* rb = foot->AddComponent<eng::Rigidbody>();
  rb->SetKinematic(true);
  foot->AddComponent<eng::BoxCollider>()->SetSize({1.5f, 0.6f, 1.5f});
  foot->transform().SetPosition(at + glm::vec3(0.f, 6.f, 0.f));
  return foot;
}

// Three hostages are touched in the same frames and differ only in what touches them: a monster's
// foot, an object on the killer layer and one on the default layer. The others stay untouched, so
// the count must drop by exactly two, from 6 to 4.
TEST_F(Hostages, WhatTouchesAHostageDecidesWhetherItDies) {
  Play();
  game::BaseHostage* stomped = hostages[0];
  game::BaseHostage* spiked = hostages[2];
  game::BaseHostage* bumped = hostages[4];

  eng::GameObject* foot = MonsterFoot(stomped->transform()->position());
  Frames(2);
  ASSERT_FALSE(stomped->isDieState()) << "the foot is still in the air";
  // The foot's box is 0.6 high, so a centre 0.3 above the hostage's feet puts its underside at
  // foot level and makes it overlap the hostage.
  foot->transform().SetPosition(stomped->transform()->position() + glm::vec3(0.f, 0.3f, 0.f));
  Block(eng::layers::HostageKiller, spiked->transform()->position() + glm::vec3(0.f, 0.5f, 0.f));
  Block(eng::layers::Default, bumped->transform()->position() + glm::vec3(0.f, 0.5f, 0.f));
  Frames(3);

  EXPECT_TRUE(stomped->isDieState());
  EXPECT_TRUE(spiked->isDieState());
  EXPECT_FALSE(bumped->isDieState()) << "an ordinary object is harmless";
  EXPECT_EQ(level->HostageAmount, 4);
  EXPECT_EQ(top->InfoText(2), "4/6");
  EXPECT_EQ(level->Result(), LevelResult::NotDecided);

  // The dead hostage is a grey ragdoll without its emoji.
  EXPECT_EQ(stomped->hostageRenderer->material(), stomped->deathMaterial);
  EXPECT_FALSE(stomped->emojiFx->gameObject()->activeSelf());
  EXPECT_FALSE(stomped->hostageCol->enabled());
  EXPECT_FALSE(stomped->hostageAnimator->enabled());
  ASSERT_FALSE(stomped->rigidbodies.empty());
  // A dead hostage's bodies are handed to physics, while a living one's stay kinematic and follow
  // the animation.
  for (auto& rb : stomped->rigidbodies) EXPECT_FALSE(rb->isKinematic());
  for (auto& rb : bumped->rigidbodies) EXPECT_TRUE(rb->isKinematic());
}

TEST_F(Hostages, ALivingMonsterStandingOnAHostageKillsItAndADeadOneDoesNot) {
  Play();
  game::BaseHostage* underLiving = hostages[0];
  game::BaseHostage* underDead = hostages[5];
  eng::GameObject* vezor = game::BuildMonsterTemplate("Vezor");
  ASSERT_NE(vezor, nullptr);
  auto* dead = eng::Instantiate(*vezor, underDead->transform()->position(), glm::quat(1.f, 0.f, 0.f, 0.f))
                   ->GetComponent<game::BaseEnemy>();
  // Set before any frame runs, so this monster never acts as a living one. Both monsters are
  // placed right on their hostages, which leaves the flag as the difference between them.
  dead->IsDieState = true;  // a body still on layer 14 but lifeless
  eng::Instantiate(*vezor, underLiving->transform()->position(), glm::quat(1.f, 0.f, 0.f, 0.f));
  Frames(5);
  EXPECT_TRUE(underLiving->isDieState());
  EXPECT_FALSE(underDead->isDieState());
  // Called directly to judge the mood now, without waiting for the hostage's own timed switch.
  underDead->CheckToChangeEmoji();
  EXPECT_TRUE(underDead->isSadEmoji) << "a monster ragdoll right beside it";
}

TEST_F(Hostages, ABlastKillsTheHostagesInItsRadiusAndThrowsOnlyTheFirstBody) {
  Play();
  // What a thrown object does each frame: mark every hostage collider in range.
  const glm::vec3 centre = hostages[0]->transform()->position() + glm::vec3(0.f, 0.5f, 0.f);
  std::vector<eng::Collider*> found;
  // Radius 4 takes in the centre hostage and its neighbour 3 m away. Marking a hostage does not
  // kill it: IsBoom is a request that the hostage acts on in its next frame and then clears.
  eng::Physics::OverlapSphere(centre, 4.f, eng::LayerMask::Bit(eng::layers::Hostage), found);
  for (eng::Collider* c : found)
    if (auto* h = c->gameObject()->GetComponentInParent<game::BaseHostage>()) h->IsBoom = true;
  Frames(1);

  EXPECT_TRUE(hostages[0]->isDieState());
  EXPECT_TRUE(hostages[1]->isDieState());  // 3 m away
  for (size_t i = 2; i < hostages.size(); ++i) EXPECT_FALSE(hostages[i]->isDieState()) << i;
  EXPECT_EQ(level->HostageAmount, 4);
  EXPECT_FALSE(hostages[0]->IsBoom);
  // Pushed up from the hostage's feet; the limbs follow through the joints.
  const auto& bodies = hostages[0]->rigidbodies;
  // Measured one frame after the blast, before the joints have passed the push from the first body
  // on to the limbs.
  EXPECT_GT(bodies.front()->velocity().y, 0.1f);
  for (size_t i = 1; i < bodies.size(); ++i) EXPECT_LT(std::abs(bodies[i]->velocity().y), 0.01f) << i;
}

class Rooftop : public HostageFixture {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which builds the level; set afterwards it would add no
    // roof.
    withRoof = true;
    HostageFixture::SetUp();
  }
};

TEST_F(Rooftop, DiesWhenTheRoofUnderItIsGoneButNotBecauseOfTheCore) {
  Play();
  Frames(60);
  ASSERT_FALSE(rooftop->isDieState()) << "the roof holds it";
  EXPECT_NEAR(rooftop->transform()->position().y, kRoofHeight, 0.01f) << "no navmesh pulls it down";
  // `hit` keeps what the hostage last found beneath it, so the test can tell a hold by the roof
  // from a hold by anything else.
  EXPECT_EQ(rooftop->hit.gameObject(), roof);

  // With the roof inactive, the next look downward finds the ground layer, and that is what kills
  // a rooftop hostage. One death among seven leaves 6.
  roof->SetActive(false);  // the building collapsed; its core stands
  Frames(1);
  EXPECT_TRUE(rooftop->isDieState());
  EXPECT_EQ(rooftop->hit.gameObject()->layer(), eng::layers::Ground);
  EXPECT_EQ(level->HostageAmount, 6);
  for (auto* h : hostages)
    if (h != rooftop) {
      EXPECT_FALSE(h->isDieState());
    }
}

// The three hostages die in three different ways, by a direct state change, a blast and a lost
// roof, so the revive is checked against each. That leaves 7 - 3 = 4 alive.
TEST_F(Rooftop, ReviveBringsEveryHostageBackStandingOnTheGround) {
  Play();
  hostages[0]->ChangeHostageState(HostageState::Die);
  hostages[1]->IsBoom = true;
  roof->SetActive(false);
  Frames(30);
  ASSERT_EQ(Alive(), 4);
  // A blast on a body already down must not wait to kill it after the revive.
  hostages[0]->IsBoom = true;
  Frames(1);
  // Puts in a value that differs from the walking speed, so the later check for 1 proves that the
  // revive resets it.
  hostages[0]->hostageAgent->speed = 3.5f;

  level->Revive();
  // Long enough for a leftover cause of death to strike again, such as a blast flag still set or a
  // rooftop hostage still looking for its roof.
  Frames(60);

  EXPECT_EQ(Alive(), 7);
  EXPECT_EQ(level->HostageAmount, 7);
  EXPECT_EQ(level->Result(), LevelResult::NotDecided);
  for (auto* h : {hostages[0], hostages[1], rooftop}) {
    EXPECT_NEAR(h->transform()->position().y, 0.f, 0.05f);
    EXPECT_FLOAT_EQ(h->hostageAgent->speed, 1.f);
    EXPECT_EQ(h->hostageRenderer->material(), h->cacheMaterial);
    EXPECT_TRUE(h->emojiFx->gameObject()->activeSelf());
    EXPECT_TRUE(h->hostageCol->enabled());
    EXPECT_TRUE(h->hostageAnimator->enabled());
    for (auto& rb : h->rigidbodies) EXPECT_TRUE(rb->isKinematic());
  }
  // Revive on the living changes nothing.
  const glm::vec3 p = hostages[3]->transform()->position();
  hostages[3]->Revive();
  EXPECT_EQ(hostages[3]->transform()->position(), p);
}

// deathLimit counts the living, not the dead: the level is lost once the survivors are down to
// that number. With 6 hostages and a limit of 3 it takes 6 - 3 = 3 deaths, with a limit of 0 all
// 6, and with 4 hostages and a limit of 3 a single one.
struct LossCase {
  int hostages;
  int deathLimit;
  int deathsToLose;
};

class LossByCasualties : public HostageFixture, public ::testing::WithParamInterface<LossCase> {
 protected:
  void SetUp() override {
    // The parameters go into the fixture's fields first, because the base SetUp reads them while
    // it builds the level.
    standing = GetParam().hostages;
    deathLimit = GetParam().deathLimit;
    HostageFixture::SetUp();
  }
};

TEST_P(LossByCasualties, TheLevelIsLostWhenTheLivingFallToTheLimit) {
  Play();
  const LossCase c = GetParam();
  for (int i = 0; i < c.deathsToLose; ++i) {
    // Checked before each death, so a level lost one death too early fails here and not just at
    // the end.
    EXPECT_EQ(level->Result(), LevelResult::NotDecided) << "after " << i << " deaths";
    hostages[static_cast<size_t>(i)]->ChangeHostageState(HostageState::Die);
    hostages[static_cast<size_t>(i)]->ChangeHostageState(HostageState::Die);  // counted once
    EXPECT_EQ(level->HostageAmount, c.hostages - i - 1);
  }
  EXPECT_EQ(level->Result(), LevelResult::Lose);
  // The result is known at once, but the game state follows with a delay, hence the wait.
  Seconds(1.f);
  EXPECT_EQ(State(), static_cast<int>(game::GameState::END_GAME));
}

INSTANTIATE_TEST_SUITE_P(Limits, LossByCasualties,
                         ::testing::Values(LossCase{6, 3, 3}, LossCase{6, 0, 6}, LossCase{4, 3, 1}));

TEST_F(Hostages, HiderRunsToItsHideoutThenKeepsStanding) {
  eng::GameObject* spot = eng::NewObject("Hideout");
  spot->transform().SetPosition({-8.f, 0.f, 12.f});
  game::BaseHostage* hider = hostages[0];
  // The flags are set by hand in the order the level would use: leave idle, choose hiding, then
  // name the place to run to.
  hider->isIdleState = false;  // the level chose once, HIDE
  hider->SelectState(game::HostageStateSelection::HIDE);
  hider->SetUpDestination(&spot->transform());
  Frames(30);
  EXPECT_NEAR(hider->transform()->position().z, kRowZ, 0.01f) << "nobody moves before the level starts";

  Play();
  // The wish to hide is used up when the run begins, so the flag is already down while the hostage
  // is still on its way.
  EXPECT_FALSE(hider->isHideState);
  Frames(15);  // past the cross-fade
  EXPECT_TRUE(hider->hostageAnimator->GetCurrentAnimatorStateInfo().IsName("Hide"));
  Seconds(8.f);
  EXPECT_LT(glm::distance(hider->transform()->position(), spot->transform().position()), 0.6f);
  const auto pose = hider->hostageAnimator->GetCurrentAnimatorStateInfo();
  // Either idle clip is accepted, since the choice between them is not fixed.
  EXPECT_TRUE(pose.IsName("Idle0") || pose.IsName("Idle1"));
  // A standing hostage idles from the start.
  const auto other = hostages[1]->hostageAnimator->GetCurrentAnimatorStateInfo();
  EXPECT_TRUE(other.IsName("Idle0") || other.IsName("Idle1"));
}

TEST_F(Hostages, MoodTurnsSadWithAMonsterRagdollNearAndShowsAtTheNextSwitch) {
  Play();
  game::BaseHostage* h = hostages[0];
  Frames(1);
  h->CheckToChangeEmoji();
  EXPECT_FALSE(h->isSadEmoji);
  const eng::Texture happy = h->emojiFx->material->GetTexture("_MainTex");

  // The blocks lie 25 units to the side of one hostage and 30 units above the other, so the mood
  // has to react to monster parts at a distance and nobody is struck.
  Block(eng::LayerMask::NameToLayer("Radgoll"), h->transform()->position() + glm::vec3(25.f, 1.f, 0.f));
  Block(eng::layers::BodyPart, hostages[5]->transform()->position() + glm::vec3(0.f, 30.f, 0.f));
  Frames(1);
  EXPECT_EQ(h->emojiFx->material->GetTexture("_MainTex"), happy) << "the icon waits for its switch";
  Seconds(6.5f);  // one full cycle of at most 2 x 3 s
  EXPECT_TRUE(h->isSadEmoji);
  const eng::Texture shown = h->emojiFx->material->GetTexture("_MainTex");
  EXPECT_NE(shown, happy);
  // Never the last sad entry.
  const auto& sad = game::DefaultEmojiTable().SadEmojiIcon;
  // The icon can differ from call to call, so one call could miss the last entry by luck; forty
  // calls make a wrong pick very likely to show.
  for (int i = 0; i < 40; ++i) {
    h->ChangeEmoji(game::EmojiType::Sad);
    EXPECT_NE(h->emojiFx->material->GetTexture("_MainTex"), game::EmojiTexture(sad.back()));
  }
  // Each hostage owns its icon.
  EXPECT_NE(h->emojiFx->material, hostages[1]->emojiFx->material);
}

}  // namespace
}  // namespace hostages
