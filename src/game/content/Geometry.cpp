#include "game/content/Geometry.h"

#include <algorithm>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game::content {
namespace {

// The unit box with only the faces of `faces` (its quads run +X, -X, +Y,
// -Y, +Z, -Z, four corners each), one mesh per mask.
const eng::Mesh& BoxWithFaces(uint8_t faces) {
  static std::shared_ptr<eng::Mesh> cache[kAllFaces + 1];
  std::shared_ptr<eng::Mesh>& m = cache[faces & kAllFaces];
  if (!m) {
    const eng::Mesh& box = *eng::meshes::UnitBox();
    m = std::make_shared<eng::Mesh>("Box");
    for (uint32_t f = 0; f < 6; ++f) {
      if (!(faces & (1u << f))) continue;
      const auto base = static_cast<uint32_t>(m->vertices.size());
      m->vertices.insert(m->vertices.end(), box.vertices.begin() + f * 4, box.vertices.begin() + f * 4 + 4);
      for (uint32_t k = 0; k < 6; ++k) m->indices.push_back(base + box.indices[f * 6 + k] - f * 4);
    }
    m->Touch();
  }
  return *m;
}

// The round pieces of merged scenery, at the detail of the nearest tree or
// fountain seen from the vantage point (a merged mesh has no level of detail
// of its own, and the full-detail primitives are several times finer than
// that needs).
const eng::Mesh& SceneryCylinder() {
  static const std::shared_ptr<eng::Mesh> m = eng::meshes::Cylinder(0.5f, 2.f, 16);
  return *m;
}
const eng::Mesh& ScenerySphere() {
  static const std::shared_ptr<eng::Mesh> m = eng::meshes::Sphere(0.5f, 16, 10);
  return *m;
}

}  // namespace

void MeshBatch::Box(const glm::vec3& center, const glm::vec3& size, uint32_t rgb, float yawDegrees, uint8_t faces) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), center);
  if (yawDegrees != 0.f) m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  BoxM(glm::scale(m, size), rgb, faces);
}

void MeshBatch::BoxM(const glm::mat4& m, uint32_t rgb, uint8_t faces) {
  mesh_->Append(faces == kAllFaces ? *eng::meshes::UnitBox() : BoxWithFaces(faces), m, eng::gfx::Hex(rgb));
}

void MeshBatch::Cylinder(const glm::vec3& base, float radius, float height, uint32_t rgb) {
  // The cylinder has radius 0.5 and height 2, centred.
  glm::mat4 m = glm::translate(glm::mat4(1.f), base + glm::vec3(0.f, height * 0.5f, 0.f));
  m = glm::scale(m, glm::vec3(radius * 2.f, height * 0.5f, radius * 2.f));
  mesh_->Append(SceneryCylinder(), m, eng::gfx::Hex(rgb));
}

void MeshBatch::Sphere(const glm::vec3& center, float radius, uint32_t rgb) {
  glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.f), center), glm::vec3(radius * 2.f));
  mesh_->Append(ScenerySphere(), m, eng::gfx::Hex(rgb));
}

std::shared_ptr<eng::Mesh> MeshBatch::Finish() {
  mesh_->Touch();
  return mesh_;
}

const std::shared_ptr<eng::Material>& VertexColourMaterial() {
  static const std::shared_ptr<eng::Material> m = [] {
    auto mat = std::make_shared<eng::Material>("Standard");
    mat->name = "VertexColour";
    mat->SetColor(eng::gfx::Color(1.f));
    return mat;
  }();
  return m;
}

std::shared_ptr<eng::Material> ColourMaterial(uint32_t rgb) {
  static std::map<uint32_t, std::shared_ptr<eng::Material>> cache;
  auto& slot = cache[rgb];
  if (!slot) {
    slot = std::make_shared<eng::Material>("Standard");
    slot->SetColor(eng::gfx::Hex(rgb));
  }
  return slot;
}

void AddMesh(eng::GameObject* go, std::shared_ptr<eng::Mesh> mesh) {
  go->AddComponent<eng::MeshFilter>(std::move(mesh));
  go->AddComponent<eng::MeshRenderer>(VertexColourMaterial());
}

eng::GameObject* AddBoxCollider(eng::GameObject* parent, const std::string& name, const glm::vec3& center,
                                const glm::vec3& size, int layer) {
  eng::GameObject* go = eng::NewObject(name, &parent->transform());
  go->SetLayer(layer);
  go->transform().SetLocalPosition(center);
  go->AddComponent<eng::BoxCollider>()->SetSize(size);
  return go;
}

uint32_t Shade(uint32_t rgb, float k) {
  auto ch = [&](int shift) {
    float v = static_cast<float>((rgb >> shift) & 0xff) * k;
    return static_cast<uint32_t>(std::clamp(v, 0.f, 255.f));
  };
  return (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

}  // namespace game::content
