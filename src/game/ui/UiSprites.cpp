/*
 * Draws the game's interface pictures in code and hands them out as shared sprites looked up by
 * name. A table ties a picture name to a small function that fixes the colours or variant and
 * calls a painter. The painters only describe a size, a sliced border and drawing steps; the
 * shared Lazy helper holds those back until the pixels are wanted, then loads them from disk or
 * paints and stores them. Finished sprites stay in a map for the rest of the run. The cache folder
 * is shared state read at painting time, so it has to be set before the first picture is drawn.
 */
#include "game/ui/UiSprites.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "engine/core/CacheFile.h"
#include "engine/core/Log.h"
#include "engine/gfx2d/Painter.h"
#include "game/actors/monsters/MonsterTemplates.h"

namespace game::ui {
namespace {

using eng::gfx::Color;
using eng::gfx::Hex;
using eng::gfx::Image;
using eng::gfx::Paint;
using eng::gfx::Painter;
using eng::gfx::RectF;
using eng::ui::SpritePtr;
using glm::vec2;

// Held inside a function so it is constructed on first use, whatever the start-up order. The
// reference lets SetCacheDir assign through it; until then the folder name is empty.
std::string& CacheDir() {
  static std::string dir;
  return dir;
}

// A picture painted when it is first drawn (a headless run never draws
// one), from the cache folder when an earlier run left it there. The key
// hashes the painting code (from the build), the name and the size.
SpritePtr Lazy(int w, int h, std::string name, glm::vec4 border, std::function<void(Painter&)> paint) {
  // The closure runs long after the painter function has returned, so it owns copies of the name
  // and the drawing steps. Painters must therefore capture by value, as their [=] does.
  auto img = Image::Lazy(w, h, [w, h, name, paint = std::move(paint)](Image& im) {
    // Colours and variants are not hashed by themselves: the name has to tell them apart. Two
    // pictures of equal size, such as btn_green and btn_red, get separate cache entries only
    // because their names differ. Without the recipe hash, an edited painter would keep showing
    // its old pixels.
    eng::Fnv64 f;
    f.Add(SHOOTER_SPRITE_RECIPES_HASH);
    f.Add(name);
    f.AddValue(w);
    f.AddValue(h);
    const uint64_t key = f.value();
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(eng::gfx::Rgba8);
    const std::string what = "picture " + name;
    if (auto cached = eng::CacheFile::Read(CacheDir(), key, ".rgba", what)) {
      // The copy below always moves the full buffer size, so a shorter or longer entry must be
      // refused before it.
      if (cached->size() == bytes) {
        std::memcpy(im.data(), cached->data(), bytes);
        im.Touch();
        return;
      }
      eng::Log::Warning(eng::Str("cache of ", what, " has the wrong size; painting it afresh"));
    }
    // Reached on a cache miss and also after an entry of the wrong size; either way the new pixels
    // are written under the same key for the next run.
    Painter p(im);
    paint(p);
    eng::CacheFile::Write(CacheDir(), key, ".rgba", std::span(reinterpret_cast<const uint8_t*>(im.data()), bytes),
                          what);
  });
  // Moving the name here is fine because the closure above took its own copy.
  return eng::ui::Sprite::Create(std::move(img), {}, border, std::move(name));
}

// The two factors run in opposite senses: Darker keeps the share k of each channel, so 1 changes
// nothing, while Lighter moves the share k of the way to white, so 0 changes nothing. A channel of
// 0.5 becomes 0.31 with Darker at 0.62 and 0.64 with Lighter at 0.28. Alpha is kept by both.
Color Darker(Color c, float k) { return Color(glm::vec3(c) * k, c.a); }
Color Lighter(Color c, float k) { return Color(glm::mix(glm::vec3(c), glm::vec3(1.f), k), c.a); }
const Color kOutline = Hex(0x141a33);

// A bold rounded button face: a darker lip under a gradient face, a gloss
// band on top and a dark outline. Sliced: the corners keep their shape.
SpritePtr Button(Color base, std::string name) {
  // The rounding ends 6 + 44 = 50 pixels in from the side, inside the border of 58, so stretching
  // never touches the curve. Raising the radius or the inset means raising the border too.
  return Lazy(160, 172, std::move(name), glm::vec4(58, 62, 58, 58), [=](Painter& p) {
    p.Shadow({8, 16, 144, 148}, 44, 8, Color(0, 0, 0, 0.35f), {0, 4});
    // The lip is the face's own shape moved down 12 pixels, so it shows as a strip below the face,
    // from y 152 to 164. The outline is 158 high instead of 146 to enclose both.
    p.FillRoundRect({6, 18, 148, 146}, 44, Darker(base, 0.62f));
    p.FillRoundRect({6, 6, 148, 146}, 44, Paint::Linear({0, 6}, Lighter(base, 0.28f), {0, 152}, base));
    p.FillRoundRect({22, 16, 116, 46}, 23, Color(1, 1, 1, 0.28f));
    p.StrokeRoundRect({6, 6, 148, 158}, 44, 5, kOutline);
  });
}

// Has no sliced border, so it is meant to be scaled as a whole. The outline is centred at y 84,
// halfway between the face at 80 and the lip at 88, so that a single ring frames both.
SpritePtr RoundButton(Color base, std::string name) {
  return Lazy(160, 168, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillCircle({80, 88}, 72, Darker(base, 0.6f));
    p.FillCircle({80, 80}, 72, Paint::Linear({0, 8}, Lighter(base, 0.3f), {0, 152}, base));
    p.FillEllipse({80, 44}, {44, 20}, Color(1, 1, 1, 0.25f));
    p.StrokeCircle({80, 84}, 74, 5, kOutline);
  });
}

// The corners end at 10 + 52 = 62, inside the border of 70. The thin dark line is inset by 6 more
// and its radius is 6 smaller, which keeps its curves parallel to the white one.
SpritePtr Panel(Color top, Color bottom, std::string name) {
  return Lazy(200, 200, std::move(name), glm::vec4(70), [=](Painter& p) {
    p.Shadow({12, 16, 176, 176}, 52, 10, Color(0, 0, 0, 0.45f), {0, 6});
    p.FillRoundRect({10, 10, 180, 180}, 52, Paint::Linear({0, 10}, top, {0, 190}, bottom));
    p.StrokeRoundRect({10, 10, 180, 180}, 52, 6, Color(1, 1, 1, 0.85f));
    p.StrokeRoundRect({16, 16, 168, 168}, 46, 3, Color(0, 0, 0, 0.25f));
  });
}

// The radius of 26 is half the height of 52, so the ends are half circles. The borders take 30
// columns at either end and 28 + 28 = 56 rows, the whole height, which leaves only the middle 36
// columns to stretch. A strokeAlpha of 0 leaves the rim out.
SpritePtr Pill(Color c, std::string name, float strokeAlpha = 0.f) {
  return Lazy(96, 56, std::move(name), glm::vec4(30, 28, 30, 28), [=](Painter& p) {
    p.FillRoundRect({2, 2, 92, 52}, 26, c);
    if (strokeAlpha > 0.f) p.StrokeRoundRect({3, 3, 90, 50}, 25, 4, Color(1, 1, 1, strokeAlpha));
  });
}

// Painted wide and without a sliced border, so resizing it scales the half-round ends along with
// the middle.
SpritePtr BarFill(Color a, Color b, std::string name) {
  return Lazy(512, 56, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillRoundRect({0, 0, 512, 56}, 28, Paint::Linear({0, 0}, a, {0, 56}, b));
    p.FillRoundRect({16, 6, 480, 16}, 8, Color(1, 1, 1, 0.35f));
  });
}

