// Breakable buildings and props, on a real building template in a running
// scene with physics and tweens.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/content/Templates.h"

namespace {

using game::Brick;
using game::BrokenBuilding;

// Loads a scene holding a Building_B, a Car and a bare object, then breaks them by direct calls,
// by hand-made contacts and by bodies moved through the physics. The building's first child is the
// intact model and its second holds the bricks, sorted into five lists on BrokenBuilding. Bricks
// start kinematic, so counting the non-kinematic ones tells which sections have come loose. SetUp
// leaves both the model and the bricks active, and tests about the swap switch the bricks off
// first.
class BreakablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::content::RegisterGameComponents();
    std::vector<eng::SceneEntry> build;
    // Runs inside LoadSceneImmediate, so building, prop and other are set by the time the lines
    // after that call use them.
    build.push_back({"Main", [this](eng::Scene&) {
                       building = eng::Instantiate(*game::content::FindTemplate("Building_B"), glm::vec3(0.f),
                                                   glm::quat(1, 0, 0, 0));
                       prop = eng::Instantiate(*game::content::FindTemplate("Car"), glm::vec3(20.f, 0.f, 0.f),
                                               glm::quat(1, 0, 0, 0));
                       other = eng::NewObject("Other");
                       return true;
                     }});
    engine.SetBuildList(std::move(build));
    engine.LoadSceneImmediate(0);
    model = building->transform().GetChild(0)->gameObject();
    bricks = building->transform().GetChild(1)->gameObject();
    broken = bricks->GetComponent<BrokenBuilding>();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use broken
    // without checking it.
    ASSERT_NE(broken, nullptr);
    bricks->SetActive(true);  // as the intact model's swap does
  }

  std::vector<eng::Ref<Brick>>* Section(int i) {
    // Index 0 to 4 stands for brickList1 to brickList5; the index is not checked.
    std::vector<eng::Ref<Brick>>* s[] = {&broken->brickList1, &broken->brickList2, &broken->brickList3,
                                         &broken->brickList4, &broken->brickList5};
    return s[i];
  }
  // Number of loose (non-kinematic) bricks of each section.
  std::vector<int> LooseBySection() {
    // One count per section, in list order, so a test can compare the whole vector and also notice
    // bricks loosened in the wrong section.
    std::vector<int> n;
    for (int i = 0; i < 5; ++i) {
      int c = 0;
      for (auto& b : *Section(i)) c += b->Body()->isKinematic() ? 0 : 1;
      n.push_back(c);
    }
    return n;
  }
  int SectionSize(int i) { return static_cast<int>(Section(i)->size()); }
  void Touch(eng::Component& c, int layer) {
    // The handler is called directly, without a physics step. The layer given to the shared object
    // is what varies between calls, and only the two collision fields set here are filled.
    other->SetLayer(layer);
    eng::Collision col;
    col.gameObject = other;
    col.transform = &other->transform();
    c.OnCollisionEnter(col);
  }

  // The engine is declared before physics and tweens because both are built from it; members are
  // destroyed in reverse, so it also outlives them.
  eng::Engine engine;
  eng::PhysicsWorld physics{engine};
  eng::TweenManager tweens{engine};
  eng::GameObject *building = nullptr, *prop = nullptr, *other = nullptr;
  eng::GameObject *model = nullptr, *bricks = nullptr;
  BrokenBuilding* broken = nullptr;
};

TEST_F(BreakablesTest, TemplateFollowsTheBuildingLayout) {
  EXPECT_EQ(model->tag, "Apartment");
  EXPECT_NE(model->GetComponent<game::Apartment>(), nullptr);
  for (int i = 0; i < 5; ++i) {
    // Without this check an empty section would pass the inner loop unnoticed.
    ASSERT_GT(SectionSize(i), 0) << "section " << i + 1;
    for (auto& b : *Section(i)) {
      EXPECT_EQ(b->gameObject()->layer(), eng::layers::Brick);
      EXPECT_EQ(b->transform()->parent(), &bricks->transform());
      EXPECT_TRUE(b->Body()->isKinematic());
    }
  }
  // Looks at the template itself, since SetUp has already switched on the bricks of the instance.
  EXPECT_FALSE(game::content::FindTemplate("Building_B")->transform().GetChild(1)->gameObject()->activeSelf());
}

TEST_F(BreakablesTest, ARifleHitThrowsOnlyTheSectionOfTheBrickHit) {
  // Index 1 is the second section, hence the one non-zero count in the second place below.
  Brick* hit = (*Section(1))[0].get();
  const glm::vec3 start = hit->transform()->position();
  broken->CheckBrickListHit(hit->gameObject()->name, 20.f);
  EXPECT_EQ(LooseBySection(), (std::vector<int>{0, SectionSize(1), 0, 0, 0}));
  engine.RunFrames(6);  // the struck brick flies off
  EXPECT_GT(glm::length(hit->transform()->position() - start), 0.5f);
  // A name that matches no brick breaks nothing more.
  broken->CheckBrickListHit("NoSuchBrick", 20.f);
  EXPECT_EQ(LooseBySection()[0], 0);
}

TEST_F(BreakablesTest, BreakAllThrowsEverySectionWhateverTheName) {
  broken->IsBreakAll = true;
  broken->CheckBrickListHit("NoSuchBrick", 60.f);
  std::vector<int> all;
  for (int i = 0; i < 5; ++i) all.push_back(SectionSize(i));
  EXPECT_EQ(LooseBySection(), all);
}

