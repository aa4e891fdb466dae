/*
 * Merges the single-material mesh renderers under a root into one mesh per material state. A first
 * pass filters them and appends their geometry, placed relative to the root, to a batch keyed by
 * state hash. A second pass disables the sources and adds one child object per batch.
 */
#include "engine/render/StaticBatch.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

int CombineStatic(GameObject& root, const std::function<bool(const MeshRenderer&)>& include) {
  std::vector<MeshRenderer*> renderers;
  root.GetComponentsInChildren(renderers);
  struct Batch {
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    std::vector<MeshRenderer*> merged;
  };
  std::map<uint64_t, Batch> batches;
  const glm::mat4 toRoot = glm::inverse(root.transform().localToWorldMatrix());
  for (MeshRenderer* r : renderers) {
    if (!r->isActiveAndEnabled() || r->materials.size() != 1 || !r->materials[0]) continue;
    const auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) continue;
    bool onlyColour = true;
    // Only _Color can be baked into vertices, so a renderer with another property override stays
    // unmerged.
    for (const auto& p : r->propertyBlock().properties()) onlyColour &= p.id == props::Color;
    if (!onlyColour || (include && !include(*r))) continue;
    const Material& mat = *r->materials[0];
    Batch& b = batches[mat.stateHash()];
    if (!b.material) {
      b.material = std::make_shared<Material>(mat);
      // White here, because the colour now sits in the vertices and the material's own would
      // multiply it again.
      b.material->SetColor(gfx::Color(1.f));
      b.mesh = std::make_shared<Mesh>("Static Batch");
    }
    const gfx::Color colour =
        r->propertyBlock().Has(props::Color) ? r->propertyBlock().GetVector(props::Color) : mat.color();
    b.mesh->Append(*filter->mesh, toRoot * r->transform()->localToWorldMatrix(), colour);
    b.merged.push_back(r);
  }
  int count = 0;
  for (auto& [hash, b] : batches) {
    // Sources are switched off only after all geometry has been copied.
    for (MeshRenderer* r : b.merged) r->SetEnabled(false);
    count += static_cast<int>(b.merged.size());
    GameObject* go = NewObject("Static Batch", &root.transform());
    go->SetLayer(root.layer());
    go->AddComponent<MeshFilter>(b.mesh);
    go->AddComponent<MeshRenderer>(b.material);
  }
  return count;
}

}  // namespace eng