SpritePtr Coin(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillCircle({64, 68}, 58, Hex(0xb86e00));
    p.FillCircle({64, 62}, 58, Paint::Radial({48, 40}, 80, Hex(0xfff07a), Hex(0xf5a400)));
    p.StrokeCircle({64, 62}, 42, 6, Hex(0xd98a00));
    // A five-pointed star from ten points 36 degrees apart, starting at the top: even points lie
    // at 26, odd ones at 26 * 0.45 = 11.7. The cosine is subtracted because y grows downwards, so
    // point 0 is (64, 36) and point 5 is (64, 73.7).
    const float s = 26;
    std::vector<vec2> star;
    for (int i = 0; i < 10; ++i) {
      float a = glm::radians(i * 36.f);
      float r = i % 2 ? s * 0.45f : s;
      star.push_back({64 + r * std::sin(a), 62 - r * std::cos(a)});
    }
    p.FillPolygon(star, Hex(0xe08f00));
    p.StrokeCircle({64, 64}, 59, 4, kOutline);
  });
}

// Draws the whole key in the line colour, then a slimmer one in the fill colour over it. The order
// matters: outlining part by part would run dark edges across the joints. The ring shows (16 - 9)
// / 2 = 3.5 pixels of line on either side, and the inner teeth start at y 68, within the shaft
// that ends at 69, so they join it.
void KeyShape(Painter& p, Color fill, Color line) {
  p.StrokeCircle({40, 64}, 22, 16, line);
  p.FillRect({60, 56, 56, 16}, line);
  p.FillRect({92, 68, 12, 22}, line);
  p.FillRect({108, 68, 10, 16}, line);
  p.StrokeCircle({40, 64}, 22, 9, fill);
  p.FillRect({62, 59, 52, 10}, fill);
  p.FillRect({95, 68, 6, 18}, fill);
  p.FillRect({110, 68, 5, 12}, fill);
}

// Both variants share the same canvas and key position, so a slot can swap them without the key
// moving.
SpritePtr Key(bool collected, std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    if (collected) {
      KeyShape(p, Hex(0xffd23f), kOutline);
    } else {
      p.FillCircle({64, 64}, 60, Color(0, 0, 0, 0.35f));
      KeyShape(p, Hex(0x5a6380), Hex(0x2a3050));
    }
  });
}

// The shackle is a full ring; the body, drawn afterwards from y 54, hides its lower half, so only
// the arch remains. Drawing the body first would put the ring across it.
SpritePtr Lock(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.StrokeCircle({64, 52}, 28, 18, kOutline);
    p.StrokeCircle({64, 52}, 28, 10, Hex(0xc7cfe0));
    p.FillRoundRect({22, 54, 84, 66}, 16, kOutline);
    p.FillRoundRect({27, 59, 74, 56}, 12, Paint::Linear({0, 59}, Hex(0xffd23f), {0, 115}, Hex(0xe59a00)));
    p.FillCircle({64, 82}, 9, kOutline);
    p.FillRect({60, 84, 8, 18}, kOutline);
  });
}

SpritePtr Tick(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillCircle({64, 66}, 56, Hex(0x1f8f3a));
    p.FillCircle({64, 62}, 56, Paint::Linear({0, 6}, Hex(0x7cf08f), {0, 118}, Hex(0x2bbf4f)));
    p.StrokeCircle({64, 64}, 57, 4, kOutline);
    const vec2 pts[] = {{36, 64}, {56, 84}, {94, 44}};
    // The false leaves the line open; a closed one would join the tick's two ends.
    p.StrokePolygon(pts, 16, false, Color(1.f));
  });
}

