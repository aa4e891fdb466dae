#include "RenderFixture.h"
#include "TempDir.h"

#include "engine/core/Log.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/TextMesh.h"

namespace rt {

namespace {
// Image pixel of a world point seen by `cam` (image rows run down).
glm::ivec2 PixelOf(const Camera& cam, glm::vec3 world, int h) {
  const glm::vec3 s = cam.WorldToScreenPoint(world);
  return {static_cast<int>(s.x), h - 1 - static_cast<int>(s.y)};
}
}  // namespace

TEST_F(RenderTest, SkyboxShowsItsGradientAndSunDisc) {
  RenderSettings::Get().skybox =
      RenderSettings::MakeGradientSky({0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 1, 0, 1}, 0.f);
  MakeCamera({0, 0, 0});
  Render();
  const gfx::Color top = Px(kW / 2, 0), horizon = Px(kW / 2, kH / 2 - 1), bottom = Px(kW / 2, kH - 1);
  EXPECT_TRUE(Near(horizon, {0.5f, 0.5f, 0.5f, 1}, 0.05f)) << horizon.r << " " << horizon.g << " " << horizon.b;
  EXPECT_GT(top.b, 0.8f);
  EXPECT_LT(top.r, 0.3f);
  EXPECT_GT(bottom.g, 0.7f);
  EXPECT_LT(bottom.b, 0.3f);
  // Blue grows steadily towards the zenith.
  EXPECT_GT(Px(kW / 2, kH / 4).b, Px(kW / 2, kH / 2 - 4).b);

  // A sun straight ahead draws a bright disc at the centre only.
  RenderSettings::Get().skybox->SetFloat(props::SunSize, 6.f);
  RenderSettings::Get().sunDirection = {0, 0, -1};  // light travels towards the camera
  Render();
  EXPECT_GT(Px(kW / 2, kH / 2).r, 0.95f);
  EXPECT_LT(Px(2, kH / 2).r, 0.7f);
}

TEST_F(RenderTest, XrayModelShowsXrayColourWhereHiddenAndItsOwnColourWhereSeen) {
  Camera* cam = MakeCamera({0, 0, -10});
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};
  auto monster = Mat(shaders::XRay, {0, 1, 0, 1});
  monster->SetColor("_XrayColor", {1, 0, 0, 1});
  monster->SetColor("_XrayInverseColor", {0.5754716f, 0.5754716f, 0.5754716f, 0});
  monster->SetFloat("_XRayIntensity", 3);
  MakeMesh(meshes::UnitCapsule(), monster, {0, 0, 5}, {10, 2, 1});  // wide: sticks out both sides of the wall
  for (const char* wallShader : {shaders::Standard, shaders::BlockXRay}) {
    SCOPED_TRACE(wallShader);
    MeshRenderer* wall = MakeMesh(meshes::UnitBox(), Mat(wallShader, {0.8f, 0.8f, 0.8f, 1}), {0, 0, 0}, {3, 30, 0.5f});
    Render();
    const glm::ivec2 hidden = PixelOf(*cam, {0, 0, 0}, kH);
    const glm::ivec2 wallOnly = PixelOf(*cam, {0, 3.5f, 0}, kH);
    const glm::ivec2 seen = PixelOf(*cam, {3.5f, 0, 5}, kH);
    const gfx::Color h = Px(hidden.x, hidden.y), w = Px(wallOnly.x, wallOnly.y), s = Px(seen.x, seen.y);
    EXPECT_GT(h.r, 0.6f);
    EXPECT_LT(h.g, 0.45f);
    EXPECT_GT(h.r - h.g, 0.3f);
    EXPECT_LT(std::abs(w.r - w.g), 0.05f);  // plain grey wall above the monster
    EXPECT_GT(w.r, 0.3f);
    EXPECT_GT(s.g, 0.3f);  // lit green, not x-ray
    EXPECT_LT(s.r, 0.1f);
    DestroyImmediate(wall->gameObject());
  }
  // No wall: no x-ray colour anywhere on the model.
  Render();
  const glm::ivec2 centre = PixelOf(*cam, {0, 0, 5}, kH);
  EXPECT_LT(Px(centre.x, centre.y).r, 0.1f);
  EXPECT_GT(Px(centre.x, centre.y).g, 0.3f);
}

