#include "engine/render/Material.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/render/Shader.h"

namespace eng {
namespace {

struct Interner {
  std::mutex mu;
  std::unordered_map<std::string, int> ids;
  std::deque<std::string> names;
};
Interner& Names() {
  static Interner in;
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
void PropertySet::SetTexture(int id, Texture t) { Slot(id, Kind::Texture).texture = std::move(t); }

glm::vec4 PropertySet::GetVector(int id) const {
  const Property* p = Find(id);
  return p && p->kind != Kind::Texture ? p->value : glm::vec4(1.f);
}

float PropertySet::GetFloat(int id) const {
  const Property* p = Find(id);
  return p && p->kind != Kind::Texture ? p->value.x : 0.f;
}

const Texture& PropertySet::GetTexture(int id) const {
  const Property* p = Find(id);
  return p && p->kind == Kind::Texture ? p->texture : kNoTexture;
}

void PropertySet::Clear() {
  props_.clear();
  ++version_;
}

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)), id_(NextMaterialId()) {}

Material::Material(const Material& o)
    : PropertySet(o), name(o.name), renderQueueOffset(o.renderQueueOffset), shaderName_(o.shaderName_),
      id_(NextMaterialId()) {}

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
}

gfx::Color Material::color() const { return GetVector(props::Color); }
void Material::SetColor(const gfx::Color& c) { SetVector(props::Color, c); }
void Material::SetMainTexture(Texture t) { SetTexture(props::MainTex, std::move(t)); }

const Shader* Material::shader() const {
  const uint64_t gen = Shader::Generation();
  if (shaderGeneration_ != gen) {
    shader_ = Shader::Find(shaderName_);
    shaderGeneration_ = gen;
  }
  return shader_;
}

}  // namespace eng
