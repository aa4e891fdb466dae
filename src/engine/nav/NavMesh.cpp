/*
 * Turns untrusted tile bytes into a Detour mesh with a query object, and answers point and path
 * queries on it. FromTileData checks size, magic and version, then has CheckTile walk the sections
 * before Detour sees the data, since Detour follows the stored indices without checking them. The
 * mesh then owns a private copy of the bytes, and tileData gives a view of that copy. The queries
 * share one filter and one query object, and first snap their input points to the nearest polygon.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace eng {
namespace {
constexpr int kQueryNodes = 2048;
// Caps both the polygons and the corners of a path. A route through more polygons is cut off at
// the cap, and CalculatePath then reports it as incomplete.
constexpr int kMaxPathPolys = 512;

// Rounds up to a multiple of four: 5 becomes 8, 8 stays 8.
size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// Bytes a tile with these counts occupies (Detour's own layout); a header
// whose counts do not match the buffer would make Detour read past it.
bool CountsFit(const dtMeshHeader& h, size_t size) {
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  // Negative counts must go before the casts to size_t, where they would become huge. The upper
  // limit keeps the sum below from wrapping in 64 bits.
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return false;
  auto n = [](int c) { return static_cast<size_t>(c); };
  size_t need = Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * n(h.vertCount)) +
                Align4(sizeof(dtPoly) * n(h.polyCount)) + Align4(sizeof(dtLink) * n(h.maxLinkCount)) +
                Align4(sizeof(dtPolyDetail) * n(h.detailMeshCount)) + Align4(sizeof(float) * 3 * n(h.detailVertCount)) +
                Align4(4 * n(h.detailTriCount)) + Align4(sizeof(dtBVNode) * n(h.bvNodeCount)) +
                Align4(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
  return need <= size;
}

// Finite and far inside the float range: Detour squares distances between
// points, and an infinite one leaves its nearest-edge search with no edge.
bool Finite(const float* v, int n) {
  constexpr float kMaxCoordinate = 1e6f;
  // The comparison is negated so that NaN, which fails every comparison, is rejected too.
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
  return true;
}

// Every index inside the tile points inside it, so Detour (which trusts its
// own output) never reads or links out of bounds. Null when sound, else why.
const char* CheckTile(const uint8_t* data, size_t size) {
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (!CountsFit(h, size)) return "navmesh tile truncated or its counts are corrupt";
  // One tile of our own bake: no off-mesh links, a plain tile position.
  if (h.x != 0 || h.y != 0 || h.layer != 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
    return "navmesh tile has a layout our bake never writes";
  if (h.polyCount == 0 || h.vertCount < 3) return "navmesh tile has no polygons";
  if (h.detailMeshCount != h.polyCount) return "navmesh tile's detail meshes do not match its polygons";
  if (h.bvNodeCount > 2 * h.polyCount + 1) return "navmesh tile's search tree is too large";
  if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableClimb) ||
      !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableHeight))
    return "navmesh tile has non-finite bounds";
  for (int i = 0; i < 3; ++i)
    if (h.bmin[i] > h.bmax[i]) return "navmesh tile has inverted bounds";
  // The sections follow the header in Detour's order.
  std::vector<uint8_t> aligned(data, data + size);  // float/struct alignment for the reads below
  const uint8_t* p = aligned.data() + Align4(sizeof(dtMeshHeader));
  // Hands out the next section and moves past its padding. The calls must follow the section
  // order, and a section that is not needed must still be taken, or all later pointers would be
  // off.
  auto take = [&](size_t bytes) {
    const uint8_t* at = p;
    p += Align4(bytes);
    return at;
  };
  auto n = [](int c) { return static_cast<size_t>(c); };
  const auto* verts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * n(h.vertCount)));
  const auto* polys = reinterpret_cast<const dtPoly*>(take(sizeof(dtPoly) * n(h.polyCount)));
  take(sizeof(dtLink) * n(h.maxLinkCount));  // rebuilt by Detour when the tile is added
  const auto* details = reinterpret_cast<const dtPolyDetail*>(take(sizeof(dtPolyDetail) * n(h.detailMeshCount)));
  const auto* dverts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * n(h.detailVertCount)));
  const uint8_t* dtris = take(4 * n(h.detailTriCount));
  const auto* nodes = reinterpret_cast<const dtBVNode*>(take(sizeof(dtBVNode) * n(h.bvNodeCount)));
  if (!Finite(verts, 3 * h.vertCount) || !Finite(dverts, 3 * h.detailVertCount))
    return "navmesh tile has non-finite vertices";
  int links = 0;
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[i];
    if (poly.getType() != DT_POLYTYPE_GROUND) return "navmesh tile has a polygon of an unknown type";
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
      return "navmesh tile has a polygon with a bad vertex count";
    for (int k = 0; k < poly.vertCount; ++k) {
      if (poly.verts[k] >= h.vertCount) return "navmesh tile has a polygon vertex out of range";
      const unsigned short nei = poly.neis[k];
      if (nei & DT_EXT_LINK) {
        // For a border link the low byte is a side number from 0 to 7, not a polygon.
        if ((nei & 0xff) > 7) return "navmesh tile has a bad border link";
      } else if (nei > h.polyCount) {
        return "navmesh tile has a neighbour out of range";
      }
      links += 1;
    }
    const dtPolyDetail& d = details[i];
    // The bases are unsigned 32-bit values; adding in 64 bits keeps a base near the maximum from
    // wrapping to a small sum that would pass.
    if (static_cast<int64_t>(d.vertBase) + d.vertCount > h.detailVertCount ||
        static_cast<int64_t>(d.triBase) + d.triCount > h.detailTriCount)
      return "navmesh tile has a detail mesh out of range";
    // Detour's nearest-point search assumes every polygon has a triangle.
    if (d.triCount == 0) return "navmesh tile has a polygon without detail triangles";
    bool boundary = false;
    for (int t = 0; t < d.triCount; ++t) {
      const uint8_t* tri = dtris + 4 * (static_cast<size_t>(d.triBase) + t);
      for (int k = 0; k < 3; ++k) {
        // Indices below poly.vertCount name the polygon's own corners, and the ones after that its
        // extra detail vertices. With 4 corners and 2 extras, 0 to 5 are valid.
        if (tri[k] >= poly.vertCount + d.vertCount) return "navmesh tile has a detail triangle out of range";
        // The fourth byte holds two flag bits per edge: edge 0 in bits 0-1, edge 1 in bits 2-3,
        // edge 2 in bits 4-5.
        if ((tri[3] >> (2 * k)) & DT_DETAIL_EDGE_BOUNDARY) boundary = true;
      }
    }
    // The nearest point off a polygon is searched on its outline's edges.
    if (!boundary) return "navmesh tile has a polygon whose detail mesh has no outline";
  }
  // Detour gives every edge a link and border edges up to four more.
  if (h.maxLinkCount < links) return "navmesh tile has too few links";
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const dtBVNode& node = nodes[i];
    // A leaf names a polygon; an inner node's escape jumps forward, at most to the end.
    if (node.i >= 0 ? node.i >= h.polyCount : static_cast<int64_t>(i) - node.i > h.bvNodeCount)
      return "navmesh tile's search tree is corrupt";
  }
  return nullptr;
}
}  // namespace

// The query refers to the mesh, so it goes first. Either may still be null when FromTileData gave
// up halfway. Freeing the mesh also frees the tile copy.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::FromTileData(std::span<const uint8_t> data, std::string* error) {
  auto fail = [&](const char* why) -> std::unique_ptr<NavMesh> {
    if (error) *error = why;
    return nullptr;
  };
  if (data.size() < sizeof(dtMeshHeader)) return fail("too short for a navmesh tile");
  dtMeshHeader header;
  std::memcpy(&header, data.data(), sizeof header);
  if (header.magic != DT_NAVMESH_MAGIC) return fail("not a navmesh tile (bad magic)");
  if (header.version != DT_NAVMESH_VERSION) return fail("navmesh tile of another Detour version");
  if (const char* why = CheckTile(data.data(), data.size())) return fail(why);

  // Detour keeps and frees the buffer it is given, so it needs its allocator.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!copy) return fail("out of memory");
  std::memcpy(copy, data.data(), data.size());

  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->mesh_ = dtAllocNavMesh();
  if (!nav->mesh_) {
    // The mesh has not taken the copy yet, so it must be released by hand.
    dtFree(copy);
    return fail("out of memory");
  }
  if (dtStatusFailed(nav->mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    // A failed init leaves the buffer with us.
    dtFree(copy);
    return fail("Detour rejected the tile");
  }
  nav->query_ = dtAllocNavMeshQuery();
  // From here on the mesh owns the copy: on failure, nav's destructor frees it, and a dtFree here
  // would free it twice.
  if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->mesh_, kQueryNodes))) return fail("query init failed");
  nav->filter_ = std::make_unique<dtQueryFilter>();
  // A polygon without this flag is invisible to the queries that use this filter.
  nav->filter_->setIncludeFlags(kNavPolyWalk);
  nav->filter_->setExcludeFlags(0);
  nav->bmin_ = {header.bmin[0], header.bmin[1], header.bmin[2]};
  nav->bmax_ = {header.bmax[0], header.bmax[1], header.bmax[2]};
  return nav;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) const {
  hit = {};
  // Written so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.f)) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&point.x, ext, filter_.get(), &ref, nearest)) || !ref) return false;
  glm::vec3 p(nearest[0], nearest[1], nearest[2]);
  float d = glm::length(p - point);
  // Detour searches a box, so its corners reach further than maxDistance. With a limit of 1, a
  // point 0.9 away on both x and z lies in the box but is 1.27 away, and is refused.
  if (d > maxDistance) return false;
  hit.position = p;
  hit.distance = d;
  hit.hit = true;
  return true;
}

bool NavMesh::IsOnNavMesh(const glm::vec3& point, float tolerance) const {
  NavMeshHit hit;
  return SamplePosition(point, tolerance, hit);
}

// Snaps both ends, finds the chain of polygons between them, then pulls a straight line through
// that chain to get the corners. On failure corners is left empty and complete false.
bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners, bool* complete,
                            float snapDistance) const {
  corners.clear();
  if (complete) *complete = false;
  const float ext[3] = {snapDistance, snapDistance, snapDistance};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (dtStatusFailed(query_->findNearestPoly(&from.x, ext, filter_.get(), &startRef, start)) || !startRef) return false;
  if (dtStatusFailed(query_->findNearestPoly(&to.x, ext, filter_.get(), &endRef, end)) || !endRef) return false;

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  if (dtStatusFailed(
          query_->findPath(startRef, endRef, start, end, filter_.get(), polys.data(), &npolys, kMaxPathPolys)) ||
      npolys == 0)
    return false;
  const bool reached = polys[static_cast<size_t>(npolys - 1)] == endRef;
  // The chain stops short of the target, so the end is moved onto its last polygon; the straight
  // path would otherwise aim at a point outside the chain.
  if (!reached) query_->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], end, end, nullptr);

  std::vector<float> pts(static_cast<size_t>(kMaxPathPolys) * 3);
  int npts = 0;
  if (dtStatusFailed(query_->findStraightPath(start, end, polys.data(), npolys, pts.data(), nullptr, nullptr, &npts,
                                              kMaxPathPolys)))
    return false;
  for (int i = 0; i < npts; ++i) corners.emplace_back(pts[i * 3u], pts[i * 3u + 1], pts[i * 3u + 2]);
  if (complete) *complete = reached;
  return true;
}

int NavMesh::polygonCount() const {
  // The const pointer selects Detour's public getTile; the non-const overload is private.
  const dtNavMesh* m = mesh_;
  const dtMeshTile* t = m->getTile(0);
  return t && t->header ? t->header->polyCount : 0;
}

// The span points into the mesh's own memory and must not outlive this object. It is empty when
// there is no tile.
std::span<const uint8_t> NavMesh::tileData() const {
  const dtNavMesh* m = mesh_;
  const dtMeshTile* t = m->getTile(0);
  if (!t || !t->data) return {};
  return {t->data, static_cast<size_t>(t->dataSize)};
}

}  // namespace eng
