#pragma once
// Baking a navmesh (Recast) from triangle soups, and the on-disk cache that
// lets a level's second load skip the bake.
//
//   NavMeshInput in{"Level 3"};
//   in.AddTriangles(groundVerts, groundIdx, NavArea::Walkable);
//   in.AddTriangles(houseVerts, houseIdx, NavArea::NotWalkable);  // blocks, roof not walkable
//   in.AddBlockVolume(boxMin, boxMax);                             // marks an area unwalkable
//   NavBakeResult r = NavMeshBuilder::BakeCached(in, {}, dataDir + "/navcache");
//   if (r.navMesh) ... else Log has the reason (r.error).
//
// Not-walkable triangles are surfaces agents cannot stand on (roofs), and they
// cut away walkable surface less than an agent's height beneath them. They are
// hollow, as everything is to Recast: the floor inside a closed house would
// stay walkable. A block prism or volume over the house's footprint removes
// it (NavMeshSource does this for its not-walkable sources).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

struct rcConfig;

namespace eng {

class Scene;

enum class NavArea : uint8_t { NotWalkable = 0, Walkable = 63 };

// Bake settings. Lengths in metres, angles in degrees.
struct NavBakeSettings {
  float cellSize = 0.5f;             // horizontal voxel size, > 0; smaller is finer and slower (cost ~ 1/cellSize^2)
  float cellHeight = 0.1f;           // vertical voxel size, > 0; agents may stand up to this low into uneven ground
  float agentHeight = 2.f;           // clearance an agent needs, >= cellHeight * 3
  float agentRadius = 0.5f;          // walls are kept this far from the mesh edge, >= 0
  float agentMaxClimb = 0.4f;        // highest step an agent walks up, >= 0
  float agentMaxSlope = 45.f;        // steeper triangles are not walkable, 0..90
  float regionMinSize = 8.f;         // islands smaller than this (in cells, side) are dropped
  float regionMergeSize = 20.f;      // regions smaller than this (in cells, side) are merged
  float edgeMaxLength = 12.f;        // longest mesh border edge, 0 = unlimited
  float edgeMaxError = 1.3f;         // contour simplification, in cells, 1.1..1.5 typical
  int vertsPerPoly = 6;              // 3..6
  float detailSampleDistance = 6.f;  // in cells; < 0.9 turns the height detail off
  float detailSampleMaxError = 1.f;  // in cell heights
};

// Everything a bake reads, in world space.
class NavMeshInput {
 public:
  explicit NavMeshInput(std::string name = "navmesh") : name_(std::move(name)) {}

  // Appends triangles (three indices each) with one area for all of them.
  // Triangles with indices out of range or non-finite corners are dropped
  // with a warning.
  void AddTriangles(std::span<const glm::vec3> vertices, std::span<const int> indices, NavArea area);
  // An axis-aligned box whose footprint becomes unwalkable wherever the
  // walkable surface lies between its bottom and top.
  void AddBlockVolume(const glm::vec3& min, const glm::vec3& max);
  // The same for a convex footprint (x, z corners, any winding, at most 12)
  // between heights ymin and ymax.
  void AddBlockPrism(std::span<const glm::vec2> footprint, float ymin, float ymax);
  // The prism covering the world-space box `localMin..localMax` seen through
  // `localToWorld` (rotated boxes block their true footprint).
  void AddBlockBox(const glm::mat4& localToWorld, const glm::vec3& localMin, const glm::vec3& localMax);

  const std::string& name() const { return name_; }
  const std::vector<float>& vertices() const { return verts_; }
  const std::vector<int>& triangles() const { return tris_; }
  const std::vector<uint8_t>& areas() const { return areas_; }
  struct Volume {
    std::vector<glm::vec2> footprint;  // convex, counter-clockwise in x/z
    float ymin, ymax;
  };
  const std::vector<Volume>& volumes() const { return volumes_; }
  int walkableTriangleCount() const;
  bool empty() const { return tris_.empty(); }

  // Content hash of the input and the settings (the cache key).
  uint64_t Hash(const NavBakeSettings& settings) const;

 private:
  std::string name_;
  std::vector<float> verts_;
  std::vector<int> tris_;
  std::vector<uint8_t> areas_;
  std::vector<Volume> volumes_;
};

enum class NavBakeStatus {
  Baked,  // built now (and written to the cache when one was given)
  LoadedFromCache,
  NoWalkableInput,  // the input holds no walkable triangle
  EmptyResult,      // walkable triangles, but nothing left after the filters (too small, too steep)
  Failed,           // Recast or Detour failed (out of memory, too many vertices)
};

struct NavBakeResult {
  NavBakeStatus status = NavBakeStatus::Failed;
  std::unique_ptr<NavMesh> navMesh;  // null unless Baked or LoadedFromCache
  std::string error;                 // why not, naming the input
  std::string cacheFile;             // the file read or written, if any
  bool ok() const { return navMesh != nullptr; }
};

class NavMeshBuilder {
 public:
  // Bakes now. Failures are logged as errors naming the input.
  static NavBakeResult Bake(const NavMeshInput& input, const NavBakeSettings& settings = {});

  // Loads <cacheDir>/<hash>.bin when it holds this input's mesh, else bakes
  // and writes it there. A corrupt or unreadable cache file is logged and
  // replaced. The directory keeps the 64 most recently used meshes. An empty
  // cacheDir bakes without caching.
  static NavBakeResult BakeCached(const NavMeshInput& input, const NavBakeSettings& settings,
                                  const std::string& cacheDir);

  // The cache file a given input would use.
  static std::string CacheFilePath(const NavMeshInput& input, const NavBakeSettings& settings,
                                   const std::string& cacheDir);

  // Recast's settings for a bake, bounds and grid size aside (what a bake by
  // Recast alone, for comparison, has to start from).
  static void RecastConfig(const NavBakeSettings& settings, rcConfig& config);

  // Gathers the enabled NavMeshSource and NavMeshBlockVolume components of
  // the active objects of a scene, in world space.
  static NavMeshInput CollectSources(const Scene& scene);
  static bool HasSources(const Scene& scene);
};

}  // namespace eng
