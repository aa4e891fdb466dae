// Ray casts, sphere overlaps and closest points, as the weapons, blasts and
// hostages use them.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using eng::LayerMask;
using eng::Physics;
using eng::RaycastHit;
namespace layers = eng::layers;

TEST_F(PhysicsTest, RayWithTheRifleMaskSkipsSkyBulletAndWaterLayers) {
  Box("Sky", {0, 0, 5}, {4, 4, 1}, layers::Sky);
  Box("Shot", {0, 0, 8}, {4, 4, 1}, layers::Bullet);
  Box("Corpse", {0, 0, 11}, {4, 4, 1}, layers::Water);
  Box("Monster", {0, 0, 14}, {4, 4, 1}, layers::BodyPart);
  // The three named layers are turned into bits and inverted, so every other layer stays visible
  // to the ray.
  const int rifle = ~LayerMask::GetMask({"Sky", "Bullet", "Water"});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, eng::kInfinity, rifle));
  EXPECT_EQ(hit.gameObject()->name, "Monster");
  // The monster's centre is at 14 and its half depth is 0.5, so the face towards the ray is at
  // 13.5.
  EXPECT_NEAR(hit.distance, 13.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 13.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), nullptr);

  // The default mask sees them all; a mask of nothing sees nothing.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Sky");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, eng::kInfinity, 0));
  // The record still held the sky from the cast before: a miss must clear it, not leave the old
  // hit in place.
  EXPECT_EQ(hit.collider(), nullptr);
}