SpritePtr VideoBadge(std::string name) {
  return Lazy(128, 96, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillRoundRect({4, 10, 120, 82}, 22, Hex(0x9c1d5a));
    p.FillRoundRect({4, 4, 120, 82}, 22, Paint::Linear({0, 4}, Hex(0xff6fae), {0, 86}, Hex(0xe0247a)));
    p.StrokeRoundRect({4, 4, 120, 86}, 22, 4, kOutline);
    const vec2 tri[] = {{50, 26}, {50, 66}, {86, 46}};
    p.FillPolygon(tri, Color(1.f));
  });
}

// Returns ten points alternating between the outer and inner radius, clockwise from the top. With
// centre (64, 68) and radii 60 and 27, point 0 is (64, 8) and point 1 about (79.9, 46.2).
std::vector<vec2> StarPoints(vec2 c, float outer, float inner) {
  std::vector<vec2> pts;
  for (int i = 0; i < 10; ++i) {
    float a = glm::radians(i * 36.f);
    float r = i % 2 ? inner : outer;
    pts.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
  }
  return pts;
}

SpritePtr Star(bool full, std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    auto pts = StarPoints({64, 68}, 60, 27);
    if (full) {
      // The darker copy sits 4 pixels lower and is drawn first, so it shows as the star's
      // thickness. The empty star stays flat but gets the same outline, so both line up when
      // swapped.
      p.FillPolygon(StarPoints({64, 72}, 60, 27), Hex(0xc46a00));
      p.FillPolygon(pts, Paint::Linear({0, 8}, Hex(0xfff07a), {0, 120}, Hex(0xffa600)));
    } else {
      p.FillPolygon(pts, Hex(0x3a4468));
    }
    p.StrokePolygon(pts, 5, true, kOutline);
  });
}

// The special weapons, drawn side-on, pointing right.
SpritePtr Gun(int kind, std::string name) {
  // The table passes 0 to 3; the default branch draws 3 and would also draw any other number.
  return Lazy(160, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    const Color line = kOutline;
    switch (kind) {
      case 0: {  // cannon: barrel on a wheel
        const vec2 barrel[] = {{20, 70}, {130, 30}, {140, 54}, {30, 92}};
        // The stroke is centred on the edge, so the fill that follows covers its inner half and
        // leaves 4 of the 8 pixels as outline. The same stroke-then-fill order recurs in the
        // polygons further down; reversing it would thicken the line inwards.
        p.StrokePolygon(barrel, 8, true, line);
        p.FillPolygon(barrel, Paint::Linear({0, 30}, Hex(0x8a95b0), {0, 92}, Hex(0x3c4560)));
        p.FillCircle({132, 42}, 10, line);
        p.FillCircle({56, 92}, 30, line);
        p.FillCircle({56, 92}, 24, Hex(0x9b5a2a));
        p.FillCircle({56, 92}, 8, line);
        break;
      }
      case 1: {  // bazooka: long tube with a warhead
        p.FillRoundRect({12, 46, 112, 30}, 12, line);
        p.FillRoundRect({16, 50, 104, 22}, 9, Paint::Linear({0, 50}, Hex(0x8fd16a), {0, 72}, Hex(0x3f7d2a)));
        const vec2 head[] = {{118, 40}, {150, 61}, {118, 82}};
        // Outlined by laying a smaller triangle on a larger one instead of stroking it.
        p.FillPolygon(head, line);
        const vec2 headIn[] = {{122, 47}, {142, 61}, {122, 75}};
        p.FillPolygon(headIn, Hex(0xff5a4a));
        p.FillRoundRect({46, 72, 16, 34}, 6, line);
        p.FillRoundRect({78, 72, 14, 26}, 6, line);
        break;
      }
      case 2: {  // plasma: rounded body with a glowing core
        // The glow comes first, so the body covers its left part and it shows only around the
        // muzzle. Its alpha reaches 0 at the circle's own radius of 30, so no rim is visible.
        p.FillCircle({118, 60}, 30,
                     Paint::Radial({118, 60}, 30, Color(0.6f, 1.f, 1.f, 0.9f), Color(0.2f, 0.8f, 1.f, 0.f)));
        p.FillRoundRect({14, 38, 110, 46}, 22, line);
        p.FillRoundRect({19, 43, 100, 36}, 18, Paint::Linear({0, 43}, Hex(0xb78cff), {0, 79}, Hex(0x5a2fc0)));
        p.FillCircle({92, 61}, 13, Hex(0x7ff6ff));
        p.FillRoundRect({36, 80, 18, 28}, 6, line);
        break;
      }
      default: {  // bomber seen from above
        const vec2 body[] = {{80, 8}, {92, 30}, {92, 100}, {80, 120}, {68, 100}, {68, 30}};
        const vec2 wings[] = {{10, 62}, {150, 62}, {150, 78}, {10, 78}};
        const vec2 tail[] = {{50, 106}, {110, 106}, {110, 116}, {50, 116}};
        // Wings and tail can share this loop because both arrays have four points and so the same
        // pointer type; the six-point body cannot join the list. The body is drawn last to cover
        // the joints.
        for (auto* poly : {&wings, &tail}) {
          p.StrokePolygon(*poly, 8, true, line);
          p.FillPolygon(*poly, Hex(0x7d8aa8));
        }
        p.StrokePolygon(body, 8, true, line);
        p.FillPolygon(body, Hex(0xa7b3cc));
        break;
      }
    }
  });
}