TEST_F(RenderTest, HigherDepthCameraDrawsOverLowerOne) {
  // Made first, but its depth puts it second.
  Camera* over = MakeCamera({0, 0, -5}, {0, 0, 0}, 1);
  over->clearFlags = ClearFlags::Depth;
  Camera* under = MakeCamera({0, 0, -5}, {0, 0, 0}, 0);
  under->clearFlags = ClearFlags::SolidColor;
  under->backgroundColor = {1, 0, 0, 1};
  under->cullingMask = 0;  // draws only its background
  over->cullingMask = 1u << 5;
  MeshRenderer* box = MakeMesh(meshes::UnitBox(), Mat(shaders::Unlit, {0, 0, 1, 1}), {0, 0, 0});
  box->gameObject()->SetLayer(5);
  Render();
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(Px(1, 1), {1, 0, 0, 1}));
  EXPECT_EQ(app.renderer()->stats().cameras, 2);

  // Swap the order: the clearing camera now wipes the box away.
  over->depth = -1;
  Render();
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {1, 0, 0, 1}));

  // A viewport limits a camera to its part of the screen.
  over->depth = 1;
  over->clearFlags = ClearFlags::SolidColor;
  over->backgroundColor = {0, 1, 0, 1};
  over->rect = {0.5f, 0, 0.5f, 1};
  Render();
  EXPECT_TRUE(Near(Px(kW / 4, 4), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(Px(kW * 3 / 4, 4), {0, 1, 0, 1}));
}

TEST_F(RenderTest, IdenticalMeshesDrawAsOneInstancedCallWithTheirOwnColours) {
  Camera* cam = MakeCamera({0, 0, -20});
  cam->clearFlags = ClearFlags::SolidColor;
  auto mat = Mat(shaders::Unlit, {1, 1, 1, 1});
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 40; ++i)
    boxes.push_back(MakeMesh(meshes::UnitBox(), mat, {(i % 8) - 3.5f, (i / 8) - 2.f, 0}, glm::vec3(0.8f)));
  MaterialPropertyBlock red, green;
  red.SetColor(props::Color, {1, 0, 0, 1});
  green.SetColor(props::Color, {0, 1, 0, 1});
  boxes[0]->SetPropertyBlock(red);
  boxes[39]->SetPropertyBlock(green);
  Render();
  EXPECT_EQ(app.renderer()->stats().drawCalls, 1);
  EXPECT_EQ(app.renderer()->stats().instances, 40);
  EXPECT_EQ(app.renderer()->stats().triangles, 40 * 12);
  const glm::ivec2 p0 = PixelOf(*cam, boxes[0]->transform()->position(), kH);
  const glm::ivec2 p39 = PixelOf(*cam, boxes[39]->transform()->position(), kH);
  const glm::ivec2 p5 = PixelOf(*cam, boxes[5]->transform()->position(), kH);
  EXPECT_TRUE(Near(Px(p0.x, p0.y), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(Px(p39.x, p39.y), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(Px(p5.x, p5.y), {1, 1, 1, 1}));

  // A block with more than a colour needs a draw of its own.
  MaterialPropertyBlock special;
  special.SetFloat("_Something", 1);
  boxes[7]->SetPropertyBlock(special);
  Render();
  EXPECT_EQ(app.renderer()->stats().drawCalls, 2);

  // Off-screen meshes are culled, not drawn.
  boxes[3]->transform()->SetPosition({0, 0, -50});
  Render();
  EXPECT_EQ(app.renderer()->stats().culled, 1);
  EXPECT_EQ(app.renderer()->stats().instances, 39);
}

TEST_F(RenderTest, BrokenOrUnknownShadersDrawFlatAndNameThemselves) {
  Camera* cam = MakeCamera({0, 0, -3});
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};
  ShaderPass broken;
  broken.vertex = "void main() { gl_Position = vec4(0.0); }";
  broken.fragment = "out vec4 o; void main() { o = this is not glsl; }";
  Shader::Register("Test/Broken", {broken});
  for (const char* name : {"Test/Broken", "Test/Never Registered"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    MeshRenderer* r = MakeMesh(meshes::UnitBox(), Mat(name, {0, 1, 0, 1}), {0, 0, 0}, {4, 4, 1});
    Render();
    Render();
    EXPECT_EQ(log.CountContaining(name, LogLevel::Error), 1u);
    EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {0, 1, 0, 1}));
    DestroyImmediate(r->gameObject());
  }
}

