#pragma once
// Materials name a shader and hold named properties (colours, floats,
// vectors, textures). Property blocks hold per-renderer overrides. Both are
// plain CPU data: headless runs use them freely, the renderer reads them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx2d/Color.h"
#include "engine/gfx2d/Image.h"

namespace eng {

class Shader;

// Interned property name: compare ints, not strings, each frame.
int PropertyToID(std::string_view name);
const std::string& PropertyName(int id);

using Texture = std::shared_ptr<const gfx::Image>;

class PropertySet {
 public:
  void SetColor(int id, const gfx::Color& c) { SetVector(id, c); }
  void SetColor(std::string_view name, const gfx::Color& c) { SetVector(PropertyToID(name), c); }
  void SetVector(int id, const glm::vec4& v);
  void SetVector(std::string_view name, const glm::vec4& v) { SetVector(PropertyToID(name), v); }
  void SetFloat(int id, float f);
  void SetFloat(std::string_view name, float f) { SetFloat(PropertyToID(name), f); }
  void SetTexture(int id, Texture t);
  void SetTexture(std::string_view name, Texture t) { SetTexture(PropertyToID(name), std::move(t)); }

  // Texture placement, stored as "<texture>_ST" = (scale.xy, offset.xy);
  // unset: scale 1, offset 0.
  void SetTextureOffset(std::string_view texture, glm::vec2 offset);
  void SetTextureScale(std::string_view texture, glm::vec2 scale);
  glm::vec2 GetTextureOffset(std::string_view texture) const;
  glm::vec2 GetTextureScale(std::string_view texture) const;

  bool Has(int id) const { return Find(id) != nullptr; }
  bool Has(std::string_view name) const { return Has(PropertyToID(name)); }
  // Unset properties read as white / 0 / no texture.
  gfx::Color GetColor(std::string_view name) const { return GetVector(PropertyToID(name)); }
  glm::vec4 GetVector(int id) const;
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  const Texture& GetTexture(int id) const;
  const Texture& GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }
  void Clear();
  bool empty() const { return props_.empty(); }
  uint64_t version() const { return version_; }

  enum class Kind : uint8_t { Float, Vector, Sampler };
  struct Property {
    int id;
    Kind kind;
    glm::vec4 value{0.f};
    Texture texture;
  };
  const std::vector<Property>& properties() const { return props_; }
  const Property* Find(int id) const;

 private:
  Property& Slot(int id, Kind kind);
  glm::vec4 Placement(std::string_view texture) const;
  std::vector<Property> props_;
  uint64_t version_ = 1;
};

// Per-renderer overrides on top of its materials (one block per renderer).
class MaterialPropertyBlock : public PropertySet {};

class Material : public PropertySet {
 public:
  // Names a registered shader; an unknown name draws with the flat fallback
  // and logs an error naming it (once).
  explicit Material(std::string shaderName = "Standard");
  Material(const Material& o);  // a copy is a distinct material
  Material& operator=(const Material& o);

  std::string name;
  // Draw order offset within its shader's queue (lower first).
  int renderQueueOffset = 0;

  const std::string& shaderName() const { return shaderName_; }
  void SetShader(std::string shaderName);
  uint64_t id() const { return id_; }

  // Common properties.
  gfx::Color color() const;
  void SetColor(const gfx::Color& c);
  void SetMainTexture(Texture t);
  using PropertySet::SetColor;

  // The shader resolved by name (cached; null if unknown).
  const Shader* shader() const;
  // Hash of the shader name and every property but _Color (which draws per
  // instance): materials with equal hashes draw in one batch.
  uint64_t stateHash() const;

 private:
  std::string shaderName_;
  mutable const Shader* shader_ = nullptr;
  mutable uint64_t shaderGeneration_ = 0;
  mutable uint64_t hash_ = 0, hashVersion_ = 0;
  uint64_t id_;
};

// Well-known property ids (fixed, usable during static initialisation).
namespace props {
inline constexpr int Color = 0;             // "_Color"
inline constexpr int MainTex = 1;           // "_MainTex"
inline constexpr int XrayColor = 2;         // "_XrayColor"
inline constexpr int XrayInverseColor = 3;  // "_XrayInverseColor"
inline constexpr int XRayIntensity = 4;     // "_XRayIntensity"
inline constexpr int TopColor = 5;          // "_TopColor" (skybox)
inline constexpr int HorizonColor = 6;      // "_HorizonColor" (skybox)
inline constexpr int BottomColor = 7;       // "_BottomColor" (skybox)
inline constexpr int SunSize = 8;           // "_SunSize" (skybox sun disc radius, degrees)
inline constexpr int Emission = 9;          // "_EmissionColor"
}  // namespace props

}  // namespace eng
