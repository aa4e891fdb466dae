/*
 * Draws the on-screen side of adverts: a full-screen cover with poster, countdown, status line and
 * close button, and a banner strip at the bottom. BuildAdOverlay creates the widgets and hands
 * them to the component, whose Refresh polls the platform's mediation SDK, then its app-open SDK,
 * and copies what it finds into them. SDK events supply only the network names and the fact that a
 * banner has loaded. Clicks go back to whichever SDK owns the ad. The posters and icons are
 * painted in code and kept in function-local statics, so all overlays share them.
 */
#include "game/services/ads/AdOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx2d/Painter.h"
#include "engine/ui/Canvas.h"
#include "game/core/RunServices.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace game {
namespace {

namespace gfx = eng::gfx;
namespace ui = eng::ui;
using Kind = platform::ShowingAd::Kind;

// ---------------------------------------------------------------- pictures made in code

// Colours of one advert: the sky, the sun's glow, the blocks and the button.
struct Palette {
  gfx::Color skyTop, skyBottom, glow, button;
  std::array<gfx::Color, 4> blocks;
  const char* title;
  const char* tagline;
};

const Palette& PaletteOf(Kind kind) {
  // Interstitials advertise a stacking game; rewarded ads a gem game, so the
  // two formats are told apart at a glance.
  static const Palette inter{gfx::Hex(0x1e3a8a),
                             gfx::Hex(0x38bdf8),
                             gfx::Hex(0xfde68a, 0.9f),
                             gfx::Hex(0x22c55e),
                             {gfx::Hex(0xef4444), gfx::Hex(0xf59e0b), gfx::Hex(0x10b981), gfx::Hex(0x8b5cf6)},
                             "BLOCK TOWER",
                             "Stack them sky high!"};
  static const Palette rewarded{gfx::Hex(0x3b0764),
                                gfx::Hex(0xdb2777),
                                gfx::Hex(0xfbcfe8, 0.9f),
                                gfx::Hex(0xf59e0b),
                                {gfx::Hex(0x22d3ee), gfx::Hex(0xa3e635), gfx::Hex(0xf472b6), gfx::Hex(0xfacc15)},
                                "GEM RUSH",
                                "Match three, win big!"};
  // App-open ads advertise a building game, in daylight colours.
  static const Palette appOpen{gfx::Hex(0x0f766e),
                               gfx::Hex(0xa7f3d0),
                               gfx::Hex(0xfef9c3, 0.9f),
                               gfx::Hex(0xf97316),
                               {gfx::Hex(0x3b82f6), gfx::Hex(0xf43f5e), gfx::Hex(0xeab308), gfx::Hex(0x14b8a6)},
                               "CITY BUILDER",
                               "Welcome back, mayor!"};
  // Both rewarded kinds fall through to the gem palette; only the interstitial and app-open kinds
  // have one of their own.
  if (kind == Kind::AppOpen) return appOpen;
  return kind == Kind::Interstitial ? inter : rewarded;
}

// `count` soft rays from `center` over the whole image, each `share` of its
// period wide. Written per pixel: the painter's pie slices evaluate every
// pixel of their bounds and cost far more for rays this long.
void SunRays(gfx::Image& img, glm::vec2 center, int count, float share, float alpha) {
  // The angle from one ray's start to the next. With 12 rays it is about 0.524 radians, and a
  // share of 0.47 makes each ray about 0.246 wide.
  const float period = 2.f * 3.14159265f / static_cast<float>(count);
  for (int y = 0; y < img.height(); ++y) {
    gfx::Rgba8* row = img.row(y);
    for (int x = 0; x < img.width(); ++x) {
      const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - center;
      const float r = glm::length(d);
      // The swapped atan2 arguments measure the angle clockwise from straight up, as y grows
      // downwards. Adding a full turn keeps fmod's input positive: straight left gives -pi/2,
      // which becomes 3pi/2.
      const float phase = std::fmod(std::atan2(d.x, -d.y) + 2.f * 3.14159265f, period);
      // Distance to the nearer edge of the ray, in pixels at this radius.
      const float edge = std::min(phase, period * share - phase) * r;
      // The edge distance is negative outside a ray. The half-pixel offset gives half coverage on
      // the border itself, so edges fade over one pixel. With 12 rays at radius 100, phase 0.1
      // lies 10 pixels inside and is fully covered, while phase 0.3 lies about 5 pixels outside
      // and is skipped.
      const float coverage = std::clamp(edge + 0.5f, 0.f, 1.f) * alpha;
      if (coverage <= 0.f) continue;
      gfx::Color c = gfx::ToColor(row[x]);
      // Blends towards white by the coverage and raises alpha by the same share of what is
      // missing, so an opaque pixel stays opaque.
      c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1.f), coverage), c.a + (1.f - c.a) * coverage);
      row[x] = gfx::ToRgba8(c);
    }
  }
  img.Touch();
}

