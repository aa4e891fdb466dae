#pragma once
// Scene markers read by the navmesh bake.
//
// NavMeshSource: a triangle mesh in its object's local space (the bake
// applies the object's world transform). Walkable sources are ground the
// agents walk on; not-walkable ones are obstacles (houses: their roofs are not
// walkable and, with blockFootprint, the footprint of their local bounds is
// cut out of the ground, floor inside included).
//
// NavMeshBlockVolume: a box (centre and size in its object's local space,
// turning with the object) whose footprint is not walkable, without geometry.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class NavMeshSource : public Component {
  ENG_COMPONENT(NavMeshSource)
 public:
  std::vector<glm::vec3> vertices;  // local space
  std::vector<int> indices;         // three per triangle
  bool walkable = true;
  // For a not-walkable source: also block everything under its bounds (the
  // floor inside a closed house). Off for overhangs agents walk beneath.
  bool blockFootprint = true;

  // Appends a box (12 triangles, outward faces) in local space.
  void AddBox(const glm::vec3& center, const glm::vec3& size);
  // Appends an upward-facing quad at local height y covering [min, max] in x/z.
  void AddQuad(const glm::vec2& min, const glm::vec2& max, float y = 0.f);

  void Fields(FieldVisitor& v) override {
    v("vertices", vertices);
    v("indices", indices);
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
