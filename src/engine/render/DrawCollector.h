#pragma once
// What drawables hand to the renderer for one camera: mesh draws (grouped
// into instanced calls) and world-space vertex streams (particles, text).
// Every list keeps its capacity across frames, so collecting allocates
// nothing in steady state.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace eng {

struct DrawItem {
  // Items with equal (queue, program, material state, mesh, block) draw as
  // one instanced call.
  uint64_t program = 0;        // shader index and pass
  uint64_t materialState = 0;  // Material::stateHash(): copies with equal properties batch together
  uint64_t meshId = 0;         // 0 for dynamic ranges
  float distance = 0;          // from the camera, for back-to-front transparents
  int queue = 0;
  const Shader* shader = nullptr;
  int pass = 0;
  const Material* material = nullptr;
  const PropertySet* block = nullptr;       // overrides beyond _Color, or null
  const Mesh* mesh = nullptr;               // null: a dynamic range
  uint32_t instance = 0;                    // index into instances
  uint32_t firstIndex = 0, indexCount = 0;  // dynamic range in the stream
  glm::vec4 color{1.f};                     // dynamic: the material's _Color
};

struct InstanceData {
  glm::mat4 model;
  glm::vec4 color;
};

class DrawCollector {
 public:
  // `projection` sizes meshes on screen for their level of detail (the
  // identity draws every mesh in full).
  void Reset(const glm::mat4& viewProj, const glm::vec3& cameraPos, uint32_t cullingMask,
             const glm::mat4& projection = glm::mat4(1.f));

  // A mesh with a material; every pass of the material's shader is drawn.
  // `color` replaces the material's _Color for this instance when given;
  // `block` carries other overrides. Meshes outside the view are skipped;
  // a mesh with levels of detail draws the level its size on screen asks for.
  void AddMesh(const Mesh& mesh, const Material& material, const glm::mat4& model, const glm::vec4* color = nullptr,
               const PropertySet* block = nullptr);
  // World-space triangles copied into this frame's stream (indices relative
  // to `verts`).
  void AddDynamic(std::span<const Vertex> verts, std::span<const uint32_t> indices, const Material& material,
                  const glm::vec3& sortPoint);

  const glm::vec3& cameraPosition() const { return cameraPos_; }
  uint32_t cullingMask() const { return cullingMask_; }
  bool Visible(const Bounds& b, const glm::mat4& model) const;
  // The projected diameter of the bounds' sphere over the view height (what
  // MeshLod thresholds compare with); very large when the camera is inside.
  float ScreenHeight(const Bounds& b, const glm::mat4& model) const;

  std::vector<DrawItem>& items() { return items_; }
  const std::vector<DrawItem>& items() const { return items_; }
  const std::vector<InstanceData>& instances() const { return instances_; }
  const std::vector<Vertex>& streamVertices() const { return streamVerts_; }
  const std::vector<uint32_t>& streamIndices() const { return streamIdx_; }
  size_t culled() const { return culled_; }

 private:
  static const Shader* Resolve(const Material& m);
  std::vector<DrawItem> items_;
  std::vector<InstanceData> instances_;
  std::vector<Vertex> streamVerts_;
  std::vector<uint32_t> streamIdx_;
  glm::vec4 planes_[6];
  glm::vec3 cameraPos_{0.f};
  float lodScale_ = 1.f;  // the projection's vertical scale (1 / tan of half the field of view)
  bool orthographic_ = true;
  uint32_t cullingMask_ = ~0u;
  size_t culled_ = 0;
};

}  // namespace eng
