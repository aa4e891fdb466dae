/*
 * Fills a world with a fixed street of brick buildings, monsters, hostages and particle effects,
 * and lays a game HUD over it, all from primitive meshes and pictures painted in code. Build
 * creates the objects and records part counts and particle systems in the scene's members; Tick
 * works from that recorded list, so it does nothing before Build. BuildOverlay stands apart from
 * the 3D half: it paints its sprites, keeps them in the scene and queues quads and text that use
 * them. Positions, colours and counts are constants, so every run lays out the same objects.
 */
#include "LevelScene.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx2d/Painter.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "game/content/recipes/ParticlePresets.h"

namespace bench {

using namespace eng;
using game::content::ApplyPreset;
using game::content::ParticlePreset;

namespace {

// A null parent puts the part at the top level, where local and world placement agree. Mesh and
// material are shared with the caller, not copied, so a later change to the material shows on
// every part that uses it.
GameObject* Part(const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& mat, glm::vec3 pos, glm::vec3 scale, glm::vec3 euler = {0, 0, 0}) {
  GameObject* go = NewObject(name, parent);
  go->transform().SetLocalPosition(pos);
  go->transform().SetLocalEulerAngles(euler);
  go->transform().SetLocalScale(scale);
  go->AddComponent<MeshFilter>(mesh);
  go->AddComponent<MeshRenderer>(mat);
  return go;
}

// Makes a new material on each call. Parts that are to be drawn together must be given one result,
// not a call each.
std::shared_ptr<Material> Lit(gfx::Color c, const char* shader = shaders::Standard) {
  auto m = std::make_shared<Material>(shader);
  m->SetColor(c);
  return m;
}

// The look the game gives its monsters: lit, with red x-ray through walls.
std::shared_ptr<Material> Xray(gfx::Color c) {
  auto m = Lit(c, shaders::XRay);
  m->SetColor("_XrayColor", {1, 0, 0, 1});
  m->SetColor("_XrayInverseColor", {0.5754716f, 0.5754716f, 0.5754716f, 0});
  m->SetFloat("_XRayIntensity", 3);
  return m;
}

// Builds one monster from two materials of its own and answers its mesh count: 5 for trunk and
// head, 6 for each side and 3 for the tail, 20 in all. The root carries no mesh and is not
// counted. The model faces its local -Z: eyes and feet reach forward there, the tail goes to +Z.
int Monster(glm::vec3 at, float yaw, gfx::Color skin) {
  int parts = 0;
  GameObject* root = NewObject("Monster");
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, yaw, 0});
  Transform* r = &root->transform();
  auto body = Xray(skin);
  // The scaling darkens alpha too, so 0.4 is added back: for an opaque skin 1 x 0.6 + 0.4 = 1.
  auto dark = Xray(skin * 0.6f + glm::vec4(0, 0, 0, 0.4f));
  const auto& cap = meshes::UnitCapsule();
  const auto& sph = meshes::UnitSphere();
  const auto& box = meshes::UnitBox();
  auto add = [&](const char* n, const std::shared_ptr<Mesh>& m, const std::shared_ptr<Material>& mat, glm::vec3 p,
                 glm::vec3 s, glm::vec3 e = {0, 0, 0}) {
    Part(n, r, m, mat, p, s, e);
    ++parts;
  };
  add("Spine", box, body, {0, 6.2f, 0}, {3.2f, 3.6f, 2.2f});
  add("Hips", box, dark, {0, 4.1f, 0}, {2.8f, 1.2f, 2.f});
  add("Head", sph, body, {0, 9.f, 0.3f}, {2.4f, 2.2f, 2.4f});
  add("EyeL", sph, dark, {-0.5f, 9.3f, -0.8f}, {0.5f, 0.5f, 0.5f});
  add("EyeR", sph, dark, {0.5f, 9.3f, -0.8f}, {0.5f, 0.5f, 0.5f});
  // Runs for side -1 and 1 only. Multiplying x and the roll about Z by the side mirrors the limbs
  // from one set of numbers.
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    add("UpperArm", cap, body, {s * 2.1f, 7.2f, 0}, {0.9f, 1.1f, 0.9f}, {0, 0, s * 30});
    add("LowerArm", cap, body, {s * 2.6f, 5.6f, -0.3f}, {0.8f, 1.f, 0.8f}, {20, 0, s * 10});
    add("Hand", sph, dark, {s * 2.8f, 4.5f, -0.6f}, {0.9f, 0.9f, 0.9f});
    add("UpperLeg", cap, body, {s * 0.9f, 3.f, 0}, {1.1f, 1.1f, 1.1f});
    add("LowerLeg", cap, body, {s * 0.9f, 1.4f, 0}, {1.f, 1.f, 1.f});
    add("Foot", box, dark, {s * 0.9f, 0.3f, -0.3f}, {1.1f, 0.6f, 1.6f});
  }
  add("Tail1", cap, dark, {0, 4.f, 1.6f}, {0.8f, 0.9f, 0.8f}, {60, 0, 0});
  add("Tail2", cap, dark, {0, 3.2f, 2.8f}, {0.6f, 0.8f, 0.6f}, {75, 0, 0});
  add("Tail3", cap, dark, {0, 2.8f, 3.9f}, {0.4f, 0.7f, 0.4f}, {85, 0, 0});
  return parts;
}

}  // namespace

