#pragma once
// A mesh on an object, drawn with one material per pass list. Meshes and
// materials are shared (templates and their copies point at the same ones);
// per-object colour goes in the property block, which keeps identical
// objects in one instanced draw.
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"

namespace eng {

class MeshFilter final : public Component {
  ENG_COMPONENT(MeshFilter)
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer final : public Drawable {
  ENG_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Material> m) { materials.push_back(std::move(m)); }

  // All materials draw the whole mesh (one per pass list).
  std::vector<std::shared_ptr<Material>> materials;

  const std::shared_ptr<Material>& material() const;
  void SetMaterial(std::shared_ptr<Material> m);
  // Replaces every material (the game's "give the renderer the materials").
  void SetMaterials(std::vector<std::shared_ptr<Material>> m) { materials = std::move(m); }

  // Per-renderer overrides (_Color goes per instance; others split batches).
  void SetPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.empty(); }

  void Awake() override;
  void Collect(DrawCollector& out, const Camera& camera) override;

 private:
  Ref<MeshFilter> filter_;  // the filter on the same object, found on first use
  MaterialPropertyBlock block_;
};

}  // namespace eng