// A portrait poster for a game that does not exist: sky, sun rays, a tower
// of blocks (or a heap of gems), the title, five stars and a play button.
std::shared_ptr<gfx::Image> PaintAdvert(Kind kind) {
  constexpr int kW = 540, kH = 960;
  const Palette& pal = PaletteOf(kind);
  auto img = std::make_shared<gfx::Image>(kW, kH);
  gfx::Painter p(*img);
  p.FillRect({0, 0, kW, kH}, gfx::Paint::Linear({0, 0}, pal.skyTop, {0, kH}, pal.skyBottom));
  const glm::vec2 sun{kW * 0.5f, 430.f};
  // The rays are written straight into the pixels, so they must come after the sky, which would
  // cover them, and before the sun and blocks, which should lie on top.
  SunRays(*img, sun, 12, 0.47f, 0.08f);
  p.FillCircle(sun, 170.f,
               gfx::Paint::Radial(sun, 170.f, pal.glow, gfx::Color(pal.glow.r, pal.glow.g, pal.glow.b, 0.f)));

  if (kind == Kind::Interstitial || kind == Kind::AppOpen) {
    // Blocks stacked slightly askew.
    for (int i = 0; i < 6; ++i) {
      // Each block is 18 narrower than the one below, from 220 down to 130.
      const float w = 220.f - i * 18.f, h = 70.f;
      const float x = kW * 0.5f - w * 0.5f + ((i % 2) ? 14.f : -12.f);
      // Blocks rise from a ground line at 700 with gaps of 4: the first spans 626 to 696, and the
      // sixth starts at 256.
      const float y = 700.f - (i + 1) * (h + 4.f);
      p.Shadow({x, y, w, h}, 10.f, 10.f, gfx::Color(0, 0, 0, 0.35f), {4, 6});
      // Four colours serve six blocks, so the top two repeat the first two. Scaling a colour
      // scales its alpha as well; adding 0.2 to the darker end brings 0.8 back to fully opaque.
      p.FillRoundRect({x, y, w, h}, 10.f,
                      gfx::Paint::Linear({x, y}, pal.blocks[i % 4] * 1.15f, {x, y + h},
                                         pal.blocks[i % 4] * 0.8f + gfx::Color(0, 0, 0, 0.2f)));
      p.StrokeRoundRect({x, y, w, h}, 10.f, 3.f, gfx::Color(1.f, 1.f, 1.f, 0.5f));
    }
  } else {
    // A heap of cut gems.
    const std::array<glm::vec2, 7> at{
        {{170, 640}, {270, 650}, {370, 640}, {220, 560}, {320, 560}, {270, 480}, {120, 560}}};
    for (size_t i = 0; i < at.size(); ++i) {
      const glm::vec2 c = at[i];
      const float r = 56.f;
      // Five corners of a cut gem, with the first repeated at the end; the fill and outline below
      // take only the first five. Around (170, 640) the flat top lies at y 584, the widest corners
      // at 623.2 and the tip at 696.
      std::array<glm::vec2, 6> gem{{{c.x - r, c.y - r * 0.3f},
                                    {c.x - r * 0.5f, c.y - r},
                                    {c.x + r * 0.5f, c.y - r},
                                    {c.x + r, c.y - r * 0.3f},
                                    {c.x, c.y + r},
                                    {c.x - r, c.y - r * 0.3f}}};
      const gfx::Color col = pal.blocks[i % 4];
      // As with the blocks, the added alpha of 0.3 makes up for the 0.7 scale and keeps the tip
      // opaque.
      p.FillPolygon(std::span(gem.data(), 5), gfx::Paint::Linear({c.x, c.y - r}, col * 1.2f, {c.x, c.y + r},
                                                                 col * 0.7f + gfx::Color(0, 0, 0, 0.3f)));
      p.StrokePolygon(std::span(gem.data(), 5), 3.f, true, gfx::Color(1.f, 1.f, 1.f, 0.7f));
      // Joins the two widest corners, which separates the crown from the point below it.
      p.Line({c.x - r, c.y - r * 0.3f}, {c.x + r, c.y - r * 0.3f}, 2.f, gfx::Color(1.f, 1.f, 1.f, 0.5f));
    }
  }

  gfx::Font& bold = gfx::Font::Bold();
  gfx::TextStyle title;
  title.size = 78.f;
  title.align = gfx::HAlign::Center;
  // The same title, shifted by 4 pixels and painted first, serves as the drop shadow of the white
  // one.
  p.TextInRect(bold, pal.title, {4, 64, kW, 110}, title, gfx::VAlign::Middle, gfx::Color(0, 0, 0, 0.45f));
  p.TextInRect(bold, pal.title, {0, 60, kW, 110}, title, gfx::VAlign::Middle, gfx::Color(1.f));
  gfx::TextStyle tag;
  tag.size = 34.f;
  tag.align = gfx::HAlign::Center;
  p.TextInRect(gfx::Font::Default(), pal.tagline, {0, 170, kW, 50}, tag, gfx::VAlign::Middle, gfx::Color(1.f));

  // Five stars.
  for (int s = 0; s < 5; ++s) {
    // Centres are 56 apart and symmetric about the middle, running from x 158 to 382.
    const glm::vec2 c{kW * 0.5f + (s - 2) * 56.f, 760.f};
    std::array<glm::vec2, 10> star;
    for (int k = 0; k < 10; ++k) {
      // Ten corners at 36 degree steps, alternating between radius 24 and 10. Angle zero points
      // up, so the first corner is the top tip, 24 above the centre.
      const float a = glm::radians(k * 36.f);
      const float r = (k % 2) ? 10.f : 24.f;
      star[k] = {c.x + r * std::sin(a), c.y - r * std::cos(a)};
    }
    p.FillPolygon(star, gfx::Hex(0xfacc15));
  }

  // Centred, from x 100 to 440. The corner radius of 48 is half the height, which rounds the ends
  // into a pill.
  const gfx::RectF button{kW * 0.5f - 170.f, 810.f, 340.f, 96.f};
  p.Shadow(button, 48.f, 14.f, gfx::Color(0, 0, 0, 0.4f), {0, 6});
  p.FillRoundRect(button, 48.f,
                  gfx::Paint::Linear(button.Min(), pal.button * 1.2f, {button.x, button.Bottom()},
                                     pal.button * 0.8f + gfx::Color(0, 0, 0, 0.2f)));
  gfx::TextStyle play;
  play.size = 48.f;
  play.align = gfx::HAlign::Center;
  p.TextInRect(bold, "PLAY NOW", button, play, gfx::VAlign::Middle, gfx::Color(1.f));
  return img;
}

