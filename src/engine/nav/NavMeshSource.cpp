#include "engine/nav/NavMeshSource.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"

namespace eng {

void AppendBoxTriangles(const NavBox& box, std::vector<glm::vec3>& vertices, std::vector<int>& indices) {
  const glm::vec3 center = box.center;
  const glm::vec3 h = box.size * 0.5f;
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i)
    vertices.push_back(center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  // Corner index bits: x = 1, y = 2, z = 4. Face normals point outward.
  static const int kFaces[12][3] = {
      {2, 6, 7}, {2, 7, 3},  // top (+y)
      {0, 1, 5}, {0, 5, 4},  // bottom (-y)
      {1, 3, 7}, {1, 7, 5},  // +x
      {0, 4, 6}, {0, 6, 2},  // -x
      {4, 5, 7}, {4, 7, 6},  // +z
      {0, 2, 3}, {0, 3, 1},  // -z
  };
  for (auto& f : kFaces)
    for (int k : f) indices.push_back(base + k);
}

void NavMeshSource::AddQuad(const glm::vec2& min, const glm::vec2& max, float y) {
  const int base = static_cast<int>(vertices.size());
  vertices.push_back({min.x, y, min.y});
  vertices.push_back({max.x, y, min.y});
  vertices.push_back({max.x, y, max.y});
  vertices.push_back({min.x, y, max.y});
  // Wound so that the face normal points up (+y), as Recast expects of ground.
  for (int k : {0, 2, 1, 0, 3, 2}) indices.push_back(base + k);
}

void RegisterNavComponents() {
  ComponentRegistry::Register<NavMeshSource>();
  ComponentRegistry::Register<NavMeshBlockVolume>();
  ComponentRegistry::Register<NavMeshAgent>();
}

}  // namespace eng
