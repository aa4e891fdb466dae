// Baking navmeshes from triangle soups, what is walkable, and the cache.
#include <gtest/gtest.h>

#include <fstream>

#include "NavTestWorld.h"
#include "engine/core/CacheFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/JsonFields.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"

namespace {

using eng::NavBakeStatus;
using navtest::Ground;

// Bakes small navmeshes from triangles and checks what counts as walkable, how baked meshes are
// cached on disk, and how a level scene gets its mesh. Bake goes straight from input to mesh;
// BakeCached looks in a directory first and stores there what it had to bake; NavMeshSystem does
// the same for the NavMeshSource components of a loaded scene. The tests that use a cache each
// make their own temporary directory, since a file left by another test would turn an expected
// bake into a hit.
TEST(NavMeshBake, GroundIsWalkableButRoofsAndBlockVolumesAreNot) {
  eng::NavMeshInput in = Ground(/*house=*/true);
  // A block volume adds no triangles; it only takes the ground inside it, x 8 to 12 and z -3 to 3,
  // out of the mesh.
  in.AddBlockVolume({8.f, -1.f, -3.f}, {12.f, 1.f, 3.f});
  eng::NavBakeResult r = eng::NavMeshBuilder::Bake(in);
  ASSERT_TRUE(r.ok()) << r.error;
  const eng::NavMesh& nav = *r.navMesh;

  EXPECT_TRUE(nav.IsOnNavMesh({-10.f, 0.f, 0.f}));
  EXPECT_TRUE(nav.IsOnNavMesh({10.f, 0.1f, 10.f}));
  EXPECT_FALSE(nav.IsOnNavMesh({0.f, 5.f, 0.f})) << "the house roof";
  EXPECT_FALSE(nav.IsOnNavMesh({0.f, 0.f, 0.f})) << "the ground under the house";
  EXPECT_FALSE(nav.IsOnNavMesh({10.f, 0.f, 0.f})) << "inside the block volume";
  EXPECT_FALSE(nav.IsOnNavMesh({-10.f, 3.f, 0.f})) << "3 m above the ground";

  // The nearest point to the roof lies on the ground beside the house.
  eng::NavMeshHit hit;
  // The ground at the foot of the wall is about 5.4 m away (2 m across, 5 m down), so a 6 m search
  // finds it and the 1 m search below finds nothing.
  ASSERT_TRUE(nav.SamplePosition({0.f, 5.f, 0.f}, 6.f, hit));
  EXPECT_NEAR(hit.position.y, 0.f, 0.3f);
  EXPECT_GE(std::abs(hit.position.x), 2.f);
  EXPECT_FALSE(nav.SamplePosition({0.f, 5.f, 0.f}, 1.f, hit));

  // A path across goes around the house (16 m long, so well off the x axis).
  std::vector<glm::vec3> corners;
  bool complete = false;
  // The end point lies in the gap between the house, which ends at x = 2, and the block volume,
  // which starts at x = 8.
  ASSERT_TRUE(nav.CalculatePath({-10.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, corners, &complete));
  EXPECT_TRUE(complete);
  float maxAbsZ = 0.f;
  for (const glm::vec3& c : corners) maxAbsZ = std::max(maxAbsZ, std::abs(c.z));
  EXPECT_GT(maxAbsZ, 8.f);
}

TEST(NavMeshBake, InputWithoutWalkableTrianglesIsAnErrorNamingIt) {
  struct Case {
    const char* what;
    eng::NavMeshInput input;
  };
  eng::NavMeshInput onlyRoofs("Level 7");
  navtest::Geometry house = navtest::Box({0.f, 2.5f, 0.f}, {4.f, 5.f, 4.f});
  onlyRoofs.AddTriangles(house.verts, house.idx, eng::NavArea::NotWalkable);
  eng::NavMeshInput badIndices("Level 7");
  navtest::Geometry g = navtest::Quad(5.f);
  // Two triangles, each broken in its own way: (0, 1, 99) points past the quad's vertices and (-1,
  // 2, 3) has a negative index.
  const std::vector<int> outOfRange = {0, 1, 99, -1, 2, 3};
  badIndices.AddTriangles(g.verts, outOfRange, eng::NavArea::Walkable);
  Case cases[] = {{"nothing", eng::NavMeshInput("Level 7")},
                  {"only solid triangles", std::move(onlyRoofs)},
                  {"only broken triangles", std::move(badIndices)}};
  navtest::TempDir dir;
  for (Case& c : cases) {
    eng::LogCapture log;
    eng::NavBakeResult r = eng::NavMeshBuilder::BakeCached(c.input, {}, dir.str());
    EXPECT_EQ(r.status, NavBakeStatus::NoWalkableInput) << c.what;
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(log.CountContaining("Level 7", eng::LogLevel::Error), 1u) << c.what;
  }
  // A failed bake must not leave a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.str()));
}

TEST(NavMeshBake, SecondBakeOfTheSameInputComesFromTheCache) {
  navtest::TempDir dir;
  const eng::NavBakeSettings settings;
  eng::NavBakeResult first = eng::NavMeshBuilder::BakeCached(Ground(true), settings, dir.str());
  ASSERT_EQ(first.status, NavBakeStatus::Baked);
  ASSERT_TRUE(std::filesystem::exists(first.cacheFile));

  // The input is built anew, so the hit comes from equal content and not from reusing the same
  // object.
  eng::NavBakeResult second = eng::NavMeshBuilder::BakeCached(Ground(true), settings, dir.str());
  ASSERT_EQ(second.status, NavBakeStatus::LoadedFromCache);
  EXPECT_EQ(second.cacheFile, first.cacheFile);
  EXPECT_EQ(second.navMesh->polygonCount(), first.navMesh->polygonCount());
  auto a = first.navMesh->tileData(), b = second.navMesh->tileData();
  // With both ends given, this also fails when the two sizes differ.
  EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
  // Agents walk the same ways on the loaded mesh as on the baked one.
  const glm::vec3 points[] = {
      {-10.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {0.f, 0.f, 9.f}, {-9.f, 0.f, -9.f}, {6.f, 0.f, -8.f}};
  for (const glm::vec3& from : points)
    for (const glm::vec3& to : points) {
      std::vector<glm::vec3> baked, loaded;
      // The two flags start out different, so the comparison cannot pass if neither call sets its
      // flag.
      bool bakedWhole = false, loadedWhole = true;
      const bool bakedFound = first.navMesh->CalculatePath(from, to, baked, &bakedWhole);
      EXPECT_EQ(second.navMesh->CalculatePath(from, to, loaded, &loadedWhole), bakedFound);
      EXPECT_EQ(loadedWhole, bakedWhole);
      // Compared exactly, with no tolerance, because equal tile bytes must give equal corners.
      EXPECT_EQ(loaded, baked) << "from " << from.x << "," << from.z << " to " << to.x << "," << to.z;
    }

  // Another input, or other bake settings, miss.
  eng::NavBakeResult other = eng::NavMeshBuilder::BakeCached(Ground(false), settings, dir.str());
  EXPECT_EQ(other.status, NavBakeStatus::Baked);
  EXPECT_NE(other.cacheFile, first.cacheFile);
  eng::NavBakeSettings finer;
  // Only the cell size differs from the first bake, so the settings have to be part of the cache
  // key.
  finer.cellSize = 0.3f;
  EXPECT_EQ(eng::NavMeshBuilder::BakeCached(Ground(true), finer, dir.str()).status, NavBakeStatus::Baked);
  EXPECT_FALSE(eng::NavMesh::FromTileData({}));
}

TEST(NavMeshBake, CacheKeepsTheMostRecentlyUsedMeshes) {
  namespace fs = std::filesystem;
  navtest::TempDir dir;
  auto input = [](int i) {
    eng::NavMeshInput in("ground " + std::to_string(i));
    // Each number gives a ground of another size, 4.0 m, 4.1 m and so on, and with it a cache file
    // of its own.
    navtest::Geometry g = navtest::Quad(4.f + 0.1f * static_cast<float>(i));
    in.AddTriangles(g.verts, g.idx, eng::NavArea::Walkable);
    return in;
  };
  std::vector<std::string> files;
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 64; ++i) {
    files.push_back(eng::NavMeshBuilder::BakeCached(input(i), {}, dir.str()).cacheFile);
    // Sets the ages by hand, from 100 s for file 0 down to 37 s for file 63, so the order does not
    // hang on how fast the bakes ran.
    fs::last_write_time(files.back(), now - std::chrono::seconds(100 - i));
  }
  // What two writes left behind: one that died an hour ago, one under way.
  const std::string abandoned = files[5] + ".tmp1a2b", underWay = files[6] + ".tmp3c4d";
  std::ofstream(abandoned) << "half a mesh";
  std::ofstream(underWay) << "half a mesh";
  // Both leftovers have the same form of name, so their age is what tells them apart; the other
  // keeps its fresh write time.
  fs::last_write_time(abandoned, now - std::chrono::hours(2));
  // This hit has to renew the file's time. Otherwise file 0, the oldest at 100 s, would be the one
  // dropped by the next bake, instead of file 1 at 99 s.
  ASSERT_EQ(eng::NavMeshBuilder::BakeCached(input(0), {}, dir.str()).status, NavBakeStatus::LoadedFromCache);
  eng::NavMeshBuilder::BakeCached(input(64), {}, dir.str());
  // 64 meshes plus the temporary file still under way: the 65th bake pushed out one mesh, and the
  // abandoned file went too.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.str()), {}), 65);
  EXPECT_TRUE(fs::exists(files[0])) << "used a moment ago";
  EXPECT_FALSE(fs::exists(files[1])) << "the least recently used";
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(underWay));
}

TEST(NavMeshBake, CorruptCacheFileIsLoggedAndRebaked) {
  struct Case {
    const char* what;
    void (*spoil)(const std::string& path);
  };
  const Case cases[] = {
      {"truncated", [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }},
      {"one byte flipped in the tile",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekg(200);
         char c = 0;
         f.read(&c, 1);
         // XOR with a non-zero value changes the byte whatever it held.
         c = static_cast<char>(c ^ 0x5a);
         // The read moved the position on by one, and a file stream needs a seek between reading
         // and writing anyway.
         f.seekp(200);
         f.write(&c, 1);
       }},
      {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "not a mesh"; }},
      {"empty", [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc); }},
      {"written in an older layout",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         // The length is given because the text holds zero bytes, at which << would stop.
         f.write("SHNAVC\0\0", 8);
       }},
      {"whole, but not Detour's data",
       [](const std::string& p) {
         const std::vector<uint8_t> junk(300, 0x41);
         const std::filesystem::path path(p);
         // Written through CacheFile under the same key, directory and extension, so the file
         // itself is well formed and only its content is wrong. The hash must use the same default
         // settings as the BakeCached calls below, or the junk would land under another name.
         ASSERT_TRUE(eng::CacheFile::Write(path.parent_path().string(), Ground(true).Hash({}),
                                           path.extension().string(), junk, "test"));
       }},
  };
  for (const Case& c : cases) {
    navtest::TempDir dir;
    const std::string path = eng::NavMeshBuilder::BakeCached(Ground(true), {}, dir.str()).cacheFile;
    ASSERT_FALSE(path.empty());
    c.spoil(path);

    // Starts after the file is spoiled, so only messages from the second BakeCached are counted.
    eng::LogCapture log;
    eng::NavBakeResult r = eng::NavMeshBuilder::BakeCached(Ground(true), {}, dir.str());
    EXPECT_EQ(r.status, NavBakeStatus::Baked) << c.what;
    EXPECT_TRUE(r.ok()) << c.what;
    EXPECT_EQ(log.CountContaining(path, eng::LogLevel::Warning), 1u) << c.what;
    EXPECT_EQ(log.CountContaining("", eng::LogLevel::Warning), 1u) << "one line, nothing else" << c.what;
    // The rebake replaced the file: the next load is a hit.
    EXPECT_EQ(eng::NavMeshBuilder::BakeCached(Ground(true), {}, dir.str()).status, NavBakeStatus::LoadedFromCache)
        << c.what;
  }
}

