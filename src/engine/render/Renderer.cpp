/*
 * Draws a frame: the enabled cameras in depth order, then the 2D overlay lists on top. For each
 * camera, data flows from the drawables into a DrawCollector, through sorting and batching into
 * groups, into GPU buffers and finally into draw calls. Gpu holds the GL objects, the scratch
 * arrays and a cache of GL state; programs, mesh buffers and textures are built on first use, and
 * meshes and textures left idle for long are released. Code that changes cached state with direct
 * GL calls must update the cache or call ResetState. The context must be current while a frame is
 * drawn.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"

namespace eng {
namespace {

// Frames a GPU copy may go unused before it is released.
constexpr uint64_t kEvictAfterFrames = 600;

// Maps view pixels with y down to clip space: in a 720 x 1280 view (0, 0) becomes (-1, 1) and
// (360, 640) becomes (0, 0). Fill and clip are flat because the four corners of a quad carry the
// same values. The locations must match the pointers set in Gpu::Init.
constexpr const char* kOverlayVs = R"(
layout(location = 0) in vec2 a_Pos;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_Local;
layout(location = 4) in vec4 a_Fill;
layout(location = 5) in vec4 a_Clip;
uniform vec2 u_Screen;
out vec2 v_UV;
out vec4 v_Color;
out vec2 v_Local;
flat out vec4 v_Fill;
flat out vec4 v_Clip;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  v_Local = a_Local;
  v_Fill = a_Fill;
  v_Clip = a_Clip;
  gl_Position = vec4(a_Pos.x / u_Screen.x * 2.0 - 1.0, 1.0 - a_Pos.y / u_Screen.y * 2.0, 0.0, 1.0);
}
)";

// Mirrors gfx::FillCovers.
constexpr const char* kOverlayFs = R"(
precision highp float;
in vec2 v_UV;
in vec4 v_Color;
in vec2 v_Local;
flat in vec4 v_Fill;
flat in vec4 v_Clip;
out vec4 o_Color;
uniform sampler2D u_Tex;
uniform vec2 u_Screen;
uniform vec2 u_Origin;  // the view's bottom-left corner in the window
bool Covers(vec4 f, vec2 st) {
  int method = int(f.x + 0.5);
  float amount = f.y;
  if (method == 0 || amount >= 1.0) return true;
  if (amount <= 0.0) return false;
  int origin = int(f.z + 0.5);
  if (method == 1) return origin == 1 ? st.x >= 1.0 - amount : st.x <= amount;
  if (method == 2) return origin == 0 ? (1.0 - st.y) <= amount : st.y <= amount;
  float a = degrees(atan(st.x - 0.5, -(st.y - 0.5)));
  float start = origin == 0 ? 180.0 : origin == 1 ? 90.0 : origin == 2 ? 0.0 : 270.0;
  float rel = mod(f.w > 0.5 ? a - start : start - a, 360.0);
  return rel <= amount * 360.0;
}
void main() {
  vec2 p = vec2(gl_FragCoord.x - u_Origin.x, u_Screen.y - (gl_FragCoord.y - u_Origin.y));
  if (p.x < v_Clip.x || p.y < v_Clip.y || p.x >= v_Clip.z || p.y >= v_Clip.w) discard;
  if (!Covers(v_Fill, clamp(v_Local, 0.0, 1.0))) discard;
  o_Color = texture(u_Tex, v_UV) * v_Color;
}
)";

// One corner of an overlay quad. `local` runs 0..1 across the quad and drives the fill test;
// `fill` packs method, amount, origin and a clockwise flag; `clip` is left, top, right, bottom in
// view pixels.
struct OverlayVertex {
  glm::vec2 pos, uv;
  gfx::Rgba8 color;
  glm::vec2 local;
  glm::vec4 fill, clip;
};

// Returns 0 on failure, with the driver's message appended to `log` under the stage's name. The
// failed shader is deleted here, so the caller owns only a nonzero result.
GLuint CompileStage(GLenum type, const std::string& src, std::string& log) {
  const GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    log += std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(buf, static_cast<size_t>(n));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const std::string& vs, const std::string& fs, std::string& log) {
  // GLSL wants #version ahead of everything else, so the sources passed in must not bring one of
  // their own.
  const std::string head = "#version 300 es\nprecision highp float;\n";
  // Both stages are compiled before either result is checked, so one log shows the errors of both.
  const GLuint v = CompileStage(GL_VERTEX_SHADER, head + vs, log);
  const GLuint f = CompileStage(GL_FRAGMENT_SHADER, head + fs, log);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader that is still attached is only marked for deletion and goes away with the program, so
  // nothing has to track the stages.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(p, sizeof buf, &n, buf);
    log += "link: " + std::string(buf, static_cast<size_t>(n));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

// The GL side of the renderer: resource caches keyed by id, shared streaming buffers, scratch
// arrays that keep their memory between frames, and the last GL state set. Its destructor makes GL
// calls, so Renderer makes the context current before releasing it.
struct Renderer::Gpu {
  // An active uniform that is not one of the built-in names. `unit` is the texture unit of a
  // sampler and -1 for other types.
  struct Uniform {
    int property;
    GLint location;
    GLenum type;
    int unit;
    glm::vec4 fallback;  // the shader's value for an unset property
  };
  // One linked shader pass. A location of -1 means the program does not use that built-in uniform.
  // `failed` keeps a broken pass from being compiled again on each draw.
  struct Program {
    GLuint id = 0;
    bool failed = false;
    GLint viewProj = -1, invViewProj = -1, cameraPos = -1, sunDir = -1, sunColor = -1, ambient = -1, fogColor = -1,
          fog = -1;
    std::vector<Uniform> uniforms;
    // ClearCamera raises the renderer's stamp to at least 1 before drawing, so a new program at 0
    // gets its camera uniforms on first use.
    uint64_t cameraStamp = 0;
  };
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    GLsizei indexCount = 0;
    uint64_t lastUsed = 0;
  };
  struct TextureEntry {
    GLuint id = 0;
    uint64_t version = 0;
    int w = 0, h = 0;
    bool smooth = true, repeat = false;
    uint64_t lastUsed = 0;
  };
  // A run of `count` sorted items drawn by one call; `item` is the first and supplies the state
  // for the whole run. Mesh runs start at `instanceOffset` in `ordered`.
  struct Group {
    uint32_t item, count, instanceOffset;
    uint32_t indexOffset, indexCount = 0;  // streamed runs: their range of orderedIndices
  };

  std::unordered_map<uint64_t, Program> programs;
  std::unordered_map<uint64_t, MeshBuffers> meshes;
  std::unordered_map<uint64_t, TextureEntry> textures;
  // A 1 x 1 white texture, bound where an image is missing or empty: multiplying by it leaves a
  // colour unchanged.
  GLuint white = 0;
  GLuint instanceVbo = 0;
  // The capacity fields count bytes, also those named after vertices, indices or quads, because
  // Upload compares them with byte sizes.
  size_t instanceCapacity = 0;
  GLuint streamVao = 0, streamVbo = 0, streamIbo = 0, skyVao = 0;
  size_t streamVertexCapacity = 0, streamIndexCapacity = 0;
  GLuint overlayProgram = 0, overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
  GLint overlayScreen = -1, overlayOrigin = -1, overlayTex = -1;
  size_t overlayQuadCapacity = 0;

  DrawCollector collector;
  std::vector<InstanceData> ordered;
  std::vector<uint32_t> orderedIndices;
  std::vector<Group> groups;
  std::vector<OverlayVertex> overlayVerts;
  std::vector<uint32_t> overlayIndices;
  // Overlay batching: runs of one image, and each quad's next in its run.
  struct OverlayRun {
    const gfx::Image* image;
    glm::vec4 box;  // union of its quads' screen boxes (x0, y0, x1, y1)
    uint32_t head, tail, count;
  };
  std::vector<OverlayRun> overlayRuns;
  // Entry i holds the index of the quad after quad i in its run; UINT32_MAX ends the run.
  std::vector<uint32_t> overlayNext;

  uint64_t frame = 0;
  uint64_t cameraStamp = 0;
  glm::mat4 projection{1.f}, viewProj{1.f}, invViewProj{1.f};
  glm::vec3 cameraPos{0.f};

  // Cached GL state.
  GLuint boundProgram = ~0u;
  // -1 equals no real setting, so the first ApplyState after a reset sends everything.
  int depthFunc = -1, depthWrite = -1, blend = -1, cull = -1;

  RenderStats* stats = nullptr;

  ~Gpu() {
    for (auto& [k, p] : programs)
      if (p.id) glDeleteProgram(p.id);
    for (auto& [k, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white);
    GLuint bufs[] = {instanceVbo, streamVbo, streamIbo, overlayVbo, overlayIbo};
    glDeleteBuffers(5, bufs);
    GLuint vaos[] = {streamVao, skyVao, overlayVao};
    glDeleteVertexArrays(3, vaos);
    if (overlayProgram) glDeleteProgram(overlayProgram);
  }

  void Init() {
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter expects mipmaps. With only level 0 present the texture would
    // be incomplete and sample as black, so a filter without mipmaps is required.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glGenBuffers(1, &streamIbo);
    // The VAO records its index buffer and, for each pointer call, the vertex buffer bound at that
    // moment, so both buffers are bound before VertexLayout.
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
    VertexLayout();
    glBindVertexArray(0);
    glGenVertexArrays(1, &skyVao);

    std::string log;
    overlayProgram = Link(kOverlayVs, kOverlayFs, log);
    if (!overlayProgram) Log::Error(Str("Overlay shader failed to build: ", log));
    overlayScreen = glGetUniformLocation(overlayProgram, "u_Screen");
    overlayOrigin = glGetUniformLocation(overlayProgram, "u_Origin");
    overlayTex = glGetUniformLocation(overlayProgram, "u_Tex");
    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glGenBuffers(1, &overlayIbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalized: colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, fill)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, clip)));
    glBindVertexArray(0);
    ResetState();
  }

  // Forgets the cached state, so the next use sends it all again. Needed at the start of a frame
  // and after code that calls GL directly, as DrawOverlay does.
  void ResetState() {
    boundProgram = ~0u;
    depthFunc = depthWrite = blend = cull = -1;
  }

  // Describes Vertex at locations 0 to 3 for the VAO and GL_ARRAY_BUFFER that the caller has
  // bound. Mesh and streamed VAOs share this layout, so the same shaders can draw both.
  static void VertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  }

  // ---- Programs ----

  Program& GetProgram(const Shader& shader, int pass) {
    // The shader's index sits above the low eight bits, which hold the pass: shader 3, pass 1
    // gives 769. A pass of 256 or more would run into another shader's keys.
    const uint64_t key = (static_cast<uint64_t>(shader.index()) << 8) | static_cast<uint64_t>(pass);
    auto it = programs.find(key);
    if (it != programs.end()) return it->second;
    // The entry is made before the build, so a failure is remembered and logged once. References
    // into an unordered_map survive its growth, so a caller may keep one while other programs are
    // added.
    Program& p = programs[key];
    std::string log;
    const ShaderPass& sp = shader.passes()[static_cast<size_t>(pass)];
    p.id = Link(sp.vertex, sp.fragment, log);
    if (!p.id) {
      p.failed = true;
      Log::Error(Str("Shader '", shader.name(), "' pass ", pass, " failed to build; drawing it flat. ", log));
      return p;
    }
    Introspect(p, shader);
    return p;
  }

  void Introspect(Program& p, const Shader& shader) {
    // The glUniform1i below writes to the program in use, so this one has to be active;
    // boundProgram is kept in step for Use.
    glUseProgram(p.id);
    boundProgram = p.id;
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
      char name[128];
      GLsizei len = 0;
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
      const std::string n(name, static_cast<size_t>(len));
      const GLint loc = glGetUniformLocation(p.id, name);
      if (n == "u_ViewProj")
        p.viewProj = loc;
      else if (n == "u_InvViewProj")
        p.invViewProj = loc;
      else if (n == "u_CameraPos")
        p.cameraPos = loc;
      else if (n == "u_SunDir")
        p.sunDir = loc;
      else if (n == "u_SunColor")
        p.sunColor = loc;
      else if (n == "u_Ambient")
        p.ambient = loc;
      else if (n == "u_FogColor")
        p.fogColor = loc;
      else if (n == "u_Fog")
        p.fog = loc;
      else {
        // A name that is not built in is taken as a material property. Its fallback value is
        // looked up once here instead of on each draw.
        const int id = PropertyToID(n);
        Uniform u{id, loc, type, -1, shader.DefaultValue(id, type == GL_FLOAT)};
        if (type == GL_SAMPLER_2D) {
          // Samplers get units 0, 1, 2 and so on in the order GL lists them. The program itself
          // stores the assignment, so this is done once and ApplyProperties only binds textures to
          // those units.
          u.unit = unit++;
          glUniform1i(loc, u.unit);
        }
        p.uniforms.push_back(u);
      }
    }
  }

  void Use(Program& p) {
    if (boundProgram != p.id) {
      glUseProgram(p.id);
      boundProgram = p.id;
    }
    // Camera, light and fog uniforms go up once per program and camera; later draws with the same
    // program stop here. A change to RenderSettings in the middle of a camera does not reach
    // programs that already carry its stamp.
    if (p.cameraStamp == cameraStamp) return;
    p.cameraStamp = cameraStamp;
    const RenderSettings& rs = RenderSettings::Get();
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    if (p.invViewProj >= 0) glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(invViewProj));
    if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, glm::value_ptr(cameraPos));
    // Shaders receive the direction towards the sun, the reverse of the light's travel: (0, -1, 0)
    // becomes (0, 1, 0). sunDirection need not have unit length but must not be zero.
    const glm::vec3 toSun = -glm::normalize(rs.sunDirection);
    if (p.sunDir >= 0) glUniform3fv(p.sunDir, 1, glm::value_ptr(toSun));
    if (p.sunColor >= 0) glUniform3f(p.sunColor, rs.sunColor.r, rs.sunColor.g, rs.sunColor.b);
    if (p.ambient >= 0) glUniform3f(p.ambient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    if (p.fogColor >= 0) glUniform4fv(p.fogColor, 1, glm::value_ptr(rs.fogColor));
    // The third component is the fog switch, 1 for on and 0 for off.
    if (p.fog >= 0) glUniform3f(p.fog, rs.fogStart, rs.fogEnd, rs.fog ? 1.f : 0.f);
  }

  void ApplyProperties(const Program& p, const PropertySet& material, const PropertySet* block) {
    for (const Uniform& u : p.uniforms) {
      // The per-draw block wins, then the material, then the shader's fallback. Unset properties
      // are written too, because the program still holds the values of whichever material used it
      // before.
      const PropertySet::Property* v = block ? block->Find(u.property) : nullptr;
      if (!v) v = material.Find(u.property);
      switch (u.type) {
        case GL_FLOAT: glUniform1f(u.location, v ? v->value.x : u.fallback.x); break;
        case GL_FLOAT_VEC3: {
          const glm::vec4 c = v ? v->value : u.fallback;
          glUniform3f(u.location, c.x, c.y, c.z);
          break;
        }
        case GL_FLOAT_VEC4: {
          const glm::vec4 c = v ? v->value : u.fallback;
          glUniform4fv(u.location, 1, glm::value_ptr(c));
          break;
        }
        case GL_SAMPLER_2D:
          // The unit is selected before Texture runs, since an upload binds the image to the
          // active unit and would otherwise replace another sampler's texture.
          glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
          glBindTexture(GL_TEXTURE_2D, v && v->texture ? Texture(*v->texture) : white);
          break;
        default: break;
      }
    }
    glActiveTexture(GL_TEXTURE0);
  }

  // ---- Resources ----

  GLuint Texture(const gfx::Image& img) {
    if (img.empty()) return white;
    auto it = textures.find(img.id());
    TextureEntry* t;
    if (it == textures.end()) {
      t = &textures[img.id()];
      glGenTextures(1, &t->id);
    } else {
      t = &it->second;
    }
    t->lastUsed = frame;
    // The GPU copy is current only if the version and both sampling flags match. Changing just
    // `smooth` or `repeat` therefore uploads the pixels again as well.
    if (t->version == img.version() && t->smooth == img.smooth && t->repeat == img.repeat) return t->id;
    glBindTexture(GL_TEXTURE_2D, t->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An unchanged size reuses the texture's storage. A new entry starts at 0 x 0, so its first
    // upload allocates.
    if (t->w == img.width() && t->h == img.height())
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width(), img.height(), GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    const GLint filter = img.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = img.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t->w = img.width();
    t->h = img.height();
    t->version = img.version();
    t->smooth = img.smooth;
    t->repeat = img.repeat;
    ++stats->textureUploads;
    return t->id;
  }

  // Creates the mesh's buffers on first use and refills them when its version changes. The VAO is
  // left bound only if one of these happened, so the caller has to bind it before drawing.
  MeshBuffers& MeshGpu(const Mesh& m) {
    auto it = meshes.find(m.id());
    MeshBuffers* b;
    if (it == meshes.end()) {
      b = &meshes[m.id()];
      glGenVertexArrays(1, &b->vao);
      glGenBuffers(1, &b->vbo);
      glGenBuffers(1, &b->ibo);
      glBindVertexArray(b->vao);
      glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
      VertexLayout();
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
      // Locations 4 to 8 are per-instance data: four vectors of a matrix and a colour. Divisor 1
      // advances them once per instance. DrawGroups sets their pointers, since the offset differs
      // between groups.
      for (GLuint k = 4; k <= 8; ++k) {
        glEnableVertexAttribArray(k);
        glVertexAttribDivisor(k, 1);
      }
    } else {
      b = &it->second;
    }
    b->lastUsed = frame;
    if (b->version != m.version()) {
      // Binding the VAO also restores its index buffer, so the element upload below reaches b->ibo
      // without a bind of its own.
      glBindVertexArray(b->vao);
      glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                   GL_STATIC_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                   m.indices.data(), GL_STATIC_DRAW);
      b->indexCount = static_cast<GLsizei>(m.indices.size());
      b->version = m.version();
      ++stats->meshUploads;
    }
    return *b;
  }

  void Evict() {
    // Scans on each 120th frame only. A copy last used in frame 100 survives the scan at 600, idle
    // for 500 frames, and is released at 720, idle for 620.
    if (frame % 120 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > kEvictAfterFrames) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > kEvictAfterFrames) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Grows a buffer to hold `bytes` (never shrinks) and uploads.
  static void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    // For an index buffer this bind is stored in the current VAO, so the caller must have bound
    // the VAO that owns the buffer.
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
      // At least doubles, so slow growth does not reallocate each frame: with a capacity of 1000,
      // a need of 1200 gives 2000 and a need of 5000 gives 5000.
      capacity = std::max(bytes, capacity * 2);
      glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  }

  // ---- State ----

  void ApplyState(const ShaderPass& p) {
    const int df = static_cast<int>(p.depthTest);
    if (df != depthFunc) {
      // Indexed by the value of the depthTest enum, so the two orders must agree. GL_ALWAYS is
      // used instead of disabling the test because GL writes no depth while the test is off.
      static constexpr GLenum kFuncs[] = {GL_LESS, GL_LEQUAL, GL_GREATER, GL_ALWAYS};
      glDepthFunc(kFuncs[df]);
      depthFunc = df;
    }
    if (static_cast<int>(p.depthWrite) != depthWrite) {
      glDepthMask(p.depthWrite ? GL_TRUE : GL_FALSE);
      depthWrite = p.depthWrite;
    }
    const int bl = static_cast<int>(p.blend);
    if (bl != blend) {
      if (p.blend == BlendMode::Off) {
        glDisable(GL_BLEND);
      } else {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up in the target: 0.5 drawn over 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75. The additive branch adds colour and leaves the target's
        // alpha as it was.
        if (p.blend == BlendMode::Alpha)
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      }
      blend = bl;
    }
    const int cu = static_cast<int>(p.cull);
    if (cu != cull) {
      if (p.cull == Cull::Off) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        // Which side counts as front follows the clockwise winding that RenderFrame sets.
        glCullFace(p.cull == Cull::Back ? GL_BACK : GL_FRONT);
      }
      cull = cu;
    }
  }
};

// The context must be open already and must outlive the renderer. Gpu counts uploads through a
// pointer to stats_, which stays valid because RenderFrame resets that member in place.
Renderer::Renderer(RenderContext& context) : context_(&context), gpu_(std::make_unique<Gpu>()) {
  context_->MakeCurrent();
  gpu_->stats = &stats_;
  Shader::RegisterBuiltins();
  gpu_->Init();
  cameraOrder_.reserve(8);
  overlays_.reserve(4);
}

// Gpu's destructor deletes GL objects, so the context is made current before it runs.
Renderer::~Renderer() {
  context_->MakeCurrent();
  gpu_.reset();
}

// Stores only the pointer, so the list must stay alive until RemoveOverlay. Null and lists already
// added are ignored. Lists draw in the order they were added, later ones on top.
void Renderer::AddOverlay(const gfx::DrawList2D* list) {
  if (list && std::find(overlays_.begin(), overlays_.end(), list) == overlays_.end()) overlays_.push_back(list);
}

void Renderer::RemoveOverlay(const gfx::DrawList2D* list) { std::erase(overlays_, list); }

void Renderer::RenderFrame() {
  Gpu& g = *gpu_;
  stats_ = RenderStats{};
  ++g.frame;
  const int w = context_->width(), h = context_->height();
  // A view rectangle without a positive width and height means the whole surface. The camera
  // screen size is set from the result before the cameras are asked for their rectangles.
  view_ = viewRect_.z > 0 && viewRect_.w > 0 ? viewRect_ : glm::ivec4(0, 0, w, h);
  Camera::SetScreenSize(view_.z, view_.w);
  // GL state may have changed since the last frame, so the cache starts out unknown.
  g.ResetState();
  glEnable(GL_DEPTH_TEST);
  // Cameras look along +Z with +X to the right (a mirrored view), so faces
  // that wind counter-clockwise seen from outside appear clockwise.
  glFrontFace(GL_CW);
  glViewport(0, 0, w, h);
  // glClear obeys the depth mask, so writing has to be on. Clearing the whole surface to black
  // keeps old pixels out of areas that no camera covers.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // Cameras with a lower depth draw first and so end up underneath. Equal depths keep their order
  // in RenderWorld.
  cameraOrder_.clear();
  for (Camera* c : RenderWorld::Get().cameras())
    if (c->isActiveAndEnabled()) cameraOrder_.push_back(c);
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  for (size_t i = 1; i < cameraOrder_.size(); ++i)
    for (size_t j = i; j > 0 && cameraOrder_[j]->depth < cameraOrder_[j - 1]->depth; --j)
      std::swap(cameraOrder_[j], cameraOrder_[j - 1]);
  for (Camera* c : cameraOrder_) RenderCamera(*c);
  stats_.cameras = static_cast<int>(cameraOrder_.size());

  for (const gfx::DrawList2D* list : overlays_) DrawOverlay(*list);
  glBindVertexArray(0);
  g.Evict();
}

// One camera: clear its rectangle, collect and sort what it sees, batch
// equal mesh draws, upload the frame's buffers, draw.
void Renderer::RenderCamera(const Camera& cam) {
  // This comes first because it also computes the matrices and the camera position that collecting
  // and the shader uniforms use.
  ClearCamera(cam);
  const auto t0 = std::chrono::steady_clock::now();
  CollectAndSort(cam);
  BatchInstances();
  // Adds up over cameras and overlays, and covers CPU preparation only, not buffer uploads or draw
  // calls.
  stats_.prepareMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  UploadBuffers();
  DrawGroups(cam.clearFlags == ClearFlags::Skybox && RenderSettings::Get().skybox);
}

void Renderer::ClearCamera(const Camera& cam) {
  Gpu& g = *gpu_;
  // The camera's rectangle is relative to the view, so the view's origin in the window is added.
  const glm::ivec4 r = cam.pixelRect() + glm::ivec4(view_.x, view_.y, 0, 0);
  glViewport(r.x, r.y, r.z, r.w);
  // glClear ignores the viewport; the scissor is what confines the clear to this camera's
  // rectangle.
  glScissor(r.x, r.y, r.z, r.w);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // The mask was set directly, so the cached value is corrected by hand; otherwise ApplyState
  // could skip a change it needs to make.
  g.depthWrite = 1;
  switch (cam.clearFlags) {
    // A skybox camera clears colour as well, so its background colour shows when there is no
    // skybox or its shader failed to build.
    case ClearFlags::Skybox:
    case ClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearFlags::Nothing: break;
  }
  glDisable(GL_SCISSOR_TEST);

  const glm::mat4 view = cam.viewMatrix();
  g.projection = cam.projectionMatrix();
  g.viewProj = g.projection * view;
  g.invViewProj = glm::inverse(g.viewProj);
  g.cameraPos = cam.transform()->position();
  // A new stamp makes each program load this camera's uniforms again on its next use.
  ++g.cameraStamp;
}

void Renderer::CollectAndSort(const Camera& cam) {
  Gpu& g = *gpu_;
  DrawCollector& dc = g.collector;
  dc.Reset(g.viewProj, g.cameraPos, cam.cullingMask, g.projection);
  for (Drawable* d : RenderWorld::Get().drawables())
    if (d->isActiveAndEnabled()) d->Collect(dc, cam);
  stats_.culled += static_cast<int>(dc.culled());

  auto& items = dc.items();
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    // The queue decides first. Within opaque queues the rest of the keys only bring equal state
    // together, so that BatchInstances finds long runs.
    if (a.queue != b.queue) return a.queue < b.queue;
    // Blending depends on order, so from the Transparent queue on the farther item goes first:
    // distance 12 is drawn before distance 5. Equal distances fall through to the state keys.
    if (a.queue >= queue::Transparent && a.distance != b.distance) return a.distance > b.distance;
    if (a.program != b.program) return a.program < b.program;
    if (a.materialState != b.materialState) return a.materialState < b.materialState;
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    return a.block < b.block;
  });
}

// Runs of equal mesh draws become one instanced call; their instance data
// is laid out in draw order in one buffer. Runs of streamed ranges (particle
// systems, text) with equal state and colour become one call the same way:
// their indices are laid out in draw order, so what blends over what is
// unchanged.
void Renderer::BatchInstances() {
  Gpu& g = *gpu_;
  const DrawCollector& dc = g.collector;
  const auto& items = dc.items();
  g.groups.clear();
  g.ordered.clear();
  g.orderedIndices.clear();
  const auto& inst = dc.instances();
  const auto& stream = dc.streamIndices();
  auto sameState = [](const DrawItem& a, const DrawItem& b) {
    return a.queue == b.queue && a.program == b.program && a.materialState == b.materialState && a.block == b.block;
  };
  for (uint32_t i = 0; i < items.size();) {
    const DrawItem& first = items[i];
    uint32_t j = i + 1;
    // A run extends only over neighbours, so the sorted order is kept. Streamed items must also
    // share a colour, because it is one constant attribute for the whole draw; meshes read theirs
    // per instance.
    if (first.mesh)
      while (j < items.size() && items[j].mesh && items[j].meshId == first.meshId && sameState(items[j], first)) ++j;
    else
      while (j < items.size() && !items[j].mesh && items[j].color == first.color && sameState(items[j], first)) ++j;
    // Both offsets are taken before the run is appended, so they mark its start. For meshes A, A,
    // B the groups are item 0, count 2, offset 0 and item 2, count 1, offset 2.
    Gpu::Group grp{i, j - i, static_cast<uint32_t>(g.ordered.size()), static_cast<uint32_t>(g.orderedIndices.size())};
    for (uint32_t k = i; k < j; ++k) {
      if (first.mesh)
        g.ordered.push_back(inst[items[k].instance]);
      else
        g.orderedIndices.insert(g.orderedIndices.end(), stream.begin() + items[k].firstIndex,
                                stream.begin() + items[k].firstIndex + items[k].indexCount);
    }
    // What the run added: streamed ranges of 6 and 12 indices give one draw of 18. It is 0 for a
    // mesh run.
    grp.indexCount = static_cast<uint32_t>(g.orderedIndices.size()) - grp.indexOffset;
    g.groups.push_back(grp);
    i = j;
  }
}

// The instance data, then the streamed (particle, text) vertices and the
// indices in draw order.
void Renderer::UploadBuffers() {
  Gpu& g = *gpu_;
  const DrawCollector& dc = g.collector;
  Gpu::Upload(GL_ARRAY_BUFFER, g.instanceVbo, g.instanceCapacity, g.ordered.data(),
              g.ordered.size() * sizeof(InstanceData));
  // Bound before the index upload, because the index buffer binding belongs to the bound VAO and
  // would otherwise change another one's.
  glBindVertexArray(g.streamVao);
  Gpu::Upload(GL_ARRAY_BUFFER, g.streamVbo, g.streamVertexCapacity, dc.streamVertices().data(),
              dc.streamVertices().size() * sizeof(Vertex));
  Gpu::Upload(GL_ELEMENT_ARRAY_BUFFER, g.streamIbo, g.streamIndexCapacity, g.orderedIndices.data(),
              g.orderedIndices.size() * sizeof(uint32_t));
}

void Renderer::DrawSky() {
  Gpu& g = *gpu_;
  const RenderSettings& rs = RenderSettings::Get();
  const Shader* s = rs.skybox->shader();
  if (!s) return;
  Gpu::Program& p = g.GetProgram(*s, 0);
  // The sky has no fallback shader: if its program failed, the cleared background stays.
  if (p.failed) return;
  g.ApplyState(s->passes()[0]);
  g.Use(p);
  g.ApplyProperties(p, *rs.skybox, nullptr);
  glBindVertexArray(g.skyVao);
  // skyVao has no arrays enabled, so the vertex shader has to produce the three corners by itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.triangles;
}

// The batched groups in sorted order; with `sky`, the skybox goes in before
// the first group of the skybox queue (or last when there is none).
void Renderer::DrawGroups(bool sky) {
  Gpu& g = *gpu_;
  const auto& items = g.collector.items();
  // Starts as true when no sky is wanted, so neither the check in the loop nor the one after it
  // draws one.
  bool skyDrawn = !sky;
  uint64_t lastState = 0;
  const PropertySet* lastBlock = nullptr;
  GLuint lastProgram = 0;
  for (const Gpu::Group& grp : g.groups) {
    const DrawItem& it = items[grp.item];
    // Opaque groups come before this point, so the sky is drawn after them, and groups from the
    // skybox queue on can blend over it.
    if (!skyDrawn && it.queue >= queue::Skybox) {
      skyDrawn = true;
      DrawSky();
    }
    const Shader* shader = it.shader;
    int pass = it.pass;
    Gpu::Program* prog = &g.GetProgram(*shader, pass);
    // A pass that failed to build is drawn with the fallback shader. If that is broken too, the
    // group is skipped.
    if (prog->failed) {
      shader = &Shader::Fallback();
      pass = 0;
      prog = &g.GetProgram(*shader, 0);
      if (prog->failed) continue;
    }
    // Depth, blend and cull come from the item's own pass even when the fallback program draws it.
    g.ApplyState(it.shader->passes()[static_cast<size_t>(it.pass)]);
    g.Use(*prog);
    // Materials in one state share their uniforms: set them once per state.
    if (prog->id != lastProgram || it.materialState != lastState || it.block != lastBlock) {
      g.ApplyProperties(*prog, *it.material, it.block);
      lastProgram = prog->id;
      lastState = it.materialState;
      lastBlock = it.block;
    }
    if (it.mesh) {
      Gpu::MeshBuffers& mb = g.MeshGpu(*it.mesh);
      glBindVertexArray(mb.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
      // The draw call takes no first instance, so the pointers are moved to the group's start
      // instead. If InstanceData is 80 bytes, an instanceOffset of 3 gives base 240, and attribute
      // 5 reads from 256.
      const size_t base = grp.instanceOffset * sizeof(InstanceData);
      const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
      for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + k * 16));
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 64));
      glDrawElementsInstanced(GL_TRIANGLES, mb.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(grp.count));
      stats_.triangles += static_cast<long long>(mb.indexCount / 3) * grp.count;
      stats_.instances += static_cast<int>(grp.count);
    } else {
      glBindVertexArray(g.streamVao);
      // Streamed vertices have no instance data. With the arrays off, the shader reads constant
      // attributes instead: an identity matrix in 4 to 7, so positions pass through unchanged, and
      // the run's colour in 8.
      for (GLuint k = 4; k <= 8; ++k) glDisableVertexAttribArray(k);
      glVertexAttrib4f(4, 1, 0, 0, 0);
      glVertexAttrib4f(5, 0, 1, 0, 0);
      glVertexAttrib4f(6, 0, 0, 1, 0);
      glVertexAttrib4f(7, 0, 0, 0, 1);
      glVertexAttrib4fv(8, glm::value_ptr(it.color));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(grp.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(grp.indexOffset) * sizeof(uint32_t)));
      stats_.triangles += grp.indexCount / 3;
    }
    ++stats_.drawCalls;
  }
  // No group reached the skybox queue, so the sky goes in last.
  if (!skyDrawn) DrawSky();
}

void Renderer::DrawOverlay(const gfx::DrawList2D& list) {
  Gpu& g = *gpu_;
  const auto& quads = list.quads();
  // Without its program nothing of an overlay can be drawn; Init has already logged the reason.
  if (quads.empty() || !g.overlayProgram) return;
  const int w = view_.z, h = view_.w;
  const auto t0 = std::chrono::steady_clock::now();
  // A quad joins the latest earlier run of its image when it overlaps none of
  // the runs drawn between: the pixels come out the same (blending order only
  // matters where quads overlap) in fewer draws, since HUD images interleave.
  g.overlayRuns.clear();
  g.overlayNext.assign(quads.size(), UINT32_MAX);
  for (uint32_t i = 0; i < quads.size(); ++i) {
    const gfx::Quad2D& q = quads[i];
    // Corners may be rotated, so the box is the smallest upright one that holds all four. With the
    // margin added below, quads spanning x 10..20 and 21..31 still count as touching in x, while a
    // gap of 2 separates them.
    glm::vec2 lo = q.corners[0], hi = q.corners[0];
    for (const glm::vec2& c : q.corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    // A pixel of margin: anti-aliased edges of touching quads share pixels.
    const glm::vec4 box(lo - 1.f, hi + 1.f);
    size_t join = g.overlayRuns.size();
    // Walks back from the newest run. The same image means join; an overlap with a run of another
    // image stops the search, because moving ahead of that run would change what covers what. The
    // run's union box may report an overlap that no single quad has, which only costs an extra
    // draw.
    for (size_t r = g.overlayRuns.size(); r-- > 0;) {
      Gpu::OverlayRun& run = g.overlayRuns[r];
      if (run.image == q.image) {
        join = r;
        break;
      }
      if (box.x < run.box.z && run.box.x < box.z && box.y < run.box.w && run.box.y < box.w) break;
    }
    // Here no run was found and a new one starts, with this quad as both head and tail. Otherwise
    // the quad is linked behind the tail, so a run keeps the list's order.
    if (join == g.overlayRuns.size()) {
      g.overlayRuns.push_back({q.image, box, i, i, 1});
    } else {
      Gpu::OverlayRun& run = g.overlayRuns[join];
      g.overlayNext[run.tail] = i;
      run.tail = i;
      ++run.count;
      run.box = glm::vec4(glm::min(glm::vec2(run.box), glm::vec2(box)),
                          glm::max(glm::vec2(run.box.z, run.box.w), glm::vec2(box.z, box.w)));
    }
  }
  g.overlayVerts.clear();
  for (const Gpu::OverlayRun& run : g.overlayRuns) {
    for (uint32_t i = run.head; i != UINT32_MAX; i = g.overlayNext[i]) {
      const gfx::Quad2D& q = quads[i];
      // Enum values travel as floats, and the shader rounds them back to integers. With method 1,
      // amount 0.25 and origin 1, for example, only pixels with local x >= 0.75 are kept.
      const glm::vec4 fill(static_cast<float>(q.fill), q.fillAmount, static_cast<float>(q.fillOrigin),
                           q.fillClockwise ? 1.f : 0.f);
      // An unclipped quad gets bounds far outside the view, so the shader needs no separate flag.
      const glm::vec4 clip = q.clipped ? glm::vec4(q.clip.x, q.clip.y, q.clip.Right(), q.clip.Bottom())
                                       : glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f);
      const gfx::Rgba8 c = gfx::ToRgba8(q.color);
      const glm::vec2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k) {
        // Mixes each axis by its own 0 or 1: corner 1, with local (1, 0), takes x from uv1 and y
        // from uv0.
        const glm::vec2 uv = glm::mix(q.uv0, q.uv1, local[k]);
        g.overlayVerts.push_back({q.corners[static_cast<size_t>(k)], uv, c, local[k], fill, clip});
      }
    }
  }
  stats_.overlayQuads += static_cast<int>(quads.size());
  stats_.prepareMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  glBindVertexArray(g.overlayVao);
  Gpu::Upload(GL_ARRAY_BUFFER, g.overlayVbo, g.overlayQuadCapacity, g.overlayVerts.data(),
              g.overlayVerts.size() * sizeof(OverlayVertex));
  // Quad indices are the same pattern every frame: rebuild only on growth.
  std::vector<uint32_t>& indexPattern = g.overlayIndices;
  if (indexPattern.size() < quads.size() * 6) {
    // Counted in quads. A first list of 10 makes room for 64; a later one of 100 makes room for
    // max(100, 64 * 2 + 64) = 192. The upload below goes to overlayIbo, which the bound overlayVao
    // refers to.
    const size_t n = std::max(quads.size(), indexPattern.size() / 6 * 2 + 64);
    indexPattern.resize(n * 6);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t b = i * 4;
      // Two triangles share the diagonal from corner 0 to corner 2. For quad 1 the indices are 4,
      // 5, 6 and 4, 6, 7.
      const uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::memcpy(&indexPattern[i * 6], idx, sizeof idx);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexPattern.size() * sizeof(uint32_t)),
                 indexPattern.data(), GL_STATIC_DRAW);
  }
  // The last camera may have left a smaller viewport, so the full view is set again. State is set
  // directly from here on, past the cache.
  glViewport(view_.x, view_.y, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.overlayProgram);
  glUniform2f(g.overlayScreen, static_cast<float>(w), static_cast<float>(h));
  glUniform2f(g.overlayOrigin, static_cast<float>(view_.x), static_cast<float>(view_.y));
  glUniform1i(g.overlayTex, 0);
  glActiveTexture(GL_TEXTURE0);
  // Counts the quads already drawn. Vertices were written run by run, so each run is one stretch
  // of the index pattern: with first = 3 it starts at byte 3 * 6 * 4 = 72.
  size_t first = 0;
  for (const Gpu::OverlayRun& run : g.overlayRuns) {
    glBindTexture(GL_TEXTURE_2D, run.image ? g.Texture(*run.image) : g.white);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(run.count) * 2;
    first += run.count;
  }
  glEnable(GL_DEPTH_TEST);
  // The direct calls above left the cache out of date; the next ApplyState and Use must send
  // everything again.
  g.ResetState();
}

}  // namespace eng
