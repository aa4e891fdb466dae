#pragma once
// Shaders registered by name: each is one or more passes of GLSL ES 3.00 with
// their fixed-function state and a queue that orders them in the frame.
//
// Vertex inputs (locations): 0 position, 1 normal, 2 uv, 3 colour, 4..7 the
// instance's model matrix, 8 the instance colour. Uniforms the renderer sets:
// u_ViewProj, u_CameraPos, u_SunDir (towards the sun), u_SunColor, u_Ambient,
// u_FogColor, u_Fog (start, end, on). "_Color" arrives as the instance colour
// (the property block's _Color, else the material's), multiplied into the
// vertex colour; other material properties bind to uniforms of the same name
// ("_MainTex", "_XrayColor", ...); textures default to white.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

enum class DepthTest : uint8_t { Less, LessEqual, Greater, Always };
enum class BlendMode : uint8_t { Off, Alpha, Additive };
enum class Cull : uint8_t { Back, Front, Off };

// Render queues: lower draws first.
namespace queue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int XrayHidden = 2450;   // hidden parts of x-ray models, after all occluders
constexpr int XrayVisible = 2460;  // the x-ray models themselves, over their hidden-part pass
constexpr int Skybox = 2500;       // drawn where nothing was, before transparents
constexpr int Transparent = 3000;
}  // namespace queue

struct ShaderPass {
  std::string vertex, fragment;  // GLSL ES 3.00 sources, "#version 300 es" added
  int queue = queue::Geometry;
  DepthTest depthTest = DepthTest::LessEqual;
  bool depthWrite = true;
  BlendMode blend = BlendMode::Off;
  Cull cull = Cull::Back;
};

// Value of a property a material leaves unset (colours and vectors white,
// floats 0 unless the shader says otherwise).
struct PropertyDefault {
  std::string name;
  glm::vec4 value;
};

class Shader {
 public:
  Shader(std::string name, std::vector<ShaderPass> passes, std::vector<PropertyDefault> defaults = {});
  const std::string& name() const { return name_; }
  const std::vector<ShaderPass>& passes() const { return passes_; }
  // The value an unset property reads as in this shader.
  glm::vec4 DefaultValue(int propertyId, bool isFloat) const;
  uint32_t index() const { return index_; }  // registration order, stable

  // Registry. Registering a name again replaces it (materials pick it up).
  static const Shader* Register(std::string name, std::vector<ShaderPass> passes,
                                std::vector<PropertyDefault> defaults = {});
  // Null (and an error naming it, once per name) when unknown.
  static const Shader* Find(std::string_view name);
  static uint64_t Generation();
  // The flat colour shader used when a shader is missing or fails to build.
  static const Shader& Fallback();
  // Registers the built-in shaders (idempotent; Find calls it).
  static void RegisterBuiltins();

 private:
  std::string name_;
  std::vector<ShaderPass> passes_;
  std::vector<std::pair<int, glm::vec4>> defaults_;
  uint32_t index_ = 0;
};

// Names of the built-in shaders.
namespace shaders {
inline constexpr const char* Standard = "Standard";
inline constexpr const char* Unlit = "Unlit";
inline constexpr const char* UnlitTransparent = "Unlit/Transparent";  // alpha-blended, two-sided: world sprites, bars
inline constexpr const char* XRay = "Pallenor/Standard (XRay)";
inline constexpr const char* BlockXRay = "Pallenor/StandardBlockXRay";
inline constexpr const char* SkyboxGradient = "Skybox/Gradient";
inline constexpr const char* ParticlesAlpha = "Particles/Alpha Blended";
inline constexpr const char* ParticlesAdditive = "Particles/Additive";
inline constexpr const char* Text = "Text";
inline constexpr const char* Flat = "Hidden/Flat";
}  // namespace shaders

}  // namespace eng