TEST_F(BreakablesTest, LooseBricksShrinkAndSwitchOff) {
  Brick* b = (*Section(0))[0].get();
  broken->CheckBrickListHit(b->gameObject()->name, 20.f);
  engine.RunFrames(60);  // 1 s: still there (delay 1 or 2 s)
  EXPECT_TRUE(b->gameObject()->activeSelf());
  // Together with the first 60 frames this makes 250, a little over 4 s at 60 frames a second,
  // which leaves time for the longer delay and the shrinking.
  engine.RunFrames(60 * 3 + 10);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_NEAR(b->transform()->localScale().x, 0.08f, 1e-3f);
}

TEST_F(BreakablesTest, BrickContacts) {
  Brick* b = (*Section(2))[0].get();
  // Anything touching a brick hides the intact model.
  Touch(*b, eng::layers::Default);
  EXPECT_FALSE(model->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_TRUE(b->Body()->isKinematic());

  // Taken from another section so that b stays active for the last step.
  Brick* killed = (*Section(3))[0].get();
  Touch(*killed, eng::layers::BrickKiller);
  EXPECT_FALSE(killed->gameObject()->activeSelf());

  // A monster body frees the brick, which shrinks away after 0.7 s + 1 s.
  Touch(*b, eng::layers::BodyPart);
  EXPECT_FALSE(b->Body()->isKinematic());
  // 30 frames are 0.5 s, still inside the 0.7 s wait; the next 90 bring the total to 2 s, past the
  // 1.7 s at which the brick is gone.
  engine.RunFrames(30);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  engine.RunFrames(90);
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(BreakablesTest, OnlyAMonsterBodySwapsTheIntactModel) {
  bricks->SetActive(false);
  auto* apartment = model->GetComponent<game::Apartment>();
  // The layer that must do nothing comes first, because after a swap the intact state would no
  // longer be there to check.
  Touch(*apartment, eng::layers::Ground);
  EXPECT_TRUE(model->activeSelf());
  EXPECT_FALSE(bricks->activeSelf());
  Touch(*apartment, eng::layers::BodyPart);
  EXPECT_FALSE(model->activeSelf());
  EXPECT_TRUE(bricks->activeSelf());
}

// A monster body (kinematic, following its animation) walking into the
// intact model swaps in the bricks; a hostage walking in does not.
TEST_F(BreakablesTest, MonsterBodyWalkingIntoTheModelBreaksIt) {
  bricks->SetActive(false);
  auto walker = [&](int layer) {
    eng::GameObject* go = eng::NewObject("Walker");
    go->SetLayer(layer);
    go->transform().SetPosition({0.f, 2.f, -8.f});
    auto* rb = go->AddComponent<eng::Rigidbody>();
    rb->SetKinematic(true);
    go->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
    return rb;
  };
  eng::Rigidbody* hostage = walker(eng::layers::Hostage);
  // Each step moves 0.2 along z, from -8 to -2.2 at i = 29. The target is set before each frame so
  // that the frame's physics can carry the body there.
  for (int i = 0; i < 30; ++i) {
    hostage->MovePosition({0.f, 2.f, -8.f + 0.2f * static_cast<float>(i)});
    engine.Frame();
  }
  EXPECT_TRUE(model->activeSelf());
  eng::Rigidbody* monster = walker(eng::layers::BodyPart);
  for (int i = 0; i < 30; ++i) {
    monster->MovePosition({0.f, 2.f, -8.f + 0.2f * static_cast<float>(i)});
    engine.Frame();
  }
  EXPECT_FALSE(model->activeSelf());
  EXPECT_TRUE(bricks->activeSelf());
}

TEST_F(BreakablesTest, HitInterfaceReachesTheBuilding) {
  game::BrickHitTarget* target = game::FindBuildingOf((*Section(0))[0]->gameObject());
  ASSERT_EQ(target, broken);
  target->SetBreakAll();
  target->CheckBrickListHit("NoSuchBrick", 60.f);
  EXPECT_EQ(LooseBySection()[4], SectionSize(4));
}

// Weapons break a prop by switching its second child on; the pieces must
// then come loose and fly, not hang in the air.
TEST_F(BreakablesTest, PropPiecesComeLooseWhenTheBrokenVersionAppears) {
  auto* p = prop->GetComponent<game::BreakableProp>();
  ASSERT_NE(p, nullptr);
  eng::GameObject* intact = prop->transform().GetChild(0)->gameObject();
  eng::GameObject* pieces = prop->transform().GetChild(1)->gameObject();
  EXPECT_EQ(intact->layer(), eng::layers::Prop);
  EXPECT_EQ(game::BreakableProp::FromPiece(intact), p);
  EXPECT_FALSE(p->isBroken());

  p->Break();
  EXPECT_FALSE(intact->activeSelf());
  EXPECT_TRUE(p->isBroken());
  std::vector<eng::Rigidbody*> bodies;
  pieces->GetComponentsInChildren(bodies);
  ASSERT_FALSE(bodies.empty());
  engine.RunFrames(2);
  for (auto* rb : bodies) {
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_GT(rb->velocity().y, 1.f);
  }
  // Switching the intact model back on is a probe: a second Break that still acted would hide it
  // again.
  intact->SetActive(true);
  p->Break();  // already broken: nothing
  EXPECT_TRUE(intact->activeSelf());
  engine.RunFrames(60 * 5);
  for (auto* rb : bodies) EXPECT_FALSE(rb->gameObject()->activeSelf());
}

}  // namespace
