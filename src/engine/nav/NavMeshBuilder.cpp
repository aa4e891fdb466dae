/*
 * Turns triangle soups and block volumes into a Detour navmesh, and keeps finished meshes on disk
 * under a hash of their input and settings. CollectSources fills a NavMeshInput from a scene in
 * world space; Bake runs it through Recast's stages in a fixed order, each reading the result of
 * an earlier one, and hands the tile data to NavMesh. BakeCached wraps Bake: it tries the file
 * named by the hash first, and on a miss bakes, writes and trims the directory. A bake that fails
 * at any stage returns through Failure, which logs the reason and leaves the mesh null.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/CacheFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSource.h"

namespace eng {
namespace {

// Bumped whenever the bake changes, so old cache files miss (Detour's data
// carries its own version, which NavMesh::FromTileData checks).
constexpr uint32_t kCacheFormat = 1;
constexpr std::string_view kCacheExtension = ".bin";
// 4096 x 4096 is 16,777,216 cells; at a cell size of 0.5 that is a square of 2048 m a side.
constexpr long long kMaxGridCells = 4096ll * 4096ll;
// Cache files kept per directory; the least recently used go first.
constexpr size_t kMaxCacheFiles = 64;

// Recast's log goes to ours; its timers are not used.
class BakeContext final : public rcContext {
 public:
  // The base starts with both log and timers off, so the log has to be switched on here or doLog
  // would get nothing.
  explicit BakeContext(std::string name) : rcContext(false), name_(std::move(name)) { enableLog(true); }

 protected:
  // Only errors and warnings are passed on; Recast's progress messages are dropped. The text is
  // built from msg and len, and names the input so that a message can be traced to its level.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    std::string text = Str("navmesh bake '", name_, "': ", std::string_view(msg, static_cast<size_t>(len)));
    if (category == RC_LOG_ERROR)
      Log::Error(text);
    else if (category == RC_LOG_WARNING)
      Log::Warning(text);
  }

 private:
  std::string name_;
};

// Owners of Recast's intermediate structures.
struct Intermediates {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~Intermediates() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Logs before moving the string into the result. navMesh stays null, so ok() is false for whatever
// status is passed.
NavBakeResult Failure(NavBakeStatus status, std::string error) {
  Log::Error(error);
  NavBakeResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

// Removes the least recently used cache files beyond kMaxCacheFiles, so
// levels whose geometry changes from run to run cannot fill the disk, and
// the temporary files of writes that never finished (the process died before
// its rename). A temporary file younger than an hour may be another process's
// write under way.
void TrimCache(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto abandoned = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    const fs::file_time_type t = it->last_write_time(ec);
    // An unreadable entry is skipped without ending the loop: increment() sets ec anew before the
    // loop condition looks at it.
    if (ec) continue;
    if (p.extension() == kCacheExtension)
      files.emplace_back(t, p);
    else if (p.filename().string().find(std::string(kCacheExtension) + ".tmp") != std::string::npos && t < abandoned)
      fs::remove(p, ec);
  }
  if (files.size() <= kMaxCacheFiles) return;
  // Pairs sort by time first, so the oldest files lead. With 70 files the loop below runs for i =
  // 0 to 5 and leaves the newest 64.
  std::sort(files.begin(), files.end());
  for (size_t i = 0; i + kMaxCacheFiles < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

// ---------------------------------------------------------------- input

void NavMeshInput::AddTriangles(std::span<const glm::vec3> vertices, std::span<const int> indices, NavArea area) {
  // Indices of each call count from its own first vertex, so they are shifted by the vertices
  // already stored. After a call with 4 vertices (12 floats) base is 4, and index 2 of the next
  // call becomes 6.
  const int base = static_cast<int>(verts_.size() / 3);
  for (const glm::vec3& v : vertices) {
    verts_.push_back(v.x);
    verts_.push_back(v.y);
    verts_.push_back(v.z);
  }
  size_t dropped = 0;
  const int n = static_cast<int>(vertices.size());
  // Writing the bound as i + 2 avoids unsigned wrap-around for fewer than three indices, and
  // leaves an incomplete last triangle out.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    bool ok = true;
    for (size_t k = 0; k < 3; ++k) {
      const int idx = indices[i + k];
      // The range tests come first, and && stops there, so a bad index never reaches vertices[].
      ok = ok && idx >= 0 && idx < n && std::isfinite(vertices[static_cast<size_t>(idx)].x) &&
           std::isfinite(vertices[static_cast<size_t>(idx)].y) && std::isfinite(vertices[static_cast<size_t>(idx)].z);
    }
    if (!ok) {
      ++dropped;
      continue;
    }
    for (size_t k = 0; k < 3; ++k) tris_.push_back(base + indices[i + k]);
    // One area per triangle, pushed only together with its three indices: areas_.size() is the
    // triangle count everywhere else.
    areas_.push_back(static_cast<uint8_t>(area));
  }
  if (indices.size() % 3 != 0)
    Log::Warning(Str("navmesh input '", name_, "': ", indices.size() % 3, " trailing indices ignored"));
  if (dropped)
    Log::Warning(Str("navmesh input '", name_, "': ", dropped, " triangles with bad indices or vertices dropped"));
}

void NavMeshInput::AddBlockVolume(const glm::vec3& min, const glm::vec3& max) {
  // Sorting the corners per axis lets callers pass any two opposite ones.
  const glm::vec3 lo = glm::min(min, max), hi = glm::max(min, max);
  const glm::vec2 rect[4] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
  AddBlockPrism(rect, lo.y, hi.y);
}

void NavMeshInput::AddBlockPrism(std::span<const glm::vec2> footprint, float ymin, float ymax) {
  // Convex hull (monotone chain), so any corner order and inner points work.
  std::vector<glm::vec2> pts;
  // Non-finite corners must go before the sort, since a NaN would break the strict ordering
  // std::sort requires. The remaining corners still form a footprint.
  for (const glm::vec2& p : footprint)
    if (std::isfinite(p.x) && std::isfinite(p.y)) pts.push_back(p);
  if (pts.size() < 3 || !std::isfinite(ymin) || !std::isfinite(ymax)) {
    Log::Warning(Str("navmesh input '", name_, "': a block volume without area ignored"));
    return;
  }
  // The chain needs points ordered by x, then by z (held in y here).
  std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(pts.size() * 2);
  size_t k = 0;
  // First half of the hull. A point stays only if the next one makes a strict left turn; <= 0 also
  // discards duplicates and points along a straight edge. For the corners of a 2 x 2 square plus
  // (1,1), this pass leaves (0,0), (2,0), (2,2).
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Second half, walking back from the last point. t keeps the first half from being popped. In
  // the same example it drops (1,1) again and adds (0,2), then (0,0).
  for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The walk ends on its starting point, so the last entry repeats the first and is cut off: 5
  // entries become 4.
  hull.resize(k > 1 ? k - 1 : k);
  if (hull.size() < 3) {
    Log::Warning(Str("navmesh input '", name_, "': a block volume without area ignored"));
    return;
  }
  // Swapped heights are put in order here, so a stored volume has ymin <= ymax and at least three
  // hull corners.
  volumes_.push_back({std::move(hull), std::min(ymin, ymax), std::max(ymin, ymax)});
}

// Projects all eight transformed corners onto x/z and lets AddBlockPrism take their hull. A box
// turned about y keeps its turned outline, its top and bottom corners merging as duplicates; a
// tilted box blocks its whole shadow over its full height range.
void NavMeshInput::AddBlockBox(const glm::mat4& m, const glm::vec3& localMin, const glm::vec3& localMax) {
  glm::vec2 corners[8];
  float ymin = INFINITY, ymax = -INFINITY;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose min or max per axis: i = 5 (binary 101) is max x, min y, max z.
    const glm::vec3 l((i & 1) ? localMax.x : localMin.x, (i & 2) ? localMax.y : localMin.y,
                      (i & 4) ? localMax.z : localMin.z);
    const glm::vec3 w(m * glm::vec4(l, 1.f));
    corners[i] = {w.x, w.z};
    ymin = std::min(ymin, w.y);
    ymax = std::max(ymax, w.y);
  }
  AddBlockPrism(corners, ymin, ymax);
}

int NavMeshInput::walkableTriangleCount() const {
  int n = 0;
  for (uint8_t a : areas_) n += a != 0;
  return n;
}

// Covers every setting and all geometry but not the name, so equal levels share one cache file. A
// new field that affects the bake must be added here, or a changed value would load the old mesh.
// Values are hashed as bytes and in order, so the same triangles added in another order give
// another key.
uint64_t NavMeshInput::Hash(const NavBakeSettings& s) const {
  Fnv64 f;
  f.AddValue(kCacheFormat);
  for (float v :
       {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope, s.regionMinSize,
        s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
    f.AddValue(v);
  f.AddValue(s.vertsPerPoly);
  // Sizes first, so different splits of the same bytes differ.
  f.AddValue(verts_.size());
  f.Add(verts_.data(), verts_.size() * sizeof(float));
  f.AddValue(tris_.size());
  f.Add(tris_.data(), tris_.size() * sizeof(int));
  // Needs no size of its own, being a third of the index count hashed above.
  f.Add(areas_.data(), areas_.size());
  f.AddValue(volumes_.size());
  for (const Volume& v : volumes_) {
    f.AddValue(v.footprint.size());
    f.Add(v.footprint.data(), v.footprint.size() * sizeof(glm::vec2));
    f.AddValue(v.ymin);
    f.AddValue(v.ymax);
  }
  return f.value();
}

// ---------------------------------------------------------------- bake

void NavMeshBuilder::RecastConfig(const NavBakeSettings& s, rcConfig& cfg) {
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = s.vertsPerPoly;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
}

NavBakeResult NavMeshBuilder::Bake(const NavMeshInput& input, const NavBakeSettings& s) {
  const std::string& name = input.name();
  if (input.walkableTriangleCount() == 0)
    return Failure(NavBakeStatus::NoWalkableInput, Str("navmesh input '", name, "' has no walkable triangle"));
  // The negated comparisons also reject NaN sizes, which would otherwise reach the divisions in
  // RecastConfig.
  if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f) || !(s.agentHeight > 0.f) || s.agentRadius < 0.f ||
      s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON)
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': bake settings out of range"));

  BakeContext ctx(name);
  const float* verts = input.vertices().data();
  const int nverts = static_cast<int>(input.vertices().size() / 3);
  const int ntris = static_cast<int>(input.areas().size());

  rcConfig cfg{};
  RecastConfig(s, cfg);
  // Only vertices set the bounds; block volumes do not enlarge the grid.
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The product is taken in 64 bits, as two large int sizes could overflow before the comparison.
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells || cfg.width <= 0 || cfg.height <= 0)
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "' is too large for cell size ", s.cellSize,
                                              " (", cfg.width, " x ", cfg.height, " cells)"));

  Intermediates im;
  im.solid = rcAllocHeightfield();
  if (!im.solid || !rcCreateHeightfield(&ctx, *im.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': heightfield allocation failed"));

  // Walkable input that is too steep becomes not walkable; solid input stays solid.
  std::vector<unsigned char> areas(input.areas().begin(), input.areas().end());
  // This call only ever takes walkability away. Recast's marking counterpart would instead turn
  // flat not-walkable triangles, such as roofs, walkable. It works on a copy because the input is
  // const.
  rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, input.triangles().data(), ntris,
                             areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, input.triangles().data(), areas.data(), ntris, *im.solid,
                            cfg.walkableClimb))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': rasterization failed"));
  // The order matters: this filter can make spans walkable again, so it has to run before the two
  // that remove ledges and spans with too little headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *im.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *im.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *im.solid);

  im.chf = rcAllocCompactHeightfield();
  if (!im.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *im.solid, *im.chf))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': compact heightfield failed"));
  // The compact heightfield replaces the solid one, which can be large, so it is released now. The
  // null keeps the destructor of im from freeing it twice.
  rcFreeHeightField(im.solid);
  im.solid = nullptr;
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *im.chf))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': erosion failed"));

  std::vector<float> poly;
  // Volumes are marked after the erosion, so they remove their footprint as given, with no agent
  // radius added around it. They must come before the regions are built, which leave out cells
  // with the null area.
  for (const NavMeshInput::Volume& v : input.volumes()) {
    poly.clear();
    for (const glm::vec2& c : v.footprint) poly.insert(poly.end(), {c.x, v.ymin, c.y});
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(v.footprint.size()), v.ymin, v.ymax, RC_NULL_AREA,
                         *im.chf);
  }

  // The regions grow from the distance field, so it is built first. The border size is 0 because
  // the whole input is one tile with no neighbours.
  if (!rcBuildDistanceField(&ctx, *im.chf) || !rcBuildRegions(&ctx, *im.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': region build failed"));

  im.cset = rcAllocContourSet();
  if (!im.cset || !rcBuildContours(&ctx, *im.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *im.cset))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': contour build failed"));
  im.pmesh = rcAllocPolyMesh();
  if (!im.pmesh || !rcBuildPolyMesh(&ctx, *im.cset, cfg.maxVertsPerPoly, *im.pmesh))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': polygon mesh build failed"));
  im.dmesh = rcAllocPolyMeshDetail();
  if (!im.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *im.pmesh, *im.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *im.dmesh))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': detail mesh build failed"));

  if (im.pmesh->npolys == 0)
    return Failure(NavBakeStatus::EmptyResult, Str("navmesh input '", name,
                                                   "' leaves no walkable area after filtering (surface too small, too "
                                                   "steep or fully blocked)"));
  // Recast leaves the flags for the caller to fill. Detour's default query filter passes over
  // polygons with no flag set, so without this step no path could be found. The comparison relies
  // on NavArea::Walkable having the same value as RC_WALKABLE_AREA.
  for (int i = 0; i < im.pmesh->npolys; ++i)
    im.pmesh->flags[i] = im.pmesh->areas[i] == RC_WALKABLE_AREA ? kNavPolyWalk : 0;

  dtNavMeshCreateParams p{};
  p.verts = im.pmesh->verts;
  p.vertCount = im.pmesh->nverts;
  p.polys = im.pmesh->polys;
  p.polyAreas = im.pmesh->areas;
  p.polyFlags = im.pmesh->flags;
  p.polyCount = im.pmesh->npolys;
  p.nvp = im.pmesh->nvp;
  p.detailMeshes = im.dmesh->meshes;
  p.detailVerts = im.dmesh->verts;
  p.detailVertsCount = im.dmesh->nverts;
  p.detailTris = im.dmesh->tris;
  p.detailTriCount = im.dmesh->ntris;
  // Detour wants these three in metres, not in the voxel counts held by cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  // Recast puts the surface at the top of the voxel holding the ground, up
  // to one cell height above it (a full cell for ground on a cell boundary,
  // as y = 0 is). Lowering the mesh by a cell keeps agents' feet on the
  // ground instead of floating.
  rcVcopy(p.bmin, im.pmesh->bmin);
  rcVcopy(p.bmax, im.pmesh->bmax);
  // Polygon vertices are stored as cell steps from bmin, so moving the bounds moves them too.
  // Detail vertices hold absolute heights and need lowering one by one; doing only one of the two
  // would pull the meshes apart.
  p.bmin[1] -= cfg.ch;
  p.bmax[1] -= cfg.ch;
  for (int i = 0; i < im.dmesh->nverts; ++i) im.dmesh->verts[i * 3 + 1] -= cfg.ch;
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size))
    return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': Detour data build failed (",
                                              im.pmesh->nverts, " vertices; a tile holds fewer than 65535)"));
  std::string why;
  auto mesh = NavMesh::FromTileData({data, static_cast<size_t>(size)}, &why);
  // Detour allocated the buffer, so dtFree has to release it. Doing so before the check covers the
  // failure path as well.
  dtFree(data);
  if (!mesh) return Failure(NavBakeStatus::Failed, Str("navmesh input '", name, "': ", why));

  NavBakeResult r;
  r.status = NavBakeStatus::Baked;
  r.navMesh = std::move(mesh);
  return r;
}

std::string NavMeshBuilder::CacheFilePath(const NavMeshInput& input, const NavBakeSettings& settings,
                                          const std::string& cacheDir) {
  return CacheFile::PathOf(cacheDir, input.Hash(settings), kCacheExtension);
}

NavBakeResult NavMeshBuilder::BakeCached(const NavMeshInput& input, const NavBakeSettings& settings,
                                         const std::string& cacheDir) {
  // Input without walkable triangles goes straight to Bake, which reports it, and the cache is
  // left alone.
  if (cacheDir.empty() || input.walkableTriangleCount() == 0) return Bake(input, settings);
  const uint64_t key = input.Hash(settings);
  const std::string path = CacheFile::PathOf(cacheDir, key, kCacheExtension);
  const std::string what = Str("navmesh of '", input.name(), "'");

  // A damaged file is logged and removed by CacheFile; one that is whole but
  // holds no usable Detour data (another Detour version) is handled alike.
  if (auto data = CacheFile::Read(cacheDir, key, kCacheExtension, what)) {
    std::string why;
    if (auto mesh = NavMesh::FromTileData(*data, &why)) {
      std::error_code ec;
      // TrimCache ranks files by write time, so a hit renews it; otherwise a level loaded daily
      // could be removed before one baked later and never used again. An error here is ignored, as
      // the mesh is already loaded.
      std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);  // recently used
      NavBakeResult r;
      r.status = NavBakeStatus::LoadedFromCache;
      r.navMesh = std::move(mesh);
      r.cacheFile = path;
      return r;
    }
    Log::Warning(Str("cache file ", path, " (", what, ") ", why, "; making it afresh"));
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }

  NavBakeResult r = Bake(input, settings);
  // Failures are not cached, so the same input is baked and reported again on the next call.
  if (!r.ok()) return r;
  // A failed write does not spoil the result: the mesh is returned with cacheFile left empty.
  // Trimming follows only a successful write, the one moment the directory grows.
  if (CacheFile::Write(cacheDir, key, kCacheExtension, r.navMesh->tileData(), what)) {
    r.cacheFile = path;
    TrimCache(cacheDir);
  }
  return r;
}

// ---------------------------------------------------------------- scenes

NavMeshInput NavMeshBuilder::CollectSources(const Scene& scene) {
  NavMeshInput input(scene.name());
  std::vector<NavMeshSource*> sources;
  std::vector<NavMeshBlockVolume*> volumes;
  std::vector<glm::vec3> world, local;
  std::vector<int> localIdx;
  for (const auto& go : scene.objects()) {
    if (!go->activeInHierarchy()) continue;
    sources.clear();
    go->GetComponents(sources);
    const glm::mat4& m = go->transform().localToWorldMatrix();
    for (NavMeshSource* src : sources) {
      if (!src->enabled()) continue;
      // Copies, because the boxes are appended as triangles to the source's own geometry before
      // everything is transformed together.
      local = src->vertices;
      localIdx = src->indices;
      for (const NavBox& b : src->boxes) AppendBoxTriangles(b, local, localIdx);
      world.clear();
      for (const glm::vec3& v : local) world.push_back(glm::vec3(m * glm::vec4(v, 1.f)));
      input.AddTriangles(world, localIdx, src->walkable ? NavArea::Walkable : NavArea::NotWalkable);
      // Only not-walkable sources that ask for it go on to block their footprint, which removes
      // the floor inside hollow shapes.
      if (src->walkable || !src->blockFootprint) continue;
      // One prism per box, so the gaps between the boxes of a source stay walkable.
      for (const NavBox& b : src->boxes) input.AddBlockBox(m, b.center - b.size * 0.5f, b.center + b.size * 0.5f);
      if (!src->vertices.empty()) {
        // Loose triangles are blocked by a single box around them, taken in local space so that it
        // turns with the object. The infinite start values make the first vertex set both corners,
        // and the emptiness check above keeps them from reaching AddBlockBox.
        glm::vec3 lo(INFINITY), hi(-INFINITY);
        for (const glm::vec3& v : src->vertices) {
          lo = glm::min(lo, v);
          hi = glm::max(hi, v);
        }
        input.AddBlockBox(m, lo, hi);
      }
    }
    volumes.clear();
    go->GetComponents(volumes);
    // Block volumes count on their own; the object needs no NavMeshSource.
    for (NavMeshBlockVolume* vol : volumes) {
      if (!vol->enabled()) continue;
      input.AddBlockBox(m, vol->center - vol->size * 0.5f, vol->center + vol->size * 0.5f);
    }
  }
  return input;
}

// Stops at the first match and gathers no geometry. A true result does not promise a mesh, since
// the source may hold nothing walkable.
bool NavMeshBuilder::HasSources(const Scene& scene) {
  for (const auto& go : scene.objects())
    if (go->activeInHierarchy() && go->GetComponent<NavMeshSource>()) return true;
  return false;
}

}  // namespace eng