TEST(NavMeshBake, SourcesReadFromALevelFileBake) {
  eng::Engine engine;
  eng::Scene* scene = nullptr;
  engine.SetBuildList(
      {{"From file", [&](eng::Scene& s) {
          // Kept for the bake below; LoadSceneImmediate runs this builder before it returns.
          scene = &s;
          const char* kSources[] = {
              R"({"walkable": true, "vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]],
                                  "indices": [0, 2, 1, 0, 3, 2]})",
              R"({"walkable": false, "boxes": [{"center": [0, 2.5, 0], "size": [4, 5, 4]}]})"};
          for (const char* text : kSources) {
            auto* src = eng::NewObject("Source")->AddComponent<eng::NavMeshSource>();
            std::string error;
            EXPECT_TRUE(eng::ReadFields(
                nlohmann::ordered_json::parse(text), [&](eng::FieldVisitor& v) { src->Fields(v); }, &error));
            EXPECT_EQ(error, "");
          }
          return true;
        }}});
  engine.LoadSceneImmediate(0);
  eng::NavBakeResult r = eng::NavMeshBuilder::Bake(eng::NavMeshBuilder::CollectSources(*scene));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.navMesh->IsOnNavMesh({-6.f, 0.f, -6.f}));
  EXPECT_FALSE(r.navMesh->IsOnNavMesh({0.f, 0.f, 0.f})) << "inside the house";
  EXPECT_FALSE(r.navMesh->IsOnNavMesh({0.f, 5.f, 0.f})) << "its roof";
}