TEST_F(RenderTest, PropertyBlockTextureAndLightingReachTheShader) {
  Camera* cam = MakeCamera({0, 0, -3});
  cam->clearFlags = ClearFlags::SolidColor;
  auto tex = std::make_shared<gfx::Image>(2, 2, gfx::Color(1, 1, 0, 1));
  auto mat = Mat(shaders::Unlit, {1, 1, 1, 1});
  mat->SetMainTexture(tex);
  MeshRenderer* r = MakeMesh(meshes::UnitBox(), mat, {0, 0, 0}, {4, 4, 1});
  Render();
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {1, 1, 0, 1}));
  // Changing the image's pixels re-uploads it.
  tex->Fill(gfx::Color(0, 1, 1, 1));
  Render();
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {0, 1, 1, 1}));
  // A scrolled repeating texture: half black, half white, offset by half.
  auto stripes = std::make_shared<gfx::Image>(2, 1);
  stripes->Set(0, 0, {0, 0, 0, 255});
  stripes->Set(1, 0, {255, 255, 255, 255});
  stripes->smooth = false;
  stripes->repeat = true;
  mat->SetMainTexture(stripes);
  const glm::ivec2 left = PixelOf(*cam, {-0.8f, 0, -0.5f}, kH);  // on the front face, towards its left edge
  Render();
  const float before = Px(left.x, left.y).r;
  mat->SetTextureOffset("_MainTex", {0.5f, 0});
  EXPECT_EQ(mat->GetTextureOffset("_MainTex"), glm::vec2(0.5f, 0));
  Render();
  EXPECT_NEAR(Px(left.x, left.y).r, 1.f - before, 0.05f);
  mat->SetMainTexture(tex);

  // Lit: a face turned to the sun is brighter than one turned away.
  r->SetMaterial(Mat(shaders::Standard, {1, 1, 1, 1}));
  RenderSettings::Get().sunDirection = {0, 0, -1};  // light comes towards the camera: the face is in shadow
  Render();
  const float shadow = Px(kW / 2, kH / 2).r;
  RenderSettings::Get().sunDirection = {0, 0, 1};
  Render();
  EXPECT_GT(Px(kW / 2, kH / 2).r, shadow + 0.3f);
  // Fog pulls distant colour to the fog colour.
  RenderSettings::Get().fog = true;
  RenderSettings::Get().fogColor = {1, 0, 1, 1};
  RenderSettings::Get().fogStart = 0;
  RenderSettings::Get().fogEnd = 1;
  Render();
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {1, 0, 1, 1}));
}

TEST_F(RenderTest, ParticlesAndWorldTextDrawOverTheScene) {
  Camera* cam = MakeCamera({0, 0, -6});
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};
  GameObject* fx = NewObject("Fx");
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->settings.playOnAwake = false;
  ps->settings.bursts = {{0.f, 30}};
  ps->settings.rateOverTime = 0;
  ps->settings.startSpeed = {0, 0};
  ps->settings.startSize = {1.5f, 1.5f};
  ps->settings.startLifetime = {5, 5};
  ps->Play();
  ps->Simulate(0.01f);
  Render();
  EXPECT_GT(Px(kW / 2, kH / 2).r, 0.5f);
  ps->Stop(true);
  Render();
  EXPECT_LT(Px(kW / 2, kH / 2).r, 0.05f);

  GameObject* label = NewObject("Label");
  auto* text = label->AddComponent<TextMesh>();
  text->text = "X2";
  text->characterSize = 1.5f;
  text->color = {1, 1, 0, 1};
  Render();
  int ink = 0, left = kW, right = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Px(x, y).r > 0.5f && Px(x, y).g > 0.5f) ++ink, left = std::min(left, x), right = std::max(right, x);
  EXPECT_GT(ink, 30);
  EXPECT_NEAR((left + right) / 2.0, kW / 2.0, 3);  // anchored at its centre
  // Readable, not mirrored: "X2" has its "2" on the right, whose bottom bar is wide.
  const glm::ivec2 c = PixelOf(*cam, {0, 0, 0}, kH);
  int bottomRight = 0, bottomLeft = 0;
  for (int y = c.y; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Px(x, y).r > 0.5f) (x > c.x ? bottomRight : bottomLeft)++;
  EXPECT_GT(bottomRight, 0);
  EXPECT_GT(bottomLeft, 0);

  // An outline rims the glyphs without covering them, and fades with the text.
  auto count = [&](auto pick) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += pick(Px(x, y));
    return n;
  };
  auto rim = [](gfx::Color p) { return p.b > 0.5f && p.r < 0.3f; };
  auto yellow = [](gfx::Color p) { return p.r > 0.5f && p.g > 0.5f; };
  EXPECT_EQ(count(rim), 0);
  text->outlineWidth = 0.06f;
  text->outlineColor = {0, 0, 1, 1};
  Render();
  EXPECT_GT(count(rim), ink / 4);
  EXPECT_GT(count(yellow), ink * 8 / 10);
  text->color.a = 0.f;
  Render();
  EXPECT_EQ(count(rim), 0) << "the rim takes the text's alpha";
}

