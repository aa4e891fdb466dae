/*
 * Turns property names into small integer ids, stores property values by id, and gives each
 * material lazily computed shader and batching-hash results. Writes through the setters end in
 * Slot(), which raises the set's version; stateHash() compares that version with the one it last
 * hashed and recomputes only on a difference. shader() works the same way against
 * Shader::Generation(). The name table is shared by the whole process and guarded by a mutex,
 * while property sets and materials take no lock.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/render/Shader.h"

namespace eng {
namespace {

struct Interner {
  std::mutex mu;
  std::unordered_map<std::string, int> ids;
  // A deque keeps references to its elements valid when more are appended, so PropertyName() can
  // return one that outlives its lock.
  std::deque<std::string> names;
};
Interner& Names() {
  static Interner in;
  // Seeding happens before the first caller gets the table, so "_Color" is 0 and "_EmissionColor"
  // is 9 however early a lookup runs.
  static const bool seeded = [] {
    // Same order as the ids in props::.
    for (const char* n : {"_Color", "_MainTex", "_XrayColor", "_XrayInverseColor", "_XRayIntensity", "_TopColor",
                          "_HorizonColor", "_BottomColor", "_SunSize", "_EmissionColor"}) {
      in.ids.emplace(n, static_cast<int>(in.names.size()));
      in.names.emplace_back(n);
    }
    return true;
  }();
  (void)seeded;
  return in;
}

uint64_t NextMaterialId() {
  // Relaxed order is enough: ids need only be unique, and they order no other memory.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

const Texture kNoTexture;

}  // namespace

int PropertyToID(std::string_view name) {
  Interner& in = Names();
  std::lock_guard lock(in.mu);
  auto it = in.ids.find(std::string(name));
  if (it != in.ids.end()) return it->second;
  const int id = static_cast<int>(in.names.size());
  in.names.emplace_back(name);
  in.ids.emplace(std::string(name), id);
  return id;
}

const std::string& PropertyName(int id) {
  Interner& in = Names();
  std::lock_guard lock(in.mu);
  static const std::string none;
  return id >= 0 && static_cast<size_t>(id) < in.names.size() ? in.names[static_cast<size_t>(id)] : none;
}

const PropertySet::Property* PropertySet::Find(int id) const {
  for (const auto& p : props_)
    if (p.id == id) return &p;
  return nullptr;
}

// Finds or appends the entry for an id. The reference is good only until the next append or
// Clear(), so callers write through it at once.
PropertySet::Property& PropertySet::Slot(int id, Kind kind) {
  ++version_;
  for (auto& p : props_)
    if (p.id == id) {
      p.kind = kind;
      return p;
    }
  return props_.push_back({id, kind, glm::vec4(0.f), nullptr}), props_.back();
}

void PropertySet::SetVector(int id, const glm::vec4& v) { Slot(id, Kind::Vector).value = v; }
void PropertySet::SetFloat(int id, float f) { Slot(id, Kind::Float).value = glm::vec4(f, 0, 0, 0); }
void PropertySet::SetTexture(int id, Texture t) { Slot(id, Kind::Sampler).texture = std::move(t); }

// A float reads back here as (f, 0, 0, 0); an unset id or a texture reads as white.
glm::vec4 PropertySet::GetVector(int id) const {
  const Property* p = Find(id);
  return p && p->kind != Kind::Sampler ? p->value : glm::vec4(1.f);
}

float PropertySet::GetFloat(int id) const {
  const Property* p = Find(id);
  return p && p->kind != Kind::Sampler ? p->value.x : 0.f;
}

const Texture& PropertySet::GetTexture(int id) const {
  const Property* p = Find(id);
  return p && p->kind == Kind::Sampler ? p->texture : kNoTexture;
}

glm::vec4 PropertySet::Placement(std::string_view texture) const {
  const Property* p = Find(PropertyToID(std::string(texture) + "_ST"));
  return p && p->kind == Kind::Vector ? p->value : glm::vec4(1, 1, 0, 0);
}

// Reads the placement first so the scale survives: offset (0.5, 0) on an unset texture stores (1,
// 1, 0.5, 0).
void PropertySet::SetTextureOffset(std::string_view texture, glm::vec2 offset) {
  const glm::vec4 st = Placement(texture);
  SetVector(PropertyToID(std::string(texture) + "_ST"), glm::vec4(st.x, st.y, offset.x, offset.y));
}

void PropertySet::SetTextureScale(std::string_view texture, glm::vec2 scale) {
  const glm::vec4 st = Placement(texture);
  SetVector(PropertyToID(std::string(texture) + "_ST"), glm::vec4(scale.x, scale.y, st.z, st.w));
}

glm::vec2 PropertySet::GetTextureOffset(std::string_view texture) const {
  const glm::vec4 st = Placement(texture);
  return {st.z, st.w};
}

glm::vec2 PropertySet::GetTextureScale(std::string_view texture) const {
  const glm::vec4 st = Placement(texture);
  return {st.x, st.y};
}

void PropertySet::Clear() {
  props_.clear();
  ++version_;
}

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)), id_(NextMaterialId()) {}

Material::Material(const Material& o)
    : PropertySet(o),
      name(o.name),
      renderQueueOffset(o.renderQueueOffset),
      shaderName_(o.shaderName_),
      id_(NextMaterialId()) {}

// The target keeps its own id but takes over the source's version number, which may equal the
// version it last hashed. SetShader() therefore has to drop the cached hash even if the shader
// name is unchanged.
Material& Material::operator=(const Material& o) {
  if (this != &o) {
    PropertySet::operator=(o);
    name = o.name;
    renderQueueOffset = o.renderQueueOffset;
    SetShader(o.shaderName_);
  }
  return *this;
}

void Material::SetShader(std::string shaderName) {
  shaderName_ = std::move(shaderName);
  shader_ = nullptr;
  shaderGeneration_ = 0;
  // Versions start at 1, so 0 matches none and forces a rehash.
  hashVersion_ = 0;
}

gfx::Color Material::color() const { return GetVector(props::Color); }
void Material::SetColor(const gfx::Color& c) { SetVector(props::Color, c); }
void Material::SetMainTexture(Texture t) { SetTexture(props::MainTex, std::move(t)); }

namespace {
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
}  // namespace

uint64_t Material::stateHash() const {
  // The version changes on every property write; the shader name is part of
  // the state, so SetShader invalidates too (hashVersion_ = 0).
  if (hashVersion_ == version() && hash_) return hash_;
  uint64_t h = Mix(std::hash<std::string>{}(shaderName_));
  for (const auto& p : properties()) {
    // Skipped only as a vector; a float or texture stored under this id still counts.
    if (p.id == props::Color && p.kind == Kind::Vector) continue;
    // Kinds are below 31, so each id and kind pair gives a distinct number: id 0 as Sampler is 2,
    // id 1 as Float is 31.
    uint64_t ph = Mix(static_cast<uint64_t>(p.id) * 31 + static_cast<uint64_t>(p.kind));
    if (p.kind == Kind::Sampler) {
      ph = Mix(ph ^ (p.texture ? p.texture->id() : 0));
    } else {
      // The component index sits above the 32 float bits, so equal values in different components
      // mix differently.
      for (int k = 0; k < 4; ++k) ph = Mix(ph ^ (Bits(p.value[k]) + static_cast<uint64_t>(k) * 0x100000000ULL));
    }
    h += ph;  // order-independent: equal sets in any order hash alike
  }
  // Zero marks a hash not yet computed, so a real zero becomes 1.
  hash_ = h ? h : 1;
  hashVersion_ = version();
  return hash_;
}

const Shader* Material::shader() const {
  const uint64_t gen = Shader::Generation();
  if (shaderGeneration_ != gen) {
    // A null result is cached too, and is looked up again only once the generation changes or
    // SetShader() resets it.
    shader_ = Shader::Find(shaderName_);
    shaderGeneration_ = gen;
  }
  return shader_;
}

}  // namespace eng
