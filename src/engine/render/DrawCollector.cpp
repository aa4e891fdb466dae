/*
 * Gathers what one camera draws into a flat, unsorted list of items plus the instance and vertex
 * arrays they index. Reset comes first for each camera: it empties the lists and derives the
 * planes, camera position and level-of-detail scale that the later calls read. Each drawable gives
 * one item per shader pass, and those items share one instance or index range. Items hold plain
 * pointers to materials, meshes and blocks, which must stay alive while the list is in use.
 */
#include "engine/render/DrawCollector.h"

#include <algorithm>

namespace eng {

namespace {

// The world-space sphere round a mesh's bounds under `model`.
struct Sphere {
  glm::vec3 centre;
  float radius;
};
Sphere WorldSphere(const Bounds& b, const glm::mat4& model) {
  // The largest axis scale keeps the sphere big enough under uneven scaling: extents of length 2
  // scaled by (1, 3, 1) give radius 6.
  const float scale =
      std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  return {glm::vec3(model * glm::vec4(b.center(), 1.f)), glm::length(b.extents()) * scale};
}

}  // namespace

void DrawCollector::Reset(const glm::mat4& vp, const glm::vec3& cameraPos, uint32_t cullingMask,
                          const glm::mat4& projection) {
  lodScale_ = std::abs(projection[1][1]);
  // This element is the weight of z in clip w: -1 for a GL perspective, 0 for an orthographic
  // projection or the identity.
  orthographic_ = projection[2][3] == 0.f;
  items_.clear();
  instances_.clear();
  streamVerts_.clear();
  streamIdx_.clear();
  cameraPos_ = cameraPos;
  cullingMask_ = cullingMask;
  culled_ = 0;
  // Frustum planes from the view-projection rows (inside: dot >= 0).
  const glm::mat4 m = glm::transpose(vp);
  // After the transpose m[i] is row i of the matrix. Clip space keeps -w <= x <= w, so row 3 plus
  // or minus row 0 gives the left and right planes; rows 1 and 2 give bottom, top, near and far.
  planes_[0] = m[3] + m[0];
  planes_[1] = m[3] - m[0];
  planes_[2] = m[3] + m[1];
  planes_[3] = m[3] - m[1];
  planes_[4] = m[3] + m[2];
  planes_[5] = m[3] - m[2];
  // Unit normals make the plane test a distance in world units, which Visible compares with a
  // radius.
  for (auto& p : planes_) p /= glm::length(glm::vec3(p));
}

bool DrawCollector::Visible(const Bounds& b, const glm::mat4& model) const {
  const Sphere s = WorldSphere(b, model);
  // Only a sphere wholly behind one plane is rejected: with radius 2, a distance of -1.5 stays and
  // -2.5 goes. Near a frustum corner a sphere outside the view can still pass.
  for (const auto& p : planes_)
    if (glm::dot(glm::vec3(p), s.centre) + p.w < -s.radius) return false;
  return true;
}

float DrawCollector::ScreenHeight(const Bounds& b, const glm::mat4& model) const {
  const Sphere s = WorldSphere(b, model);
  // Size does not depend on distance here: radius 1 in a view 10 units high has lodScale_ 0.2 and
  // gives 0.2.
  if (orthographic_) return s.radius * lodScale_;
  const float d = glm::length(s.centre - cameraPos_);
  // Also keeps the division below from meeting a zero distance.
  if (d <= s.radius) return 1e9f;
  // The view is 2 d / lodScale high at distance d; the sphere is 2 r across.
  return s.radius * lodScale_ / d;
}

const Shader* DrawCollector::Resolve(const Material& m) {
  const Shader* s = m.shader();
  return s ? s : &Shader::Fallback();
}

void DrawCollector::AddMesh(const Mesh& full, const Material& material, const glm::mat4& model, const glm::vec4* color,
                            const PropertySet* block) {
  if (full.indices.empty()) return;
  if (!Visible(full.bounds(), model)) {
    ++culled_;
    return;
  }
  // Culling and level choice both use the full mesh's bounds, whichever level is then drawn.
  const Mesh& mesh = full.lods().empty() ? full : full.ForScreenHeight(ScreenHeight(full.bounds(), model));
  const Shader* s = Resolve(material);
  const auto inst = static_cast<uint32_t>(instances_.size());
  instances_.push_back({model, color ? *color : material.GetVector(props::Color)});
  const float dist = glm::length(glm::vec3(model[3]) - cameraPos_);
  for (int p = 0; p < static_cast<int>(s->passes().size()); ++p) {
    DrawItem it;
    it.queue = s->passes()[p].queue + material.renderQueueOffset;
    // The pass takes the low 8 bits, so shader 3 pass 1 gives 769; a pass index must stay below
    // 256.
    it.program = (static_cast<uint64_t>(s->index()) << 8) | static_cast<uint64_t>(p);
    it.materialState = material.stateHash();
    it.meshId = mesh.id();
    it.distance = dist;
    it.shader = s;
    it.pass = p;
    it.material = &material;
    it.block = block;
    it.mesh = &mesh;
    it.instance = inst;
    items_.push_back(it);
  }
}

void DrawCollector::AddDynamic(std::span<const Vertex> verts, std::span<const uint32_t> indices,
                               const Material& material, const glm::vec3& sortPoint) {
  if (verts.empty() || indices.empty()) return;
  const Shader* s = Resolve(material);
  // Both offsets are taken before the copy. With 100 vertices already in the stream, index 2
  // becomes 102.
  const auto base = static_cast<uint32_t>(streamVerts_.size());
  const auto first = static_cast<uint32_t>(streamIdx_.size());
  streamVerts_.insert(streamVerts_.end(), verts.begin(), verts.end());
  for (uint32_t i : indices) streamIdx_.push_back(base + i);
  const float dist = glm::length(sortPoint - cameraPos_);
  for (int p = 0; p < static_cast<int>(s->passes().size()); ++p) {
    DrawItem it;
    it.queue = s->passes()[p].queue + material.renderQueueOffset;
    it.program = (static_cast<uint64_t>(s->index()) << 8) | static_cast<uint64_t>(p);
    it.materialState = material.stateHash();
    it.distance = dist;
    it.shader = s;
    it.pass = p;
    it.material = &material;
    it.firstIndex = first;
    it.indexCount = static_cast<uint32_t>(indices.size());
    // Dynamic ranges have no InstanceData, so the colour travels in the item.
    it.color = material.GetVector(props::Color);
    items_.push_back(it);
  }
}

}  // namespace eng