// The banner creative: a 320 x 50 strip (at 4x) for the same made-up game.
std::shared_ptr<gfx::Image> PaintBanner(gfx::Font& bold, gfx::Font& regular) {
  constexpr int kW = 1280, kH = 200;
  const Palette& pal = PaletteOf(Kind::Interstitial);
  auto img = std::make_shared<gfx::Image>(kW, kH);
  gfx::Painter p(*img);
  p.FillRect({0, 0, kW, kH}, gfx::Paint::Linear({0, 0}, pal.skyTop, {kW, 0}, pal.skyBottom));
  for (int i = 0; i < 4; ++i) {
    // Four bars 30 high in steps of 34, each moved 16 right and 10 narrower: the first sits at
    // (100, 116) and is 120 wide, the last at (148, 14) and is 90 wide.
    const float x = 100.f + i * 16.f, y = 150.f - (i + 1) * 34.f;  // clear of the "Ad" chip
    p.FillRoundRect({x, y, 120.f - i * 10.f, 30.f}, 6.f, pal.blocks[i]);
  }
  gfx::TextStyle title;
  title.size = 80.f;
  p.TextInRect(bold, pal.title, {270, 20, 600, 100}, title, gfx::VAlign::Middle, gfx::Color(1.f));
  gfx::TextStyle tag;
  tag.size = 40.f;
  p.TextInRect(regular, "Free to play", {270, 120, 600, 60}, tag, gfx::VAlign::Middle,
               gfx::Color(1.f, 1.f, 1.f, 0.85f));
  const gfx::RectF button{kW - 330.f, 50.f, 290.f, 100.f};
  p.FillRoundRect(button, 50.f, pal.button);
  gfx::TextStyle play;
  play.size = 52.f;
  play.align = gfx::HAlign::Center;
  p.TextInRect(bold, "INSTALL", button, play, gfx::VAlign::Middle, gfx::Color(1.f));
  return img;
}

// Painted in plain white so the image colour can tint it: one picture serves as both the faint
// back ring and the yellow countdown ring.
std::shared_ptr<gfx::Image> PaintRing() {
  auto img = std::make_shared<gfx::Image>(128, 128);
  gfx::Painter p(*img);
  p.StrokeCircle({64.f, 64.f}, 54.f, 12.f, gfx::Color(1.f));
  return img;
}

std::shared_ptr<gfx::Image> PaintDisc() {
  auto img = std::make_shared<gfx::Image>(128, 128);
  gfx::Painter p(*img);
  p.FillCircle({64.f, 64.f}, 62.f, gfx::Color(1.f));
  return img;
}

// Carries its own dark disc and white cross, so it is shown with a white tint, unlike the
// single-colour parts.
std::shared_ptr<gfx::Image> PaintCloseIcon() {
  auto img = std::make_shared<gfx::Image>(128, 128);
  gfx::Painter p(*img);
  p.FillCircle({64.f, 64.f}, 62.f, gfx::Color(0.f, 0.f, 0.f, 0.65f));
  p.StrokeCircle({64.f, 64.f}, 58.f, 5.f, gfx::Color(1.f, 1.f, 1.f, 0.9f));
  p.Line({42.f, 42.f}, {86.f, 86.f}, 11.f, gfx::Color(1.f));
  p.Line({86.f, 42.f}, {42.f, 86.f}, 11.f, gfx::Color(1.f));
  return img;
}

// The corners end 15 pixels from the edge, inside the 20 pixel slice border that GetIcons gives
// the sprite, so stretching the chip to a label's size does not distort them.
std::shared_ptr<gfx::Image> PaintChip() {
  auto img = std::make_shared<gfx::Image>(64, 64);
  gfx::Painter p(*img);
  p.FillRoundRect({1.f, 1.f, 62.f, 62.f}, 14.f, gfx::Color(1.f));
  return img;
}

// The pictures, painted once per run on first use and shared by every
// overlay: a run that never shows an ad never paints its advert.
const ui::SpritePtr& AdvertSprite(Kind kind) {
  static const ui::SpritePtr inter =
      ui::Sprite::Create(PaintAdvert(Kind::Interstitial), {}, glm::vec4(0.f), "AdvertInterstitial");
  if (kind == Kind::Interstitial) return inter;
  if (kind == Kind::AppOpen) {
    static const ui::SpritePtr appOpen =
        ui::Sprite::Create(PaintAdvert(Kind::AppOpen), {}, glm::vec4(0.f), "AdvertAppOpen");
    return appOpen;
  }
  // Reached by Rewarded and RewardedInterstitial alike, which therefore share one poster.
  static const ui::SpritePtr rewarded =
      ui::Sprite::Create(PaintAdvert(Kind::Rewarded), {}, glm::vec4(0.f), "AdvertRewarded");
  return rewarded;
}

