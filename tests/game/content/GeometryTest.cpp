// Scenery merged by MeshBatch: a box with faces left out keeps exactly the
// triangles it kept, where the whole box had them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "game/content/Geometry.h"

using namespace game::content;

namespace {

// The triangles of `m` as corner triples, for comparing meshes built apart.
std::vector<std::array<glm::vec3, 3>> Triangles(const eng::Mesh& m) {
  std::vector<std::array<glm::vec3, 3>> out;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    out.push_back({m.vertices[m.indices[i]].position, m.vertices[m.indices[i + 1]].position,
                   m.vertices[m.indices[i + 2]].position});
  return out;
}

bool Same(const std::array<glm::vec3, 3>& a, const std::array<glm::vec3, 3>& b) {
  for (int k = 0; k < 3; ++k)
    if (glm::length(a[k] - b[k]) > 1e-5f) return false;
  return true;
}

}  // namespace

TEST(MeshBatchFaces, AMaskKeepsItsFacesTrianglesWhereTheWholeBoxHasThem) {
  const glm::vec3 centre{3.f, 0.05f, -2.f}, size{2.f, 0.02f, 0.5f};
  MeshBatch whole("whole");
  whole.Box(centre, size, 0xffffff, 30.f);
  const auto all = Triangles(*whole.Finish());
  ASSERT_EQ(all.size(), 12u);
  struct Case {
    const char* name;
    uint8_t faces;
    size_t triangles;
    glm::vec3 normal;  // of the first face kept, before the turn
  } cases[] = {
      {"top", kFacePosY, 2, {0, 1, 0}},
      {"marking: top and front edge", kFacePosY | kFaceNegZ, 4, {0, 1, 0}},
      {"all but the back", kAllFaces & ~kFacePosZ, 10, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    MeshBatch part(c.name);
    part.Box(centre, size, 0xffffff, 30.f, c.faces);
    const auto mesh = part.Finish();
    const auto kept = Triangles(*mesh);
    ASSERT_EQ(kept.size(), c.triangles) << c.name;
    for (const auto& t : kept) {
      bool found = false;
      for (const auto& w : all) found |= Same(t, w);
      EXPECT_TRUE(found) << c.name;
    }
    const glm::vec3 n = glm::vec3(glm::rotate(glm::mat4(1.f), glm::radians(30.f), {0, 1, 0}) * glm::vec4(c.normal, 0));
    EXPECT_NEAR(glm::dot(mesh->vertices[0].normal, n), 1.f, 1e-4f) << c.name;
  }
  // The marking helper is the top and the front edge.
  MeshBatch marking("marking");
  marking.Marking(centre, size, 0xffffff, 30.f);
  EXPECT_EQ(marking.Finish()->triangleCount(), 4u);
}
