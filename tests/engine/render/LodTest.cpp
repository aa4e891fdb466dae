// Levels of detail: which level a mesh draws at its size on screen, that the
// levels are the same shape, and that merging takes the full mesh. No GL.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/DrawCollector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

using namespace eng;

namespace {

// The level index (0: the full mesh) `mesh` is drawn at.
int DrawnLevel(const Mesh& mesh, const DrawItem& item) {
  if (item.mesh == &mesh) return 0;
  for (size_t i = 0; i < mesh.lods().size(); ++i)
    if (item.mesh == mesh.lods()[i].mesh.get()) return static_cast<int>(i) + 1;
  return -1;
}

}  // namespace

TEST(Lod, RoundPrimitivesCarryCoarserLevelsOfTheirOwnShape) {
  for (const auto& full : {meshes::Sphere(0.5f), meshes::Capsule(0.5f, 2.f), meshes::Capsule(0.17f, 0.6f)}) {
    ASSERT_EQ(full->lods().size(), 3u) << full->name;
    size_t triangles = full->triangleCount();
    float threshold = 1e9f;
    for (const MeshLod& l : full->lods()) {
      EXPECT_LT(l.mesh->triangleCount(), triangles) << full->name;
      EXPECT_LT(l.belowScreenHeight, threshold) << full->name;
      EXPECT_TRUE(l.mesh->lods().empty());
      // Inside the full shape and nearly as large on every axis (a coarse
      // ring is a polygon inscribed in the circle): no level pops out.
      const Bounds& a = full->bounds();
      const Bounds& b = l.mesh->bounds();
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(b.min[k], a.min[k] - 1e-5f) << full->name;
        EXPECT_LE(b.max[k], a.max[k] + 1e-5f) << full->name;
        EXPECT_GT(b.max[k] - b.min[k], 0.85f * (a.max[k] - a.min[k])) << full->name;
      }
      triangles = l.mesh->triangleCount();
      threshold = l.belowScreenHeight;
    }
  }
  // A merged copy takes the full detail, never a level.
  Mesh batch;
  batch.Append(*meshes::UnitSphere());
  EXPECT_EQ(batch.triangleCount(), meshes::UnitSphere()->triangleCount());
  EXPECT_TRUE(batch.lods().empty());
}

TEST(Lod, TheLevelDrawnFollowsTheSizeOnScreen) {
  const Mesh& sphere = *meshes::UnitSphere();  // bounding radius 0.87
  Material mat("Unlit");
  const glm::mat4 perspective = glm::perspective(glm::radians(60.f), 9.f / 16.f, 0.3f, 1000.f);
  const glm::mat4 ortho = glm::ortho(-2.5f, 2.5f, -2.5f, 2.5f, 0.3f, 1000.f);
  struct Case {
    const char* name;
    float distance, scale;
    bool orthographic;
    int level;
  } cases[] = {
      {"near", 5, 1, false, 0},
      {"camera inside", 0.5f, 1, false, 0},
      {"mid", 15, 1, false, 1},
      {"far", 60, 1, false, 2},
      {"a speck", 200, 1, false, 3},
      {"far but large", 60, 8, false, 0},
      {"near but tiny", 5, 0.02f, false, 3},
      {"orthographic, any distance", 500, 1, true, 0},
      {"orthographic and tiny", 5, 0.02f, true, 3},
  };
  for (const Case& c : cases) {
    const glm::mat4 proj = c.orthographic ? ortho : perspective;
    // Camera at the origin looking along -Z (GL's convention for these projections).
    DrawCollector dc;
    dc.Reset(proj, glm::vec3(0.f), ~0u, proj);
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.f), {0.f, 0.f, -c.distance}), glm::vec3(c.scale));
    dc.AddMesh(sphere, mat, model);
    ASSERT_EQ(dc.items().size(), 1u) << c.name;
    EXPECT_EQ(DrawnLevel(sphere, dc.items()[0]), c.level)
        << c.name << ": screen height " << dc.ScreenHeight(sphere.bounds(), model);
    EXPECT_EQ(dc.items()[0].meshId, dc.items()[0].mesh->id()) << c.name;
  }
  // Culling still uses the full mesh: out of view, nothing is drawn.
  DrawCollector dc;
  dc.Reset(perspective, glm::vec3(0.f), ~0u, perspective);
  dc.AddMesh(sphere, mat, glm::translate(glm::mat4(1.f), {0.f, 0.f, 200.f}));
  EXPECT_TRUE(dc.items().empty());
  EXPECT_EQ(dc.culled(), 1u);
}
