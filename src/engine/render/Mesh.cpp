#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Lathe around Y from a profile of (radius, y, normal radius, normal y).
struct ProfilePoint {
  float r, y, nr, ny, v;
};
void Lathe(Mesh& m, const std::vector<ProfilePoint>& prof, int segments) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (const auto& p : prof) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * s / segments;
      const float cs = std::cos(a), sn = std::sin(a);
      Vertex v;
      v.position = {p.r * cs, p.y, p.r * sn};
      v.normal = glm::normalize(glm::vec3(p.nr * cs, p.ny, p.nr * sn));
      v.uv = {static_cast<float>(s) / segments, p.v};
      m.vertices.push_back(v);
    }
  }
  const uint32_t stride = segments + 1;
  for (uint32_t r = 0; r + 1 < prof.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      // Counter-clockwise seen from outside, profile running bottom to top.
      m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
    }
}

void Disc(Mesh& m, float r, float y, bool up, int segments) {
  const auto centre = static_cast<uint32_t>(m.vertices.size());
  const glm::vec3 n(0, up ? 1.f : -1.f, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * s / segments;
    m.vertices.push_back(
        {{r * std::cos(a), y, r * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    if (up)
      m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
    else
      m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
  }
}

float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; triangles as indices.
std::vector<uint32_t> Triangulate(std::span<const glm::vec2> pts) {
  std::vector<uint32_t> idx(pts.size()), out;
  for (uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3 && guard++ < pts.size() * pts.size()) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      const uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      if (Cross(pts[ia], pts[ib], pts[ic]) <= 0) continue;  // reflex
      bool ear = true;
      for (uint32_t k : idx)
        if (k != ia && k != ib && k != ic && InTriangle(pts[k], pts[ia], pts[ib], pts[ic])) {
          ear = false;
          break;
        }
      if (!ear) continue;
      out.insert(out.end(), {ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate outline: give up on the rest
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

void Mesh::Touch() {
  ++version_;
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  bounds_.min = bounds_.max = vertices[0].position;
  for (const auto& v : vertices) {
    bounds_.min = glm::min(bounds_.min, v.position);
    bounds_.max = glm::max(bounds_.max, v.position);
  }
}

void Mesh::Clear() {
  vertices.clear();
  indices.clear();
  Touch();
}

void Mesh::Append(const Mesh& other, const glm::mat4& m, gfx::Color tint) {
  const auto base = static_cast<uint32_t>(vertices.size());
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  const bool flip = glm::determinant(glm::mat3(m)) < 0;
  for (const Vertex& v : other.vertices) {
    Vertex w = v;
    w.position = glm::vec3(m * glm::vec4(v.position, 1.f));
    w.normal = glm::normalize(nm * v.normal);
    w.color = gfx::ToRgba8(gfx::ToColor(v.color) * tint);
    vertices.push_back(w);
  }
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    if (flip)
      indices.insert(indices.end(),
                     {base + other.indices[i], base + other.indices[i + 2], base + other.indices[i + 1]});
    else
      indices.insert(indices.end(),
                     {base + other.indices[i], base + other.indices[i + 1], base + other.indices[i + 2]});
  }
  // Grow the bounds by the new vertices only: merging thousands of parts
  // into one batch must not rescan the whole mesh each time.
  ++version_;
  if (vertices.size() == base) return;
  if (base == 0) bounds_.min = bounds_.max = vertices[0].position;
  for (size_t i = base; i < vertices.size(); ++i) {
    bounds_.min = glm::min(bounds_.min, vertices[i].position);
    bounds_.max = glm::max(bounds_.max, vertices[i].position);
  }
}

const Mesh& Mesh::ForScreenHeight(float screenHeight) const {
  const Mesh* m = this;
  for (const MeshLod& l : lods_) {
    if (screenHeight >= l.belowScreenHeight || !l.mesh) break;
    m = l.mesh.get();
  }
  return *m;
}

void Mesh::SetColor(gfx::Color c) {
  const gfx::Rgba8 p = gfx::ToRgba8(c);
  for (auto& v : vertices) v.color = p;
  Touch();
}

void Mesh::RecalculateNormals() {
  for (auto& v : vertices) v.normal = glm::vec3(0.f);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
    const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (auto& v : vertices) v.normal = glm::length(v.normal) > 0 ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
  Touch();
}

namespace meshes {
namespace {

std::shared_ptr<Mesh> SphereLevel(float radius, int segments, int rings);
std::shared_ptr<Mesh> CapsuleLevel(float radius, float height, int segments, int rings);

// Screen height below which a round mesh of `segments` around looks the same
// as a finer one: its outline (a polygon inscribed in the circle) stays
// within half a pixel of the circle on a 1280-pixel-high view. Screen height is
// measured on the bounding sphere, `roundness` times the round part's radius
// at least (under any scale), so the threshold grows by that factor.
float ScreenHeightFor(int segments, float roundness) {
  constexpr float kError = 0.5f / 1280.f;  // of the view height
  const float sag = 1.f - std::cos(kPi / static_cast<float>(segments));
  return 2.f * kError / sag * roundness;
}

// Coarser levels of a mesh of `radius` whose full level is `full`. Each has
// as many rings as keep its steps along a meridian no longer than those
// around (`segments / ringsPerTurn`, at least `minRings`), so its outline
// error is set by its segments: first the full segment count when the full
// mesh has more rings than that needs, then two thirds and a third of the
// segments (at least 6), each only when coarser than the one before. Few
// levels: each level of a mesh in view is a draw call of its own.
template <typename Build>
std::vector<MeshLod> CoarserLevels(const Mesh& full, float radius, int segments, int rings, int ringsPerTurn,
                                   int minRings, Build build) {
  std::vector<MeshLod> lods;
  const float roundness = glm::length(full.bounds().extents()) / radius;
  int lastSegments = segments, lastRings = rings;
  struct Step {
    int num, den;
  };
  for (const Step& st : {Step{1, 1}, Step{2, 3}, Step{1, 3}}) {
    const int s = std::max(6, segments * st.num / st.den);
    const int r = std::min(lastRings, std::max(minRings, (s + ringsPerTurn - 1) / ringsPerTurn));
    if (s > lastSegments || (s == lastSegments && r >= lastRings)) continue;
    lods.push_back({build(s, r), ScreenHeightFor(s, roundness)});
    lastSegments = s;
    lastRings = r;
  }
  return lods;
}

}  // namespace

std::shared_ptr<Mesh> Box(glm::vec3 size) {
  auto m = std::make_shared<Mesh>("Box");
  const glm::vec3 h = size * 0.5f;
  // +X, -X, +Y, -Y, +Z, -Z; each quad counter-clockwise seen from outside.
  AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
  AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0});
  AddQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
  AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0});
  AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
  AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});
  m->Touch();
  return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  auto m = SphereLevel(radius, segments, rings);
  m->SetLods(CoarserLevels(*m, radius, segments, rings, 2, 3, [&](int s, int r) { return SphereLevel(radius, s, r); }));
  return m;
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  auto m = CapsuleLevel(radius, height, segments, rings);
  m->SetLods(CoarserLevels(*m, radius, segments, rings, 4, 1,
                           [&](int s, int r) { return CapsuleLevel(radius, height, s, r); }));
  return m;
}

