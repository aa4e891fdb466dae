/*
 * Builds the weapon and bullet models of the skin shop out of boxes, tubes, balls, extruded
 * outlines and turned profiles. Two tables of looks choose colours and parts; BuildRifle and
 * BuildBullet turn one row into primitives, which Model gathers into a body mesh and a glow mesh
 * until Finish makes the object. Catalogue leads from a name such as "rifle_gold" to its row. In
 * the shop data listDataShopHats holds the weapons and listDataShopSkins the bullets, and a row's
 * position in its list serves as the id of its model.
 */
#include "game/content/SkinModels.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/combat/CombatTemplates.h"
#include "game/content/Geometry.h"
#include "game/data/DataShopSkin.h"
#include "game/level/PrefabStorage.h"

namespace game::content {
namespace {

using glm::vec2;
using glm::vec3;
using Color = eng::gfx::Color;

Color Rgb(uint32_t hex) { return eng::gfx::Hex(hex); }

// Primitives gathered into two meshes: the lit body and the parts that glow.
class Model {
 public:
  // Both meshes exist from the start. A glow mesh that nothing was added to stays empty, and
  // Finish tells from its vertices whether a glow child is needed.
  explicit Model(const std::string& name)
      : body_(std::make_shared<eng::Mesh>(name)), glow_(std::make_shared<eng::Mesh>(name + "_glow")) {}

