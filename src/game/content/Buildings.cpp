// Breakable buildings: an intact model of one merged mesh (walls, windows,
// door, roof, rooftop clutter in the district's colours) and a brick version
// of up to five sections that stands in its place once the building breaks.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/content/Buildings.h"
#include "game/content/Geometry.h"

namespace game::content {
namespace {

enum class RoofKind { Flat, Tank, Gable, Awning };

struct BuildingStyle {
  const char* name;
  glm::vec3 size;  // width (x), height (y), depth (z), metres
  uint32_t wall, trim, window, roof, door;
  float floorHeight;  // metres per storey
  RoofKind roof_kind;
  bool shopFront;  // a ground floor of wide shop windows
};

// One style per district of the city, and the beach house.
const std::vector<BuildingStyle>& Styles() {
  static const std::vector<BuildingStyle> s = {
      {"Building_A", {8.f, 21.f, 8.f}, 0x5d7fa3, 0x3b4f66, 0xbfe3f5, 0x39424d, 0x2d3640, 3.f, RoofKind::Tank, false},
      {"Building_B", {8.f, 12.f, 7.f}, 0xb5523b, 0xeadfcf, 0x9cc7e0, 0x4a3a35, 0x2f6b3a, 3.f, RoofKind::Flat, false},
      {"Building_C", {10.f, 7.f, 7.f}, 0xf0dca8, 0xa8673f, 0xa9d8ef, 0xc0503a, 0x7a4b2a, 3.5f, RoofKind::Awning, true},
      {"Building_D", {7.f, 10.f, 7.f}, 0x4f9c8f, 0xf2efe4, 0xd7eef2, 0x6b4435, 0x6b3f22, 3.3f, RoofKind::Gable, false},
      {"Building_E", {9.f, 16.f, 9.f}, 0xd9c7a3, 0x8f7b5c, 0x89b4d4, 0x6e6f73, 0x3d3d40, 3.2f, RoofKind::Tank, true},
      {"Building_F", {7.f, 6.f, 7.f}, 0xfbf3da, 0x4aa3c9, 0x6fc4e8, 0xe0803a, 0x3f86b0, 3.f, RoofKind::Gable, false},
      // Narrow lots: these fit the generator's spawn points, four to a block.
      {"Building_G", {5.f, 9.f, 5.f}, 0xe39aa6, 0xfaf4ef, 0xb8dcef, 0x5a4a4f, 0x7b3f53, 3.f, RoofKind::Flat, false},
      {"Building_H", {5.5f, 5.f, 5.f}, 0xf6c453, 0x3f6fb5, 0xcdeaf5, 0x3f6fb5, 0x2e4f86, 3.5f, RoofKind::Awning, true},
  };
  return s;
}

// Windows and a door on the visible faces; the back wall faces away from the
// vantage point and stays plain.
void AddFacade(MeshBatch& b, const BuildingStyle& st) {
  const float w = st.size.x, h = st.size.y, d = st.size.z;
  const int floors = std::max(1, static_cast<int>(h / st.floorHeight));
  const float fh = h / static_cast<float>(floors);
  auto windowsAlong = [](float len) { return std::max(1, static_cast<int>(len / 2.2f)); };
  const float inset = 0.06f;
  // Front (-Z) and back (+Z).
  for (int side = 0; side < 2; ++side) {
    float z = side == 0 ? -d * 0.5f - inset * 0.5f : d * 0.5f + inset * 0.5f;
    int n = windowsAlong(w);
    for (int f = 0; f < floors; ++f) {
      float y = fh * (static_cast<float>(f) + 0.55f);
      bool ground = f == 0;
      if (ground && side == 0) {
        // Door in the middle, shop windows or plain windows either side.
        b.Box({0.f, 1.1f, z - 0.01f}, {1.4f, 2.2f, inset}, st.door);
        b.Box({0.f, 2.35f, z - 0.02f}, {1.8f, 0.25f, inset}, st.trim);
        if (st.shopFront) {
          float half = (w - 2.2f) * 0.5f;
          for (int k = -1; k <= 1; k += 2) {
            float cx = static_cast<float>(k) * (1.1f + half * 0.5f);
            b.Box({cx, 1.3f, z}, {half - 0.5f, 1.8f, inset}, st.window);
            b.Box({cx, 2.45f, z - 0.02f}, {half - 0.2f, 0.3f, inset}, st.trim);
          }
          continue;
        }
      }
      if (ground && side == 1) continue;
      for (int i = 0; i < n; ++i) {
        float x = -w * 0.5f + w * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        if (ground && std::abs(x) < 1.2f) continue;
        b.Box({x, y, z}, {1.1f, fh * 0.45f, inset}, st.window);
        b.Box({x, y - fh * 0.26f, z - 0.03f}, {1.35f, 0.12f, inset}, st.trim);  // sill
      }
    }
    // Floor bands.
    for (int f = 1; f < floors; ++f)
      b.Box({0.f, fh * static_cast<float>(f), z}, {w, 0.12f, inset}, Shade(st.wall, 0.85f));
  }
  // Sides (+/-X).
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -w * 0.5f - inset * 0.5f : w * 0.5f + inset * 0.5f;
    int n = windowsAlong(d);
    for (int f = 1; f < floors; ++f) {
      float y = fh * (static_cast<float>(f) + 0.55f);
      for (int i = 0; i < n; ++i) {
        float z = -d * 0.5f + d * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        b.Box({x, y, z}, {inset, fh * 0.45f, 1.1f}, st.window);
      }
    }
    if (floors == 1) b.Box({x, fh * 0.55f, 0.f}, {inset, fh * 0.45f, 1.4f}, st.window);
  }
}

void AddRoof(MeshBatch& b, const BuildingStyle& st) {
  const float w = st.size.x, h = st.size.y, d = st.size.z;
  switch (st.roof_kind) {
    case RoofKind::Flat:
    case RoofKind::Tank:
      b.Box({0.f, h + 0.05f, 0.f}, {w - 0.3f, 0.1f, d - 0.3f}, st.roof);
      // Parapet.
      b.Box({0.f, h + 0.35f, -d * 0.5f + 0.15f}, {w, 0.7f, 0.3f}, st.trim);
      b.Box({0.f, h + 0.35f, d * 0.5f - 0.15f}, {w, 0.7f, 0.3f}, st.trim);
      b.Box({-w * 0.5f + 0.15f, h + 0.35f, 0.f}, {0.3f, 0.7f, d}, st.trim);
      b.Box({w * 0.5f - 0.15f, h + 0.35f, 0.f}, {0.3f, 0.7f, d}, st.trim);
      b.Box({w * 0.25f, h + 0.6f, d * 0.2f}, {1.6f, 1.2f, 1.2f}, 0x9aa0a6);  // stair house / AC unit
      if (st.roof_kind == RoofKind::Tank) {
        b.Cylinder({-w * 0.2f, h + 1.2f, -d * 0.1f}, 0.9f, 1.6f, 0x8a5a3c);
        for (int k = 0; k < 4; ++k) {
          float ox = (k & 1) ? 0.55f : -0.55f, oz = (k & 2) ? 0.55f : -0.55f;
          b.Box({-w * 0.2f + ox, h + 0.6f, -d * 0.1f + oz}, {0.12f, 1.2f, 0.12f}, 0x4a4a4a);
        }
      }
      break;
    case RoofKind::Gable: {
      // Two sloped slabs meeting at a ridge along X, with gable ends.
      float rise = std::min(3.f, d * 0.4f);
      float slope = std::sqrt(rise * rise + d * d * 0.25f);
      float angle = std::atan2(rise, d * 0.5f);
      for (int k = -1; k <= 1; k += 2) {
        glm::mat4 m = glm::translate(glm::mat4(1.f), {0.f, h + rise * 0.5f, static_cast<float>(k) * d * 0.25f});
        m = glm::rotate(m, static_cast<float>(k) * angle, glm::vec3(1, 0, 0));
        b.BoxM(glm::scale(m, {w + 0.6f, 0.25f, slope + 0.4f}), st.roof);
      }
      b.Box({0.f, h + rise * 0.3f, 0.f}, {w - 0.2f, rise * 0.6f, d * 0.5f}, st.wall);
      b.Box({w * 0.25f, h + rise + 0.4f, d * 0.1f}, {0.6f, 1.2f, 0.6f}, 0x8c3b2b);  // chimney
      break;
    }
    case RoofKind::Awning:
      b.Box({0.f, h + 0.05f, 0.f}, {w - 0.3f, 0.1f, d - 0.3f}, st.roof);
      b.Box({0.f, h + 0.3f, -d * 0.5f + 0.15f}, {w, 0.6f, 0.3f}, st.trim);
      b.Box({0.f, h + 0.3f, d * 0.5f - 0.15f}, {w, 0.6f, 0.3f}, st.trim);
      // Striped awning over the shop front and a sign.
      for (int i = 0; i < 8; ++i) {
        float x = -w * 0.5f + w * (static_cast<float>(i) + 0.5f) / 8.f;
        glm::mat4 m = glm::translate(glm::mat4(1.f), {x, 3.f, -st.size.z * 0.5f - 0.6f});
        m = glm::rotate(m, glm::radians(-25.f), glm::vec3(1, 0, 0));
        b.BoxM(glm::scale(m, {w / 8.f, 0.08f, 1.4f}), (i & 1) ? 0xffffff : st.roof);
      }
      b.Box({0.f, h - 1.f, -d * 0.5f - 0.1f}, {w * 0.6f, 0.9f, 0.12f}, st.trim);
      break;
  }
}

std::shared_ptr<eng::Mesh> IntactMesh(const BuildingStyle& st) {
  MeshBatch b(std::string(st.name) + "_Intact");
  const float w = st.size.x, h = st.size.y, d = st.size.z;
  b.Box({0.f, h * 0.5f, 0.f}, {w, h, d}, st.wall);
  b.Box({0.f, 0.25f, 0.f}, {w + 0.2f, 0.5f, d + 0.2f}, Shade(st.wall, 0.7f));  // plinth
  b.Box({0.f, h - 0.15f, 0.f}, {w + 0.3f, 0.3f, d + 0.3f}, st.trim);           // cornice
  AddFacade(b, st);
  AddRoof(b, st);
  return b.Finish();
}

// One brick of the shell in unit-box coordinates (the brick's scale makes it
// a cell): wall colour, a window with its sill on each outward face and, on
// the top row, the roof and cornice, so
// the brick version still reads as the building it replaced. Meshes are
// shared by every brick of a style with the same faces and shade.
std::shared_ptr<eng::Mesh> BrickMesh(const BuildingStyle& st, int outward, bool band, bool top) {
  static std::map<std::string, std::shared_ptr<eng::Mesh>> cache;
  const std::string key = std::string(st.name) + ":" + std::to_string(outward) + (band ? "b" : "") + (top ? "t" : "");
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  MeshBatch b("Brick_" + key);
  b.Box({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, band ? Shade(st.wall, 0.86f) : st.wall);
  if (top) {
    // The top row carries the roof and the cornice.
    b.Box({0.f, 0.5f, 0.f}, {1.f, 0.04f, 1.f}, st.roof);
    b.Box({0.f, 0.42f, 0.f}, {1.03f, 0.12f, 1.03f}, st.trim);
  }
  {
    constexpr float kOut = 0.52f, kDepth = 0.04f;
    // Bits: 1 front (-Z), 2 back (+Z), 4 left (-X), 8 right (+X).
    for (int face = 0; face < 4; ++face) {
      if (!(outward & (1 << face))) continue;
      const float sign = (face % 2 == 0) ? -1.f : 1.f;
      const bool alongX = face < 2;  // front and back faces span X
      const glm::vec3 n = alongX ? glm::vec3(0.f, 0.f, sign) : glm::vec3(sign, 0.f, 0.f);
      const glm::vec3 span = alongX ? glm::vec3(0.42f, 0.f, 0.f) : glm::vec3(0.f, 0.f, 0.42f);
      const glm::vec3 thin = alongX ? glm::vec3(0.f, 0.f, kDepth) : glm::vec3(kDepth, 0.f, 0.f);
      b.Box(n * kOut + glm::vec3(0.f, 0.06f, 0.f), span + thin + glm::vec3(0.f, 0.5f, 0.f), st.window);
      b.Box(n * (kOut + 0.01f) + glm::vec3(0.f, -0.22f, 0.f), span * 1.25f + thin + glm::vec3(0.f, 0.05f, 0.f),
            st.trim);
    }
  }
  return cache[key] = b.Finish();
}

// The brick version: a shell of bricks, rows grouped into five sections from
// the ground up, so a hit throws one band of the building.
void AddBricks(eng::GameObject* brokenGo, BrokenBuilding& broken, const BuildingStyle& st) {
  const float w = st.size.x, h = st.size.y, d = st.size.z;
  const int nx = std::max(2, static_cast<int>(std::lround(w / 2.6f)));
  const int nz = std::max(2, static_cast<int>(std::lround(d / 2.6f)));
  const int ny = std::max(2, static_cast<int>(std::lround(h / 2.4f)));
  const glm::vec3 cell(w / static_cast<float>(nx), h / static_cast<float>(ny), d / static_cast<float>(nz));
  std::vector<eng::Ref<Brick>>* lists[5] = {&broken.brickList1, &broken.brickList2, &broken.brickList3,
                                            &broken.brickList4, &broken.brickList5};
  int count = 0;
  for (int y = 0; y < ny; ++y) {
    int section = std::min(4, y * 5 / ny);
    bool top = y == ny - 1;
    for (int x = 0; x < nx; ++x) {
      for (int z = 0; z < nz; ++z) {
        const bool shell = x == 0 || z == 0 || x == nx - 1 || z == nz - 1;
        if (!shell && !top) continue;
        eng::GameObject* go = eng::NewObject("Brick_" + std::to_string(++count), &brokenGo->transform());
        go->SetLayer(eng::layers::Brick);
        go->transform().SetLocalPosition({-w * 0.5f + cell.x * (static_cast<float>(x) + 0.5f),
                                          cell.y * (static_cast<float>(y) + 0.5f),
                                          -d * 0.5f + cell.z * (static_cast<float>(z) + 0.5f)});
        go->transform().SetLocalScale(cell * 0.97f);
        // Every brick has windows all round: the faces against its
        // neighbours and the hollow inside are never seen while it stands,
        // and one mesh for all of them lets a style's bricks draw in a
        // handful of instanced calls instead of one per face combination.
        const int outward = 15;
        bool band = (x + y + z) % 3 == 0;
        AddMesh(go, BrickMesh(st, outward, band, top));
        go->AddComponent<eng::BoxCollider>();
        auto* rb = go->AddComponent<eng::Rigidbody>();
        rb->SetMass(20.f);
        rb->SetKinematic(true);
        Brick* brick = go->AddComponent<Brick>();
        brick->BrickRigid = rb;
        lists[section]->push_back(brick);
      }
    }
  }
}

}  // namespace

const std::vector<std::string>& BuildingNames() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> v;
    for (const auto& s : Styles()) v.push_back(s.name);
    return v;
  }();
  return n;
}