namespace {

std::shared_ptr<Mesh> SphereLevel(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>("Sphere");
  std::vector<ProfilePoint> prof;
  for (int r = 0; r <= rings; ++r) {
    const float phi = -kPi / 2 + kPi * r / rings;
    // The poles are points: cos(float pi/2) is a tiny negative, which would
    // turn the pole fans inside out by rounding noise.
    const float c = r == 0 || r == rings ? 0.f : std::cos(phi);
    prof.push_back({radius * c, radius * std::sin(phi), c, std::sin(phi), static_cast<float>(r) / rings});
  }
  Lathe(*m, prof, segments);
  m->Touch();
  return m;
}

std::shared_ptr<Mesh> CapsuleLevel(float radius, float height, int segments, int rings) {
  auto m = std::make_shared<Mesh>("Capsule");
  const float half = std::max(0.f, height * 0.5f - radius);
  std::vector<ProfilePoint> prof;
  for (int r = 0; r <= rings; ++r) {  // bottom hemisphere; its pole is a point (see Sphere)
    const float phi = -kPi / 2 + (kPi / 2) * r / rings;
    const float c = r == 0 ? 0.f : std::cos(phi);
    prof.push_back({radius * c, -half + radius * std::sin(phi), c, std::sin(phi), 0});
  }
  for (int r = 0; r <= rings; ++r) {  // top hemisphere
    const float phi = (kPi / 2) * r / rings;
    const float c = r == rings ? 0.f : std::cos(phi);
    prof.push_back({radius * c, half + radius * std::sin(phi), c, std::sin(phi), 1});
  }
  for (auto& p : prof) p.v = (p.y + half + radius) / (2 * (half + radius));
  Lathe(*m, prof, segments);
  m->Touch();
  return m;
}

}  // namespace

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>("Cylinder");
  const float h = height * 0.5f;
  Lathe(*m, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
  Disc(*m, radius, h, true, segments);
  Disc(*m, radius, -h, false, segments);
  m->Touch();
  return m;
}