TEST_F(RenderTest, TransparentSpritesBlendOverWhatIsBehindFromEitherSide) {
  Camera* cam = MakeCamera({0, 0, -3});
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = {1, 0, 0, 1};
  auto sprite = Mat(shaders::UnlitTransparent, {0, 0, 1, 0.5f});
  MeshRenderer* quad = MakeMesh(meshes::UnitQuad(), sprite, {0, 0, 0}, {4, 4, 1});
  Render();
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {0.5f, 0, 0.5f, 1}, 0.03f));
  // Turned to face away (as a health bar facing the camera's back): still drawn.
  quad->transform()->SetEulerAngles({0, 180, 0});
  Render();
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {0.5f, 0, 0.5f, 1}, 0.03f));
}

TEST_F(RenderTest, ScreenshotWritesThePng) {
  Camera* cam = MakeCamera({0, 0, -5});
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0.5f, 1, 1};
  app.renderer()->RenderFrame();
  TempDir dir;
  const std::string path = dir / "render_shot.png";
  ASSERT_TRUE(app.Screenshot(path));
  gfx::Image back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.width(), kW);
  EXPECT_EQ(back.height(), kH);
  EXPECT_TRUE(Near(gfx::ToColor(back.At(3, 3)), {0, 0.5f, 1, 1}, 0.02f));
}

}  // namespace rt

namespace rt {

TEST_F(RenderTest, EqualMaterialCopiesBatchAndStaticSceneryMergesIntoOneDraw) {
  Camera* cam = MakeCamera({0, 0, -20});
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};
  // Per-part copies of one material (as the x-ray look makes them) still
  // draw together; a copy with another property does not.
  auto base = Mat(shaders::Unlit, {1, 1, 1, 1});
  GameObject* root = NewObject("Scenery");
  std::vector<MeshRenderer*> parts;
  for (int i = 0; i < 6; ++i) {
    auto copy = std::make_shared<Material>(*base);
    copy->SetColor(i % 2 ? gfx::Color(1, 0, 0, 1) : gfx::Color(0, 0, 1, 1));
    MeshRenderer* r = MakeMesh(meshes::UnitBox(), copy, {i * 1.5f - 3.75f, 0, 0});
    r->transform()->SetParent(&root->transform());
    parts.push_back(r);
  }
  Render();
  EXPECT_EQ(app.renderer()->stats().drawCalls, 1);
  auto odd = std::make_shared<Material>(*base);
  odd->SetFloat("_Anything", 2);
  parts[2]->SetMaterial(odd);
  Render();
  EXPECT_EQ(app.renderer()->stats().drawCalls, 2);

  // Combined: two material states, two draws, same picture.
  root->transform().SetPosition({0, 1, 0});
  Render();
  const gfx::Image before = frame;
  EXPECT_EQ(CombineStatic(*root), 6);
  for (auto* p : parts) EXPECT_FALSE(p->enabled());
  Render();
  EXPECT_EQ(app.renderer()->stats().drawCalls, 2);
  EXPECT_EQ(app.renderer()->stats().instances, 2);
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differ += !Near(Px(x, y), gfx::ToColor(before.At(x, y)), 0.02f);
  EXPECT_LT(differ, 4);
}

}  // namespace rt