// Full and empty differ only in colours and the shine, so the outline stays in place when a shot
// is used or refilled. The tip reaches down to y 60 and is drawn after the casing, hiding the
// casing's flat top at 36.
SpritePtr Cartridge(bool full, std::string name) {
  return Lazy(48, 104, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    const Color body = full ? Hex(0xffc233) : Hex(0x3a4468);
    const Color tip = full ? Hex(0xff6a3d) : Hex(0x2a3050);
    p.FillRoundRect({6, 36, 36, 64}, 8, kOutline);
    p.FillRoundRect({10, 40, 28, 56}, 6, body);
    p.FillEllipse({24, 32}, {17, 28}, kOutline);
    p.FillEllipse({24, 33}, {13, 24}, tip);
    if (full) p.FillRect({14, 44, 6, 44}, Color(1, 1, 1, 0.35f));
  });
}

// The ten monster faces of the new-monster warning: one face each, in the
// skin colour (and with the horns) of the model of that look, so the card
// shows the monster that comes; set apart further by eyes and mouth.
struct FaceLook {
  // Monster tests for 1 and 2; any other value draws three eyes.
  int eyes;   // 1, 2 or 3
  int horns;  // 0 none, 1 small, 2 long; a model with horns gets at least small ones
  bool teeth;
  // Also moves the eyes down, to stay clear of the brim.
  bool helmet;
};
// The index is shared with kMonsterNames and is cast to TypeEnemyIcon, so the three orders must
// stay in step; moving a row here puts the wrong face under a name.
const FaceLook kFaces[10] = {
    {2, 0, true, false},   // vezor
    {2, 0, false, false},  // mommy
    {2, 0, true, false},   // gator
    {2, 1, true, false},   // freddy
    {1, 0, true, false},   // killy
    {2, 0, false, true},   // armor
    {3, 2, true, false},   // green goblin
    {2, 0, false, false},  // thanos
    {2, 2, true, false},   // titan
    {1, 1, true, false},   // brontel
};

// The index must be 0 to 9, as nothing checks it before the tables are read. The model's look is
// fetched when the sprite is made, not when it is painted, and the result is copied into the
// closure.
SpritePtr Monster(int i, std::string name) {
  FaceLook m = kFaces[i];
  const game::MonsterLook model = game::LookOf(static_cast<game::TypeEnemyIcon>(i));
  // The model decides whether there are horns, the table only how long they are. On a horned model
  // a table value of 0 becomes 1 and 2 stays 2; on a hornless model any value becomes 0.
  if (model.horns && m.horns == 0) m.horns = 1;
  if (!model.horns) m.horns = 0;
  const Color modelSkin = model.skin;
  return Lazy(160, 160, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillCircle({80, 80}, 76, Paint::Radial({80, 70}, 80, Hex(0xff7a5a), Hex(0xc81e3a)));
    p.StrokeCircle({80, 80}, 74, 6, Color(1.f));
    const Color skin = modelSkin;
    if (m.horns) {
      // The length sets only the height of the tip: y 58 - 24 = 34 for small horns and 18 for long
      // ones. The right horn mirrors the left about x 80. The base points fall inside the head's
      // circle of 48, which is drawn later and hides them.
      float len = m.horns == 2 ? 40.f : 24.f;
      const vec2 l[] = {{46, 58}, {36, 58 - len}, {62, 48}};
      const vec2 r[] = {{114, 58}, {124, 58 - len}, {98, 48}};
      p.StrokePolygon(l, 6, true, kOutline);
      p.FillPolygon(l, Hex(0xfff1c7));
      p.StrokePolygon(r, 6, true, kOutline);
      p.FillPolygon(r, Hex(0xfff1c7));
    }
    p.FillCircle({80, 88}, 48, kOutline);
    p.FillCircle({80, 88}, 43, Paint::Linear({0, 45}, Lighter(skin, 0.2f), {0, 131}, Darker(skin, 0.8f)));
    if (m.helmet) {
      // Half a disc over the top of the head, 1 pixel wider than the skin's 43 so that no skin
      // shows at its edge; the bar below it is the brim.
      p.FillPie({80, 88}, 44, -90, 180, Hex(0x4a5470));
      p.FillRect({40, 70, 80, 10}, Hex(0x2a3050));
    }
    // The brim ends at y 80. Eyes of radius 11 at 92 start at 81, just under it; at the usual 82
    // they would overlap it.
    const float ey = m.helmet ? 92.f : 82.f;
    // The pupil is shifted the same way in every eye, so that they all look in one direction.
    auto eye = [&](vec2 c, float r) {
      p.FillCircle(c, r, Color(1.f));
      p.FillCircle(c + vec2(2, 2), r * 0.5f, kOutline);
    };
    if (m.eyes == 1)
      eye({80, ey}, 15);
    else if (m.eyes == 2)
      eye({64, ey}, 11), eye({96, ey}, 11);
    else
      eye({60, ey + 2}, 9), eye({80, ey - 6}, 9), eye({100, ey + 2}, 9);
    p.FillRoundRect({58, 106, 44, 14}, 7, kOutline);
    if (m.teeth) {
      for (int k = 0; k < 4; ++k) {
        // Four triangles side by side, 10 wide, hang from the mouth's upper edge: the first spans
        // x 62 to 72 with its tip at (67, 114), the last 92 to 102. The mouth ends at x 102 and y
        // 120, so a fifth would stick out.
        const vec2 t[] = {{62.f + k * 10, 106}, {72.f + k * 10, 106}, {67.f + k * 10, 114}};
        p.FillPolygon(t, Color(1.f));
      }
    }
  });
}

