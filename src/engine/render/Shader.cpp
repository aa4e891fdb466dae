/*
 * Keeps one process-wide table from shader name to shader, where a shader is GLSL text plus the
 * draw state of its passes; nothing here compiles the text. The built-in shaders are added on the
 * first Register, Find or Generation call, so callers need no set-up step. Registering a name
 * again points the table at a new object and raises the generation, while the replaced object
 * stays allocated and pointers to it remain valid. A failed Find returns null, and Fallback
 * supplies a shader to draw with instead.
 */
#include "engine/render/Shader.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace eng {
namespace {

struct Registry {
  std::recursive_mutex mu;
  std::deque<std::unique_ptr<Shader>> all;  // replaced shaders stay alive
  std::unordered_map<std::string, const Shader*> byName;
  std::set<std::string, std::less<>> reported;
  // Starts at 1 and becomes 2 once the built-ins are in; each Register then adds one, so a changed
  // number means a name may now lead to another shader.
  uint64_t generation = 1;
  bool builtins = false;
};
// Built on first use, so shaders can also be registered from static initialisers in other source
// files.
Registry& Reg() {
  static Registry r;
  return r;
}

// ---- GLSL of the built-in shaders ----

constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;
layout(location = 8) in vec4 a_InstColor;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST;  // texture scale (xy) and offset (zw)
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
  vec4 wp = model * vec4(a_Position, 1.0);
  // Normal matrix of rotation x scale without an inverse: divide by scale squared.
  vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
  v_Normal = mat3(model) * (a_Normal / max(s2, vec3(1e-8)));
  v_WorldPos = wp.xyz;
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color * a_InstColor;
  gl_Position = u_ViewProj * wp;
}
)";

// Shared head of the mesh fragment shaders; it has no main, so a body must be joined after it.
// u_Fog holds start, end and an on switch: with (10, 50, 1), a point 30 away is mixed half with
// the fog colour. In Lit, a surface facing the sun gets 0.6 + 0.15 = 0.75 of its colour, one
// side-on 0.075, and one facing away only the ambient part.
constexpr const char* kCommonFs = R"(
precision highp float;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
uniform vec3 u_CameraPos;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec4 u_FogColor;
uniform vec3 u_Fog;
vec3 ApplyFog(vec3 c) {
  if (u_Fog.z < 0.5) return c;
  float d = length(v_WorldPos - u_CameraPos);
  float f = clamp((d - u_Fog.x) / max(u_Fog.y - u_Fog.x, 1e-3), 0.0, 1.0);
  return mix(c, u_FogColor.rgb, f);
}
vec3 Lit(vec3 albedo, vec3 n) {
  float ndl = max(dot(n, u_SunDir), 0.0);
  // A little wrap keeps the shadow side readable on a phone screen.
  float wrap = max(dot(n, u_SunDir) * 0.5 + 0.5, 0.0) * 0.15;
  return albedo * (u_Ambient + u_SunColor * (ndl * 0.6 + wrap));
}
)";

// Back faces flip the normal so that both sides are lit. Emission is scaled by its alpha and added
// after lighting, but before fog, so distant glowing parts still fade.
constexpr const char* kStandardFs = R"(
uniform vec4 _EmissionColor;
uniform sampler2D _MainTex;
void main() {
  vec4 albedo = texture(_MainTex, v_UV) * v_Color;
  vec3 n = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
  vec3 c = Lit(albedo.rgb, n) + _EmissionColor.rgb * _EmissionColor.a;
  o_Color = vec4(ApplyFog(c), albedo.a);
}
)";

constexpr const char* kUnlitFs = R"(
uniform sampler2D _MainTex;
void main() {
  vec4 c = texture(_MainTex, v_UV) * v_Color;
  o_Color = vec4(ApplyFog(c.rgb), c.a);
}
)";

// The hidden part of an x-ray model: facing the viewer it shows the inverse
// colour, towards the silhouette the x-ray colour; intensity sharpens the rim.
constexpr const char* kXrayHiddenFs = R"(
uniform vec4 _XrayColor;
uniform vec4 _XrayInverseColor;
uniform float _XRayIntensity;
void main() {
  vec3 n = normalize(v_Normal);
  vec3 v = normalize(u_CameraPos - v_WorldPos);
  float rim = 1.0 - clamp(abs(dot(n, v)), 0.0, 1.0);
  float t = clamp(0.35 + rim * _XRayIntensity, 0.0, 1.0);
  o_Color = vec4(mix(_XrayInverseColor.rgb, _XrayColor.rgb, t), 1.0);
}
)";