namespace rt {

namespace {
// A square of streamed triangles (as particles and text hand them over),
// one colour, facing the camera at `z`.
class StreamedSquare final : public Drawable {
  ENG_COMPONENT(StreamedSquare)
 public:
  std::shared_ptr<Material> material;
  float z = 0, half = 1;
  gfx::Color color{1.f};
  void Collect(DrawCollector& out, const Camera&) override {
    const gfx::Rgba8 c = gfx::ToRgba8(color);
    const glm::vec3 n(0, 0, -1);
    const Vertex v[4] = {{{-half, -half, z}, n, {0, 0}, c},
                         {{half, -half, z}, n, {1, 0}, c},
                         {{half, half, z}, n, {1, 1}, c},
                         {{-half, half, z}, n, {0, 1}, c}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    out.AddDynamic(v, idx, *material, {0, 0, z});
  }
};
}  // namespace

TEST_F(RenderTest, StreamedDrawsOfOneStateMergeAndStillBlendBackToFront) {
  Camera* cam = MakeCamera({0, 0, -5});
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};
  auto glass = Mat(shaders::UnlitTransparent, {1, 1, 1, 0.5f});
  // Collected near first: drawing in collection order would put the far
  // square over the near one.
  struct Square {
    float z;
    gfx::Color color;
  } squares[] = {{0.f, {1, 0, 0, 1}}, {2.f, {0, 0, 1, 1}}, {4.f, {0, 1, 0, 1}}};
  std::vector<StreamedSquare*> all;
  for (const Square& s : squares) {
    auto* q = NewObject("Square")->AddComponent<StreamedSquare>();
    all.push_back(q);
    q->material = glass;
    q->z = s.z;
    q->half = 3;
    q->color = s.color;
  }
  Render();
  EXPECT_EQ(app.renderer()->stats().drawCalls, 1);
  EXPECT_EQ(app.renderer()->stats().triangles, 6);
  // Green, then blue, then red over it, each at half.
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {0.5f, 0.125f, 0.25f, 1}, 0.03f)) << Px(kW / 2, kH / 2).g;
  // Another colour of material in the middle splits the run in three: the
  // order is kept, not traded for fewer draws.
  all[1]->material = Mat(shaders::UnlitTransparent, {1, 1, 0, 0.5f});
  Render();
  EXPECT_EQ(app.renderer()->stats().drawCalls, 3);
  EXPECT_TRUE(Near(Px(kW / 2, kH / 2), {0.5f, 0.125f, 0, 1}, 0.03f));
}

TEST_F(RenderTest, SmallRoundMeshesDrawACoarseLevelUnlessCulled) {
  Camera* cam = MakeCamera({0, 0, -10});
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};
  auto mat = Mat(shaders::Unlit, {1, 1, 1, 1});
  MeshRenderer* near = MakeMesh(meshes::UnitSphere(), mat, {0, 0, 0}, glm::vec3(6.f));
  MeshRenderer* small = MakeMesh(meshes::UnitSphere(), mat, {2, 2, 0}, glm::vec3(0.1f));
  Render();
  const RenderStats& s = app.renderer()->stats();
  const auto& lods = meshes::UnitSphere()->lods();
  // The near one in full, the small one at the coarsest level: two meshes, two draws.
  EXPECT_EQ(s.triangles,
            static_cast<long long>(meshes::UnitSphere()->triangleCount() + lods.back().mesh->triangleCount()));
  EXPECT_EQ(s.drawCalls, 2);
  EXPECT_EQ(s.instances, 2);
  // Both small: one level, one instanced draw.
  near->transform()->SetLocalScale(glm::vec3(0.1f));
  Render();
  EXPECT_EQ(s.drawCalls, 1);
  EXPECT_EQ(s.triangles, static_cast<long long>(2 * lods.back().mesh->triangleCount()));
  // Out of view, a small one is culled like any other mesh.
  small->transform()->SetPosition({0, 0, -30});
  Render();
  EXPECT_EQ(s.culled, 1);
  EXPECT_EQ(s.instances, 1);
}

}  // namespace rt