// A level scene carries its walkable geometry as NavMeshSource components.
bool BuildLevel(eng::Scene&, bool walkableGround) {
  eng::GameObject* ground = eng::NewObject("Ground");
  ground->transform().SetPosition({100.f, 0.f, 0.f});  // sources are in their object's space
  auto* src = ground->AddComponent<eng::NavMeshSource>();
  // With its object at x = 100, this quad covers x 80 to 120 in the world.
  src->AddQuad({-20.f, -20.f}, {20.f, 20.f});
  src->walkable = walkableGround;
  eng::GameObject* house = eng::NewObject("House");
  // This object stays at the origin, so the box is given in world coordinates: x 98 to 102.
  house->AddComponent<eng::NavMeshSource>()->AddBox({100.f, 2.5f, 0.f}, {4.f, 5.f, 4.f});
  house->GetComponent<eng::NavMeshSource>()->walkable = false;
  // A long house turned 45 degrees: its true footprint is blocked, not its axis-aligned bounds.
  eng::GameObject* turned = eng::NewObject("Turned house");
  turned->transform().SetPositionAndRotation({110.f, 0.f, 10.f}, eng::EulerDegrees({0.f, 45.f, 0.f}));
  auto* turnedSrc = turned->AddComponent<eng::NavMeshSource>();
  turnedSrc->AddBox({0.f, 2.5f, 0.f}, {2.f, 5.f, 8.f});
  turnedSrc->walkable = false;
  // The agent is added before it is moved, with no mesh loaded yet; it is placed only once the
  // bake is done.
  eng::NewObject("Monster")->AddComponent<eng::NavMeshAgent>()->transform()->SetPosition({90.f, 0.f, 0.f});
  return true;
}