TEST_F(PhysicsTest, RayLengthIsUnboundedByDefaultAndHonouredWhenGiven) {
  Box("Far", {0, 0, 5000}, {10, 10, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit length
  // The distance is in metres and not in multiples of the direction's length, which is 2 here;
  // otherwise it would read about 2500.
  EXPECT_NEAR(hit.distance, 4999.5f, 0.01f);
  // The near face is at 4999.5, so a ray of 4999 m stops half a metre short and one of 5000 m
  // reaches it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4999.f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 5000.f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
}

TEST_F(PhysicsTest, RayFindsEachShapeKindAtItsSurface) {
  // One shape per lane along +Z, its near surface at z = 9.
  eng::GameObject* box = Box("TurnedBox", {0, 0, 10}, {1, 1, 1});
  // Turned by 45 degrees, the cube shows half its diagonal, sqrt(0.5) or about 0.707, towards the
  // ray, so the hit comes at about 9.293 and not at 9.5.
  box->transform().SetRotation(eng::EulerDegrees({0, 45, 0}));  // an edge faces the ray
  eng::GameObject* sphere = eng::NewObject("Sphere");
  sphere->transform().SetPosition({3, 0, 10});
  sphere->AddComponent<eng::SphereCollider>()->SetRadius(1.f);
  eng::GameObject* capsule = eng::NewObject("Capsule");
  capsule->transform().SetPosition({6, 0, 10});
  capsule->AddComponent<eng::CapsuleCollider>()->SetRadius(1.f);
  eng::GameObject* hull = eng::NewObject("Hull");
  hull->transform().SetPosition({9, 0, 10});
  hull->AddComponent<eng::MeshCollider>()->SetMesh(
      {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
      {0, 1, 2, 1, 3, 2});
  struct Case {
    float x;
    const char* name;
    float distance, tolerance;
  };
  const Case cases[] = {{0, "TurnedBox", 10.f - std::sqrt(0.5f), 1e-3f},
                        {3, "Sphere", 9.f, 1e-3f},
                        {6, "Capsule", 9.f, 1e-3f},
                        {9, "Hull", 9.f, 0.02f}};  // the hull's 1 cm margin
  for (const Case& k : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({k.x, 0, 0}, {0, 0, 1}, hit)) << k.name;
    EXPECT_EQ(hit.gameObject()->name, k.name);
    EXPECT_NEAR(hit.distance, k.distance, k.tolerance) << k.name;
    // The limit is set by the turned box: struck at its edge, its face normal has z of about
    // -0.707, which only just passes. The other shapes face the ray straight on.
    EXPECT_LT(hit.normal.z, -0.7f) << k.name;  // facing the ray
  }
  // A ray that starts inside a collider does not report it.
  RaycastHit hit;
  // Both rays start at a shape's centre with nothing behind it, so a hit here could only be the
  // far side seen from within.
  EXPECT_FALSE(Physics::Raycast({3, 0, 10}, {0, 0, 1}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, RayRejectsDegenerateInput) {
  // The wall stands in the way of a normal ray, so a bad direction or length quietly replaced by a
  // default would show up as a hit.
  Box("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 0.f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, std::nanf("")}, hit));
}

TEST_F(PhysicsTest, RayReportsTriggersUnlessAskedNotTo) {
  Box("Volume", {0, 0, 5}, {4, 4, 1})->GetComponent<eng::BoxCollider>()->SetTrigger(true);
  Box("Wall", {0, 0, 9}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Volume");
  // The length and mask given are passed only to reach the last argument. With triggers left out,
  // the ray goes through the volume to the wall behind.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, eng::kInfinity, eng::kDefaultRaycastLayers,
                               eng::QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject()->name, "Wall");
}

TEST_F(PhysicsTest, LayerChangeTakesEffectForTheNextQuery) {
  // A ragdoll bone on the body-part layer, moved to "Water" when it dies.
  eng::GameObject* bone = Ball("Bone", {0, 0, 6});
  bone->GetComponent<eng::Rigidbody>()->SetKinematic(true);
  bone->SetLayer(layers::BodyPart);
  Box("Wall", {0, 0, 12}, {4, 4, 1});
  const int rifle = ~LayerMask::GetMask({"Sky", "Bullet", "Water"});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, eng::kInfinity, rifle));
  EXPECT_EQ(hit.gameObject()->name, "Bone");
  EXPECT_EQ(hit.rigidbody(), bone->GetComponent<eng::Rigidbody>());

  bone->SetLayer(LayerMask::NameToLayer("Water"));
  // No step or sync lies between the layer change and this cast, so the new layer must count at
  // once.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, eng::kInfinity, rifle));
  EXPECT_EQ(hit.gameObject()->name, "Wall");
}

TEST_F(PhysicsTest, MovedTransformsReachQueriesAtTheNextStepOrOnRequest) {
  eng::GameObject* bone = Box("Bone", {0, 0, 5}, {1, 1, 1});
  bone->AddComponent<eng::Rigidbody>()->SetKinematic(true);
  eng::GameObject* wall = Box("Wall", {0, 0, 8}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  bone->transform().SetPosition({5, 0, 5});  // animated away
  wall->transform().SetPosition({0, 0, 12});
  // Carries over both kinds of move: the bone has a kinematic body, the wall is a bare static
  // collider.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Wall");
  // The wall's centre moved to 12, so its near face is at 11.5.
  EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
  std::vector<eng::Collider*> near;
  EXPECT_EQ(Physics::OverlapSphere({5, 0, 5}, 0.2f, ~0, near), 1);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 0.2f, ~0, near), 0) << "nothing left where it was";
  bone->transform().SetPosition({0, 0, 3});
  // This second move is picked up by the step alone, with no call to SyncTransforms.
  world.Step(0.02f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Bone");
}

TEST_F(PhysicsTest, RayOnACompoundBodyNamesTheChildColliderStruck) {
  eng::GameObject* monster = eng::NewObject("Monster");
  monster->AddComponent<eng::Rigidbody>()->SetKinematic(true);
  monster->transform().SetPosition({0, 0, 10});
  eng::GameObject* arm = eng::NewObject("LeftArm", &monster->transform());
  arm->transform().SetLocalPosition({-3, 0, 0});
  arm->AddComponent<eng::BoxCollider>();
  eng::GameObject* neck = eng::NewObject("Neck", &monster->transform());
  neck->transform().SetLocalPosition({3, 0, 0});
  neck->AddComponent<eng::SphereCollider>();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Neck");
  // The neck keeps its default radius of 0.5, so its surface is at 10 - 0.5.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_EQ(hit.transform(), &monster->transform());  // the body's transform, as engines report it
  ASSERT_TRUE(Physics::Raycast({-3, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "LeftArm");
  // The parts end 2.5 m to either side of this ray: a compound body is struck only where its
  // colliders are, not across the gap between them.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));  // between the two
}

TEST_F(PhysicsTest, ObservingRaySeesTheWorldAsBuiltAndLeavesChangesToTheStep) {
  // A monster of three parts, built by a step.
  eng::GameObject* monster = eng::NewObject("Monster");
  monster->AddComponent<eng::Rigidbody>()->SetKinematic(true);
  monster->transform().SetPosition({0, 0, 10});
  std::vector<eng::Collider*> parts;
  for (const auto& [name, x] : {std::pair{"Arm", -3.f}, {"Neck", 0.f}, {"Tail", 3.f}}) {
    eng::GameObject* part = eng::NewObject(name, &monster->transform());
    part->transform().SetLocalPosition({x, 0, 0});
    parts.push_back(part->AddComponent<eng::BoxCollider>());
  }
  world.Step(0.02f);
  // Kept so that it can be compared after the observing rays. If one of them brought the wall in,
  // this number would rise.
  const int built = world.bullet().getNumCollisionObjects();

  // Changes made since: a wall in front, the first part gone.
  Box("Wall", {3, 0, 5}, {1, 1, 1});
  // The arm is still part of the body as built, yet its lane expects no hit: a ray that only
  // observes must pass over a disabled collider without rebuilding the body.
  parts[0]->SetEnabled(false);
  RaycastHit hit;
  const struct {
    float x;
    const char* struck;  // as built: no wall yet, the other parts by their own names
  } lanes[] = {{-3, nullptr}, {0, "Neck"}, {3, "Tail"}};
  for (const auto& lane : lanes) {
    const bool found = Physics::ObserveRaycast({lane.x, 0, 0}, {0, 0, 1}, hit);
    EXPECT_EQ(found, lane.struck != nullptr) << lane.x;
    // A miss leaves no object to name, so the name is read only after a hit.
    if (found) {
      EXPECT_EQ(hit.gameObject()->name, lane.struck) << lane.x;
    }
  }
  EXPECT_EQ(world.bullet().getNumCollisionObjects(), built) << "the wall waits for the step";

  // The step takes in both changes: the wall now hides the tail, and the arm's lane stays empty.
  world.Step(0.02f);
  ASSERT_TRUE(Physics::ObserveRaycast({3, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Wall");
  EXPECT_FALSE(Physics::ObserveRaycast({-3, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsAreNotFound) {
  eng::GameObject* bone = eng::NewObject("Bone");
  bone->transform().SetPosition({0, 0, 5});
  bone->AddComponent<eng::Rigidbody>()->SetKinematic(true);
  auto* own = bone->AddComponent<eng::BoxCollider>();
  eng::GameObject* piece = eng::NewObject("Piece", &bone->transform());
  piece->transform().SetLocalPosition({2, 0, 0});
  piece->AddComponent<eng::SphereCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Takes one shape out of the compound; the body and its other collider must stay in the world.
  own->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit));  // the rest of the body stays
  // With this the body has no collider left, and it has to take both back when they are switched
  // on again below.
  piece->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit));
  own->SetEnabled(true);
  piece->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.rigidbody(), bone->GetComponent<eng::Rigidbody>());
  ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Piece");
}

TEST_F(PhysicsTest, HitRecordReadsEmptyOnceTheColliderIsDestroyed) {
  eng::GameObject* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  eng::DestroyImmediate(wall);
  // The hit was filled while the wall existed. Reading it later must give null and not a pointer
  // to the destroyed collider.
  EXPECT_EQ(hit.collider(), nullptr);
  EXPECT_EQ(hit.gameObject(), nullptr);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, OverlapSphereFindsTheCollidersTouchingItOnTheMask) {
  // Distances to the centre's nearest surface: 2.5, 2.9, 3.1 and 1.
  Box("Near", {3, 0, 0}, {1, 1, 1}, layers::Hostage);
  Box("Edge", {0, 0, 3.4f}, {1, 1, 1}, layers::Hostage);
  Box("Out", {-3.6f, 0, 0}, {1, 1, 1}, layers::Hostage);
  Box("Prop", {0, 1.5f, 0}, {1, 1, 1}, layers::Prop);
  // Its surface is 1.5 m from the centre. Gravity is off, though no step runs in this test.
  Ball("Rolling", {0, -2, 0}, 0.5f, layers::Hostage)->GetComponent<eng::Rigidbody>()->SetUseGravity(false);

  std::vector<eng::Collider*> out;
  // Room for more than the five colliders here, so the vector has no need to grow and its storage
  // address can be compared after the call.
  out.reserve(16);
  const auto* storage = out.data();
  int n = Physics::OverlapSphere({0, 0, 0}, 3.f, LayerMask::Bit(layers::Hostage), out);
  std::vector<std::string> names;
  for (auto* c : out) names.push_back(c->name());
  // Sorted because the order in which an overlap finds colliders is not part of what is tested.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(n, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"Edge", "Near", "Rolling"}));
  EXPECT_EQ(out.data(), storage);  // filled in place

  n = Physics::OverlapSphere({0, 0, 0}, 3.f, eng::kAllLayers, out);
  // The prop joins the three hostages; the box at 3.1 m is still out of reach whatever the mask.
  EXPECT_EQ(n, 4);
  EXPECT_EQ(Physics::OverlapSphere({50, 50, 50}, 3.f, eng::kAllLayers, out), 0);
  // The four colliders from the call before must be cleared, not left behind with a count of 0.
  EXPECT_TRUE(out.empty());
}

TEST_F(PhysicsTest, ClosestPointLiesOnTheSurfaceOrIsThePointItselfInside) {
  auto* box = Box("Box", {0, 0, 0}, {2, 2, 2})->GetComponent<eng::Collider>();
  eng::GameObject* s = eng::NewObject("Sphere");
  s->transform().SetPosition({10, 0, 0});
  auto* sphere = s->AddComponent<eng::SphereCollider>();
  eng::GameObject* c = eng::NewObject("Capsule");
  c->transform().SetPosition({20, 0, 0});
  auto* capsule = c->AddComponent<eng::CapsuleCollider>();  // radius 0.5, height 2, along Y
  eng::GameObject* m = eng::NewObject("Hull");
  m->transform().SetPosition({30, 0, 0});
  auto* hull = m->AddComponent<eng::MeshCollider>();
  hull->SetMesh({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
                {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6});

  struct Case {
    eng::Collider* collider;
    glm::vec3 query, expected;
    float tolerance;
  };
  // Outside a box each coordinate is clamped to the faces, so (3, 3, 3) gives the corner. The
  // capsule is tried on its cap, whose top is at y = 1, and on its side, where y = 0.2 is kept
  // because the straight part runs from -0.5 to 0.5.
  const Case cases[] = {
      {box, {5, 0.5f, 0}, {1, 0.5f, 0}, 1e-4f},
      {box, {3, 3, 3}, {1, 1, 1}, 1e-4f},
      {box, {0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}, 1e-6f},  // inside
      {sphere, {10, 4, 0}, {10, 0.5f, 0}, 1e-4f},
      {capsule, {20, 5, 0}, {20, 1, 0}, 1e-4f},
      {capsule, {23, 0.2f, 0}, {20.5f, 0.2f, 0}, 1e-4f},
      {hull, {35, 0, 0}, {31, 0, 0}, 0.02f},  // the hull keeps a 1 cm margin
      {hull, {30.5f, 0, 0}, {30.5f, 0, 0}, 1e-6f},
  };
  for (const Case& k : cases) {
    glm::vec3 p = k.collider->ClosestPoint(k.query);
    EXPECT_NEAR(p.x, k.expected.x, k.tolerance) << k.collider->name();
    EXPECT_NEAR(p.y, k.expected.y, k.tolerance) << k.collider->name();
    EXPECT_NEAR(p.z, k.expected.z, k.tolerance) << k.collider->name();
  }
}

TEST_F(PhysicsTest, LayerNamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("Sky"), layers::Sky);
  EXPECT_EQ(LayerMask::NameToLayer("Radgoll"), layers::Radgoll);
  EXPECT_EQ(LayerMask::NameToLayer("Core"), layers::Core);
  // An unknown name gives -1, which must not be used as a shift count to build a mask.
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  // A mask has 32 bits, so layer 40 cannot exist; the answer is an empty name.
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  // Set up after the lookups above, so that the single warning counted below is the one from
  // GetMask.
  eng::LogCapture log;
  // The unknown name adds no bit and does not spoil the rest: the two known layers still come
  // through.
  EXPECT_EQ(LayerMask::GetMask({"Water", "Nope", "Bullet"}), (1 << 4) | (1 << layers::Bullet));
  EXPECT_EQ(log.CountContaining("Nope", eng::LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace physics_test
