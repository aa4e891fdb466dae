#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawCollector.h"

namespace eng {

const std::shared_ptr<Material>& MeshRenderer::material() const {
  static const std::shared_ptr<Material> none;
  return materials.empty() ? none : materials.front();
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials.front() = std::move(m);
}

void MeshRenderer::Awake() { filter_ = GetComponent<MeshFilter>(); }

void MeshRenderer::Collect(DrawCollector& out, const Camera&) {
  GameObject* go = gameObject();
  // A copy of a template starts with the template's handle: look again.
  if (!filter_ || filter_->gameObject() != go) filter_ = GetComponent<MeshFilter>();
  if (!filter_ || !filter_->mesh) return;
  if (!(out.cullingMask() & (1u << go->layer()))) return;
  const glm::mat4& model = transform()->localToWorldMatrix();
  // _Color of the block travels per instance; anything else needs its own draw.
  const glm::vec4* color = nullptr;
  const PropertySet* block = nullptr;
  for (const auto& p : block_.properties()) {
    if (p.id == props::Color && p.kind == PropertySet::Kind::Vector)
      color = &p.value;
    else
      block = &block_;
  }
  for (const auto& m : materials)
    if (m) out.AddMesh(*filter_->mesh, *m, model, color, block);
}

}  // namespace eng