std::shared_ptr<Mesh> Plane(glm::vec2 size, int divisions) {
  auto m = std::make_shared<Mesh>("Plane");
  divisions = std::max(1, divisions);
  const glm::vec2 step = size / static_cast<float>(divisions);
  for (int z = 0; z < divisions; ++z)
    for (int x = 0; x < divisions; ++x) {
      const float x0 = -size.x / 2 + x * step.x, z0 = -size.y / 2 + z * step.y;
      AddQuad(*m, {x0, 0, z0}, {x0, 0, z0 + step.y}, {x0 + step.x, 0, z0 + step.y}, {x0 + step.x, 0, z0}, {0, 1, 0});
    }
  m->Touch();
  return m;
}

std::shared_ptr<Mesh> Extrude(std::span<const glm::vec2> outline, float depth) {
  auto m = std::make_shared<Mesh>("Extrusion");
  if (outline.size() < 3) return m;
  std::vector<glm::vec2> pts(outline.begin(), outline.end());
  float area = 0;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) area += Cross({0, 0}, pts[j], pts[i]);
  if (area < 0) std::reverse(pts.begin(), pts.end());
  const float hz = depth * 0.5f;
  const std::vector<uint32_t> tris = Triangulate(pts);
  // Front cap at -Z faces -Z, back cap at +Z faces +Z.
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? -hz : hz;
    const glm::vec3 n(0, 0, side == 0 ? -1.f : 1.f);
    const auto base = static_cast<uint32_t>(m->vertices.size());
    for (auto p : pts) m->vertices.push_back({{p.x, p.y, z}, n, p});
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      // Outline is counter-clockwise in XY, i.e. facing +Z.
      if (side == 1)
        m->indices.insert(m->indices.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
      else
        m->indices.insert(m->indices.end(), {base + tris[i], base + tris[i + 2], base + tris[i + 1]});
    }
  }
  for (size_t i = 0; i < pts.size(); ++i) {
    const glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    const glm::vec2 e = glm::normalize(b - a);
    const glm::vec3 n(e.y, -e.x, 0);  // outward for a counter-clockwise outline
    AddQuad(*m, {a.x, a.y, -hz}, {b.x, b.y, -hz}, {b.x, b.y, hz}, {a.x, a.y, hz}, n);
  }
  m->Touch();
  return m;
}

std::shared_ptr<Mesh> Quad(glm::vec2 size) {
  auto m = std::make_shared<Mesh>("Quad");
  const glm::vec2 h = size * 0.5f;
  const auto base = static_cast<uint32_t>(m->vertices.size());
  const glm::vec3 n(0, 0, -1);
  m->vertices.push_back({{-h.x, h.y, 0}, n, {0, 0}});
  m->vertices.push_back({{h.x, h.y, 0}, n, {1, 0}});
  m->vertices.push_back({{h.x, -h.y, 0}, n, {1, 1}});
  m->vertices.push_back({{-h.x, -h.y, 0}, n, {0, 1}});
  m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  m->Touch();
  return m;
}

const std::shared_ptr<Mesh>& UnitBox() {
  static const std::shared_ptr<Mesh> m = Box();
  return m;
}
const std::shared_ptr<Mesh>& UnitSphere() {
  static const std::shared_ptr<Mesh> m = Sphere();
  return m;
}
const std::shared_ptr<Mesh>& UnitCapsule() {
  static const std::shared_ptr<Mesh> m = Capsule();
  return m;
}
const std::shared_ptr<Mesh>& UnitCylinder() {
  static const std::shared_ptr<Mesh> m = Cylinder();
  return m;
}
const std::shared_ptr<Mesh>& UnitQuad() {
  static const std::shared_ptr<Mesh> m = Quad();
  return m;
}

}  // namespace meshes
}  // namespace eng