TEST(NavMeshBake, LevelSceneGetsItsNavmeshOnLoadAndLosesItOnUnload) {
  navtest::TempDir dir;
  eng::Engine engine;
  eng::NavMeshSystem::Settings settings;
  settings.cacheDir = dir.str();
  eng::NavMeshSystem nav(engine, settings);
  engine.SetBuildList({{"Main", nullptr},
                       {"Good level", [](eng::Scene& s) { return BuildLevel(s, true); }},
                       {"Roofs only", [](eng::Scene& s) { return BuildLevel(s, false); }}});
  engine.LoadSceneImmediate(0);
  EXPECT_EQ(nav.navMesh(), nullptr) << "a scene without sources has no navmesh";

  auto op = engine.LoadSceneAsync(1);
  engine.Frame();
  ASSERT_TRUE(op->isDone());
  ASSERT_NE(nav.navMesh(), nullptr);
  EXPECT_TRUE(eng::NavMeshSystem::IsPointOnNavMesh({90.f, 0.f, 0.f}));
  EXPECT_FALSE(eng::NavMeshSystem::IsPointOnNavMesh({100.f, 5.f, 0.f})) << "roof";
  EXPECT_FALSE(eng::NavMeshSystem::IsPointOnNavMesh({100.f, 0.f, 0.f})) << "floor inside the house";
  // The turned house is 8 m long and 2 m wide, centred on (110, 10). This point is 3.5 m from the
  // centre along its length, within the half length of 4 m. The next one is as far off across its
  // width, beyond the half width of 1 m, yet inside the axis-aligned bounds, which reach 3.5 m
  // each way.
  EXPECT_FALSE(eng::NavMeshSystem::IsPointOnNavMesh({112.5f, 0.f, 12.5f})) << "inside the turned house";
  EXPECT_TRUE(eng::NavMeshSystem::IsPointOnNavMesh({112.5f, 0.f, 7.5f})) << "beside the turned house";
  eng::GameObject* monster = engine.FindActive("Monster");
  ASSERT_NE(monster, nullptr);
  EXPECT_TRUE(monster->GetComponent<eng::NavMeshAgent>()->isOnNavMesh())
      << "agents enabled before the bake are placed on the new mesh";
  // One level with sources was loaded, so there is one cache file; the first scene had nothing to
  // bake.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.str()), {}), 1);

  engine.UnloadSceneAsync(op->scene());
  engine.Frame();
  EXPECT_EQ(nav.navMesh(), nullptr);
  EXPECT_FALSE(eng::NavMeshSystem::IsPointOnNavMesh({90.f, 0.f, 0.f}));

  // No walkable geometry: an error naming the scene, the scene still loads.
  eng::LogCapture log;
  auto bad = engine.LoadSceneAsync(2);
  engine.RunFrames(3);
  ASSERT_TRUE(bad->isDone());
  EXPECT_FALSE(bad->failed());
  EXPECT_EQ(nav.navMesh(), nullptr);
  EXPECT_GE(log.CountContaining("Roofs only", eng::LogLevel::Error), 1u);
  // The first level is unloaded by now, so this finds the monster of the second one.
  eng::NavMeshAgent* stranded = engine.FindActive("Monster")->GetComponent<eng::NavMeshAgent>();
  EXPECT_FALSE(stranded->isOnNavMesh());
  EXPECT_FALSE(stranded->SetDestination({95.f, 0.f, 0.f}));
  EXPECT_FALSE(eng::NavMeshSystem::IsPointOnNavMesh({90.f, 0.f, 0.f}));
}

}  // namespace

