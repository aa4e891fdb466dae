#pragma once
// Scene markers read by the navmesh bake.
//
// NavMeshSource: triangles and boxes in its object's local space (the bake
// applies the object's world transform). Walkable sources are ground the
// agents walk on; not-walkable ones are obstacles (houses: their roofs are not
// walkable and, with blockFootprint, the footprint of each box, and of the
// bounds of the triangles, is cut out of the ground, floor inside included).
// In a level file:
//   {"type": "NavMeshSource", "fields": {"walkable": false,
//     "boxes": [{"center": [0, 2.5, 0], "size": [4, 5, 4]}]}}
//
// NavMeshBlockVolume: a box (centre and size in its object's local space,
// turning with the object) whose footprint is not walkable, without geometry.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

// A box by centre and full size.
struct NavBox {
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
  void Fields(FieldVisitor& v) {
    v("center", center);
    v("size", size);
  }
};

// Appends a box's 12 triangles (face normals outward) to a triangle list.
void AppendBoxTriangles(const NavBox& box, std::vector<glm::vec3>& vertices, std::vector<int>& indices);

class NavMeshSource : public Component {
  ENG_COMPONENT(NavMeshSource)
 public:
  std::vector<glm::vec3> vertices;  // local space
  std::vector<int> indices;         // three per triangle
  std::vector<NavBox> boxes;        // local space, in addition to the triangles
  bool walkable = true;
  // For a not-walkable source: also block everything under its bounds (the
  // floor inside a closed house). Off for overhangs agents walk beneath.
  bool blockFootprint = true;

  // Appends a box in local space.
  void AddBox(const glm::vec3& center, const glm::vec3& size) { boxes.push_back({center, size}); }
  // Appends an upward-facing quad at local height y covering [min, max] in x/z.
  void AddQuad(const glm::vec2& min, const glm::vec2& max, float y = 0.f);

  void Fields(FieldVisitor& v) override {
    v("vertices", vertices);
    v("indices", indices);
    v("boxes", boxes);
    v("walkable", walkable);
    v("blockFootprint", blockFootprint);
  }
};

class NavMeshBlockVolume : public Component {
  ENG_COMPONENT(NavMeshBlockVolume)
 public:
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};

  void Fields(FieldVisitor& v) override {
    v("center", center);
    v("size", size);
  }
};

// Registers the navigation components with the ComponentRegistry.
void RegisterNavComponents();

}  // namespace eng
