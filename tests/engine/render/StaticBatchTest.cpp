// Merged scenery keeps every part's triangles where the part had them.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"

using namespace eng;

TEST(StaticBatch, MergedMeshHoldsThePartsTrianglesInWorldSpace) {
  Engine engine;
  engine.SetBuildList({{"main", [](Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  auto mat = std::make_shared<Material>("Standard");
  GameObject* root = NewObject("Scenery");
  root->transform().SetPosition({5, 0, -3});
  root->transform().SetEulerAngles({0, 30, 0});
  root->transform().SetLocalScale(glm::vec3(2.f));
  struct Part {
    std::shared_ptr<Mesh> mesh;
    glm::vec3 pos, euler, scale;
  } parts[] = {
      {meshes::UnitBox(), {0, 1, 0}, {0, 0, 0}, {1, 2, 1}},
      {meshes::UnitSphere(), {3, 0.5f, 2}, {10, 20, 30}, {0.5f, 0.5f, 0.5f}},  // has levels: merged in full
      {meshes::UnitCapsule(), {-2, 0, 1}, {0, 0, 90}, {1, -1, 1}},             // mirrored
  };
  std::vector<MeshRenderer*> renderers;
  for (const Part& p : parts) {
    GameObject* go = NewObject("Part", &root->transform());
    go->transform().SetLocalPosition(p.pos);
    go->transform().SetLocalEulerAngles(p.euler);
    go->transform().SetLocalScale(p.scale);
    go->AddComponent<MeshFilter>(p.mesh);
    renderers.push_back(go->AddComponent<MeshRenderer>(mat));
  }
  // Each part's world-space triangles, as drawn before merging.
  std::vector<glm::vec3> expected;
  for (MeshRenderer* r : renderers) {
    const Mesh& m = *r->GetComponent<MeshFilter>()->mesh;
    const glm::mat4& world = r->transform()->localToWorldMatrix();
    for (uint32_t i : m.indices) {
      expected.push_back(glm::vec3(world * glm::vec4(m.vertices[i].position, 1.f)));
    }
  }

  ASSERT_EQ(CombineStatic(*root), 3);
  std::vector<MeshFilter*> filters;
  root->GetComponentsInChildren(filters);
  const MeshFilter* merged = nullptr;
  for (MeshFilter* f : filters)
    if (f->gameObject()->name == "Static Batch") merged = f;
  ASSERT_NE(merged, nullptr);
  const Mesh& m = *merged->mesh;
  const glm::mat4& world = merged->transform()->localToWorldMatrix();
  ASSERT_EQ(m.indices.size(), expected.size());
  // The same triangles in the same order (a mirrored part's are flipped to
  // keep facing out, so each is compared as a set of corners).
  for (size_t t = 0; t < expected.size(); t += 3) {
    glm::vec3 got[3];
    for (int k = 0; k < 3; ++k) got[k] = glm::vec3(world * glm::vec4(m.vertices[m.indices[t + k]].position, 1.f));
    for (int k = 0; k < 3; ++k) {
      float best = 1e9f;
      for (const glm::vec3& g : got) best = std::min(best, glm::length(g - expected[t + k]));
      ASSERT_LT(best, 1e-4f) << "triangle " << t / 3;
    }
  }
  // Its bounds (what culling tests) are the parts' box in the batch's space.
  const glm::mat4 toBatch = glm::inverse(world);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const glm::vec3& p : expected) {
    const glm::vec3 q = glm::vec3(toBatch * glm::vec4(p, 1.f));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.bounds().min[k], lo[k], 1e-4f);
    EXPECT_NEAR(m.bounds().max[k], hi[k], 1e-4f);
  }
}
