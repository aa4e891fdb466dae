#pragma once
// Small worlds for the navigation tests: a flat 40 x 40 m ground, with a
// house (solid box) or a block volume in the middle when asked.
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSource.h"

namespace navtest {

struct Geometry {
  std::vector<glm::vec3> verts;
  std::vector<int> idx;
};

inline Geometry Quad(float half, float y = 0.f) {
  eng::NavMeshSource s;
  s.AddQuad({-half, -half}, {half, half}, y);
  return {s.vertices, s.indices};
}

inline Geometry Box(const glm::vec3& center, const glm::vec3& size) {
  Geometry g;
  eng::AppendBoxTriangles({center, size}, g.verts, g.idx);
  return g;
}

// Ground 40 x 40 m; with `house`, a 4 x 5 x 16 m box across x = 0 with its
// footprint blocked, as a not-walkable NavMeshSource gives it.
inline eng::NavMeshInput Ground(bool house = false, std::string name = "test ground") {
  eng::NavMeshInput in(std::move(name));
  Geometry g = Quad(20.f);
  in.AddTriangles(g.verts, g.idx, eng::NavArea::Walkable);
  if (house) {
    Geometry b = Box({0.f, 2.5f, 0.f}, {4.f, 5.f, 16.f});
    in.AddTriangles(b.verts, b.idx, eng::NavArea::NotWalkable);
    in.AddBlockVolume({-2.f, 0.f, -8.f}, {2.f, 5.f, 8.f});
  }
  return in;
}

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  std::string str() const { return dir_.path.string(); }

 private:
  ::TempDir dir_;
};

}  // namespace navtest