// The banner shows during play, so it is painted on a worker from the
// moment the first overlay is built, with fonts of its own (the shared ones
// grow their glyph atlas on the game thread).
const std::shared_future<std::shared_ptr<gfx::Image>>& BannerPainting() {
  // The static starts the worker once, on the first call. A shared future lets later callers ask
  // for the same picture again through a const reference.
  static const std::shared_future<std::shared_ptr<gfx::Image>> painting =
      std::async(std::launch::async, [] {
        const std::shared_ptr<gfx::Font> bold = gfx::Font::Open("DejaVuSans-Bold.ttf");
        const std::shared_ptr<gfx::Font> regular = gfx::Font::Open("DejaVuSans.ttf");
        return PaintBanner(*bold, *regular);
      }).share();
  return painting;
}

const ui::SpritePtr& BannerSprite() {
  // Waits here if the worker has not finished. Only the painting is done on the worker; the sprite
  // is created on the thread that asks for it.
  static const ui::SpritePtr s = ui::Sprite::Create(BannerPainting().get(), {}, glm::vec4(0.f), "AdvertBanner");
  return s;
}

// The small parts, painted when the first overlay is built.
struct Icons {
  ui::SpritePtr ring, disc, close, chip;
};

const Icons& GetIcons() {
  static const Icons s{
      ui::Sprite::Create(PaintRing(), {}, glm::vec4(0.f), "AdRing"),
      ui::Sprite::Create(PaintDisc(), {}, glm::vec4(0.f), "AdDisc"),
      ui::Sprite::Create(PaintCloseIcon(), {}, glm::vec4(0.f), "AdClose"),
      ui::Sprite::Create(PaintChip(), {}, glm::vec4(20.f), "AdChip"),
  };
  return s;
}

// ---------------------------------------------------------------- building helpers

ui::RectTransform* Node(const char* name, ui::RectTransform* parent) { return ui::NewUiObject(name, parent); }

// Bars and backgrounds pass a null sprite and rely on the colour alone. The raycast flag decides
// whether the image takes pointer hits or lets them through.
ui::Image* AddImage(ui::RectTransform* rt, ui::SpritePtr sprite, gfx::Color color, bool raycast) {
  auto* img = rt->gameObject()->AddComponent<ui::Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

ui::Text* AddText(ui::RectTransform* rt, const char* s, float size, ui::TextAnchor align, gfx::Color color) {
  auto* t = rt->gameObject()->AddComponent<ui::Text>();
  t->text = s;
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  // Labels ignore the pointer, so they cannot take a click from something clickable behind them.
  t->raycastTarget = false;
  t->wrap = false;
  // A long string shrinks to fit its single line, but not below half the requested size: a 46 unit
  // label stops at 23.
  t->bestFit = true;
  t->minSize = size * 0.5f;
  t->maxSize = size;
  return t;
}

// A strip across the parent at its top (edge 1) or bottom (edge 0).
void Strip(ui::RectTransform* rt, float edge, float height) {
  // Both anchors sit on the same edge and span the full width, so a zero width delta means as wide
  // as the parent. The pivot on that edge makes the height grow inwards.
  rt->SetAnchors({0.f, edge}, {1.f, edge});
  rt->pivot = {0.5f, edge};
  rt->anchoredPosition = {0.f, 0.f};
  rt->sizeDelta = {0.f, height};
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Interstitial: return "Advertisement";
    case Kind::Rewarded: return "Rewarded video";
    case Kind::RewardedInterstitial: return "Rewarded ad";
    case Kind::AppOpen: return "App-open ad";
  }
  // Needed for a value outside the four enumerators, which the switch lets through.
  return "Advertisement";
}

// Line under the top bar of a rewarded ad.
enum class Status { None, Counting, CountingClosable, Earned };

Status StatusOf(const platform::ShowingAd& ad, bool closable) {
  if (ad.kind == Kind::Interstitial || ad.kind == Kind::AppOpen) return Status::None;
  // Time running out counts as earned even if the SDK has not set its flag yet, so the line does
  // not show a countdown of zero.
  if (ad.rewardEarned || ad.secondsLeft <= 0) return Status::Earned;
  return closable ? Status::CountingClosable : Status::Counting;
}

// Top-bar positions (canvas units from the right edge).
constexpr float kRightSlot = -90.f;
// The slots are 140 apart for parts 116 wide, which leaves a gap of 24 between the countdown and
// the close button.
constexpr float kSecondSlot = -230.f;

}  // namespace

// ---------------------------------------------------------------- component

AdOverlay::AdOverlay(const AdOverlay& o)
    : eng::Component(o),
      rewardedCloseAfterSeconds(o.rewardedCloseAfterSeconds),
      cover(o.cover),
      advert(o.advert),
      kindText(o.kindText),
      networkText(o.networkText),
      placementText(o.placementText),
      statusText(o.statusText),
      countdown(o.countdown),
      countdownRing(o.countdownRing),
      countdownText(o.countdownText),
      btnClose(o.btnClose),
      banner(o.banner),
      bannerBackground(o.bannerBackground),
      bannerCreative(o.bannerCreative),
      bannerNetworkText(o.bannerNetworkText) {}

// The SDK handlers capture this, so they must be gone before the object is. After OnDestroy has
// already removed them, the list is empty and this does nothing.
AdOverlay::~AdOverlay() { Unsubscribe(); }