constexpr const char* kFlatFs = R"(
void main() { o_Color = v_Color; }
)";

// Leaves out ApplyFog: with additive blending, a mix towards the fog colour would add that colour
// to the picture.
constexpr const char* kParticleFs = R"(
uniform sampler2D _MainTex;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
)";

// Text atlas: coverage in alpha.
constexpr const char* kTextFs = R"(
uniform sampler2D _MainTex;
void main() {
  float a = texture(_MainTex, v_UV).a;
  o_Color = vec4(v_Color.rgb, a * v_Color.a);
}
)";

// Makes one triangle from gl_VertexID without vertex buffers: ids 0, 1 and 2 give (-1,-1), (3,-1)
// and (-1,3), which covers the whole screen. Far point minus near point gives the view ray without
// needing the camera position.
constexpr const char* kSkyVs = R"(
uniform mat4 u_InvViewProj;
out vec3 v_Dir;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vec4 far = u_InvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = u_InvViewProj * vec4(p, -1.0, 1.0);
  v_Dir = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// _SunSize is the disc's angular radius in degrees. At 2, the disc is full up to 1.7 degrees and
// gone at 2, while the glow falls from 0.35 at the centre to about 0.13 at 6. Size 0 skips the
// block, which would otherwise divide by zero, and the clamp keeps rounding from pushing acos out
// of its range.
constexpr const char* kSkyFs = R"(
precision highp float;
in vec3 v_Dir;
out vec4 o_Color;
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _BottomColor;
uniform float _SunSize;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
void main() {
  vec3 d = normalize(v_Dir);
  vec3 c = d.y >= 0.0 ? mix(_HorizonColor.rgb, _TopColor.rgb, pow(d.y, 0.6))
                      : mix(_HorizonColor.rgb, _BottomColor.rgb, pow(-d.y, 0.6));
  float cosSun = dot(d, u_SunDir);
  float size = radians(max(_SunSize, 0.0));
  if (size > 0.0) {
    float ang = acos(clamp(cosSun, -1.0, 1.0));
    float disc = 1.0 - smoothstep(size * 0.85, size, ang);
    float glow = exp(-ang / (size * 3.0)) * 0.35;
    c += u_SunColor * (disc + glow);
  }
  o_Color = vec4(c, 1.0);
}
)";

std::string Join(const char* a, const char* b) { return std::string(a) + b; }

