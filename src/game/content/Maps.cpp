// The two battlefields: a small city of streets, sidewalks, a plaza and a
// skyline, and a beach with sea, huts and palms. Each map is one merged mesh
// (a single draw call), a ground collider on layer 8, a brick-killing floor on
// layer 12 below everything, and navigation sources: streets, plazas and sand
// are walkable; huts, the fountain and trees are obstacles.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/content/Geometry.h"
#include "game/content/Maps.h"

namespace game::content {
namespace {

// City grid: avenues run along Z, streets along X; blocks lie between them.
constexpr float kAvenues[] = {-36.f, -12.f, 12.f, 36.f};
// Both spacings are 24, so with roads 8 wide each of the 3 by 4 blocks is 16 units square. The
// block loops in BuildMapCity repeat the array lengths 4 and 5 and must change with them.
constexpr float kStreets[] = {-4.f, 20.f, 44.f, 68.f, 92.f};
constexpr float kStreetWidth = 8.f;
constexpr float kSidewalk = 1.6f;

// The walkable area of both maps (inside the skyline / the shore).
constexpr glm::vec2 kCityWalkMin{-44.f, -14.f}, kCityWalkMax{44.f, 100.f};
// The far edge at z 55 is where the water's trigger box begins, and the pier starts beyond it at z
// 57.
constexpr glm::vec2 kBeachWalkMin{-46.f, -14.f}, kBeachWalkMax{46.f, 55.f};

// A deterministic colour pick so the skyline looks the same every run.
uint32_t Pick(const uint32_t* palette, int n, int i) { return palette[(i * 7 + 3) % n]; }

// The total height comes out as h. For h = 4 the trunk ends at 1.8, inside the lower ball (1.36 to
// 3.6), and the upper ball reaches 3.2 + 0.8 = 4.
void Tree(MeshBatch& b, glm::vec3 p, float h) {
  b.Cylinder(p, 0.25f, h * 0.45f, 0x6b4a2b);
  b.Sphere(p + glm::vec3(0.f, h * 0.62f, 0.f), h * 0.28f, 0x3f8f3a);
  b.Sphere(p + glm::vec3(0.4f, h * 0.8f, 0.3f), h * 0.2f, 0x4fa044);
}

// A background tower with bands of windows facing the vantage point.
void SkylineTower(MeshBatch& b, glm::vec3 base, glm::vec3 size, uint32_t wall, uint32_t glass) {
  b.Box(base + glm::vec3(0.f, size.y * 0.5f, 0.f), size, wall);
  // One band per 3 units, leaving out the ground and the top: a height of 12 gives 4 floors and
  // bands at 3, 6 and 9. The highest band centre is thus at least 3 below the roof line.
  int floors = static_cast<int>(size.y / 3.f);
  for (int f = 1; f < floors; ++f) {
    float y = base.y + static_cast<float>(f) * 3.f;
    // Each band's face against the wall is never seen.
    b.Box({base.x, y, base.z - size.z * 0.5f - 0.03f}, {size.x * 0.86f, 1.3f, 0.06f}, glass, 0.f,
          kAllFaces & ~kFacePosZ);
    // The 0.03 offset is half the band's thickness, so its inner face lies flush on the wall. The
    // +Z side gets no band.
    b.Box({base.x - size.x * 0.5f - 0.03f, y, base.z}, {0.06f, 1.3f, size.z * 0.86f}, glass, 0.f,
          kAllFaces & ~kFacePosX);
    b.Box({base.x + size.x * 0.5f + 0.03f, y, base.z}, {0.06f, 1.3f, size.z * 0.86f}, glass, 0.f,
          kAllFaces & ~kFaceNegX);
  }
  // Centred half its thickness above the walls, so the slab rests on them and overhangs by 0.15 on
  // each side.
  b.Box(base + glm::vec3(0.f, size.y + 0.3f, 0.f), {size.x + 0.3f, 0.6f, size.z + 0.3f}, Shade(wall, 0.7f));
}

// The vectors hold x and z, so their y is world z. The ground box is 1 thick and centred at -0.5,
// which puts its top at 0, level with the walkable quads. The floor below has its top at -2.5 and
// reaches far past the ground's edges.
void AddGroundPhysics(eng::GameObject* root, glm::vec2 min, glm::vec2 max) {
  glm::vec2 c = (min + max) * 0.5f, s = max - min;
  AddBoxCollider(root, "Ground", {c.x, -0.5f, c.y}, {s.x, 1.f, s.y}, eng::layers::Ground);
  // Anything that falls off the map lands here; loose bricks vanish on it.
  AddBoxCollider(root, "BrickKiller", {0.f, -3.f, 60.f}, {600.f, 1.f, 600.f}, eng::layers::BrickKiller);
}

}  // namespace

// Scenery goes into one batch, while physics gets just the ground and the floor below it. The
// fountain and planters therefore block navigation but have no collider.
eng::GameObject* BuildMapCity() {
  eng::GameObject* root = eng::NewTemplate("Map_City");
  MeshBatch b("Map_City");
  const uint32_t grass = 0x6d9a4e, asphalt = 0x3d4046, sidewalk = 0xbdb8ae, curb = 0x8e8a84, paint = 0xeee6c8;

  // Base: lots and parks.
  b.Box({0.f, -0.25f, 60.f}, {200.f, 0.5f, 240.f}, grass);
  // Avenues and streets with dashed centre lines.
  for (float x : kAvenues) {
    // Road layers are stacked by small steps so that no two tops share a plane and flicker where
    // they cross: avenues end at 0.03, streets at 0.035, their dashes at 0.05 and 0.055, the zebra
    // bars at 0.06.
    b.Box({x, 0.01f, 43.f}, {kStreetWidth, 0.04f, 130.f}, asphalt);
    // Dashes are 2 long on a step of 4, so gaps equal dashes.
    for (float z = -20.f; z < 108.f; z += 4.f) b.Marking({x, 0.04f, z}, {0.18f, 0.02f, 2.f}, paint);
  }
  for (float z : kStreets) {
    b.Box({0.f, 0.015f, z}, {96.f, 0.04f, kStreetWidth}, asphalt);
    for (float x = -46.f; x < 48.f; x += 4.f) b.Marking({x, 0.045f, z}, {2.f, 0.02f, 0.18f}, paint);
  }
  // Zebra crossings in front of the plaza.
  for (float x0 : {-12.f, 12.f})
    for (int i = 0; i < 6; ++i)
      b.Marking({x0, 0.05f, 20.f - 2.5f + static_cast<float>(i) * 1.f}, {kStreetWidth - 1.f, 0.02f, 0.5f}, 0xf4f4f4);
  for (int i = 0; i < 7; ++i)
    b.Marking({-3.f + static_cast<float>(i), 0.05f, 20.f}, {0.5f, 0.02f, kStreetWidth - 1.f}, 0xf4f4f4);

  // Blocks: a raised sidewalk ring round each one; the plaza block is paved.
  auto* obstacles = eng::NewObject("Obstacles", &root->transform());
  auto* obstacleNav = obstacles->AddComponent<eng::NavMeshSource>();
  // The flag covers the whole source, so obstacles need one of their own, apart from the walkable
  // quad on the root.
  obstacleNav->walkable = false;
  for (int i = 0; i + 1 < 4; ++i) {
    for (int j = 0; j + 1 < 5; ++j) {
      // Block edges are the road centre lines moved in by half a road. For i = 1, j = 1, the
      // plaza, this gives x -8 to 8 and z 24 to 40, centred on (0, 32).
      float x0 = kAvenues[i] + kStreetWidth * 0.5f, x1 = kAvenues[i + 1] - kStreetWidth * 0.5f;
      float z0 = kStreets[j] + kStreetWidth * 0.5f, z1 = kStreets[j + 1] - kStreetWidth * 0.5f;
      float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f, w = x1 - x0, d = z1 - z0;
      bool plaza = i == 1 && j == 1;
      // The four strips overlap at the corners, which does not show because they share one height
      // and colour.
      b.Box({cx, 0.06f, z0 + kSidewalk * 0.5f}, {w, 0.12f, kSidewalk}, sidewalk);
      b.Box({cx, 0.06f, z1 - kSidewalk * 0.5f}, {w, 0.12f, kSidewalk}, sidewalk);
      b.Box({x0 + kSidewalk * 0.5f, 0.06f, cz}, {kSidewalk, 0.12f, d}, sidewalk);
      b.Box({x1 - kSidewalk * 0.5f, 0.06f, cz}, {kSidewalk, 0.12f, d}, sidewalk);
      b.Box({cx, 0.07f, z0 + 0.05f}, {w, 0.14f, 0.1f}, curb);
      if (plaza) {
        // Paved plaza: tiles, a fountain, four trees in planters.
        b.Box({cx, 0.05f, cz}, {w - 2.f * kSidewalk, 0.1f, d - 2.f * kSidewalk}, 0xd9cba9);
        // The paved square is 12.8 wide, so joints at multiples of 2 up to 6 stay inside its 6.4
        // half width.
        for (int k = -3; k <= 3; ++k) {
          b.Marking({cx + static_cast<float>(k) * 2.f, 0.11f, cz}, {0.12f, 0.02f, d - 2.f * kSidewalk}, 0xb9a982);
          b.Marking({cx, 0.11f, cz + static_cast<float>(k) * 2.f}, {w - 2.f * kSidewalk, 0.02f, 0.12f}, 0xb9a982);
        }
        b.Cylinder({cx, 0.1f, cz}, 2.6f, 0.6f, 0xcfc6b8);
        // The water's top at 0.73 sits just above the rim's 0.7; any lower than the rim and the
        // solid outer cylinder would hide it.
        b.Cylinder({cx, 0.15f, cz}, 2.3f, 0.58f, 0x4fa3d1);
        b.Cylinder({cx, 0.1f, cz}, 0.4f, 2.2f, 0xcfc6b8);
        b.Sphere({cx, 2.4f, cz}, 0.5f, 0x9fd6ee);
        obstacleNav->AddBox({cx, 0.5f, cz}, {5.4f, 1.f, 5.4f});
        for (int k = 0; k < 4; ++k) {
          // Bit 0 of k picks the x side and bit 1 the z side, so k = 0 to 3 visits the four
          // corners once each.
          float tx = cx + ((k & 1) ? 5.f : -5.f), tz = cz + ((k & 2) ? 5.f : -5.f);
          b.Box({tx, 0.3f, tz}, {1.6f, 0.6f, 1.6f}, 0x9c9183);
          Tree(b, {tx, 0.6f, tz}, 4.f);
          obstacleNav->AddBox({tx, 0.5f, tz}, {1.6f, 1.f, 1.6f});
        }
      } else {
        // Street trees on the corners of each block.
        for (int k = 0; k < 2; ++k) {
          // The 0.8 is half the sidewalk width, which centres the trunk on it; the base height
          // 0.12 is the sidewalk's top.
          float tx = k ? x1 - 0.8f : x0 + 0.8f;
          Tree(b, {tx, 0.12f, z0 + 0.8f}, 3.2f);
        }
      }
    }
  }

  // Skyline: static towers round the playing field, taller towards the back.
  const uint32_t walls[] = {0x8a9bb0, 0xb9a58a, 0x9b6d5a, 0xc8c3b8, 0x6f8797, 0xa7b2a0};
  const uint32_t glass[] = {0x2f4f6f, 0x3b5b78, 0x46617a};
  // The counter runs on through both skyline loops and drives heights and colours, so adding a
  // tower to the first loop changes the look of those after it.
  int n = 0;
  for (float z = 106.f; z <= 150.f; z += 14.f)
    for (float x = -84.f; x <= 84.f; x += 12.f, ++n) {
      // The remainder varies the height by 0 to 13 without a random source. In the first row n = 0
      // gives 12 and n = 1 gives 12 + 37 % 14 = 21; the last row, at z 148, adds 12.6.
      float h = 12.f + static_cast<float>((n * 37) % 14) + (z - 106.f) * 0.3f;
      SkylineTower(b, {x, 0.f, z}, {10.f, h, 10.f}, Pick(walls, 6, n), Pick(glass, 3, n));
    }
  for (float z = -10.f; z <= 100.f; z += 13.f)
    for (float x : {-56.f, -70.f, 56.f, 70.f}) {
      // The inner towers have their near faces at x -51 and 51, clear of the streets, which end at
      // 48. The counter is raised before use here, so the first tower takes 61.
      float h = 9.f + static_cast<float>((++n * 29) % 14) + (z + 10.f) * 0.1f;
      SkylineTower(b, {x, 0.f, z}, {10.f, h, 10.f}, Pick(walls, 6, n), Pick(glass, 3, n));
    }
  // Finish hands out the batch's own mesh, not a copy, so it comes after the last piece is added.
  AddMesh(root, b.Finish());

  auto* walk = root->AddComponent<eng::NavMeshSource>();
  walk->AddQuad(kCityWalkMin, kCityWalkMax, 0.f);
  AddGroundPhysics(root, {-100.f, -60.f}, {100.f, 180.f});
  return root;
}

namespace {

void Palm(MeshBatch& b, glm::vec3 p, float lean, float yaw) {
  glm::vec3 top = p;
  const int segments = 6;
  for (int i = 0; i < segments; ++i) {
    float t = static_cast<float>(i) / segments;
    // The sideways part grows with t, so the trunk curves instead of tilting: with lean 0.25 it
    // goes from 0.075 at the foot to about 0.28 in the last segment.
    glm::vec3 dir = glm::normalize(glm::vec3(std::sin(glm::radians(yaw)) * lean * (0.3f + t), 1.f,
                                             std::cos(glm::radians(yaw)) * lean * (0.3f + t)));
    glm::vec3 next = top + dir * 1.1f;
    // Each box is 1.15 tall on a step of 1.1, so neighbours overlap and the bend leaves no gaps.
    b.Box((top + next) * 0.5f, {0.38f - t * 0.12f, 1.15f, 0.38f - t * 0.12f}, i % 2 ? 0x8a6a43 : 0x7a5c38, yaw);
    top = next;
  }
  for (int i = 0; i < 7; ++i) {
    glm::mat4 m = glm::translate(glm::mat4(1.f), top);
    m = glm::rotate(m, glm::radians(yaw + static_cast<float>(i) * 360.f / 7.f), glm::vec3(0, 1, 0));
    // Read from the last transform back: the leaf is scaled, tipped 24 degrees so its outer end
    // droops, pushed out 1.3, then turned about the trunk top. Its half length of 1.4 brings the
    // inner end back almost to the trunk.
    m = glm::translate(m, {0.f, -0.2f, 1.3f});
    m = glm::rotate(m, glm::radians(24.f), glm::vec3(1, 0, 0));
    b.BoxM(glm::scale(m, {0.7f, 0.08f, 2.8f}), i % 2 ? 0x3f9a3a : 0x2f7f31);
  }
  b.Sphere(top + glm::vec3(0.2f, -0.3f, 0.f), 0.2f, 0x5a3d1f);
  b.Sphere(top + glm::vec3(-0.15f, -0.3f, 0.15f), 0.2f, 0x5a3d1f);
}

void Hut(MeshBatch& b, glm::vec3 p, float yaw) {
  glm::mat4 base = glm::rotate(glm::translate(glm::mat4(1.f), p), glm::radians(yaw), glm::vec3(0, 1, 0));
  // Centres and sizes are in the hut's own axes; the base matrix then turns and places the piece,
  // so the whole hut follows p and yaw.
  auto box = [&](glm::vec3 c, glm::vec3 s, uint32_t rgb) { b.BoxM(glm::scale(glm::translate(base, c), s), rgb); };
  for (int k = 0; k < 4; ++k) box({(k & 1) ? 2.2f : -2.2f, 0.5f, (k & 2) ? 2.2f : -2.2f}, {0.3f, 1.f, 0.3f}, 0x7a5a34);
  box({0.f, 1.05f, 0.f}, {5.f, 0.15f, 5.f}, 0xa77b45);
  box({0.f, 2.3f, 0.f}, {4.4f, 2.4f, 4.4f}, 0xcaa06a);
  // The wall's face is at -2.2, so this 0.05 thick panel is partly sunk in it and stands out by
  // 0.035. The two windows do the same.
  box({0.f, 1.9f, -2.21f}, {1.1f, 1.6f, 0.05f}, 0x5b3b1f);
  box({-1.4f, 2.5f, -2.21f}, {0.8f, 0.7f, 0.05f}, 0x2d2d2d);
  box({1.4f, 2.5f, -2.21f}, {0.8f, 0.7f, 0.05f}, 0x2d2d2d);
  for (int k = -1; k <= 1; k += 2) {
    // The slabs tilt in opposite directions and meet near height 5.2, overlapping slightly past
    // the middle so the ridge is closed. Changing the 38 degrees, the 1.45 offset or the 3.9
    // length alone would open or cross it.
    glm::mat4 m = glm::translate(base, {0.f, 4.f, static_cast<float>(k) * 1.45f});
    m = glm::rotate(m, glm::radians(static_cast<float>(k) * 38.f), glm::vec3(1, 0, 0));
    b.BoxM(glm::scale(m, {5.6f, 0.3f, 3.9f}), k < 0 ? 0xc9a24e : 0xb08a3a);
  }
}

}  // namespace

eng::GameObject* BuildMapBeach() {
  eng::GameObject* root = eng::NewTemplate("Map_Beach");
  MeshBatch b("Map_Beach");
  const uint32_t sand = 0xd8bb7c, wetSand = 0xb89a62;

  b.Box({0.f, -0.25f, 15.f}, {220.f, 0.5f, 90.f}, sand);
  // Its top is at 0.05, just above the dry sand, so the strip shows over the part it overlaps.
  b.Box({0.f, -0.2f, 56.f}, {220.f, 0.5f, 8.f}, wetSand);
  // Ripples in the sand.
  for (int i = 0; i < 40; ++i) {
    // Multiplying and taking the remainder scatters the ripples the same way in each build: i = 1
    // lands at x -7, z 21, turned by -3 degrees.
    float x = -60.f + static_cast<float>((i * 53) % 120), z = -10.f + static_cast<float>((i * 31) % 60);
    b.Marking({x, 0.01f, z}, {3.f, 0.02f, 0.25f}, 0xc9ab6c, static_cast<float>((i * 17) % 40) - 20.f);
  }
  // Boardwalk across the front, a pier out into the sea.
  b.Box({0.f, 0.08f, -8.f}, {100.f, 0.16f, 3.f}, 0xa0703f);
  for (float x = -49.f; x < 50.f; x += 1.f) b.Marking({x, 0.17f, -8.f}, {0.06f, 0.02f, 3.f}, 0x7d5530);
  b.Box({22.f, 0.6f, 70.f}, {3.f, 0.2f, 26.f}, 0x9a6a3b);
  // The posts end at 0.6, inside the deck's 0.5 to 0.7 thickness, and reach down to -1.2, below
  // the water surface.
  for (float z = 58.f; z < 84.f; z += 4.f)
    for (float x : {20.7f, 23.3f}) b.Box({x, -0.3f, z}, {0.3f, 1.8f, 0.3f}, 0x6e4b2a);
  // Dunes and rocks.
  for (int i = 0; i < 8; ++i) {
    // Even i go to the left and odd to the right, each further out: -50, 53, -56 and so on up to
    // 71.
    float x = (i % 2 ? 1.f : -1.f) * (50.f + static_cast<float>(i) * 3.f);
    glm::mat4 m =
        glm::scale(glm::translate(glm::mat4(1.f), {x, -0.5f, -4.f + static_cast<float>(i) * 7.f}), {14.f, 3.f, 9.f});
    b.BoxM(m, 0xcfb274);
  }
  for (int i = 0; i < 6; ++i)
    b.Sphere({-30.f + static_cast<float>(i) * 12.f, 0.f, 55.f + static_cast<float>(i % 3)},
             0.8f + static_cast<float>(i % 3) * 0.3f, 0x8a8580);

  // Sea to the horizon, foam at the shore; distant islands.
  auto* water = eng::NewObject("Water", &root->transform());
  water->SetLayer(eng::layers::Water);
  MeshBatch wb("Map_Beach_Water");
  // The box begins at z 55 but lies under the sand until that ends at z 60, so no gap opens at the
  // shore.
  wb.Box({0.f, -0.3f, 200.f}, {700.f, 0.2f, 290.f}, 0x2b8fc2);
  wb.Marking({0.f, -0.19f, 59.f}, {700.f, 0.04f, 1.2f}, 0xeef6f6);
  for (int i = 0; i < 30; ++i)
    wb.Marking({-120.f + static_cast<float>((i * 41) % 240), -0.18f, 70.f + static_cast<float>((i * 23) % 90)},
               {4.f, 0.02f, 0.3f}, 0x5fb3db);
  AddMesh(water, wb.Finish());
  auto* waterCol = water->AddComponent<eng::BoxCollider>();
  waterCol->SetTrigger(true);
  waterCol->SetSize({700.f, 1.f, 290.f});
  // This sets the trigger's top at -0.2, level with the visible surface. The solid ground stops at
  // z 60, so it does not carry anything further out.
  waterCol->SetCenter({0.f, -0.7f, 200.f});
  // The islands are mostly sunken balls: a centre at -7 with radius 12 leaves a cap 5 high.
  b.Sphere({-60.f, -7.f, 320.f}, 12.f, 0x5d8f5a);
  b.Sphere({80.f, -9.f, 340.f}, 14.f, 0x668f60);

  // Huts along both sides, palms, a lifeguard tower.
  auto* obstacles = eng::NewObject("Obstacles", &root->transform());
  auto* obstacleNav = obstacles->AddComponent<eng::NavMeshSource>();
  obstacleNav->walkable = false;
  // Each entry is x, y, z and a yaw in degrees. The yaw turns the drawn hut, not its obstacle box.
  const glm::vec4 huts[] = {{-36.f, 0.f, 8.f, 80.f},  {-38.f, 0.f, 24.f, 90.f}, {-35.f, 0.f, 40.f, 100.f},
                            {36.f, 0.f, 10.f, -80.f}, {38.f, 0.f, 26.f, -90.f}, {35.f, 0.f, 42.f, -100.f}};
  for (const glm::vec4& h : huts) {
    Hut(b, glm::vec3(h), h.w);
    obstacleNav->AddBox({h.x, 2.f, h.z}, {5.4f, 4.f, 5.4f});
  }
  const glm::vec4 palms[] = {{-7.5f, 0.f, 1.f, 40.f},  {8.5f, 0.f, 2.f, 120.f},   {-15.f, 0.f, 52.f, 200.f},
                             {15.f, 0.f, 52.f, 300.f}, {-26.f, 0.f, 18.f, 220.f}, {26.f, 0.f, 20.f, 300.f},
                             {-27.f, 0.f, 36.f, 20.f}, {27.f, 0.f, 34.f, 90.f},   {-44.f, 0.f, -2.f, 10.f},
                             {45.f, 0.f, -1.f, 170.f}, {-46.f, 0.f, 30.f, 260.f}, {46.f, 0.f, 36.f, 80.f}};
  for (const glm::vec4& p : palms) {
    Palm(b, glm::vec3(p), 0.25f, p.w);
    // The box guards the foot of the trunk; the crown leans about 1.16 units away from it.
    obstacleNav->AddBox({p.x, 1.f, p.z}, {0.8f, 2.f, 0.8f});
  }
  // Lifeguard tower.
  for (int k = 0; k < 4; ++k)
    b.Box({-8.f + ((k & 1) ? 1.f : -1.f), 1.5f, 50.f + ((k & 2) ? 1.f : -1.f)}, {0.2f, 3.f, 0.2f}, 0xf2f2f2);
  b.Box({-8.f, 3.6f, 50.f}, {2.6f, 1.4f, 2.6f}, 0xe53b2f);
  b.Box({-8.f, 4.5f, 50.f}, {3.f, 0.2f, 3.f}, 0xf2f2f2);
  // The obstacle starts at the ground and is as wide as the cabin, so the space between the posts
  // is closed to navigation too.
  obstacleNav->AddBox({-8.f, 2.f, 50.f}, {2.6f, 4.f, 2.6f});
  // Towels on the sand.
  const uint32_t towels[] = {0xe94b6a, 0x3fa7d6, 0xf7c548, 0x59c36a};
  for (int i = 0; i < 8; ++i)
    b.Marking({-18.f + static_cast<float>(i) * 5.f, 0.02f, 30.f + static_cast<float>((i * 7) % 12)}, {1.f, 0.03f, 2.f},
              towels[i % 4], static_cast<float>((i * 23) % 50) - 25.f);
  AddMesh(root, b.Finish());

  auto* walk = root->AddComponent<eng::NavMeshSource>();
  walk->AddQuad(kBeachWalkMin, kBeachWalkMax, 0.f);
  // These bounds match the sand box, x -110 to 110 and z -30 to 60, so the collider ends where the
  // visible beach does.
  AddGroundPhysics(root, {-110.f, -30.f}, {110.f, 60.f});
  return root;
}

}  // namespace game::content