// Visits the same members that the copy constructor carries. The SDK subscription and the record
// of what was last shown stay out, since they belong to one live overlay.
void AdOverlay::Fields(eng::FieldVisitor& v) {
  v("rewardedCloseAfterSeconds", rewardedCloseAfterSeconds);
  v("cover", cover);
  v("advert", advert);
  v("kindText", kindText);
  v("networkText", networkText);
  v("placementText", placementText);
  v("statusText", statusText);
  v("countdown", countdown);
  v("countdownRing", countdownRing);
  v("countdownText", countdownText);
  v("btnClose", btnClose);
  v("banner", banner);
  v("bannerBackground", bannerBackground);
  v("bannerCreative", bannerCreative);
  v("bannerNetworkText", bannerNetworkText);
}

AdOverlay* AdOverlay::Instance() {
  eng::Ref<AdOverlay>* self = RunInstance<AdOverlay>();
  return self ? self->get() : nullptr;
}

void AdOverlay::Awake() {
  // The SDK's view runs on real time over a paused game.
  SetRunsWhilePaused(true);
  // Only an empty slot is taken, so a further overlay leaves the first one as the instance.
  if (eng::Ref<AdOverlay>& self = *RunInstance<AdOverlay>(); !self) self = this;
  Subscribe(platform::Platform::Mediation());
  // Every widget reference is tested before use, so refreshing works even when none has been
  // attached yet.
  Refresh();
}

void AdOverlay::OnDestroy() {
  Unsubscribe();
  if (eng::Ref<AdOverlay>* self = RunInstance<AdOverlay>(); self && self->get() == this) self->reset();
}

void AdOverlay::Subscribe(platform::IMediationSdk* sdk) {
  // Dropping the old handlers first keeps a repeated call from registering the same ones twice.
  Unsubscribe();
  if (!sdk) return;
  subscribedSdk_ = sdk;
  // Registers a handler and stores the matching removal. The removal keeps a reference to the
  // event inside the SDK, so it may run only while that SDK is alive.
  auto listen = [this](auto& event, auto fn) {
    const eng::ListenerId id = event.Add(std::move(fn));
    unsubscribe_.push_back([&event, id] { event.Remove(id); });
  };
  listen(sdk->Banner().OnAdLoadedEvent, [this](const std::string&, const platform::AdInfo& info) {
    bannerHasCreative_ = true;
    bannerNetwork_ = info.NetworkName;
  });
  // The three formats are handled through their common event base. The casts give the list one
  // element type, which the loop needs.
  for (platform::FullscreenAdEvents* events :
       {&sdk->Interstitial(), static_cast<platform::FullscreenAdEvents*>(&sdk->Rewarded()),
        static_cast<platform::FullscreenAdEvents*>(&sdk->RewardedInterstitial())})
    listen(events->OnAdDisplayedEvent,
           [this](const std::string&, const platform::AdInfo& info) { adNetwork_ = info.NetworkName; });
}

// If the platform now has another SDK or none, the stored removals are dropped without being run,
// because the events they refer to may no longer exist.
void AdOverlay::Unsubscribe() {
  // The SDK lives only as long as the platform that installed it.
  if (subscribedSdk_ && platform::Platform::Mediation() == subscribedSdk_)
    for (auto& off : unsubscribe_) off();
  unsubscribe_.clear();
  subscribedSdk_ = nullptr;
}

// Any ad may be closed once its time is up; before that only the rewarded kinds may, after a
// minimum viewing time. With a duration of 30, 24 seconds left and a minimum of 5, a rewarded ad
// has run for 6 and can be closed, while an interstitial cannot.
bool AdOverlay::CloseAllowed(const platform::ShowingAd& ad, float rewardedCloseAfterSeconds) {
  if (ad.secondsLeft <= 0) return true;
  if (ad.kind == Kind::Interstitial || ad.kind == Kind::AppOpen) return false;
  return ad.duration - ad.secondsLeft >= static_cast<double>(rewardedCloseAfterSeconds);
}

// Translates the app-open SDK's state into the structure used for mediation ads, so ShowAd handles
// both. The result points into this overlay and is overwritten by the next call; null means no
// such ad is up.
const platform::ShowingAd* AdOverlay::AppOpenShowing() {
  platform::IAppOpenAdSdk* appOpen = platform::Platform::AppOpen();
  if (!appOpen || !appOpen->ReadCurrentAd(appOpenRead_)) return nullptr;
  // Set by hand, because the display events that supply network names are subscribed only for the
  // mediation formats.
  adNetwork_ = "App-open network";
  platform::ShowingAd& a = appOpenAd_;
  a.kind = Kind::AppOpen;
  a.adUnitId = appOpenRead_.adUnitId;
  a.placement.clear();
  a.duration = appOpenRead_.duration;
  a.secondsLeft = appOpenRead_.secondsLeft;
  a.rewardEarned = false;
  return &a;
}

bool AdOverlay::Covering() const { return cover && cover->activeSelf(); }

bool AdOverlay::BannerShown() const {
  platform::IMediationSdk* sdk = platform::Platform::Mediation();
  // The loaded flag describes the SDK subscribed to, so it says nothing about a different one that
  // has since taken its place.
  if (!sdk || sdk != subscribedSdk_ || !bannerHasCreative_) return false;
  // Only the desktop SDK leaves the banner to the game to draw; a phone SDK
  // draws its own and answers false.
  return sdk->BannerVisible(platform::Platform::Settings().mediation.bannerAdUnitId);
}

