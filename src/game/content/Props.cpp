// Small breakable props on layer 23: the root carries BreakableProp, child 0
// is the intact piece, child 1 the broken version (pieces that come loose
// when it appears).
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/content/Geometry.h"
#include "game/content/Props.h"

namespace game::content {
namespace {

// One loose box of a broken prop. BuildProp puts the piece's object at center and builds its mesh
// around that object's own origin, so a falling piece turns about its middle.
struct Piece {
  glm::vec3 center, size;
  uint32_t rgb;
};

// One row of the prop table. The name serves both as lookup key and template name, and the
// collider box belongs to the intact version; pieces get colliders from their own sizes.
struct PropStyle {
  const char* name;
  glm::vec3 colliderCenter, colliderSize;
  std::function<void(MeshBatch&)> intact;
  std::vector<Piece> pieces;  // the broken version
};

void Car(MeshBatch& b) {
  b.Box({0.f, 0.65f, 0.f}, {1.9f, 0.7f, 4.2f}, 0xd23b30);
  b.Box({0.f, 1.25f, -0.2f}, {1.7f, 0.6f, 2.2f}, 0xc0342a);
  b.Box({0.f, 1.25f, -1.32f}, {1.5f, 0.5f, 0.05f}, 0x9fd3ea);  // windscreen
  b.Box({0.f, 1.25f, 0.92f}, {1.5f, 0.5f, 0.05f}, 0x9fd3ea);
  b.Box({-0.86f, 1.25f, -0.2f}, {0.05f, 0.45f, 1.9f}, 0x9fd3ea);
  b.Box({0.86f, 1.25f, -0.2f}, {0.05f, 0.45f, 1.9f}, 0x9fd3ea);
  for (int k = 0; k < 4; ++k) {
    // The two low bits of k choose the corner: k = 1 gives x 0.9, z -1.35 and k = 2 gives x -0.9,
    // z 1.35.
    float x = (k & 1) ? 0.9f : -0.9f, z = (k & 2) ? 1.35f : -1.35f;
    b.Box({x, 0.35f, z}, {0.3f, 0.7f, 0.7f}, 0x1e1e1e);
  }
  // The front face of the body lies at z = -2.1, so a lamp centred at -2.11 and 0.05 deep stands
  // out by 0.035 instead of sharing the face.
  b.Box({-0.6f, 0.75f, -2.11f}, {0.4f, 0.2f, 0.05f}, 0xfff2b0);  // lights
  b.Box({0.6f, 0.75f, -2.11f}, {0.4f, 0.2f, 0.05f}, 0xfff2b0);
}

void Bench(MeshBatch& b) {
  // Slats lie at z -0.2, 0 and 0.2; being 0.16 deep, they leave gaps of 0.04.
  for (int i = 0; i < 3; ++i) b.Box({0.f, 0.5f, -0.2f + 0.2f * static_cast<float>(i)}, {2.f, 0.06f, 0.16f}, 0x9a6634);
  for (int i = 0; i < 2; ++i) b.Box({0.f, 0.8f + 0.2f * static_cast<float>(i), 0.3f}, {2.f, 0.14f, 0.06f}, 0x9a6634);
  b.Box({-0.85f, 0.25f, 0.f}, {0.08f, 0.5f, 0.6f}, 0x333333);
  b.Box({0.85f, 0.25f, 0.f}, {0.08f, 0.5f, 0.6f}, 0x333333);
}

void LampPost(MeshBatch& b) {
  b.Cylinder({0.f, 0.f, 0.f}, 0.18f, 0.4f, 0x2c3e40);
  b.Cylinder({0.f, 0.4f, 0.f}, 0.08f, 4.2f, 0x2c3e40);
  b.Box({0.f, 4.55f, -0.35f}, {0.12f, 0.12f, 0.8f}, 0x2c3e40);
  b.Box({0.f, 4.4f, -0.7f}, {0.35f, 0.25f, 0.45f}, 0xfff1b8);
}

void Crate(MeshBatch& b) {
  b.Box({0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f}, 0xb9844a);
  // Bands span 0.50 to 0.52 from the centre, resting on the crate's faces. Placed any deeper they
  // would be hidden inside the box.
  b.Box({0.f, 0.5f, -0.51f}, {1.02f, 0.12f, 0.02f}, 0x7a5228);
  b.Box({0.f, 0.5f, 0.51f}, {1.02f, 0.12f, 0.02f}, 0x7a5228);
  b.Box({-0.51f, 0.5f, 0.f}, {0.02f, 0.12f, 1.02f}, 0x7a5228);
  b.Box({0.51f, 0.5f, 0.f}, {0.02f, 0.12f, 1.02f}, 0x7a5228);
}

void Umbrella(MeshBatch& b) {
  b.Cylinder({0.f, 0.f, 0.f}, 0.05f, 2.4f, 0xeeeeee);
  for (int i = 0; i < 8; ++i) {
    // Read the chain backwards: a panel is scaled, tilted 18 degrees about its own centre, pushed
    // out 0.7, turned by i * 45 degrees and lifted to 2.3. The tilt lowers the outer edge by about
    // 0.22. Pushing out before tilting would swing the panel around the pole top instead.
    glm::mat4 m = glm::translate(glm::mat4(1.f), {0.f, 2.3f, 0.f});
    m = glm::rotate(m, glm::radians(45.f * static_cast<float>(i)), glm::vec3(0, 1, 0));
    m = glm::translate(m, {0.f, 0.f, 0.7f});
    m = glm::rotate(m, glm::radians(18.f), glm::vec3(1, 0, 0));
    b.BoxM(glm::scale(m, {0.9f, 0.05f, 1.4f}), (i & 1) ? 0xffffff : 0xe8463a);
  }
}

const std::vector<PropStyle>& Styles() {
  // Built on the first call and never changed afterwards, so BuildProp can keep a pointer to a
  // row. Values in a row follow the field order of PropStyle.
  static const std::vector<PropStyle> s = {
      {"Car",
       {0.f, 0.8f, 0.f},
       {1.9f, 1.6f, 4.2f},
       Car,
       {{{0.f, 0.65f, -1.2f}, {1.9f, 0.7f, 1.8f}, 0xd23b30},
        {{0.f, 0.65f, 1.2f}, {1.9f, 0.7f, 1.8f}, 0xb33228},
        {{0.f, 1.3f, -0.2f}, {1.6f, 0.5f, 2.f}, 0x9fd3ea},
        {{-0.9f, 0.35f, -1.35f}, {0.3f, 0.7f, 0.7f}, 0x1e1e1e},
        {{0.9f, 0.35f, 1.35f}, {0.3f, 0.7f, 0.7f}, 0x1e1e1e}}},
      {"Bench",
       {0.f, 0.5f, 0.f},
       {2.f, 1.f, 0.7f},
       Bench,
       {{{-0.5f, 0.5f, 0.f}, {1.f, 0.08f, 0.5f}, 0x9a6634},
        {{0.5f, 0.5f, 0.f}, {1.f, 0.08f, 0.5f}, 0x9a6634},
        {{0.f, 0.9f, 0.3f}, {2.f, 0.14f, 0.06f}, 0x9a6634}}},
      {"LampPost",
       {0.f, 2.3f, 0.f},
       {0.4f, 4.6f, 0.4f},
       LampPost,
       {{{0.f, 1.2f, 0.f}, {0.16f, 2.4f, 0.16f}, 0x2c3e40},
        {{0.f, 3.4f, 0.f}, {0.16f, 2.f, 0.16f}, 0x2c3e40},
        {{0.f, 4.4f, -0.7f}, {0.35f, 0.25f, 0.45f}, 0xfff1b8}}},
      {"Crate",
       {0.f, 0.5f, 0.f},
       {1.f, 1.f, 1.f},
       Crate,
       {{{0.f, 0.5f, -0.45f}, {1.f, 1.f, 0.1f}, 0xb9844a},
        {{0.f, 0.5f, 0.45f}, {1.f, 1.f, 0.1f}, 0xb9844a},
        {{-0.45f, 0.5f, 0.f}, {0.1f, 1.f, 0.8f}, 0xa8773f},
        {{0.45f, 0.5f, 0.f}, {0.1f, 1.f, 0.8f}, 0xa8773f}}},
      {"Umbrella",
       {0.f, 1.5f, 0.f},
       {2.4f, 3.f, 2.4f},
       Umbrella,
       {{{0.f, 0.6f, 0.f}, {0.1f, 1.2f, 0.1f}, 0xeeeeee},
        {{0.f, 0.2f, 0.6f}, {1.6f, 0.08f, 1.2f}, 0xe8463a},
        {{0.f, 0.2f, -0.6f}, {1.6f, 0.08f, 1.2f}, 0xffffff}}},
  };
  return s;
}

}  // namespace

// Taken from the style table in its order, so this list and the names BuildProp accepts cannot
// drift apart.
const std::vector<std::string>& PropNames() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> v;
    for (const auto& s : Styles()) v.push_back(s.name);
    return v;
  }();
  return n;
}