  // A box by centre, full size and turn (degrees).
  void Box(vec3 c, vec3 size, Color col, vec3 euler = vec3(0.f), bool glow = false) {
    Add(*eng::meshes::UnitBox(), Place(c, euler, size), col, glow);
  }
  // A cylinder along Z by centre, radius and length.
  void Tube(vec3 c, float r, float len, Color col, int seg = 18, vec3 euler = vec3(0.f), bool glow = false) {
    // The cylinder is made with radius 0.5 and length 1 along Y, scaled, then tipped 90 degrees
    // about X to lie along Z. The caller's euler is added to that tip: {0, 90, 0} lays the tube
    // across X, and {90, 0, 0} makes 180 in all, which stands it upright.
    auto m = eng::meshes::Cylinder(0.5f, 1.f, seg);
    Add(*m, Place(c, euler + vec3(90.f, 0.f, 0.f), {r * 2.f, len, r * 2.f}), col, glow);
  }
  void Ball(vec3 c, vec3 radii, Color col, int seg = 16, bool glow = false) {
    // Whole-number division, never below 4: 18 gives 12, 8 gives 5 and 6 gives 4.
    auto m = eng::meshes::Sphere(0.5f, seg, std::max(4, seg * 2 / 3));
    Add(*m, Place(c, vec3(0.f), radii * 2.f), col, glow);
  }
  // A side outline: points are (z, y), extruded `width` across X.
  void Profile(std::initializer_list<vec2> zy, float width, Color col, float x = 0.f, bool glow = false) {
    std::vector<vec2> pts(zy);
    auto m = eng::meshes::Extrude(pts, width);
    // Outline X -> Z, Y -> Y, extrusion Z -> -X (a proper turn).
    glm::mat4 turn(glm::vec4(0, 0, 1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(-1, 0, 0, 0), glm::vec4(x, 0, 0, 1));
    Add(*m, turn, col, glow);
  }
  // A solid of revolution about Z: points are (radius, z) from back to front.
  void Lathe(std::initializer_list<vec2> rz, Color col, int seg = 20, bool glow = false, float zOffset = 0.f) {
    // Each pair of neighbouring points makes a band with its own vertices, so bands meet in a hard
    // edge while the shading stays smooth around the axis. The order from back to front matters:
    // the normal is the direction of travel turned a quarter, so a reversed list would face
    // inwards. The list must not be empty, since the caps read its first and last points.
    eng::Mesh m;
    const std::vector<vec2> p(rz);
    auto ring = [&](float r, float z, vec3 n, float a) {
      eng::Vertex v;
      v.position = {r * std::cos(a), r * std::sin(a), z + zOffset};
      v.normal = glm::normalize(vec3(n.x * std::cos(a), n.x * std::sin(a), n.z));
      m.vertices.push_back(v);
    };
    constexpr float kTau = 6.2831853f;
    for (size_t j = 0; j + 1 < p.size(); ++j) {
      const vec2 a = p[j], b = p[j + 1];
      vec2 t = b - a;
      // A repeated point has no direction, and normalizing a zero length would give NaN normals.
      if (glm::length(t) < 1e-6f) continue;
      t = glm::normalize(t);
      // A straight wall runs (0, 1) and gets the normal (1, 0, 0), directly outwards. Where the
      // outline narrows, t.x is negative and the normal leans forward.
      const vec3 n(t.y, 0.f, -t.x);
      const auto base = static_cast<uint32_t>(m.vertices.size());
      // One step more than seg: the last pair repeats the first after a full turn, so the quads
      // below can use i0 + 2 and i0 + 3 without wrapping.
      for (int k = 0; k <= seg; ++k) {
        const float ang = kTau * k / seg;
        ring(a.x, a.y, n, ang);
        ring(b.x, b.y, n, ang);
      }
      for (int k = 0; k < seg; ++k) {
        // i0 and i1 are the back and front points at one angle, i2 and i3 those at the next. Both
        // triangles run anticlockwise seen from outside.
        const uint32_t i0 = base + 2 * k, i1 = i0 + 1, i2 = i0 + 2, i3 = i0 + 3;
        m.indices.insert(m.indices.end(), {i0, i2, i1, i2, i3, i1});
      }
    }
    // Closes an open end with a flat disc; an end drawn to a point needs none. Even a plain
    // two-point band is thus a solid disc and not a hollow ring.
    auto cap = [&](vec2 e, bool front) {
      if (e.x <= 1e-4f) return;
      const auto c = static_cast<uint32_t>(m.vertices.size());
      eng::Vertex v;
      v.position = {0.f, 0.f, e.y + zOffset};
      v.normal = {0.f, 0.f, front ? 1.f : -1.f};
      m.vertices.push_back(v);
      for (int k = 0; k <= seg; ++k) {
        const float ang = kTau * k / seg;
        v.position = {e.x * std::cos(ang), e.x * std::sin(ang), e.y + zOffset};
        m.vertices.push_back(v);
      }
      for (int k = 0; k < seg; ++k) {
        // The centre is vertex c and the rim starts at c + 1. The back disc swaps two corners so
        // that it faces the other way.
        const uint32_t a = c + 1 + k, b = a + 1;
        if (front)
          m.indices.insert(m.indices.end(), {c, a, b});
        else
          m.indices.insert(m.indices.end(), {c, b, a});
      }
    };
    cap(p.front(), false);
    cap(p.back(), true);
    Add(m, glm::mat4(1.f), col, glow);
  }

  // Builds the object under `parent`: the body on the root, the glow (if
  // any) on a child with its own emissive material.
  eng::GameObject* Finish(const std::string& name, eng::Transform* parent, Color glowColor, bool oneObject) {
    eng::GameObject* root = parent ? eng::NewObject(name, parent) : eng::NewTemplate(name);
    if (oneObject && !glow_->vertices.empty()) {
      // Glowing parts as bright colours on the body: the model stays one
      // object (pooled copies keep the object count they always had).
      body_->Append(*glow_, glm::mat4(1.f), Lift(glowColor));
      // Emptied so that the branch below does not add a Glow child as well.
      glow_->Clear();
    }
    body_->Touch();
    root->AddComponent<eng::MeshFilter>(body_);
    root->AddComponent<eng::MeshRenderer>(VertexColourMaterial());
    if (!glow_->vertices.empty()) {
      glow_->Touch();
      eng::GameObject* g = eng::NewObject("Glow", &root->transform());
      g->AddComponent<eng::MeshFilter>(glow_);
      auto mat = std::make_shared<eng::Material>(eng::shaders::Standard);
      // One emission colour serves the whole child, so the glowing parts of a model share it.
      mat->SetColor("_EmissionColor", glowColor);
      g->AddComponent<eng::MeshRenderer>(std::move(mat));
    }
    return root;
  }

 private:
  // Blends 35 percent towards white, then brightens by a quarter: a channel at 0 becomes 0.35 *
  // 1.25 = 0.4375, and one at 1 becomes 1.25. It stands in for the emissive material that a
  // one-object model does without.
  static Color Lift(Color c) { return Color(glm::mix(glm::vec3(c), glm::vec3(1.f), 0.35f) * 1.25f, 1.f); }
  static glm::mat4 Place(vec3 c, vec3 euler, vec3 scale) {
    // The scale acts first, then the turn, then the shift, so sizes are measured along the part's
    // own axes.
    glm::mat4 m = glm::translate(glm::mat4(1.f), c);
    m = m * glm::mat4_cast(glm::quat(glm::radians(euler)));
    return glm::scale(m, scale);
  }
  void Add(const eng::Mesh& m, const glm::mat4& at, Color col, bool glow) {
    (glow ? glow_ : body_)->Append(m, at, col);
  }

  std::shared_ptr<eng::Mesh> body_, glow_;
};

// ---------------------------------------------------------------- rifles

enum class Stock { Sniper, Skeleton, Bullpup, Tube, Hunting };
// The switches over stock, sight and magazine have no default, so a value added to one of these
// enums draws nothing until it gets a case.
enum class Sight { Long, RedDot, Sunshade, Twin, Holo };
enum class Mag { Box, Curved, Drum, Internal, Long };
// Plain and Shroud share the default barrel in BuildRifle; Shroud changes the handguard instead.
enum class Muzzle { Plain, Suppressor, Brake, Shroud, Fluted };

// One row of the rifle table. Shop tables refer to it as "rifle_" plus name, so renaming a row
// breaks the entries that use it. As 0 means no glow, black cannot be a glow colour.
struct RifleLook {
  const char* name;
  uint32_t body, accent, metal, glow;  // glow 0: no glowing parts
  Stock stock;
  Sight sight;
  Mag mag;
  Muzzle muzzle;
  bool bipod;
};

// Ten rifles a player tells apart at a glance: outline (stock, sight,
// magazine, muzzle) and colour scheme differ from one to the next.
constexpr RifleLook kRifles[10] = {
    {"standard", 0x5d6880, 0x2c3347, 0x1d2029, 0, Stock::Sniper, Sight::Long, Mag::Box, Muzzle::Brake, true},
    {"desert", 0xd9b47a, 0x8a5a2b, 0x3b2f25, 0, Stock::Hunting, Sight::Sunshade, Mag::Internal, Muzzle::Plain, false},
    {"jungle", 0x5f7f3a, 0x2f4a1f, 0x232a1c, 0, Stock::Skeleton, Sight::RedDot, Mag::Curved, Muzzle::Shroud, false},
    {"arctic", 0xeef4fb, 0x9fbcd8, 0x4a5a6e, 0, Stock::Tube, Sight::Long, Mag::Box, Muzzle::Suppressor, true},
    {"crimson", 0xc8283c, 0x5e0f1c, 0x24181c, 0, Stock::Bullpup, Sight::Holo, Mag::Box, Muzzle::Brake, false},
    {"gold", 0xf2c84b, 0xa8781a, 0x5a3d0c, 0, Stock::Hunting, Sight::Twin, Mag::Long, Muzzle::Fluted, true},
    {"carbon", 0x2e3138, 0x17191e, 0x0c0d10, 0, Stock::Skeleton, Sight::Sunshade, Mag::Drum, Muzzle::Suppressor, false},
    {"neon", 0x1d2236, 0xff3fd0, 0x10131f, 0x3ff6ff, Stock::Bullpup, Sight::RedDot, Mag::Curved, Muzzle::Shroud, false},
    {"dragon", 0xe0601c, 0x8e1a12, 0x2a1410, 0xffa020, Stock::Sniper, Sight::Twin, Mag::Drum, Muzzle::Brake, false},
    {"galaxy", 0x35287a, 0x7a5cff, 0x120e2e, 0xc9a6ff, Stock::Tube, Sight::Holo, Mag::Long, Muzzle::Fluted, true},
};

// Parts share one frame, with +Z towards the muzzle and Y up. The stocks end near z = -1.9 and the
// muzzles at 1.9, so swapping parts keeps the overall length.
void BuildRifle(Model& m, const RifleLook& look) {
  const Color body = Rgb(look.body), accent = Rgb(look.accent), metal = Rgb(look.metal);
  const bool bullpup = look.stock == Stock::Bullpup;
  // Receiver: the block everything hangs on.
  const float rz0 = bullpup ? -1.3f : -0.55f, rz1 = bullpup ? 0.55f : 0.65f;
  // Centre and length come from the two ends: -0.55 to 0.65 gives 0.05 and 1.2, and the bullpup's
  // -1.3 to 0.55 gives -0.375 and 1.85.
  m.Box({0.f, 0.f, (rz0 + rz1) * 0.5f}, {0.32f, 0.34f, rz1 - rz0}, body);
  m.Box({0.f, 0.2f, (rz0 + rz1) * 0.5f}, {0.2f, 0.06f, rz1 - rz0 - 0.1f}, metal);  // top rail
  m.Box({0.17f, 0.04f, rz1 - 0.35f}, {0.03f, 0.1f, 0.25f}, accent);                // ejection port
  // Handguard in front of the receiver.
  const float hz0 = rz1, hz1 = bullpup ? 1.25f : 1.35f;
  if (look.muzzle == Muzzle::Shroud) {
    m.Box({0.f, -0.01f, (hz0 + hz1) * 0.5f}, {0.3f, 0.3f, hz1 - hz0}, accent);
    // Four slots on the +X side. The last is centred 0.63 past hz0 and ends at 0.67, inside the
    // handguard's length of 0.7.
    for (int i = 0; i < 4; ++i) m.Box({0.155f, 0.f, hz0 + 0.15f + i * 0.16f}, {0.02f, 0.14f, 0.08f}, metal);
  } else {
    m.Tube({0.f, 0.f, (hz0 + hz1) * 0.5f}, 0.13f, hz1 - hz0, look.stock == Stock::Hunting ? accent : body, 14);
  }
  // Barrel and muzzle, ending at z = 1.9.
  const float bz0 = hz1 - 0.05f, bz1 = 1.9f;
  // This is the outer radius of the barrel tube, not of a hole. The barrel starts 0.05 inside the
  // handguard, so no gap shows where they meet.
  const float bore = look.muzzle == Muzzle::Fluted ? 0.07f : 0.05f;
  switch (look.muzzle) {
    case Muzzle::Suppressor:
      // The barrel stops at 1.4, where the wider tube takes over: centred at 1.65 and 0.5 long, it
      // runs from 1.4 to 1.9.
      m.Tube({0.f, 0.02f, (bz0 + 1.4f) * 0.5f}, bore, 1.4f - bz0, metal, 12);
      m.Tube({0.f, 0.02f, 1.65f}, 0.11f, 0.5f, accent, 16);
      break;
    case Muzzle::Brake:
      m.Tube({0.f, 0.02f, (bz0 + 1.75f) * 0.5f}, bore, 1.75f - bz0, metal, 12);
      // The block spans 1.74 to 1.9, overlapping the barrel's end by 0.01.
      m.Box({0.f, 0.02f, 1.82f}, {0.14f, 0.12f, 0.16f}, metal);
      m.Box({0.f, 0.02f, 1.82f}, {0.18f, 0.04f, 0.05f}, accent);
      break;
    case Muzzle::Fluted:
      m.Tube({0.f, 0.02f, (bz0 + bz1) * 0.5f}, bore, bz1 - bz0, metal, 8);
      for (int i = 0; i < 3; ++i) m.Tube({0.f, 0.02f, bz0 + 0.2f + i * 0.15f}, bore + 0.02f, 0.05f, accent, 8);
      break;
    default:
      m.Tube({0.f, 0.02f, (bz0 + bz1) * 0.5f}, bore, bz1 - bz0, metal, 12);
      m.Tube({0.f, 0.02f, bz1 - 0.04f}, bore + 0.015f, 0.08f, metal, 12);
      break;
  }
  // Grip: a raked pistol grip (the bullpup's sits ahead of its magazine).
  const float gz = bullpup ? 0.2f : -0.3f;
  // The grip starts at y = -0.15, a little above the receiver's underside at -0.17, so the two
  // overlap.
  m.Profile({{gz - 0.06f, -0.15f}, {gz + 0.12f, -0.15f}, {gz + 0.0f, -0.62f}, {gz - 0.2f, -0.6f}}, 0.2f, accent);
  m.Profile({{gz + 0.12f, -0.17f}, {gz + 0.3f, -0.17f}, {gz + 0.3f, -0.3f}, {gz + 0.12f, -0.3f}}, 0.06f, metal);
  // Stock.
  switch (look.stock) {
    // The stocks use fixed numbers that must agree with rz0: the bullpup's begins at -1.3 and the
    // others at -0.55. Moving the receiver's rear end alone would open a gap or an overlap.
    case Stock::Sniper:  // solid, with a cheek rest and a thumbhole notch
      m.Profile({{-0.55f, 0.12f}, {-1.9f, 0.1f}, {-1.9f, -0.52f}, {-1.55f, -0.5f}, {-0.95f, -0.22f}, {-0.55f, -0.16f}},
                0.24f, body);
      m.Box({0.f, 0.19f, -1.3f}, {0.2f, 0.08f, 0.6f}, accent);
      m.Box({0.f, -0.2f, -1.89f}, {0.26f, 0.66f, 0.06f}, metal);  // butt pad
      break;
    case Stock::Skeleton:  // an open frame of bars
      m.Box({0.f, 0.06f, -1.2f}, {0.12f, 0.08f, 1.3f}, accent);
      // A negative turn about X lowers the rear end, so this bar drops towards the butt.
      m.Box({0.f, -0.34f, -1.3f}, {0.12f, 0.08f, 1.1f}, accent, {-14.f, 0.f, 0.f});
      m.Box({0.f, -0.2f, -1.86f}, {0.2f, 0.6f, 0.1f}, body);
      m.Box({0.f, -0.12f, -1.2f}, {0.1f, 0.36f, 0.07f}, accent);
      break;
    case Stock::Bullpup:  // the receiver runs back to the shoulder, magazine behind the grip
      m.Profile({{-1.3f, 0.17f}, {-1.9f, 0.12f}, {-1.9f, -0.42f}, {-1.3f, -0.2f}}, 0.3f, body);
      m.Box({0.f, 0.0f, -1.88f}, {0.3f, 0.5f, 0.06f}, metal);
      m.Box({0.f, 0.3f, -0.3f}, {0.08f, 0.28f, 1.6f}, accent);  // carry handle
      break;
    case Stock::Tube:  // a round tube with a wide pad
      m.Tube({0.f, -0.02f, -1.2f}, 0.07f, 1.3f, metal, 12);
      m.Tube({0.f, -0.22f, -1.25f}, 0.05f, 1.2f, metal, 10, {-12.f, 0.f, 0.f});
      m.Box({0.f, -0.14f, -1.86f}, {0.22f, 0.56f, 0.12f}, body);
      break;
    case Stock::Hunting:  // a long wooden sweep down to the butt
      m.Profile({{-0.55f, 0.14f}, {-1.9f, 0.0f}, {-1.9f, -0.5f}, {-1.3f, -0.38f}, {-0.55f, -0.18f}}, 0.26f, accent);
      // At 0.28 against the stock's 0.26 the inlay stands out by 0.01 on each side; any narrower
      // than the stock, it would be buried.
      m.Profile({{-0.6f, 0.05f}, {-1.75f, -0.08f}, {-1.75f, -0.14f}, {-0.6f, -0.02f}}, 0.28f, body);  // inlay
      m.Box({0.f, -0.25f, -1.9f}, {0.27f, 0.52f, 0.05f}, metal);
      break;
  }
  // Magazine under the receiver (behind the grip on the bullpup).
  const float mz = bullpup ? -0.75f : 0.25f;
  switch (look.mag) {
    // A negative turn about X tips the foot of the magazine towards the muzzle.
    case Mag::Box: m.Box({0.f, -0.38f, mz}, {0.2f, 0.52f, 0.3f}, metal, {-6.f, 0.f, 0.f}); break;
    case Mag::Curved:
      // The outline sweeps forward as it goes down, as far as mz + 0.45. On the bullpup that is
      // -0.3, still behind the grip, whose rearmost point is at 0.
      m.Profile({{mz - 0.15f, -0.15f},
                 {mz + 0.15f, -0.15f},
                 {mz + 0.3f, -0.5f},
                 {mz + 0.45f, -0.78f},
                 {mz + 0.18f, -0.84f},
                 {mz + 0.03f, -0.55f}},
                0.18f, accent);
      break;
    case Mag::Drum:
      m.Box({0.f, -0.22f, mz}, {0.16f, 0.16f, 0.24f}, metal);
      // The quarter turn about Y lays the drum's axis across the rifle. The hub below is 0.04
      // longer, so it shows by 0.02 on both faces. The block above joins the drum, whose top is at
      // -0.22, to the receiver.
      m.Tube({0.f, -0.48f, mz}, 0.26f, 0.22f, accent, 20, {0.f, 90.f, 0.f});
      m.Tube({0.f, -0.48f, mz}, 0.1f, 0.26f, metal, 12, {0.f, 90.f, 0.f});
      break;
    case Mag::Internal: m.Box({0.f, -0.2f, mz}, {0.26f, 0.12f, 0.5f}, metal); break;
    case Mag::Long: m.Box({0.f, -0.55f, mz}, {0.18f, 0.86f, 0.26f}, metal, {-10.f, 0.f, 0.f}); break;
  }
  // Sight on the rail.
  const float sy = 0.36f, sz = bullpup ? -0.45f : 0.05f;
  switch (look.sight) {
    // The rail's top is at y = 0.23, and the mounting block of each sight reaches down at least
    // that far, so no sight floats.
    case Sight::Long:
      m.Tube({0.f, sy, sz}, 0.09f, 1.0f, metal, 16);
      m.Tube({0.f, sy, sz + 0.5f}, 0.14f, 0.22f, metal, 18);
      m.Tube({0.f, sy, sz - 0.48f}, 0.12f, 0.16f, metal, 18);
      m.Tube({0.f, sy + 0.12f, sz}, 0.04f, 0.1f, accent, 10, {90.f, 0.f, 0.f});  // turret
      m.Box({0.f, 0.25f, sz}, {0.1f, 0.1f, 0.5f}, metal);
      break;
    case Sight::Sunshade:
      m.Tube({0.f, sy + 0.04f, sz + 0.05f}, 0.12f, 1.3f, accent, 18);
      m.Tube({0.f, sy + 0.04f, sz + 0.78f}, 0.15f, 0.2f, metal, 18);
      m.Box({0.f, 0.26f, sz}, {0.12f, 0.12f, 0.6f}, metal);
      break;
    case Sight::RedDot:
      m.Box({0.f, 0.32f, sz + 0.2f}, {0.2f, 0.18f, 0.3f}, metal);
      m.Tube({0.f, 0.38f, sz + 0.2f}, 0.07f, 0.32f, accent, 12);
      // The dot sits at the rear end of the tube. With a glow colour it goes to the glow mesh;
      // otherwise it is a plain red ball on the body.
      if (look.glow)
        m.Ball({0.f, 0.38f, sz + 0.05f}, vec3(0.045f), Rgb(look.glow), 8, true);
      else
        m.Ball({0.f, 0.38f, sz + 0.05f}, vec3(0.04f), Rgb(0xff2020), 8);
      break;
    case Sight::Twin:
      m.Tube({0.f, sy, sz}, 0.08f, 0.8f, metal, 14);
      m.Tube({0.f, sy + 0.2f, sz - 0.1f}, 0.06f, 0.5f, accent, 12);
      m.Box({0.f, 0.25f, sz}, {0.1f, 0.1f, 0.4f}, metal);
      m.Tube({0.f, sy, sz + 0.42f}, 0.12f, 0.12f, accent, 16);
      break;
    case Sight::Holo:
      m.Box({0.f, 0.27f, sz + 0.1f}, {0.18f, 0.1f, 0.4f}, metal);
      m.Box({0.f, 0.42f, sz + 0.25f}, {0.24f, 0.22f, 0.04f}, accent);
      m.Box({0.f, 0.42f, sz - 0.05f}, {0.24f, 0.22f, 0.04f}, accent);
      m.Box({0.f, 0.54f, sz + 0.1f}, {0.24f, 0.03f, 0.34f}, accent);
      // The pane hangs midway between the two frames; a look without glow leaves the space open.
      if (look.glow) m.Box({0.f, 0.42f, sz + 0.1f}, {0.16f, 0.15f, 0.01f}, Rgb(look.glow), vec3(0.f), true);
      break;
  }
  if (look.bipod) {
    m.Box({0.1f, -0.4f, 1.15f}, {0.04f, 0.7f, 0.04f}, metal, {20.f, 0.f, -14.f});
    m.Box({-0.1f, -0.4f, 1.15f}, {0.04f, 0.7f, 0.04f}, metal, {20.f, 0.f, 14.f});
  }
  // Glowing trims: a stripe down each flank of the receiver and stock.
  if (look.glow) {
    const Color g = Rgb(look.glow);
    // Centred 0.165 out and 0.01 thick, the stripes rest on the receiver's side at 0.16. They stop
    // 0.05 short of each end.
    for (float x : {0.165f, -0.165f})
      m.Box({x, -0.02f, (rz0 + rz1) * 0.5f}, {0.01f, 0.05f, rz1 - rz0 - 0.1f}, g, {}, true);
    // The spines are 0.28 apart, and the fourth ends at z = -1.79, inside the stock's rear at
    // -1.9.
    if (look.stock == Stock::Sniper)  // dragon spines along the stock
      for (int i = 0; i < 4; ++i)
        m.Profile({{-0.7f - i * 0.28f, 0.1f}, {-0.9f - i * 0.28f, 0.1f}, {-0.95f - i * 0.28f, 0.3f}}, 0.05f, g, 0.f,
                  true);
    // The beads are centred at x = 0.12, just outside the pad's half width of 0.11, and every
    // other one is moved 0.03 forward.
    if (look.stock == Stock::Tube)  // stars on the pad
      for (int i = 0; i < 5; ++i)
        m.Ball({0.12f, -0.34f + i * 0.09f, -1.86f + (i % 2) * 0.03f}, vec3(0.025f), g, 6, true);
  }
}

// ---------------------------------------------------------------- bullets

enum class Tip { Ogive, Spitzer, HollowPoint, Orb, Crystal };
enum class Tail { Case, Fins, Flame, Rings, Streamer };

// Flame and Streamer tails, and the pairs Crystal with Fins and Orb with Rings, add glowing parts
// whatever glow says. A row that uses them needs a non-zero glow, or their emission colour is
// black.
struct BulletLook {
  const char* name;
  uint32_t shell, tip, glow;  // glow 0: none
  Tip tipShape;
  Tail tail;
};

// Catalogue walks this table and kRifles in one loop, so the two must have the same number of
// rows.
constexpr BulletLook kBullets[10] = {
    {"brass", 0xd9a640, 0xc26a3a, 0, Tip::Ogive, Tail::Case},
    {"silver", 0xd8dde6, 0x5a606e, 0, Tip::HollowPoint, Tail::Rings},
    {"tracer", 0xb8763a, 0xe0482e, 0xff4a2a, Tip::Spitzer, Tail::Flame},
    {"frost", 0x9fd8ff, 0xeaf8ff, 0x8fe6ff, Tip::Crystal, Tail::Fins},
    {"venom", 0x2f8a3a, 0x9cff4a, 0x7dff3a, Tip::Spitzer, Tail::Fins},
    {"inferno", 0xa8281a, 0xffb020, 0xff7a18, Tip::Ogive, Tail::Flame},
    {"plasma", 0x20305a, 0x6ff6ff, 0x4ae8ff, Tip::Orb, Tail::Rings},
    {"shadow", 0x16161c, 0x2a2a36, 0xa04aff, Tip::Spitzer, Tail::Streamer},
    {"crystal", 0xf6a8d8, 0xffffff, 0xffb8ec, Tip::Crystal, Tail::Case},
    {"comet", 0x4a3aa8, 0xf0e8ff, 0xd8c8ff, Tip::Orb, Tail::Streamer},
};

// A bullet is a tail that ends at z = 0.15 and a tip that begins there. The radii at the joint are
// 0.2 or 0.22; as Lathe caps both halves, a difference shows as a small step and not as a hole.
void BuildBullet(Model& m, const BulletLook& look) {
  const Color shell = Rgb(look.shell), tip = Rgb(look.tip);
  const bool glows = look.glow != 0;
  // Without a glow, parts drawn in this colour take the tip's, as the rings of the silver bullet
  // do.
  const Color glow = glows ? Rgb(look.glow) : tip;
  // A crystal tip has six sides, so the shell gets six as well and their edges line up.
  const int facets = look.tipShape == Tip::Crystal ? 6 : 20;
  // The body from z = -0.55 to 0.15, the tip to 0.7.
  switch (look.tail) {
    case Tail::Case:
      // The outline starts at radius 0, so its first band is itself the flat back face and no cap
      // is added.
      m.Lathe({{0.f, -0.62f}, {0.25f, -0.62f}, {0.25f, -0.55f}, {0.21f, -0.53f}, {0.22f, -0.5f}, {0.22f, 0.15f}}, shell,
              facets);
      break;
    case Tail::Rings:
      m.Lathe({{0.f, -0.6f}, {0.22f, -0.6f}, {0.22f, 0.15f}}, shell, facets);
      for (float z : {-0.45f, -0.25f, -0.05f}) m.Lathe({{0.25f, z}, {0.25f, z + 0.06f}}, glow, facets, glows);
      break;
    case Tail::Fins:
      m.Lathe({{0.f, -0.55f}, {0.14f, -0.6f}, {0.2f, -0.35f}, {0.2f, 0.15f}}, shell, facets);
      for (int i = 0; i < 4; ++i) {
        // Fins stand at 45, 135, 225 and 315 degrees. The box's 0.22 side lies along Y, and a turn
        // of a - 90 points it away from the axis: at 45 the turn is -45. It spans radii 0.14 to
        // 0.36.
        const float a = 90.f * i + 45.f;
        m.Box({0.25f * std::cos(glm::radians(a)), 0.25f * std::sin(glm::radians(a)), -0.4f}, {0.03f, 0.22f, 0.34f},
              glows ? glow : tip, {0.f, 0.f, a - 90.f}, glows);
      }
      break;
    case Tail::Flame:
      m.Lathe({{0.f, -0.5f}, {0.22f, -0.5f}, {0.22f, 0.15f}}, shell, facets);
      // The flame widens from its point at z = -1.15 to radius 0.2 at -0.5, where it meets the
      // flat back of the shell.
      m.Lathe({{0.f, -1.15f}, {0.08f, -0.95f}, {0.17f, -0.7f}, {0.2f, -0.5f}}, glow, 14, true);
      break;
    case Tail::Streamer:
      m.Lathe({{0.f, -0.85f}, {0.1f, -0.6f}, {0.2f, -0.3f}, {0.2f, 0.15f}}, shell, facets);
      // The streamer's front has radius 0.1 at z = -0.6, the same as the shell there, so it covers
      // the shell's pointed end.
      m.Lathe({{0.f, -1.3f}, {0.05f, -1.0f}, {0.1f, -0.6f}}, glow, 12, true);
      break;
  }
  switch (look.tipShape) {
    case Tip::Ogive:
      m.Lathe({{0.22f, 0.15f}, {0.21f, 0.3f}, {0.17f, 0.46f}, {0.1f, 0.6f}, {0.03f, 0.68f}, {0.f, 0.7f}}, tip, 20,
              false);
      break;
    case Tip::Spitzer: m.Lathe({{0.2f, 0.15f}, {0.17f, 0.35f}, {0.1f, 0.58f}, {0.f, 0.82f}}, tip, 20); break;
    case Tip::HollowPoint:
      m.Lathe({{0.22f, 0.15f}, {0.2f, 0.35f}, {0.15f, 0.52f}, {0.14f, 0.55f}}, tip, 20);
      // The dark plug ends at 0.56, just ahead of the tip's flat end at 0.55, so it looks like a
      // hollow though none is cut.
      m.Lathe({{0.09f, 0.5f}, {0.09f, 0.56f}}, Rgb(0x101014), 14);
      break;
    case Tip::Orb:
      m.Lathe({{0.22f, 0.15f}, {0.15f, 0.25f}}, shell, 20);
      // The ball reaches from z = 0.18 to 0.66 and sits in the collar, which ends at 0.25.
      m.Ball({0.f, 0.f, 0.42f}, vec3(0.24f), tip, 18, glows);
      break;
    case Tip::Crystal: m.Lathe({{0.22f, 0.15f}, {0.26f, 0.3f}, {0.f, 0.85f}}, tip, 6, glows); break;
  }
  if (look.tipShape == Tip::Crystal && look.tail == Tail::Fins)  // frost: ice shards round the neck
    for (int i = 0; i < 3; ++i) {
      const float a = 120.f * i + 30.f;
      const vec3 at(0.24f * std::cos(glm::radians(a)), 0.24f * std::sin(glm::radians(a)), 0.2f);
      m.Box(at, {0.06f, 0.06f, 0.3f}, glow, {0.f, 0.f, a}, true);
    }
  // Lathe caps the band, so the halo is a disc of radius 0.34 with the ball of radius 0.24
  // standing through it.
  if (look.tipShape == Tip::Orb && look.tail == Tail::Rings)  // plasma: a halo around the head
    m.Lathe({{0.34f, 0.38f}, {0.34f, 0.44f}}, glow, 24, true);
}

// ---------------------------------------------------------------- catalogue

struct Entry {
  TypeEquipment type;
  int index;  // into kRifles or kBullets
};

// Built on first use and kept. The loop's 10 must follow the table sizes: rows past it would be
// listed by SkinModelNames yet found by no lookup.
const std::map<std::string, Entry>& Catalogue() {
  static const std::map<std::string, Entry> c = [] {
    std::map<std::string, Entry> m;
    for (int i = 0; i < 10; ++i) {
      m[std::string("rifle_") + kRifles[i].name] = {TypeEquipment::WEAPON, i};
      m[std::string("bullet_") + kBullets[i].name] = {TypeEquipment::BULLET, i};
    }
    return m;
  }();
  return c;
}

const char* FamilyName(TypeEquipment type) { return type == TypeEquipment::WEAPON ? "weapon" : "bullet"; }

}  // namespace

// Names come in table order, not in the sorted order of Catalogue. The lists are static, so the
// returned reference stays valid. Any type other than WEAPON gets the bullets.
const std::vector<std::string>& SkinModelNames(TypeEquipment type) {
  static const std::vector<std::string> rifles = [] {
    std::vector<std::string> v;
    for (const RifleLook& r : kRifles) v.push_back(std::string("rifle_") + r.name);
    return v;
  }();
  static const std::vector<std::string> bullets = [] {
    std::vector<std::string> v;
    for (const BulletLook& b : kBullets) v.push_back(std::string("bullet_") + b.name);
    return v;
  }();
  return type == TypeEquipment::WEAPON ? rifles : bullets;
}

// Returns null for an unknown name and for one of the other family. The second test matters
// because an index fits only its own table: "rifle_gold" is 5, and row 5 of kBullets is inferno.
// Each call makes new meshes.
eng::GameObject* BuildSkinModel(TypeEquipment type, const std::string& name, eng::Transform* parent, bool oneObject) {
  auto it = Catalogue().find(name);
  if (it == Catalogue().end() || it->second.type != type) return nullptr;
  Model m(name);
  if (type == TypeEquipment::WEAPON) {
    const RifleLook& look = kRifles[it->second.index];
    BuildRifle(m, look);
    return m.Finish(name, parent, Rgb(look.glow ? look.glow : 0), oneObject);
  }
  const BulletLook& look = kBullets[it->second.index];
  BuildBullet(m, look);
  return m.Finish(name, parent, Rgb(look.glow ? look.glow : 0), oneObject);
}

// Stops at the first fault, weapons before bullets, and names the spot, such as
// listDataShopHats[3].model. A null error pointer gives the verdict alone.
bool CheckSkinModels(const DataShopSkin& shop, const std::string& tableFile, std::string* error) {
  auto check = [&](const std::vector<DataShop>& list, TypeEquipment type, const char* key) {
    for (size_t i = 0; i < list.size(); ++i) {
      auto it = Catalogue().find(list[i].model);
      if (it != Catalogue().end() && it->second.type == type) continue;
      if (error)
        *error = eng::Str(tableFile, ": ", key, "[", i, "].model: no ", FamilyName(type), " model named \"",
                          list[i].model, "\"");
      return false;
    }
    return true;
  };
  return check(shop.listDataShopHats, TypeEquipment::WEAPON, "listDataShopHats") &&
         check(shop.listDataShopSkins, TypeEquipment::BULLET, "listDataShopSkins");
}

// The lambda keeps its own copy of the names, so shop need not outlive this call, and later
// changes to it have no effect until this runs again. An id outside the list builds nothing and
// returns null.
void UseSkinModels(const DataShopSkin& shop) {
  std::array<std::vector<std::string>, 2> names;
  for (const DataShop& d : shop.listDataShopHats) names[0].push_back(d.model);
  for (const DataShop& d : shop.listDataShopSkins) names[1].push_back(d.model);
  SkinModelSource source;
  source.weapons = static_cast<int>(names[0].size());
  source.bullets = static_cast<int>(names[1].size());
  source.build = [names](TypeEquipment type, int id, eng::Transform* parent) -> eng::GameObject* {
    const auto& list = names[type == TypeEquipment::WEAPON ? 0 : 1];
    if (id < 0 || id >= static_cast<int>(list.size())) return nullptr;
    return BuildSkinModel(type, list[static_cast<size_t>(id)], parent, true);
  };
  SetSkinModelSource(std::move(source));
}

// Replaces the old lists, one slot for each shop row in the same order.
void FillDisplayTemplates(PrefabStorage& storage, const DataShopSkin& shop) {
  auto fill = [](const std::vector<DataShop>& list, TypeEquipment type, std::vector<eng::Ref<eng::GameObject>>& out) {
    out.clear();
    for (const DataShop& d : list) {
      eng::GameObject* t = BuildSkinModel(type, d.model, nullptr);
      // A name without a model is logged and still takes a slot, holding null, so the rows after
      // it keep their positions.
      if (!t) eng::Log::Error(eng::Str("No ", FamilyName(type), " model named \"", d.model, "\""));
      out.push_back(t);
    }
  };
  fill(shop.listDataShopHats, TypeEquipment::WEAPON, storage.Weapons);
  fill(shop.listDataShopSkins, TypeEquipment::BULLET, storage.Bullets);
  // The default is the first row; it is empty when the list is, or when that row's model was not
  // found.
  storage.DefaultWeapon = storage.Weapons.empty() ? eng::Ref<eng::GameObject>() : storage.Weapons[0];
  storage.DefaultBullet = storage.Bullets.empty() ? eng::Ref<eng::GameObject>() : storage.Bullets[0];
}

}  // namespace game::content
