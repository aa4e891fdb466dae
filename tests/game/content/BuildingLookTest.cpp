// A building rendered offscreen before and while it breaks: the swap to
// bricks must not show a hole or an empty frame, and a hit must throw
// bricks visibly out of the wall. The PNGs land in the build folder.
#include "LookFixture.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/content/Templates.h"

namespace {

class BuildingLook : public look::LookTest {
 protected:
  glm::vec3 CameraPosition() const override { return {0, 9, -20}; }
  glm::vec3 CameraEuler() const override { return {16, 0, 0}; }
  void SetUp() override {
    game::content::RegisterGameComponents();
    LookTest::SetUp();
    if (IsSkipped()) return;
    building =
        eng::Instantiate(*game::content::FindTemplate("Building_B"), glm::vec3(0.f, 0.f, 6.f), glm::quat(1, 0, 0, 0));
  }
  eng::GameObject* building = nullptr;
};

TEST_F(BuildingLook, TheSwapToBricksKeepsTheOutlineAndAHitThrowsItsSection) {
  building->SetActive(false);
  engine->RunFrames(2);
  const eng::gfx::Image empty = Shot("building_none.png");
  building->SetActive(true);
  engine->RunFrames(2);
  const eng::gfx::Image intact = Shot("building_intact.png");

  eng::GameObject* model = building->transform().GetChild(0)->gameObject();
  auto* broken = building->transform().GetChild(1)->gameObject()->GetComponent<game::BrokenBuilding>();
  ASSERT_NE(broken, nullptr);
  model->GetComponent<game::Apartment>()->SwapToBroken();
  engine->RunFrames(2);
  const eng::gfx::Image swapped = Shot("building_bricks.png");
  const double outline = Changed(empty, intact);
  EXPECT_GT(outline, 0.1) << "the building fills a good part of the view";
  EXPECT_NEAR(Changed(empty, swapped), outline, 0.15 * outline) << "the bricks stand where the model stood";

  // A monster's swing through the lower front: two sections come loose.
  ASSERT_FALSE(broken->brickList1.empty());
  ASSERT_FALSE(broken->brickList2.empty());
  broken->CheckBrickListHit(broken->brickList1.front()->gameObject()->name, 25.f);
  broken->CheckBrickListHit(broken->brickList2.front()->gameObject()->name, 25.f);
  engine->RunFrames(20);
  const eng::gfx::Image breaking = Shot("building_breaking.png");
  EXPECT_GT(Changed(swapped, breaking), 0.01) << "bricks fly out of the wall";
}

}  // namespace
