#pragma once
// Triangle meshes built in code. A mesh is CPU data with a version; the
// renderer uploads it once per version. Primitives are unit-sized and centred
// (scale them with the transform) so identical pieces share one mesh and draw
// as one instanced call.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gfx2d/Color.h"

namespace eng {

struct Vertex {
  glm::vec3 position{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  glm::vec2 uv{0.f};
  gfx::Rgba8 color{255, 255, 255, 255};
};

struct Bounds {
  glm::vec3 min{0.f}, max{0.f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh;

// A coarser stand-in for a mesh, drawn while the mesh covers less than
// `belowScreenHeight` of the view's height (its bounding sphere's projected
// diameter over the view height, 0..1 and more when close). Levels share
// the mesh's shape (inscribed in it, with fewer segments), so swapping them
// changes no outline a player could see at that size; culling, colliders
// and bounds always use the full mesh.
struct MeshLod {
  std::shared_ptr<const Mesh> mesh;
  float belowScreenHeight = 0;
};

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string meshName) : Mesh() { name = std::move(meshName); }

  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  // Call after changing vertices or indices.
  void Touch();
  const Bounds& bounds() const { return bounds_; }
  size_t triangleCount() const { return indices.size() / 3; }

  void Clear();
  // Appends `other` moved by `m` (normals follow), tinted by `tint`.
  void Append(const Mesh& other, const glm::mat4& m = glm::mat4(1.f), gfx::Color tint = gfx::Color(1.f));
  void SetColor(gfx::Color c);
  // Recomputes smooth normals from the triangles.
  void RecalculateNormals();

  // Level of detail: coarser levels in order of falling thresholds (each
  // threshold below the one before). Copies (Append) take the full mesh.
  void SetLods(std::vector<MeshLod> lods) { lods_ = std::move(lods); }
  const std::vector<MeshLod>& lods() const { return lods_; }
  // The level to draw at `screenHeight` (this mesh when none is coarse enough).
  const Mesh& ForScreenHeight(float screenHeight) const;

 private:
  uint64_t id_;
  uint64_t version_ = 1;
  Bounds bounds_;
  std::vector<MeshLod> lods_;
};

// Builders of primitives. Each returns a new mesh; the shared variants
// return one cached instance per parameter set. Spheres and capsules carry
// coarser levels of detail for when they are small on screen.
namespace meshes {

std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.f));
// UV sphere of the given radius.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Capsule along Y: total height, radius (height >= 2 radius).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 20, int rings = 8);
// Cylinder along Y, capped.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
// Plane in XZ facing +Y.
std::shared_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(10.f), int divisions = 1);
// Extrudes a simple 2D outline (XY, counter-clockwise, may be concave)
// along +Z by `depth`, centred on Z = 0; caps triangulated by ear clipping.
std::shared_ptr<Mesh> Extrude(std::span<const glm::vec2> outline, float depth);
// Quad in XY facing -Z (towards a camera looking along +Z), centred.
std::shared_ptr<Mesh> Quad(glm::vec2 size = glm::vec2(1.f));

// Shared unit primitives (one mesh per kind): what templates should use.
const std::shared_ptr<Mesh>& UnitBox();
const std::shared_ptr<Mesh>& UnitSphere();
const std::shared_ptr<Mesh>& UnitCapsule();   // radius 0.5, height 2
const std::shared_ptr<Mesh>& UnitCylinder();  // radius 0.5, height 2
const std::shared_ptr<Mesh>& UnitQuad();

}  // namespace meshes

}  // namespace eng