eng::GameObject* BuildProp(const std::string& name) {
  const PropStyle* style = nullptr;
  for (const auto& s : Styles())
    if (name == s.name) style = &s;
  // Leaving before NewTemplate means an unknown name creates no template.
  if (!style) return nullptr;

  eng::GameObject* root = eng::NewTemplate(style->name);
  root->AddComponent<BreakableProp>();

  eng::GameObject* intact = eng::NewObject("Intact", &root->transform());
  intact->SetLayer(eng::layers::Prop);
  MeshBatch b(std::string(style->name) + "_Intact");
  style->intact(b);
  AddMesh(intact, b.Finish());
  auto* col = intact->AddComponent<eng::BoxCollider>();
  // The collider comes from the table, not the mesh, and may be simpler than the outline: the lamp
  // post's 0.4 wide column ignores the arm and lamp head.
  col->SetSize(style->colliderSize);
  col->SetCenter(style->colliderCenter);

  eng::GameObject* broken = eng::NewObject("Broken", &root->transform());
  broken->AddComponent<PropPieces>();
  int i = 0;
  for (const Piece& p : style->pieces) {
    // The counter is raised here first, so numbering starts at 1 and the mesh name below carries
    // the same number as its object.
    eng::GameObject* go = eng::NewObject("Piece_" + std::to_string(++i), &broken->transform());
    go->transform().SetLocalPosition(p.center);
    MeshBatch pb(std::string(style->name) + "_Piece" + std::to_string(i));
    pb.Box(glm::vec3(0.f), p.size, p.rgb);
    AddMesh(go, pb.Finish());
    go->AddComponent<eng::BoxCollider>()->SetSize(p.size);
    auto* rb = go->AddComponent<eng::Rigidbody>();
    // A kinematic body ignores gravity and forces, so pieces hold their places until the flag is
    // cleared.
    rb->SetKinematic(true);
  }
  // Switched off once the pieces are in place, so the template starts out showing the intact
  // version.
  broken->SetActive(false);
  return root;
}

}  // namespace game::content