constexpr std::string_view kMonsterNames[10] = {
    "icon_enemy_vezor", "icon_enemy_mommy",        "icon_enemy_gator",  "icon_enemy_freddy", "icon_enemy_killy",
    "icon_enemy_armor", "icon_enemy_green_goblin", "icon_enemy_thanos", "icon_enemy_titan",  "icon_enemy_brontel",
};

// Skin icons of the end-of-level reward: the rifle or the bullet in the
// skin's colours.
const uint32_t kSkinColors[10][2] = {
    {0x8a95b0, 0x3c4560}, {0xe8c58a, 0x9b6b32}, {0x6e9b4a, 0x2f5a22}, {0xe8f4ff, 0x8fb4d8}, {0xe84a5a, 0x8a1a2a},
    {0xffe066, 0xc9941a}, {0x5a5f6e, 0x1f222b}, {0x6ff2ff, 0xd04ae8}, {0xff8a3d, 0x9b1f1f}, {0x7a6cff, 0x1f1a5a},
};
// One row of kSkinColors serves the weapon and the bullet of the same index: index 5 gives both
// "gold" and "inferno" the pair 0xffe066 and 0xc9941a. Reordering any of the three lists recolours
// icons without an error.
constexpr std::string_view kWeaponSkins[10] = {"standard", "desert", "jungle", "arctic", "crimson",
                                               "gold",     "carbon", "neon",   "dragon", "galaxy"};
constexpr std::string_view kBulletSkins[10] = {"brass",   "silver", "tracer", "frost",   "venom",
                                               "inferno", "plasma", "shadow", "crystal", "comet"};

// The skin index is used only when the picture is painted, so a value outside 0 to 9 would not
// show up at creation. The first colour goes to the scope and the top of the receiver, the second
// to the stock.
SpritePtr Rifle(int v, std::string name) {
  return Lazy(200, 120, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    const Color a = Hex(kSkinColors[v][0]), b = Hex(kSkinColors[v][1]);
    const vec2 stock[] = {{10, 52}, {60, 50}, {60, 76}, {18, 92}};
    p.StrokePolygon(stock, 8, true, kOutline);
    p.FillPolygon(stock, b);
    p.FillRoundRect({54, 44, 96, 30}, 8, kOutline);
    p.FillRoundRect({58, 48, 88, 22}, 6, Paint::Linear({0, 48}, a, {0, 70}, b));
    p.FillRect({146, 52, 46, 10}, kOutline);
    p.FillRoundRect({70, 24, 60, 18}, 8, kOutline);
    p.FillRoundRect({74, 27, 52, 12}, 6, a);
    p.FillRoundRect({92, 70, 16, 30}, 5, kOutline);
  });
}

SpritePtr Bullet(int v, std::string name) {
  return Lazy(96, 160, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    const Color a = Hex(kSkinColors[v][0]), b = Hex(kSkinColors[v][1]);
    p.FillRoundRect({24, 60, 48, 90}, 8, kOutline);
    // The gradient runs sideways, from x 29 to 67, exactly the width of the inner casing, so the
    // left looks lit and the shape round. The second skin colour is used here, the first on the
    // tip.
    p.FillRoundRect({29, 65, 38, 80}, 6, Paint::Linear({29, 0}, Lighter(b, 0.3f), {67, 0}, b));
    p.FillEllipse({48, 56}, {24, 48}, kOutline);
    p.FillEllipse({48, 58}, {19, 42}, Paint::Linear({29, 0}, Lighter(a, 0.4f), {67, 0}, a));
    p.FillRect({35, 70, 7, 66}, Color(1, 1, 1, 0.3f));
  });
}

SpritePtr Ring(Color c, float width, std::string name) {
  return Lazy(256, 256, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    // Takes off half the stroke and 2 more pixels, so the outer edge stays inside the picture. For
    // a width of 26 the radius is 113 and the band runs from 100 to 126. "ring" and "ring_bg" use
    // the same width, so they cover each other exactly.
    p.StrokeCircle({128, 128}, 128 - width * 0.5f - 2, width, c);
  });
}

SpritePtr Glow(std::string name) {
  return Lazy(256, 256, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    // Twelve rays start 30 degrees apart and are 14 wide, leaving gaps of 16. They reach 126,
    // beyond the soft disc, which fades to nothing at 100.
    for (int i = 0; i < 12; ++i) p.FillPie({128, 128}, 126, i * 30.f, 14.f, Color(1.f, 0.95f, 0.6f, 0.35f));
    p.FillCircle({128, 128}, 100, Paint::Radial({128, 128}, 100, Color(1, 1, 0.8f, 0.8f), Color(1, 0.9f, 0.4f, 0.f)));
  });
}

