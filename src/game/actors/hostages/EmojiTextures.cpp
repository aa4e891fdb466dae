/*
 * Turns emoji names into 64 by 64 pictures painted from circles, arcs and polygons. A fixed table
 * maps the name to a face; the face is painted on first use and kept in the run's Drawn record, so
 * later requests in that run get the same texture. A name missing from the table shares the
 * smiling face's entry. The names in the default emoji table must therefore also stand in the
 * lookup table, or their icons turn into smiles.
 */
#include "game/actors/hostages/EmojiTextures.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx2d/Painter.h"
#include "game/core/RunServices.h"

namespace game {

namespace {

using eng::gfx::Color;
using eng::gfx::Hex;
using eng::gfx::Painter;

constexpr int kSize = 64;
constexpr glm::vec2 kCenter{32.f, 32.f};

enum class Face { Smile, Wave, Heart, Cry, Scared, Shock, Skull };

void Eyes(Painter& p, float radius, const Color& c) {
  p.FillCircle({22.f, 26.f}, radius, c);
  p.FillCircle({42.f, 26.f}, radius, c);
}

// Paints one face on a transparent image. The skull has its own outline and returns early; the
// others share the round face and differ in what the switch paints over it.
std::shared_ptr<eng::gfx::Image> Draw(Face face) {
  auto img = std::make_shared<eng::gfx::Image>(kSize, kSize, Color(0.f));
  Painter p(*img);
  const Color ink = Hex(0x3B2414);
  const bool sad = face == Face::Cry || face == Face::Scared || face == Face::Shock;
  if (face == Face::Skull) {
    p.FillCircle({32.f, 28.f}, 24.f, Hex(0xF2F2F2));
    p.FillRoundRect({20.f, 40.f, 24.f, 18.f}, 4.f, Hex(0xF2F2F2));
    Eyes(p, 6.f, Hex(0x202020));
    p.FillPolygon(std::array<glm::vec2, 3>{glm::vec2{32, 34}, {28, 42}, {36, 42}}, Hex(0x202020));
    for (float x : {24.f, 30.f, 36.f}) p.Line({x + 2.f, 48.f}, {x + 2.f, 56.f}, 2.f, Hex(0x202020));
    return img;
  }
  // Yellow face with a dark rim; sad faces are paler.
  p.FillCircle(kCenter, 29.f, Hex(0x3B2414));
  // Two pixels smaller in radius than the dark disc under it (29 - 27), which leaves the rim
  // showing.
  p.FillCircle(kCenter, 27.f,
               eng::gfx::Paint::Radial({26.f, 22.f}, 34.f, sad ? Hex(0xFFF3A8) : Hex(0xFFE45C),
                                       sad ? Hex(0xB8C8E0) : Hex(0xF5A623)));
  switch (face) {
    case Face::Smile:
      Eyes(p, 4.f, ink);
      // Arc takes a start angle and a sweep, with 0 pointing up: 120 plus 120 ends at 240, centred
      // on the bottom, so it smiles. The arcs from -60 to 60 are centred on the top and bend the
      // other way.
      p.Arc(kCenter, 16.f, 4.f, 120.f, 120.f, ink, true);
      break;
    case Face::Wave:
      p.Arc({22.f, 28.f}, 5.f, 3.f, -60.f, 120.f, ink, true);
      p.Arc({42.f, 28.f}, 5.f, 3.f, -60.f, 120.f, ink, true);
      p.FillPie({32.f, 38.f}, 14.f, 90.f, 180.f, ink);
      p.FillEllipse({32.f, 47.f}, {7.f, 3.f}, Hex(0xE8505B));
      break;
    case Face::Heart:
      for (float x : {22.f, 42.f}) {
        // Two circles and a triangle make a heart: for x = 22 the circles reach from 15 to 29, the
        // same width as the triangle's upper edge.
        p.FillCircle({x - 3.f, 24.f}, 4.f, Hex(0xE8254B));
        p.FillCircle({x + 3.f, 24.f}, 4.f, Hex(0xE8254B));
        p.FillPolygon(std::array<glm::vec2, 3>{glm::vec2{x - 7.f, 25.f}, {x + 7.f, 25.f}, {x, 33.f}}, Hex(0xE8254B));
      }
      p.Arc(kCenter, 16.f, 4.f, 120.f, 120.f, ink, true);
      break;
    case Face::Cry:
      Eyes(p, 4.f, ink);
      p.Arc({32.f, 52.f}, 10.f, 4.f, -60.f, 120.f, ink, true);
      p.FillEllipse({20.f, 38.f}, {3.f, 7.f}, Hex(0x4FA8F0));
      p.FillEllipse({44.f, 38.f}, {3.f, 7.f}, Hex(0x4FA8F0));
      break;
    case Face::Scared:
      p.FillCircle({22.f, 26.f}, 6.f, Color(1.f));
      p.FillCircle({42.f, 26.f}, 6.f, Color(1.f));
      Eyes(p, 2.5f, ink);
      p.StrokePolygon(std::array<glm::vec2, 5>{glm::vec2{20, 46}, {26, 42}, {32, 46}, {38, 42}, {44, 46}}, 3.f, false,
                      ink);
      break;
    case Face::Shock:
      Eyes(p, 4.5f, ink);
      p.FillEllipse({32.f, 46.f}, {6.f, 8.f}, ink);
      break;
    case Face::Skull: break;
  }
  return img;
}

const std::map<std::string, Face, std::less<>>& Names() {
  static const std::map<std::string, Face, std::less<>> names = {
      {"emoji_happy_smile", Face::Smile}, {"emoji_happy_wave", Face::Wave},   {"emoji_happy_heart", Face::Heart},
      {"emoji_sad_cry", Face::Cry},       {"emoji_sad_scared", Face::Scared}, {"emoji_sad_shock", Face::Shock},
      {"emoji_sad_skull", Face::Skull},
  };
  return names;
}

// The run's drawn faces and the unknown names it has reported.
struct Drawn {
  std::map<Face, eng::Texture> faces;
  std::set<std::string, std::less<>> reported;
};

}  // namespace

eng::Texture EmojiTexture(std::string_view name) {
  Drawn* run = RunServices::Find<Drawn>();
  Face face = Face::Smile;
  if (auto it = Names().find(name); it != Names().end()) {
    face = it->second;
  } else if (!run || !run->reported.contains(name)) {
    if (run) run->reported.emplace(name);
    eng::Log::Warning(eng::Format("Unknown emoji icon \"{0}\"; showing the smiling face", std::string(name)));
  }
  // Without a run there is nowhere to keep the picture, so each call paints a new one and an
  // unknown name is logged each time.
  if (!run) return Draw(face);
  eng::Texture& t = run->faces[face];
  if (!t) t = Draw(face);
  return t;
}

void PrepareEmojiTextures() {
  // Goes through the lookup by name, so this fills the same cache that play reads.
  for (const auto& entry : Names()) EmojiTexture(entry.first);
}

const DataEmojiType& DefaultEmojiTable() {
  static const DataEmojiType table{{"emoji_happy_smile", "emoji_happy_wave", "emoji_happy_heart"},
                                   {"emoji_sad_cry", "emoji_sad_scared", "emoji_sad_shock", "emoji_sad_skull"}};
  return table;
}

}  // namespace game