// Adds to the counts and to the effects list without resetting them, so a second call on the same
// scene would double both along with the objects. The sky, sun and fog go to the shared render
// settings, not to the scene.
void LevelScene::Build() {
  RenderSettings& rs = RenderSettings::Get();
  rs.skybox = RenderSettings::MakeGradientSky(gfx::Hex(0x3F7FD9), gfx::Hex(0xCFE6F7), gfx::Hex(0x8FA3A8), 3.5f);
  rs.sunDirection = glm::normalize(glm::vec3(0.35f, -0.75f, 0.55f));
  rs.fog = true;
  // The same value as the sky's second colour, so distant objects fade into the backdrop. The last
  // building row, 81 units ahead of the camera, already lies past the fog's start.
  rs.fogColor = gfx::Hex(0xCFE6F7);
  rs.fogStart = 60;
  rs.fogEnd = 220;

  GameObject* camGo = NewObject("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform().SetPosition({0, 11, -25});
  camGo->transform().SetEulerAngles({14, 0, 0});
  camGo->AddComponent<Camera>()->fieldOfView = 60;

  Part("Ground", nullptr, meshes::Plane({300, 300}), Lit(gfx::Hex(0x7DA36B)), {0, 0, 40}, {1, 1, 1});
  // The slab is centred at 0.02 and 0.05 thick, which puts its top at 0.045, just above the
  // ground, so the two surfaces do not fight for the same depth.
  Part("Road", nullptr, meshes::UnitBox(), Lit(gfx::Hex(0x5B5F66)), {0, 0.02f, 30}, {8, 0.05f, 160});

  // Buildings: one shared brick material; each building's colour is its
  // bricks' property block, so all 960 bricks are one instanced draw.
  auto brick = Lit(gfx::Color(1.f));
  const gfx::Color palette[] = {gfx::Hex(0xE8C39E), gfx::Hex(0xC9D6DF), gfx::Hex(0xF2A07B),
                                gfx::Hex(0xB5C99A), gfx::Hex(0xE5E5E5), gfx::Hex(0xF6D186)};
  // Six columns by four rows, the rows 16 apart from z = 8 to z = 56.
  for (int b = 0; b < 24; ++b) {
    const int col = b % 6, row = b / 6;
    // Columns are 11 apart, and each half is pushed 3 further out to open the middle for the road.
    // Columns 2 and 3 land at x = -8.5 and 8.5, a gap of 17 around a road 8 wide.
    const glm::vec3 base((col - 2.5f) * 11.f + (col >= 3 ? 6.f : -6.f) * 0.5f, 0, 8.f + row * 16.f);
    GameObject* building = NewObject("Building");
    building->transform().SetPosition(base);
    MaterialPropertyBlock block;
    // Steps backwards through the palette: buildings 0, 1, 2 take colours 0, 5, 4. Six buildings
    // make a full cycle, so a column keeps its colour in every row.
    block.SetColor(props::Color, palette[(b * 5) % 6]);
    for (int i = 0; i < 40; ++i) {
      // Ten layers of 2 x 2 bricks; the integer divisions are intended. Brick 7 is layer 1, cell
      // 3, at (1.025, 1.82, 1.025). The steps of 2.05 and 1.22 exceed the brick's 2 and 1.2, which
      // leaves thin visible joints.
      const int layer = i / 4, cell = i % 4;
      GameObject* go =
          Part("Brick", &building->transform(), meshes::UnitBox(), brick,
               {(cell % 2) * 2.05f - 1.025f, 0.6f + layer * 1.22f, (cell / 2) * 2.05f - 1.025f}, {2.f, 1.2f, 2.f});
      go->SetLayer(19);
      go->GetComponent<MeshRenderer>()->SetPropertyBlock(block);
      ++bricks;
    }
  }

  // Monsters; the first one stands half behind the front-left building.
  const glm::vec3 spots[] = {{-7.f, 0, 14.5f}, {-24, 0, 22}, {24, 0, 40}, {10, 0, 56}, {-14, 0, 60}};
  const gfx::Color skins[] = {gfx::Hex(0x7BC043), gfx::Hex(0x9B59B6), gfx::Hex(0xE67E22), gfx::Hex(0x3498DB),
                              gfx::Hex(0x7BC043)};
  // Spots and skins are matched by index, so both need five entries. The yaw runs from 180 to 280
  // degrees, showing each monster from another side; monsterParts grows by 100.
  for (int m = 0; m < 5; ++m) monsterParts += Monster(spots[m], 180.f + m * 25.f, skins[m]);

  // Hostages with their mood emojis.
  auto shirt = Lit(gfx::Hex(0x2E86DE));
  auto skin = Lit(gfx::Hex(0xF1C27D));
  for (int h = 0; h < 7; ++h) {
    GameObject* root = NewObject("Hostage");
    // Five units apart across x from -15 to 15, with the depth cycling through 2, 5 and 8: hostage
    // 4 stands at (5, 0, 5).
    root->transform().SetPosition({-15.f + h * 5.f, 0, 2.f + (h % 3) * 3.f});
    Transform* r = &root->transform();
    Part("Body", r, meshes::UnitCapsule(), shirt, {0, 0.9f, 0}, {0.6f, 0.6f, 0.6f});
    Part("Head", r, meshes::UnitSphere(), skin, {0, 1.85f, 0}, {0.5f, 0.5f, 0.5f});
    Part("ArmL", r, meshes::UnitCapsule(), skin, {-0.4f, 1.2f, 0}, {0.18f, 0.35f, 0.18f}, {0, 0, 150});
    Part("ArmR", r, meshes::UnitCapsule(), skin, {0.4f, 1.2f, 0}, {0.18f, 0.35f, 0.18f}, {0, 0, -150});
    GameObject* emoji = NewObject("Emoji", r);
    emoji->transform().SetLocalPosition({0, 3.f, 0});
    auto* ps = emoji->AddComponent<ParticleSystem>();
    // The preset goes on before Play, so the system starts with its own settings.
    ApplyPreset(*ps, ParticlePreset::Emoji);
    ps->Play();
    // The list holds bare pointers to components that belong to their game objects. Those objects
    // must stay alive for as long as Tick is called.
    effects.push_back(ps);
    ++hostages;
  }

  // Effects: about 190 live particles in all.
  struct Fx {
    ParticlePreset preset;
    glm::vec3 at;
  } fx[] = {{ParticlePreset::Explosion, {12, 2, 14}},
            {ParticlePreset::Blood, {-3, 6, 12}},
            {ParticlePreset::Flames, {20, 1, 30}},
            {ParticlePreset::Flames, {-20, 1, 26}},
            {ParticlePreset::Smoke, {20, 3, 30}},
            {ParticlePreset::Coins, {4, 1, 6}},
            {ParticlePreset::MuzzleFlash, {1.2f, 9.3f, -23}}};
  // These seven join the seven emojis, so Tick looks after 14 systems.
  for (const auto& f : fx) {
    GameObject* go = NewObject("Effect");
    go->transform().SetPosition(f.at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ApplyPreset(*ps, f.preset);
    ps->Play();
    effects.push_back(ps);
  }

  GameObject* label = NewObject("Headshot");
  label->transform().SetPosition({-3.5f, 13.f, 14.f});
  // The same pitch as the camera, so the text is parallel to the picture plane and is not
  // foreshortened.
  label->transform().SetEulerAngles({14, 0, 0});
  auto* text = label->AddComponent<TextMesh>();
  text->text = "X2";
  text->characterSize = 2.5f;
  text->color = gfx::Hex(0xFFD400);
}

// Replays one-shot effects that have run out, so the particle load does not die away during a long
// run. Looping systems are left alone, even when stopped.
void LevelScene::Tick() {
  for (ParticleSystem* ps : effects)
    if (!ps->isPlaying() && !ps->settings.looping) ps->Play();
}

// Takes the target size in pixels. The overlay is cleared on each call, but the sprites list is
// not: every call paints and keeps six more pictures.
void LevelScene::BuildOverlay(int w, int h) {
  using gfx::Color;
  using gfx::Hex;
  using gfx::Paint;
  using gfx::RectF;
  auto sprite = [&](int sw, int sh, auto&& draw) {
    auto img = std::make_shared<gfx::Image>(sw, sh);
    gfx::Painter p(*img);
    draw(p);
    // The list is what keeps the picture alive, since callers get only a bare pointer. That
    // pointer survives the list's growth, because only the shared pointers move.
    sprites.push_back(img);
    return img.get();
  };
  const gfx::Image* panel = sprite(128, 64, [](gfx::Painter& p) {
    // Painted back to front: shadow, plate, then outline. The plate stops short of the image edges
    // to leave room for the blurred shadow.
    p.Shadow({6, 6, 116, 50}, 14, 6, Color(0, 0, 0, 0.5f), {0, 3});
    p.FillRoundRect({6, 4, 116, 50}, 14, Paint::Linear({0, 4}, Hex(0x34495E), {0, 54}, Hex(0x22313F)));
    p.StrokeRoundRect({6, 4, 116, 50}, 14, 2, Color(1, 1, 1, 0.35f));
  });
  const gfx::Image* coin = sprite(64, 64, [](gfx::Painter& p) {
    p.FillCircle({32, 32}, 29, Hex(0xC88A00));
    p.FillCircle({32, 32}, 24, Paint::Linear({18, 10}, Hex(0xFFE066), {46, 54}, Hex(0xF2A900)));
    p.FillRoundRect({28, 17, 8, 30}, 3, Hex(0xC88A00));
  });
  const gfx::Image* button = sprite(256, 96, [](gfx::Painter& p) {
    p.Shadow({8, 8, 240, 76}, 30, 8, Color(0, 0, 0, 0.5f), {0, 4});
    p.FillRoundRect({8, 6, 240, 76}, 30, Paint::Linear({0, 6}, Hex(0x7CE35A), {0, 82}, Hex(0x2E9E2A)));
    p.StrokeRoundRect({8, 6, 240, 76}, 30, 3, Hex(0x1D6B1B));
  });
  // Painted white so that the tint given at draw time sets its colour; the countdown uses it
  // twice, dark and amber.
  const gfx::Image* ring = sprite(128, 128, [](gfx::Painter& p) { p.StrokeCircle({64, 64}, 56, 12, Color(1.f)); });
  const gfx::Image* scope = sprite(256, 256, [](gfx::Painter& p) {
    p.StrokeCircle({128, 128}, 120, 6, Color(0, 0, 0, 0.85f));
    p.Line({128, 20}, {128, 236}, 2, Color(0, 0, 0, 0.8f));
    p.Line({20, 128}, {236, 128}, 2, Color(0, 0, 0, 0.8f));
    p.FillCircle({128, 128}, 4, Hex(0xE53935));
  });
  const gfx::Image* skull = sprite(64, 64, [](gfx::Painter& p) {
    p.FillCircle({32, 28}, 20, Color(1.f));
    p.FillRoundRect({20, 38, 24, 14}, 4, Color(1.f));
    // From here on circles cut holes instead of adding paint, so the eye sockets must follow the
    // skull's fills.
    p.SetBlend(gfx::Blend::Erase);
    p.FillCircle({24, 28}, 5, Color(1.f));
    p.FillCircle({40, 28}, 5, Color(1.f));
  });

  const float W = static_cast<float>(w), H = static_cast<float>(h);
  // Heights are scaled by the width as well: at 1080 wide u is 1.5 and the 220-wide panel becomes
  // 330. The play button ends at 1240 * u, so the target must be about 1.72 times as tall as wide
  // to show it all. Only the scope is placed by the real height.
  const float u = W / 720.f;  // layout in the portrait reference
  gfx::DrawList2D& o = overlay;
  o.Clear();
  gfx::Font& bold = gfx::Font::Bold();
  gfx::TextStyle big;
  big.size = 34 * u;
  big.align = gfx::HAlign::Center;
  // Copied after the alignment is set, so this style, and the tiny one copied from it, are centred
  // too.
  gfx::TextStyle small = big;
  small.size = 24 * u;

  // Top bar: level, coins, kills, casualties.
  o.AddImage({20 * u, 24 * u, 220 * u, 90 * u}, *panel);
  o.AddText(bold, "LEVEL 12", {20 * u, 24 * u, 220 * u, 90 * u}, big, gfx::VAlign::Middle, Color(1.f));
  o.AddImage({470 * u, 24 * u, 230 * u, 90 * u}, *panel);
  o.AddImage({482 * u, 40 * u, 58 * u, 58 * u}, *coin);
  gfx::TextStyle left = big;
  left.align = gfx::HAlign::Left;
  o.AddText(bold, "12 450", {550 * u, 24 * u, 150 * u, 90 * u}, left, gfx::VAlign::Middle, Hex(0xFFE066));
  o.AddImage({20 * u, 130 * u, 160 * u, 64 * u}, *panel);
  o.AddImage({30 * u, 138 * u, 48 * u, 48 * u}, *skull, Hex(0xFF5252));
  o.AddText(bold, "2/5", {78 * u, 130 * u, 100 * u, 64 * u}, small, gfx::VAlign::Middle, Color(1.f));

  // Countdown ring with a radial fill and its seconds.
  gfx::Quad2D back = gfx::Quad2D::Rect({300 * u, 24 * u, 120 * u, 120 * u}, Color(0, 0, 0, 0.35f), ring);
  // Added first because later entries draw on top: the full dark ring stays visible where the
  // amber one is not filled.
  o.Add(back);
  gfx::Quad2D timer = gfx::Quad2D::Rect({300 * u, 24 * u, 120 * u, 120 * u}, Hex(0xFFC107), ring);
  timer.fill = gfx::FillMethod::Radial360;
  // 62 % of the circle, about 223 degrees.
  timer.fillAmount = 0.62f;
  timer.fillOrigin = 2;
  o.Add(timer);
  o.AddText(bold, "37", {300 * u, 24 * u, 120 * u, 120 * u}, big, gfx::VAlign::Middle, Color(1.f));

  // Hostages-alive bar with a horizontal fill.
  o.AddRect({160 * u, 1080 * u, 400 * u, 26 * u}, Color(0, 0, 0, 0.45f));
  // Inset by 4 on every side of its dark backing. At 5/7 the fill covers 280 of the 392 units.
  gfx::Quad2D bar = gfx::Quad2D::Rect({164 * u, 1084 * u, 392 * u, 18 * u}, Hex(0x4CAF50));
  bar.fill = gfx::FillMethod::Horizontal;
  bar.fillAmount = 5.f / 7.f;
  o.Add(bar);

  // Scope reticle in the middle and the play button at the bottom.
  o.AddImage({W / 2 - 128 * u, H / 2 - 128 * u, 256 * u, 256 * u}, *scope);
  o.AddImage({210 * u, 1130 * u, 300 * u, 110 * u}, *button);
  // The label's box sits 2 units above the button's, because the shadow takes the bottom of the
  // picture and the green face is centred above its middle.
  o.AddText(bold, "TAP TO SHOOT", {210 * u, 1128 * u, 300 * u, 110 * u}, small, gfx::VAlign::Middle, Color(1.f));

  // Special-weapon buttons down the right edge, each with a video badge.
  const char* names[] = {"BAZOOKA", "CANNON", "B52"};
  gfx::TextStyle tiny = small;
  tiny.size = 16 * u;
  for (int i = 0; i < 3; ++i) {
    // Already in pixels, so only the offsets added to it below are scaled by u. The third button
    // ends at 1046 * u, clear of the hostage bar at 1080 * u.
    const RectF r{600 * u, (760 + i * 100) * u, 100 * u, 86 * u};
    o.AddImage(r, *panel);
    o.AddImage({r.x + 30 * u, r.y + 8 * u, 40 * u, 40 * u}, *coin, Hex(0xFF8A65));
    o.AddText(bold, names[i], {r.x, r.y + 48 * u, r.w, 30 * u}, tiny, gfx::VAlign::Middle, Color(1.f));
  }
}

}  // namespace bench
