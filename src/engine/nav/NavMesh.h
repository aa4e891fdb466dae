#pragma once
// A baked navigation mesh and the queries on it (nearest point, on-mesh test,
// path corners). It owns one Detour mesh (a single tile) and one query
// object; both are used from the main thread only.
//
// Build one with NavMeshBuilder (bake or cache load) or from the tile bytes a
// bake produced (FromTileData).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace eng {

// Result of a point query.
struct NavMeshHit {
  glm::vec3 position{0.f};  // nearest point on the mesh
  float distance = 0.f;     // from the queried point, metres
  bool hit = false;
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Takes a copy of tile bytes made by a bake. Null (and `error` says why)
  // when the bytes are not a navmesh tile of this Detour version.
  static std::unique_ptr<NavMesh> FromTileData(std::span<const uint8_t> data, std::string* error = nullptr);

  // Nearest point on the mesh within `maxDistance` metres of `point`
  // (a sphere: horizontal and vertical distance count alike).
  bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) const;
  // True when a point of the mesh lies within `tolerance` metres of `point`.
  bool IsOnNavMesh(const glm::vec3& point, float tolerance = 0.3f) const;

  // Corners of the shortest path from `from` to `to` (both snapped to the
  // mesh within `snapDistance`). False when either end is off the mesh.
  // `complete` is false when `to` cannot be reached and the path ends at the
  // nearest reachable point.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                     bool* complete = nullptr, float snapDistance = 2.f) const;

  int polygonCount() const;
  glm::vec3 boundsMin() const { return bmin_; }
  glm::vec3 boundsMax() const { return bmax_; }
  // The tile bytes (what a cache file stores).
  std::span<const uint8_t> tileData() const;

  // For the crowd and the agents.
  dtNavMesh* detour() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& filter() const { return *filter_; }

 private:
  NavMesh() = default;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  glm::vec3 bmin_{0.f}, bmax_{0.f};
};

// Poly flags written by the bake and required by the default filter.
inline constexpr unsigned short kNavPolyWalk = 0x01;

}  // namespace eng
