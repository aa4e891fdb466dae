#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

namespace eng {
namespace {
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 512;

size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// Bytes a tile with these counts occupies (Detour's own layout); a header
// whose counts do not match the buffer would make Detour read past it.
bool CountsFit(const dtMeshHeader& h, size_t size) {
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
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
}  // namespace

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
  if (!CountsFit(header, data.size())) return fail("navmesh tile truncated or its counts are corrupt");

  // Detour keeps and frees the buffer it is given, so it needs its allocator.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!copy) return fail("out of memory");
  std::memcpy(copy, data.data(), data.size());

  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->mesh_ = dtAllocNavMesh();
  if (!nav->mesh_) {
    dtFree(copy);
    return fail("out of memory");
  }
  if (dtStatusFailed(nav->mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    // A failed init leaves the buffer with us.
    dtFree(copy);
    return fail("Detour rejected the tile");
  }
  nav->query_ = dtAllocNavMeshQuery();
  if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->mesh_, kQueryNodes))) return fail("query init failed");
  nav->filter_ = std::make_unique<dtQueryFilter>();
  nav->filter_->setIncludeFlags(kNavPolyWalk);
  nav->filter_->setExcludeFlags(0);
  nav->bmin_ = {header.bmin[0], header.bmin[1], header.bmin[2]};
  nav->bmax_ = {header.bmax[0], header.bmax[1], header.bmax[2]};
  return nav;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) const {
  hit = {};
  if (!(maxDistance >= 0.f)) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&point.x, ext, filter_.get(), &ref, nearest)) || !ref) return false;
  glm::vec3 p(nearest[0], nearest[1], nearest[2]);
  float d = glm::length(p - point);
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
  const dtNavMesh* m = mesh_;
  const dtMeshTile* t = m->getTile(0);
  return t && t->header ? t->header->polyCount : 0;
}

std::span<const uint8_t> NavMesh::tileData() const {
  const dtNavMesh* m = mesh_;
  const dtMeshTile* t = m->getTile(0);
  if (!t || !t->data) return {};
  return {t->data, static_cast<size_t>(t->dataSize)};
}

}  // namespace eng