eng::GameObject* BuildBuilding(const std::string& name) {
  const BuildingStyle* style = nullptr;
  for (const auto& s : Styles())
    if (name == s.name) style = &s;
  if (!style) return nullptr;
  const BuildingStyle& st = *style;

  eng::GameObject* root = eng::NewTemplate(st.name);
  // Not walkable: agents go round it and never onto the roof.
  auto* nav = root->AddComponent<eng::NavMeshSource>();
  nav->walkable = false;
  nav->AddBox({0.f, st.size.y * 0.5f, 0.f}, st.size);

  eng::GameObject* model = eng::NewObject("Model", &root->transform());
  model->tag = "Apartment";
  AddMesh(model, IntactMesh(st));
  auto* col = model->AddComponent<eng::BoxCollider>();
  col->SetSize(st.size);
  col->SetCenter({0.f, st.size.y * 0.5f, 0.f});
  // Monster bodies follow their animation kinematically, and a kinematic
  // body meets a static wall only through a trigger: this shell, a little
  // larger than the walls, tells the model a monster walked into it.
  auto* shell = model->AddComponent<eng::BoxCollider>();
  shell->SetTrigger(true);
  shell->SetSize(st.size + glm::vec3(0.4f));
  shell->SetCenter({0.f, st.size.y * 0.5f, 0.f});
  model->AddComponent<Apartment>();

  eng::GameObject* brokenGo = eng::NewObject("Broken", &root->transform());
  auto* broken = brokenGo->AddComponent<BrokenBuilding>();
  AddBricks(brokenGo, *broken, st);
  brokenGo->SetActive(false);
  return root;
}

}  // namespace game::content