SpritePtr MultiplierBar(std::string name) {
  return Lazy(600, 96, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    const uint32_t seg[5] = {0x4cd964, 0xffc233, 0xff4d5a, 0xffc233, 0x4cd964};
    auto shade = [](uint32_t c) { return Paint::Linear({0, 10}, Lighter(Hex(c), 0.25f), {0, 90}, Hex(c)); };
    p.FillRoundRect({0, 6, 600, 90}, 44, kOutline);
    // The two ends share a colour: one rounded fill, then the three middle
    // fifths over it, which never reach the rounded corners.
    p.FillRoundRect({6, 10, 588, 80}, 40, shade(seg[0]));
    // A fifth is 117.6 wide, so the three middle blocks run from x 123.6 to 476.4. The dark
    // separators are drawn after them and straddle the borders by 2 pixels on each side, the first
    // from 121.6 to 125.6.
    const float w = 588.f / 5.f;
    for (int i = 1; i < 4; ++i) p.FillRect({6 + i * w, 10, w, 80}, shade(seg[i]));
    for (int i = 1; i < 5; ++i) p.FillRect({6 + i * w - 2, 10, 4, 80}, Color(0, 0, 0, 0.35f));
    p.StrokeRoundRect({4, 8, 592, 84}, 40, 6, kOutline);
  });
}

SpritePtr Handle(std::string name) {
  return Lazy(64, 140, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    const vec2 arrow[] = {{6, 8}, {58, 8}, {32, 44}};
    p.StrokePolygon(arrow, 6, true, kOutline);
    p.FillPolygon(arrow, Color(1.f));
    p.FillRoundRect({24, 40, 16, 94}, 8, kOutline);
    p.FillRoundRect({28, 44, 8, 86}, 4, Color(1.f));
  });
}

SpritePtr Hand(std::string name) {
  return Lazy(160, 200, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    // Draws the three parts in one colour, widened by grow on every side; the radius grows as
    // well, so the rim keeps an even width. Calling it for the entire outline first and then for
    // the white hand keeps dark lines from appearing where finger, thumb and palm overlap.
    auto shape = [&](Color c, float grow) {
      p.FillRoundRect({62 - grow, 10 - grow, 30 + 2 * grow, 100 + 2 * grow}, 15 + grow, c);  // index finger
      p.FillRoundRect({36 - grow, 78 - grow, 100 + 2 * grow, 96 + 2 * grow}, 34 + grow, c);  // palm
      p.FillRoundRect({18 - grow, 92 - grow, 36 + 2 * grow, 56 + 2 * grow}, 18 + grow, c);   // thumb
    };
    shape(kOutline, 6);
    shape(Color(1.f), 0);
    p.Line({92, 96}, {92, 120}, 4, Hex(0xc7cfe0));
    p.Line({114, 98}, {114, 122}, 4, Hex(0xc7cfe0));
  });
}

SpritePtr Gear(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    std::vector<vec2> pts;
    // Integer division puts the points in groups of three that alternate between radius 56 and 42:
    // points 0 to 2 form a tooth, 3 to 5 a gap. 48 points make 16 groups, hence 8 teeth. Another
    // point count should stay a multiple of 6, or the last group will not meet the first evenly.
    for (int i = 0; i < 48; ++i) {
      float a = glm::radians(i * 7.5f);
      float r = (i / 3) % 2 ? 42.f : 56.f;
      pts.push_back({64 + r * std::sin(a), 64 - r * std::cos(a)});
    }
    p.StrokePolygon(pts, 8, true, kOutline);
    p.FillPolygon(pts, Color(1.f));
    p.FillCircle({64, 64}, 20, kOutline);
    p.FillCircle({64, 64}, 14, Hex(0x5a6fd8));
  });
}

SpritePtr Replay(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    // The sweep of 290 degrees leaves a gap of 70 for the arrow head. The dark arc is 9 pixels
    // wider than the white one, which leaves 4.5 as outline on either side.
    p.Arc({64, 66}, 38, 22, 40, 290, kOutline, true);
    p.Arc({64, 66}, 38, 13, 40, 290, Color(1.f), true);
    const vec2 head[] = {{70, 8}, {100, 30}, {66, 44}};
    p.StrokePolygon(head, 6, true, kOutline);
    p.FillPolygon(head, Color(1.f));
  });
}

SpritePtr Close(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillCircle({64, 68}, 56, Hex(0x9b1f2a));
    p.FillCircle({64, 62}, 56, Paint::Linear({0, 6}, Hex(0xff8a8a), {0, 118}, Hex(0xe8323f)));
    p.StrokeCircle({64, 64}, 57, 5, kOutline);
    p.Line({44, 42}, {84, 82}, 14, Color(1.f));
    p.Line({84, 42}, {44, 82}, 14, Color(1.f));
  });
}

SpritePtr Toggle(bool on, std::string name) {
  return Lazy(200, 104, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillRoundRect({4, 10, 192, 90}, 45, Darker(on ? Hex(0x2bbf4f) : Hex(0x5a6380), 0.7f));
    p.FillRoundRect({4, 4, 192, 90}, 45, on ? Hex(0x4cd964) : Hex(0x8a93ad));
    p.StrokeRoundRect({4, 4, 192, 96}, 45, 5, kOutline);
    // The two knob positions mirror each other about the middle, x 100 of 200, and the track is
    // the same in both pictures, so switching them moves only the knob.
    const float x = on ? 146.f : 54.f;
    p.FillCircle({x, 50}, 36, kOutline);
    p.FillCircle({x, 48}, 32, Paint::Linear({0, 16}, Color(1.f), {0, 80}, Hex(0xd8def0)));
  });
}

SpritePtr Note(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    // The second stem is 12 pixels shorter than the first and its head sits 12 higher, so both
    // heads hang on their stems in the same way.
    p.FillRect({52, 20, 12, 72}, Color(1.f));
    p.FillRect({52, 20, 44, 12}, Color(1.f));
    p.FillRect({84, 20, 12, 60}, Color(1.f));
    p.FillEllipse({46, 94}, {18, 14}, Color(1.f));
    p.FillEllipse({78, 82}, {18, 14}, Color(1.f));
  });
}