// The caller must hold the registry lock. Entries are written directly, so the whole set costs a
// single generation step.
void AddBuiltins(Registry& r) {
  auto reg = [&](std::string name, std::vector<ShaderPass> passes, std::vector<PropertyDefault> defaults = {}) {
    auto s = std::make_unique<Shader>(name, std::move(passes), std::move(defaults));
    r.byName[name] = s.get();
    r.all.push_back(std::move(s));
  };
  const std::string litFs = Join(kCommonFs, kStandardFs);
  // Without this entry, DefaultValue would answer white for an unset emission colour and every lit
  // model would glow.
  const std::vector<PropertyDefault> lit = {{"_EmissionColor", glm::vec4(0.f)}};
  reg(shaders::Standard, {ShaderPass{kMeshVs, litFs}}, lit);
  reg(shaders::Unlit, {ShaderPass{kMeshVs, Join(kCommonFs, kUnlitFs)}});
  reg(shaders::UnlitTransparent, {ShaderPass{kMeshVs, Join(kCommonFs, kUnlitFs), queue::Transparent,
                                             DepthTest::LessEqual, false, BlendMode::Alpha, Cull::Off}});
  // Hidden parts first (only where something nearer was drawn), then the lit
  // model, which covers the hidden-part colour wherever the model is visible.
  ShaderPass hidden{kMeshVs, Join(kCommonFs, kXrayHiddenFs), queue::XrayHidden, DepthTest::Greater, false};
  ShaderPass visible{kMeshVs, litFs, queue::XrayVisible};
  // With the default intensity 3, a surface facing the viewer has t = 0.35, and from a rim of
  // about 0.22 the x-ray colour is reached in full.
  reg(shaders::XRay, {hidden, visible},
      {{"_EmissionColor", glm::vec4(0.f)},
       {"_XrayColor", glm::vec4(1, 0, 0, 1)},
       {"_XrayInverseColor", glm::vec4(0.5754716f, 0.5754716f, 0.5754716f, 0.f)},
       {"_XRayIntensity", glm::vec4(3.f, 0, 0, 0)}});
  // Lit and drawn with the occluders, so x-ray models behind it show through.
  reg(shaders::BlockXRay, {ShaderPass{kMeshVs, litFs}}, lit);
  // The sky is drawn at depth 1, so the test must accept equality to pass where the depth buffer
  // still holds the far value.
  ShaderPass sky{kSkyVs, kSkyFs, queue::Skybox, DepthTest::LessEqual, false};
  sky.cull = Cull::Off;
  reg(shaders::SkyboxGradient, {sky});
  // Also the template for the additive and text shaders below, so a state changed here changes all
  // three.
  ShaderPass alpha{
      kMeshVs,  Join(kCommonFs, kParticleFs), queue::Transparent, DepthTest::LessEqual, false, BlendMode::Alpha,
      Cull::Off};
  reg(shaders::ParticlesAlpha, {alpha});
  ShaderPass add = alpha;
  add.blend = BlendMode::Additive;
  reg(shaders::ParticlesAdditive, {add});
  ShaderPass text = alpha;
  text.fragment = Join(kCommonFs, kTextFs);
  reg(shaders::Text, {text});
  reg(shaders::Flat, {ShaderPass{kMeshVs, Join(kCommonFs, kFlatFs)}});
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderPass> passes, std::vector<PropertyDefault> defaults)
    : name_(std::move(name)), passes_(std::move(passes)) {
  static std::atomic<uint32_t> next{0};
  // Indices are unique for the process and not reused; a replacement shader gets a new one.
  // Relaxed order is enough, as only uniqueness matters.
  index_ = next.fetch_add(1, std::memory_order_relaxed);
  for (auto& d : defaults) defaults_.emplace_back(PropertyToID(d.name), d.value);
}

// Declared defaults win, the first match if a name is repeated. Otherwise "_MainTex_ST" gives (1,
// 1, 0, 0), which leaves UVs unchanged, floats give 0 and other values white.
glm::vec4 Shader::DefaultValue(int id, bool isFloat) const {
  for (const auto& [k, v] : defaults_)
    if (k == id) return v;
  // Texture scale-and-offset vectors ("<texture>_ST") default to identity.
  const std::string& name = PropertyName(id);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ST") == 0) return glm::vec4(1, 1, 0, 0);
  return isFloat ? glm::vec4(0.f) : glm::vec4(1.f);
}

void Shader::RegisterBuiltins() {
  Registry& r = Reg();
  std::lock_guard lock(r.mu);
  if (r.builtins) return;
  r.builtins = true;
  AddBuiltins(r);
  ++r.generation;
}

const Shader* Shader::Register(std::string name, std::vector<ShaderPass> passes,
                               std::vector<PropertyDefault> defaults) {
  // Must come first: built-ins added later would overwrite a caller's shader of the same name.
  RegisterBuiltins();
  Registry& r = Reg();
  std::lock_guard lock(r.mu);
  auto s = std::make_unique<Shader>(name, std::move(passes), std::move(defaults));
  const Shader* p = s.get();
  r.byName[name] = p;
  r.reported.erase(name);
  r.all.push_back(std::move(s));
  ++r.generation;
  return p;
}

const Shader* Shader::Find(std::string_view name) {
  RegisterBuiltins();
  Registry& r = Reg();
  std::lock_guard lock(r.mu);
  auto it = r.byName.find(std::string(name));
  if (it != r.byName.end()) return it->second;
  // The insert succeeds only the first time, so a name looked up every frame is logged once.
  if (r.reported.insert(std::string(name)).second)
    Log::Error(Str("Shader '", name, "' is not registered; drawing with the flat fallback"));
  return nullptr;
}

uint64_t Shader::Generation() {
  RegisterBuiltins();
  return Reg().generation;
}

const Shader& Shader::Fallback() {
  // Looked up once and kept, so registering this name again later does not change the fallback.
  // The built-in set must contain it, since the result is dereferenced unchecked.
  static const Shader* flat = Find(shaders::Flat);
  return *flat;
}

}  // namespace eng