float AdOverlay::BannerStripPixels(float screenWidth) const {
  platform::IMediationSdk* sdk = platform::Platform::Mediation();
  if (!sdk || sdk != subscribedSdk_) return 0.f;
  // Unlike BannerShown, this does not wait for a creative: the strip is counted as soon as the SDK
  // reports the banner visible.
  if (!sdk->BannerVisible(platform::Platform::Settings().mediation.bannerAdUnitId)) return 0.f;
  // Converts canvas units to pixels on a canvas 1080 units wide. A screen 540 pixels wide gives
  // half of kBannerHeight.
  return kBannerHeight * screenWidth / 1080.f;
}

// A mediation ad takes precedence over an app-open one, the same order in which Refresh picks what
// to show, so the button acts on the ad the viewer sees.
void AdOverlay::OnClickBtnClose() {
  platform::IMediationSdk* sdk = platform::Platform::Mediation();
  if (platform::IAppOpenAdSdk* appOpen = platform::Platform::AppOpen();
      appOpen && !(sdk && sdk->CurrentAd()) && appOpen->CurrentAd()) {
    appOpen->Close();
    Refresh();
    return;
  }
  if (!sdk) return;
  const std::optional<platform::ShowingAd> ad = sdk->CurrentAd();
  // The rule is tested again at the click, against the SDK's current state and not against what
  // the button showed at the last refresh.
  if (!ad || !CloseAllowed(*ad, rewardedCloseAfterSeconds)) return;
  // An ad that ran its full time is finished; one left early, which the test above allows only for
  // rewarded kinds, is closed.
  if (ad->secondsLeft <= 0)
    sdk->Finish();
  else
    sdk->Close();
  // Updates the cover at once, so the ended ad does not stay up until some later refresh.
  Refresh();
}

void AdOverlay::OnClickAdvert() {
  if (platform::IMediationSdk* sdk = platform::Platform::Mediation(); sdk && sdk->CurrentAd())
    sdk->Click();
  else if (platform::IAppOpenAdSdk* appOpen = platform::Platform::AppOpen(); appOpen && appOpen->CurrentAd())
    appOpen->Click();
}

void AdOverlay::Refresh() {
  platform::IMediationSdk* sdk = platform::Platform::Mediation();
  // Built before the platform was installed (or after it was replaced):
  // follow the one that is there now.
  if (sdk != subscribedSdk_) {
    Subscribe(sdk);
    // The loaded creative belonged to the previous SDK; the banner stays hidden until the new one
    // reports its own.
    bannerHasCreative_ = false;
  }
  // A mediation ad is read into a member and wins; the app-open SDK is asked only when there is
  // none.
  const platform::ShowingAd* ad = sdk && sdk->ReadCurrentAd(mediationAd_) ? &mediationAd_ : AppOpenShowing();
  if (!ad) adNetwork_.clear();  // the next ad says its own
  if (cover) {
    // The widgets are filled before the cover is switched on, so it does not appear with the
    // previous ad's poster or texts.
    if (ad) ShowAd(*ad);
    if (cover->activeSelf() != (ad != nullptr)) cover->SetActive(ad != nullptr);
  }
  // Runs whether or not a full-screen ad is up, since the banner lies beneath the cover and keeps
  // its own state.
  ShowBanner(sdk);
}

// Brings the widgets in line with the given ad. What was last written is remembered and compared,
// so repeated calls with unchanged data do not set texts and sprites again.
void AdOverlay::ShowAd(const platform::ShowingAd& ad) {
  const int kind = static_cast<int>(ad.kind);
  if (kind != shownKind_) {
    shownKind_ = kind;
    if (advert) advert->sprite = AdvertSprite(ad.kind);
    if (kindText) kindText->SetText(KindName(ad.kind));
  }
  if (placementText && ad.placement != shownPlacement_) {
    shownPlacement_ = ad.placement;
    placementText->SetText(ad.placement.empty() ? std::string("no placement") : "placement: " + ad.placement);
  }
  // The serving network comes with the displayed event, a frame after the
  // ad went up.
  if (networkText && adNetwork_ != networkText->text) networkText->SetText(adNetwork_);

  const bool counting = ad.secondsLeft > 0;
  const bool closable = CloseAllowed(ad, rewardedCloseAfterSeconds);
  if (countdown && countdown->activeSelf() != counting) countdown->SetActive(counting);
  if (counting) {
    // Rounds up, so 4.2 shows 5 and the number reaches 1 only in the last second. The tiny
    // subtraction absorbs rounding noise: 5.0000004 still shows 5 and not 6.
    const int seconds = static_cast<int>(std::ceil(ad.secondsLeft - 1e-6));
    if (countdownText && seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      countdownText->SetText(std::to_string(seconds));
    }
    // The ring shows the share of time left, so 6 of 30 seconds fills a fifth. A zero duration is
    // skipped to avoid dividing by it.
    if (countdownRing && ad.duration > 0)
      countdownRing->SetFillAmount(static_cast<float>(ad.secondsLeft / ad.duration));
  }
  if (btnClose) {
    if (btnClose->gameObject()->activeSelf() != closable) btnClose->gameObject()->SetActive(closable);
    // While time runs, the countdown holds the right slot and the button sits to its left. Once
    // the countdown is hidden, the button moves into the corner.
    btnClose->rectTransform()->anchoredPosition.x = counting ? kSecondSlot : kRightSlot;
  }

  // The status line changes with the status and, while counting, each second.
  const Status status = StatusOf(ad, closable);
  const bool countsDown = status == Status::Counting || status == Status::CountingClosable;
  // Packs status and seconds into one number, so a single comparison notices either changing.
  // Counting at 12 seconds gives 100012, the closable state at the same second 200012, and Earned
  // stays at 300000. It uses shownSeconds_, so the countdown above has to be updated first.
  const int statusKey = static_cast<int>(status) * 100000 + (countsDown ? shownSeconds_ : 0);
  if (statusText && statusKey != shownStatus_) {
    shownStatus_ = statusKey;
    if (status == Status::None) {
      statusText->SetText("");
    } else if (status == Status::Earned) {
      statusText->SetText("Reward earned!");
      statusText->color = gfx::Hex(0x86efac);
    } else {
      std::string line = "Reward in " + std::to_string(shownSeconds_) + " s";
      if (status == Status::CountingClosable) line += " - closing now gives no reward";
      statusText->SetText(line);
      // Resets the colour as well as the text, because a previous ad may have left the label
      // green.
      statusText->color = gfx::Color(1.f);
    }
  }
}

