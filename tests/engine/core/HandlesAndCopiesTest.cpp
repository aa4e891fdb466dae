/*
 * Checks that eng::Ref handles go empty once their object or component is destroyed, that
 * Instantiate copies a template's fields and children, and that reparenting keeps world poses. The
 * fixture creates an engine and loads its one empty scene before the test body calls free
 * functions such as eng::NewObject. Link carries handles that point inside and outside a template,
 * and the copy test follows both kinds. Destroy takes effect during engine.Frame(), so a test
 * steps a frame before it looks at the result.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

class Link : public eng::Component {
  ENG_COMPONENT(Link)
 public:
  int hp = 10;
  std::string label = "x";
  eng::Ref<eng::Transform> partner;   // inside the template: remapped
  eng::Ref<eng::GameObject> outside;  // outside: kept
  std::vector<eng::Ref<eng::Component>> parts;
  void Fields(eng::FieldVisitor& v) override {
    v("hp", hp);
    v("label", label);
    v("partner", partner);
    v("outside", outside);
    v("parts", parts);
  }
};

class Marker : public eng::Component {
  ENG_COMPONENT(Marker)
};

class HandlesAndCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetBuildList({{"Main", nullptr}});
    engine.LoadSceneImmediate(0);
  }
  eng::Engine engine;
};

TEST_F(HandlesAndCopies, HandlesReadEmptyAfterDestroy) {
  eng::GameObject* go = eng::NewObject("A");
  Marker* m = go->AddComponent<Marker>();
  // One object is held three ways, by object, component and transform. All three handles must go
  // empty together, because the component and the transform go with the object.
  eng::Ref<eng::GameObject> rg = go;
  eng::Ref<Marker> rm = m;
  eng::Ref<eng::Transform> rt = &go->transform();
  eng::Destroy(go);
  EXPECT_TRUE(rg) << "Destroy waits for the end of the frame";
  engine.Frame();
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rm);
  EXPECT_FALSE(rt);
  // A new object in the same slot does not revive old handles.
  eng::GameObject* again = eng::NewObject("B");
  EXPECT_FALSE(rg);
  EXPECT_TRUE(eng::Ref<eng::GameObject>(again));
}

TEST_F(HandlesAndCopies, DestroyingAComponentLeavesTheObject) {
  eng::GameObject* go = eng::NewObject("A");
  eng::Ref<Marker> rm = go->AddComponent<Marker>();
  // DestroyImmediate acts inside the call, so the handle and the lookup are checked before any
  // frame runs.
  eng::DestroyImmediate(rm.get());
  EXPECT_FALSE(rm);
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
  engine.Frame();
  // The list is empty although the object still has its transform, so the transform is not counted
  // in components().
  EXPECT_TRUE(go->components().empty());
}

TEST_F(HandlesAndCopies, InstantiateCopiesFieldsAndRemapsInternalHandles) {
  eng::GameObject* external = eng::NewObject("External");
  eng::GameObject* tmpl = eng::NewTemplate("Monster");
  // Being a child of the template makes Arm part of what is copied, so handles to it or its Marker
  // count as internal.
  eng::GameObject* arm = eng::NewObject("Arm", &tmpl->transform());
  arm->transform().SetLocalPosition({1, 2, 3});
  arm->SetLayer(14);
  arm->tag = "Enemy";
  Marker* armMarker = arm->AddComponent<Marker>();
  Link* link = tmpl->AddComponent<Link>();
  link->hp = 42;
  link->label = "boss";
  link->partner = &arm->transform();
  link->outside = external;
  link->parts = {armMarker};

  // glm::quat takes w first, so this is the identity rotation. The root goes to x = 10 and Arm
  // sits at local x = 1, which gives the world x of 11 checked below.
  eng::GameObject* copy = eng::Instantiate(*tmpl, {10, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, tmpl);
  EXPECT_FALSE(copy->isTemplate());
  Link* cl = copy->GetComponent<Link>();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->hp, 42);
  EXPECT_EQ(cl->label, "boss");
  eng::Transform* copyArm = copy->transform().Find("Arm");
  ASSERT_NE(copyArm, nullptr);
  EXPECT_EQ(cl->partner.get(), copyArm);
  EXPECT_EQ(cl->outside.get(), external);
  ASSERT_EQ(cl->parts.size(), 1u);
  // Handles inside a list are remapped too: the template's armMarker becomes the Marker on the
  // copied Arm.
  EXPECT_EQ(cl->parts[0].get(), copyArm->gameObject()->GetComponent<Marker>());
  EXPECT_EQ(copyArm->gameObject()->layer(), 14);
  EXPECT_EQ(copyArm->gameObject()->tag, "Enemy");
  EXPECT_NEAR(copyArm->position().x, 11.f, 1e-5f);
  // The template is untouched and its handles still point at itself.
  EXPECT_EQ(link->partner.get(), &arm->transform());
}

TEST_F(HandlesAndCopies, InactiveTemplateChildStaysInactiveInCopy) {
  eng::GameObject* tmpl = eng::NewTemplate("Building");
  eng::GameObject* broken = eng::NewObject("Broken", &tmpl->transform());
  broken->SetActive(false);
  eng::GameObject* copy = eng::Instantiate(*tmpl);
  EXPECT_TRUE(copy->activeInHierarchy());
  // The copy's root is active, so only Broken's own copied flag can make this child inactive.
  EXPECT_FALSE(copy->transform().GetChild(0)->gameObject()->activeInHierarchy());
}

TEST_F(HandlesAndCopies, ReparentingKeepsWorldPoseAndSiblingOrder) {
  eng::GameObject* a = eng::NewObject("A");
  a->transform().SetPosition({5, 0, 0});
  a->transform().SetEulerAngles({0, 90, 0});
  eng::GameObject* b = eng::NewObject("B");
  b->transform().SetPosition({5, 0, 1});
  b->transform().SetParent(&a->transform());
  EXPECT_NEAR(glm::distance(b->transform().position(), glm::vec3(5, 0, 1)), 0.f, 1e-5f);
  // A's turn of 90 degrees about y takes +z to +x. The world offset (0, 0, 1) from A to B is
  // therefore (-1, 0, 0) in A's axes.
  EXPECT_NEAR(b->transform().localPosition().x, -1.f, 1e-5f);
  eng::GameObject* c = eng::NewObject("C", &a->transform());
  // C joined after B, at index 1. Moving it to 0 pushes B from 0 to 1.
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(a->transform().GetChild(0), &c->transform());
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
}

}  // namespace