SpritePtr Speaker(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    const vec2 cone[] = {{20, 48}, {44, 48}, {72, 24}, {72, 104}, {44, 80}, {20, 80}};
    p.FillPolygon(cone, Color(1.f));
    // Both waves are arcs of 90 degrees about the middle of the cone's wide edge, x 72, so they
    // stay parallel and open to the right.
    p.Arc({72, 64}, 22, 8, 45, 90, Color(1.f), true);
    p.Arc({72, 64}, 40, 8, 45, 90, Color(1.f), true);
  });
}

SpritePtr Phone(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.StrokeRoundRect({44, 20, 40, 88}, 10, 8, Color(1.f));
    p.FillCircle({64, 94}, 5, Color(1.f));
    // The sign mirrors the shaking marks about the centre: 1 puts them at x 98 and 112, -1 at 30
    // and 16.
    for (float s : {-1.f, 1.f}) {
      p.Line({64 + s * 34, 44}, {64 + s * 34, 84}, 7, Color(1.f));
      p.Line({64 + s * 48, 52}, {64 + s * 48, 76}, 7, Color(1.f));
    }
  });
}

// A still picture: whoever shows it has to rotate it to make it spin.
SpritePtr Spinner(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.StrokeCircle({64, 64}, 48, 14, Color(1, 1, 1, 0.25f));
    p.Arc({64, 64}, 48, 14, 0, 100, Color(1.f), true);
  });
}

SpritePtr Hostage(std::string name) {
  return Lazy(128, 128, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillCircle({64, 38}, 24, kOutline);
    p.FillCircle({64, 38}, 19, Hex(0xffd7a8));
    p.FillRoundRect({30, 66, 68, 56}, 26, kOutline);
    p.FillRoundRect({35, 71, 58, 48}, 22, Hex(0x3b8cff));
  });
}

// Carries the name that was asked for, not one of its own, so different unknown names get
// different cache entries.
SpritePtr Placeholder(std::string name) {
  return Lazy(64, 64, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    p.FillRoundRect({2, 2, 60, 60}, 12, Hex(0xff00ff));
    p.Line({16, 16}, {48, 48}, 8, Color(1.f));
    p.Line({48, 16}, {16, 48}, 8, Color(1.f));
  });
}

// Shop marks: page dots and the frames of a selected item and of the
// preview window (open in the middle: the preview draws there).
SpritePtr Dot(bool on, std::string name) {
  // The off dot is smaller and fainter, but the canvas is the same size, so a row of dots keeps
  // its spacing as the page changes.
  return Lazy(48, 48, std::move(name), glm::vec4(0.f), [=](Painter& p) {
    if (on)
      p.FillCircle({24, 24}, 20, Color(1.f));
    else
      p.FillCircle({24, 24}, 15, Color(1, 1, 1, 0.35f));
  });
}

SpritePtr Frame(Color c, float width, std::string name) {
  return Lazy(120, 120, std::move(name), glm::vec4(44), [=](Painter& p) {
    // The inset of half the stroke plus 1 keeps the line within the picture: a width of 10 gives a
    // rectangle from 6 to 114, painted from 1 to 119. The corners then end at 6 + 34 = 40, inside
    // the sliced border of 44.
    p.StrokeRoundRect({width * 0.5f + 1, width * 0.5f + 1, 118 - width, 118 - width}, 34, width, c);
  });
}

using Painters = std::map<std::string, std::function<SpritePtr(std::string)>, std::less<>>;