void AdOverlay::ShowBanner(platform::IMediationSdk* sdk) {
  if (!banner) return;
  const bool shown = BannerShown();
  if (banner->activeSelf() != shown) banner->SetActive(shown);
  // Past this point sdk is not null: BannerShown is true only with a mediation SDK present, and
  // Refresh passes that same one.
  if (!shown) return;
  // Assigned the first time a banner is visible, which leaves the worker the time since the
  // overlay was built to finish painting.
  if (bannerCreative && !bannerCreative->sprite) bannerCreative->sprite = BannerSprite();
  if (bannerBackground)
    bannerBackground->color = gfx::Hex(sdk->BannerBackground(platform::Platform::Settings().mediation.bannerAdUnitId));
  if (bannerNetworkText && bannerNetworkText->text != bannerNetwork_) bannerNetworkText->SetText(bannerNetwork_);
}

// ---------------------------------------------------------------- building

AdOverlay* BuildAdOverlay(ui::RectTransform* parent) {
  // An overlay that already exists is returned as it is, and the parent passed in is then ignored.
  if (AdOverlay* existing = AdOverlay::Instance()) return existing;
  const Icons& sp = GetIcons();
  // Called only to start the worker; the result is fetched when a banner is first shown.
  BannerPainting();

  ui::RectTransform* root = Node("AdOverlay", parent);
  root->Stretch();
  // Without a parent the overlay needs a canvas of its own, with its own sort order; otherwise it
  // draws within the parent's.
  if (!parent) {
    auto* canvas = root->gameObject()->AddComponent<ui::Canvas>();
    canvas->sortOrder = AdOverlay::kSortOrder;
    canvas->fitsSafeArea = false;  // the SDK's views take the whole screen
  }
  auto* overlay = root->gameObject()->AddComponent<AdOverlay>();

  // ---- Banner: a full-width strip in the game's background colour with
  // the 320 x 50 creative centred on it.
  ui::RectTransform* bannerRt = Node("Banner", root);
  Strip(bannerRt, 0.f, AdOverlay::kBannerHeight);
  overlay->bannerBackground = AddImage(bannerRt, nullptr, gfx::Color(0.f, 0.f, 0.f, 1.f), true);
  ui::RectTransform* creative = Node("Creative", bannerRt);
  // Keeps the 320 x 50 shape: 840 divided by 6.4 is 131.25.
  creative->Place({0.5f, 0.5f}, {0.f, 0.f}, {840.f, 131.f});
  overlay->bannerCreative = AddImage(creative, nullptr, gfx::Color(1.f), false);
  ui::RectTransform* bannerChip = Node("AdChip", creative);
  bannerChip->Place({0.f, 1.f}, {34.f, -20.f}, {56.f, 32.f});
  AddImage(bannerChip, sp.chip, gfx::Hex(0xfacc15), false)->type = ui::ImageType::Sliced;
  ui::RectTransform* bannerChipText = Node("Label", bannerChip);
  bannerChipText->Stretch();
  AddText(bannerChipText, "Ad", 24.f, ui::TextAnchor::MiddleCenter, gfx::Color(0.f, 0.f, 0.f, 1.f));
  ui::RectTransform* bannerNet = Node("Network", creative);
  bannerNet->Place({1.f, 0.f}, {-130.f, 14.f}, {240.f, 24.f});
  overlay->bannerNetworkText =
      AddText(bannerNet, "", 20.f, ui::TextAnchor::MiddleRight, gfx::Color(1.f, 1.f, 1.f, 0.8f));
  overlay->banner = bannerRt->gameObject();

  // ---- Full-screen ad, drawn over the banner.
  ui::RectTransform* coverRt = Node("FullscreenAd", root);
  coverRt->Stretch();
  // Takes pointer hits, so a click beside the poster lands on the cover and not on the game or the
  // banner below.
  AddImage(coverRt, nullptr, gfx::Hex(0x0b0b12), true);
  overlay->cover = coverRt->gameObject();

  ui::RectTransform* advertRt = Node("Advert", coverRt);
  advertRt->Stretch();
  // Between the top bar with its status line (230) and the bottom bar (200).
  advertRt->sizeDelta = {0.f, -430.f};
  // Shifts the area to balance the unequal bars: half of 200 minus 230 is -15, which leaves
  // exactly 230 above and 200 below.
  advertRt->anchoredPosition = {0.f, -15.f};
  overlay->advert = AddImage(advertRt, nullptr, gfx::Color(1.f), true);
  // The 540 x 960 poster keeps its proportions on screens of another shape.
  overlay->advert->preserveAspect = true;
  auto* advertButton = advertRt->gameObject()->AddComponent<ui::Button>();
  // A scale of 1 keeps the whole poster from shrinking when it is pressed.
  advertButton->pressedScale = 1.f;
  // The listeners capture a reference they can test instead of a raw pointer, so a click after the
  // overlay is gone does nothing.
  eng::Ref<AdOverlay> self = overlay;
  advertButton->onClick.AddListener([self] {
    if (self) self->OnClickAdvert();
  });

  ui::RectTransform* top = Node("TopBar", coverRt);
  Strip(top, 1.f, 160.f);
  AddImage(top, nullptr, gfx::Color(0.f, 0.f, 0.f, 0.55f), false);
  ui::RectTransform* chip = Node("AdChip", top);
  chip->Place({0.f, 0.5f}, {90.f, 0.f}, {110.f, 70.f});
  AddImage(chip, sp.chip, gfx::Hex(0xfacc15), false)->type = ui::ImageType::Sliced;
  ui::RectTransform* chipText = Node("Label", chip);
  chipText->Stretch();
  AddText(chipText, "Ad", 44.f, ui::TextAnchor::MiddleCenter, gfx::Color(0.f, 0.f, 0.f, 1.f));
  ui::RectTransform* net = Node("Network", top);
  net->Place({0.f, 0.5f}, {440.f, 0.f}, {500.f, 80.f});
  overlay->networkText = AddText(net, "", 46.f, ui::TextAnchor::MiddleLeft, gfx::Color(1.f));

  ui::RectTransform* ringRt = Node("Countdown", top);
  ringRt->Place({1.f, 0.5f}, {kRightSlot, 0.f}, {116.f, 116.f});
  AddImage(ringRt, sp.disc, gfx::Color(0.f, 0.f, 0.f, 0.6f), false);
  ui::RectTransform* ringBack = Node("RingBack", ringRt);
  ringBack->Stretch();
  // A full ring at low opacity under the draining one, so the time already spent stays visible as
  // a track.
  AddImage(ringBack, sp.ring, gfx::Color(1.f, 1.f, 1.f, 0.2f), false);
  ui::RectTransform* ringFront = Node("Ring", ringRt);
  ringFront->Stretch();
  overlay->countdownRing = AddImage(ringFront, sp.ring, gfx::Hex(0xfacc15), false);
  overlay->countdownRing->type = ui::ImageType::Filled;
  overlay->countdownRing->fillMethod = ui::FillMethod::Radial360;
  overlay->countdownRing->fillOrigin = 2;  // drains from the top
  ui::RectTransform* secs = Node("Seconds", ringRt);
  secs->Stretch();
  overlay->countdownText = AddText(secs, "", 50.f, ui::TextAnchor::MiddleCenter, gfx::Color(1.f));
  overlay->countdown = ringRt->gameObject();

  ui::RectTransform* closeRt = Node("BtnClose", top);
  // Starts left of the countdown; ShowAd moves it between the two slots as the ad runs.
  closeRt->Place({1.f, 0.5f}, {kSecondSlot, 0.f}, {116.f, 116.f});
  AddImage(closeRt, sp.close, gfx::Color(1.f), true);
  overlay->btnClose = closeRt->gameObject()->AddComponent<ui::Button>();
  overlay->btnClose->onClick.AddListener([self] {
    if (self) self->OnClickBtnClose();
  });

  ui::RectTransform* statusBar = Node("StatusBar", coverRt);
  Strip(statusBar, 1.f, 70.f);
  // Moved down by the height of the top bar. Together the 160 and 70 units make up the 230 kept
  // free above the poster.
  statusBar->anchoredPosition = {0.f, -160.f};
  AddImage(statusBar, nullptr, gfx::Color(0.f, 0.f, 0.f, 0.35f), false);
  ui::RectTransform* status = Node("Status", statusBar);
  status->Place({0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 60.f});
  overlay->statusText = AddText(status, "", 40.f, ui::TextAnchor::MiddleCenter, gfx::Color(1.f));

  ui::RectTransform* bottom = Node("BottomBar", coverRt);
  Strip(bottom, 0.f, 200.f);
  AddImage(bottom, nullptr, gfx::Color(0.f, 0.f, 0.f, 0.55f), false);
  ui::RectTransform* kind = Node("Kind", bottom);
  kind->Place({0.5f, 0.5f}, {0.f, 36.f}, {1000.f, 70.f});
  overlay->kindText = AddText(kind, "", 48.f, ui::TextAnchor::MiddleCenter, gfx::Color(1.f));
  ui::RectTransform* place = Node("Placement", bottom);
  place->Place({0.5f, 0.5f}, {0.f, -40.f}, {1000.f, 60.f});
  overlay->placementText = AddText(place, "", 36.f, ui::TextAnchor::MiddleCenter, gfx::Color(1.f, 1.f, 1.f, 0.75f));

  // With every widget attached, this sets the cover and the banner to match the SDKs before the
  // caller gets the overlay, so neither shows without an ad.
  overlay->Refresh();
  return overlay;
}

}  // namespace game
