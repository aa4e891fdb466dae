#pragma once
// Small helpers the battlefield templates are built with: coloured boxes and
// cylinders merged into one static mesh (one draw call per model), shared
// materials, and the physics and navigation pieces of a static object.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace eng {
class GameObject;
class Material;
}  // namespace eng

namespace game::content {

// Faces of a box, in its own axes: a mask of them leaves out faces that can
// never be seen (the bottom of a road marking, the back of a window pane
// against its wall), which merged scenery would otherwise draw by the
// thousand.
enum BoxFaces : uint8_t {
  kFacePosX = 1,
  kFaceNegX = 2,
  kFacePosY = 4,
  kFaceNegY = 8,
  kFacePosZ = 16,
  kFaceNegZ = 32,
  kAllFaces = 63,
};

// Accumulates coloured primitives into one mesh with per-vertex colours.
class MeshBatch {
 public:
  explicit MeshBatch(std::string name) : mesh_(std::make_shared<eng::Mesh>(std::move(name))) {}

  // An axis-aligned box by centre and full size, turned by `yawDegrees` about
  // its centre, with the faces of `faces`.
  void Box(const glm::vec3& center, const glm::vec3& size, uint32_t rgb, float yawDegrees = 0.f,
           uint8_t faces = kAllFaces);
  // A thin marking lying on a surface (paint, tiles, a towel): its top and
  // the edge facing the vantage point (-Z: about a pixel at the nearest);
  // the other edges are thinner than a pixel from there and its bottom
  // never faces anyone.
  void Marking(const glm::vec3& center, const glm::vec3& size, uint32_t rgb, float yawDegrees = 0.f) {
    Box(center, size, rgb, yawDegrees, kFacePosY | kFaceNegZ);
  }
  // A box under an arbitrary transform (unit box scaled by the matrix).
  void BoxM(const glm::mat4& m, uint32_t rgb, uint8_t faces = kAllFaces);
  // An upright cylinder standing on `base`.
  void Cylinder(const glm::vec3& base, float radius, float height, uint32_t rgb);
  void Sphere(const glm::vec3& center, float radius, uint32_t rgb);

  std::shared_ptr<eng::Mesh> Finish();

 private:
  std::shared_ptr<eng::Mesh> mesh_;
};

// One white "Standard" material shared by every vertex-coloured mesh.
const std::shared_ptr<eng::Material>& VertexColourMaterial();
// A shared "Standard" material of one colour (cached by colour).
std::shared_ptr<eng::Material> ColourMaterial(uint32_t rgb);

// Adds a mesh filter and renderer drawing `mesh` with the vertex-colour material.
void AddMesh(eng::GameObject* go, std::shared_ptr<eng::Mesh> mesh);
// A child holding one static box collider (no drawing) on `layer`.
eng::GameObject* AddBoxCollider(eng::GameObject* parent, const std::string& name, const glm::vec3& center,
                                const glm::vec3& size, int layer);

// Multiplies an RGB colour by `k` (shade variants of a district colour).
uint32_t Shade(uint32_t rgb, float k);

}  // namespace game::content