namespace {
// A cache file is input: tile bytes altered behind a valid checksum must be
// refused (and rebaked) or, if they pass, be safe to query. Most of these
// seeds crashed inside Detour before tiles were checked.
TEST(NavMeshBake, AlteredTileBytesAreRefusedOrSafeToQuery) {
  const eng::NavBakeResult baked = eng::NavMeshBuilder::Bake(Ground(true), eng::NavBakeSettings{});
  ASSERT_TRUE(baked.navMesh);
  const auto tile = baked.navMesh->tileData();
  int refused = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::vector<uint8_t> bytes(tile.begin(), tile.end());
    // The product wraps at 32 bits. It must not be 0, because the shifts below would then stay at
    // 0; an odd factor and a seed from 1 up ensure that.
    uint32_t x = seed * 2654435761u;
    for (int k = 0; k < 8; ++k) {
      // One xorshift step. The seeds are fixed, so the same tile is altered in the same way on
      // each run.
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      // Past the header: the counts are checked already; the indices are not.
      const size_t at = 100 + x % (bytes.size() - 100);
      bytes[at] = static_cast<uint8_t>(x >> 8);
    }
    std::string why;
    auto mesh = eng::NavMesh::FromTileData(bytes, &why);
    if (!mesh) {
      ++refused;
      EXPECT_FALSE(why.empty());
      continue;
    }
    eng::NavMeshHit hit;
    std::vector<glm::vec3> corners;
    // The results are ignored, since an altered mesh may well find nothing; the calls only have to
    // return.
    mesh->SamplePosition({0.f, 0.f, 0.f}, 5.f, hit);
    mesh->CalculatePath({-3.f, 0.f, -3.f}, {3.f, 0.f, 3.f}, corners);
  }
  // If no seed were refused, the loop would never have exercised the refusal and its message.
  EXPECT_GT(refused, 0);
}
}  // namespace