// Built once, on the first call, and constant afterwards. The entries receive the name from the
// caller, so the table key, the sprite's name and the cache key cannot drift apart. Making an
// entry's sprite is cheap, since no pixels are painted yet.
const Painters& AllPainters() {
  static const Painters painters = [] {
    Painters m;
    m["btn_green"] = [](std::string n) { return Button(Hex(0x3ccf5a), n); };
    m["btn_orange"] = [](std::string n) { return Button(Hex(0xff9f1a), n); };
    m["btn_blue"] = [](std::string n) { return Button(Hex(0x3b8cff), n); };
    m["btn_red"] = [](std::string n) { return Button(Hex(0xff4d5a), n); };
    m["btn_grey"] = [](std::string n) { return Button(Hex(0x8a93ad), n); };
    m["btn_pink"] = [](std::string n) { return Button(Hex(0xf0478f), n); };
    // The lobby's damageOnImg and profitOnImg default to this name, so a rename has to be made
    // there too.
    m["upgrade_on"] = [](std::string n) { return Button(Hex(0x3ccf5a), n); };
    m["upgrade_off"] = [](std::string n) { return Button(Hex(0x5a6fd8), n); };
    m["btn_round_blue"] = [](std::string n) { return RoundButton(Hex(0x3b8cff), n); };
    m["btn_round_orange"] = [](std::string n) { return RoundButton(Hex(0xff9f1a), n); };
    m["btn_round_purple"] = [](std::string n) { return RoundButton(Hex(0x8a5ac8), n); };
    m["panel"] = [](std::string n) { return Panel(Hex(0x3b57b8), Hex(0x25347a), n); };
    m["panel_light"] = [](std::string n) { return Panel(Hex(0xffffff), Hex(0xdde6ff), n); };
    m["pill_dark"] = [](std::string n) { return Pill(Color(0.05f, 0.07f, 0.15f, 0.65f), n, 0.25f); };
    m["bar_bg"] = [](std::string n) { return Pill(Hex(0x141a33), n); };
    m["bar_fill"] = [](std::string n) { return BarFill(Hex(0x9cff6a), Hex(0x2bbf4f), n); };
    m["bar_fill_gold"] = [](std::string n) { return BarFill(Hex(0xfff07a), Hex(0xffa600), n); };
    m["multiplier_bar"] = [](std::string n) { return MultiplierBar(n); };
    m["multiplier_handle"] = [](std::string n) { return Handle(n); };
    m["ring"] = [](std::string n) { return Ring(Color(1.f), 26, n); };
    m["ring_bg"] = [](std::string n) { return Ring(Color(0, 0, 0, 0.45f), 26, n); };
    m["glow"] = [](std::string n) { return Glow(n); };
    m["icon_coin"] = [](std::string n) { return Coin(n); };
    m["icon_key_collected"] = [](std::string n) { return Key(true, n); };
    m["icon_key_empty"] = [](std::string n) { return Key(false, n); };
    m["icon_lock"] = [](std::string n) { return Lock(n); };
    m["icon_tick"] = [](std::string n) { return Tick(n); };
    m["icon_video"] = [](std::string n) { return VideoBadge(n); };
    m["star_empty"] = [](std::string n) { return Star(false, n); };
    m["star_full"] = [](std::string n) { return Star(true, n); };
    m["icon_gun_cannon"] = [](std::string n) { return Gun(0, n); };
    m["icon_gun_bazooka"] = [](std::string n) { return Gun(1, n); };
    m["icon_gun_plasma"] = [](std::string n) { return Gun(2, n); };
    m["icon_gun_b52"] = [](std::string n) { return Gun(3, n); };
    m["cartridge_full"] = [](std::string n) { return Cartridge(true, n); };
    m["cartridge_empty"] = [](std::string n) { return Cartridge(false, n); };
    // The index is captured by value because the functions run after the loop has ended. One pass
    // adds three names; 7 gives icon_enemy_thanos, icon_weapon_neon and icon_bullet_shadow.
    for (int i = 0; i < 10; ++i) {
      m[std::string(kMonsterNames[i])] = [i](std::string n) { return Monster(i, n); };
      m["icon_weapon_" + std::string(kWeaponSkins[i])] = [i](std::string n) { return Rifle(i, n); };
      m["icon_bullet_" + std::string(kBulletSkins[i])] = [i](std::string n) { return Bullet(i, n); };
    }
    m["icon_hostage"] = [](std::string n) { return Hostage(n); };
    m["icon_hand"] = [](std::string n) { return Hand(n); };
    m["icon_gear"] = [](std::string n) { return Gear(n); };
    m["icon_replay"] = [](std::string n) { return Replay(n); };
    m["icon_close"] = [](std::string n) { return Close(n); };
    m["icon_music"] = [](std::string n) { return Note(n); };
    m["icon_sound"] = [](std::string n) { return Speaker(n); };
    m["icon_vibrate"] = [](std::string n) { return Phone(n); };
    m["icon_spinner"] = [](std::string n) { return Spinner(n); };
    m["dot_on"] = [](std::string n) { return Dot(true, n); };
    m["dot_off"] = [](std::string n) { return Dot(false, n); };
    m["frame_select"] = [](std::string n) { return Frame(Hex(0xffd23f), 10, n); };
    m["frame_lock"] = [](std::string n) { return Frame(Hex(0xff4d5a), 10, n); };
    m["frame_preview"] = [](std::string n) { return Frame(Hex(0xffffff, 0.85f), 8, n); };
    m["toggle_on"] = [](std::string n) { return Toggle(true, n); };
    m["toggle_off"] = [](std::string n) { return Toggle(false, n); };
    return m;
  }();
  return painters;
}

}  // namespace

// Also affects sprites already handed out but not yet drawn, since the folder is read when they
// are painted. Pictures painted earlier are not touched.
void UiSprites::SetCacheDir(std::string dir) { CacheDir() = std::move(dir); }

// Looks only at the table, so it makes no sprite and logs nothing. It stays false for a name for
// which Get has stored a placeholder.
bool UiSprites::Knows(std::string_view name) { return AllPainters().count(name) > 0; }

// The views point at the keys of the static table, which never changes after it is built, so they
// remain valid for the rest of the run. They come in the map's sorted order, not in the order of
// the entries above.
std::vector<std::string_view> UiSprites::Names() {
  std::vector<std::string_view> out;
  for (const auto& [k, v] : AllPainters()) out.push_back(k);
  return out;
}

SpritePtr UiSprites::Get(std::string_view name) {
  // Keeps a reference to every sprite made, so repeated calls return the same object and none is
  // freed before the program ends. The map has no lock, so calls must not overlap on several
  // threads.
  static std::map<std::string, SpritePtr, std::less<>> cache;
  // An empty name gives null without a warning, unlike an unknown one, so callers must be ready
  // for null.
  if (name.empty()) return nullptr;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const Painters& painters = AllPainters();
  SpritePtr s;
  if (auto it = painters.find(name); it != painters.end()) {
    s = it->second(std::string(name));
  } else {
    eng::Log::Warning(eng::Str("No picture named '", name, "'; showing a placeholder"));
    s = Placeholder(std::string(name));
  }
  // Placeholders are stored as well, so a missing name is logged once and not on each request.
  cache.emplace(std::string(name), s);
  return s;
}

}  // namespace game::ui
