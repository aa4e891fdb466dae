// A change to a transform reaches every transform below it: world poses and
// versions, however reads and changes interleave (the change walk stops early
// at transforms that are already dirty).
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace {

// World position by walking the parents, independent of the caches.
glm::vec3 Reference(const eng::Transform& t) {
  glm::mat4 m(1.f);
  for (const eng::Transform* p = &t; p; p = p->parent()) {
    glm::mat4 local = glm::translate(glm::mat4(1.f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
                      glm::scale(glm::mat4(1.f), p->localScale());
    m = local * m;
  }
  return glm::vec3(m[3]);
}

TEST(TransformDirty, VersionReadBetweenChangesStillSeesTheNextOne) {
  eng::Engine engine;
  eng::GameObject* root = eng::NewObject("root");
  eng::GameObject* mid = eng::NewObject("mid");
  eng::GameObject* leaf = eng::NewObject("leaf");
  mid->transform().SetParent(&root->transform(), false);
  leaf->transform().SetParent(&mid->transform(), false);
  // As physics writes a body back: set, then remember the version unread.
  leaf->transform().SetPosition({1, 0, 0});
  const uint64_t seen = leaf->transform().version();
  root->transform().SetPosition({0, 5, 0});
  EXPECT_NE(leaf->transform().version(), seen);
  const uint64_t seen2 = leaf->transform().version();
  mid->transform().SetLocalPosition({0, 0, 2});
  EXPECT_NE(leaf->transform().version(), seen2);
  EXPECT_LT(glm::distance(leaf->transform().position(), glm::vec3(1, 5, 2)), 1e-5f);
}

TEST(TransformDirty, RandomChangesAndReadsMatchAWalkOfTheParents) {
  eng::Engine engine;
  eng::Random::InitState(3);
  std::vector<eng::Transform*> ts;
  for (int i = 0; i < 24; ++i) {
    eng::GameObject* go = eng::NewObject("t");
    if (i > 0) go->transform().SetParent(ts[static_cast<size_t>(eng::Random::Range(0, i))], false);
    ts.push_back(&go->transform());
  }
  // What a reader saw: the version and the pose at that moment.
  std::vector<uint64_t> seenVersion(ts.size());
  std::vector<glm::vec3> seenPose(ts.size());
  for (size_t i = 0; i < ts.size(); ++i) seenVersion[i] = ts[i]->version(), seenPose[i] = Reference(*ts[i]);
  for (int step = 0; step < 3000; ++step) {
    const size_t i = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(ts.size())));
    eng::Transform& t = *ts[i];
    switch (eng::Random::Range(0, 5)) {
      case 0: t.SetLocalPosition({eng::Random::Range(-2.f, 2.f), eng::Random::Range(-2.f, 2.f), 0.f}); break;
      case 1: t.SetLocalRotation(glm::angleAxis(eng::Random::Range(0.f, 6.f), glm::vec3(0, 1, 0))); break;
      case 2: (void)t.rotation(); break;
      case 3: {
        // A pose that moved since this reader last looked has a new version.
        const uint64_t v = t.version();
        if (glm::distance(Reference(t), seenPose[i]) > 1e-4f) {
          ASSERT_NE(v, seenVersion[i]) << "step " << step;
        }
        seenVersion[i] = v;
        seenPose[i] = Reference(t);
        break;
      }
      default: ASSERT_LT(glm::distance(t.position(), Reference(t)), 1e-3f) << "step " << step;
    }
  }
  for (eng::Transform* t : ts) EXPECT_LT(glm::distance(t->position(), Reference(*t)), 1e-3f);
}

}  // namespace
