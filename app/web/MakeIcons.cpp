// Draws the installed page's icons from the game's own pictures: a monster
// of the game on the lobby's night-blue tile, at the sizes a home screen asks
// for. Runs on the build machine (the web build lays the files in the page).
//
//   shooter_web_icons OUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/gfx2d/Image.h"
#include "engine/gfx2d/Painter.h"
#include "game/ui/UiSprites.h"

namespace {

using eng::gfx::Color;
using eng::gfx::Image;

// Bilinear sample of `src`'s region, over-composited onto `dst` inside `box`.
void DrawScaled(Image& dst, const eng::ui::Sprite& sprite, eng::gfx::RectF box) {
  const Image& src = *sprite.texture;
  const eng::gfx::RectF r = sprite.Region();
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y) {
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) {
      const float u = r.x + (x + 0.5f - box.x) / box.w * r.w - 0.5f, v = r.y + (y + 0.5f - box.y) / box.h * r.h - 0.5f;
      const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
      const float fu = u - u0, fv = v - v0;
      auto at = [&](int i, int j) { return eng::gfx::ToColor(src.At(i, j)); };
      const Color c = (at(u0, v0) * (1 - fu) + at(u0 + 1, v0) * fu) * (1 - fv) +
                      (at(u0, v0 + 1) * (1 - fu) + at(u0 + 1, v0 + 1) * fu) * fv;
      eng::gfx::Rgba8& d = dst.row(y)[x];
      const Color under = eng::gfx::ToColor(d);
      const float a = c.a;
      d = eng::gfx::ToRgba8(Color(c.r * a + under.r * (1 - a), c.g * a + under.g * (1 - a), c.b * a + under.b * (1 - a),
                                  a + under.a * (1 - a)));
    }
  }
}

bool Draw(const std::string& path, int size, bool maskable) {
  Image img(size, size, Color(0.f));
  eng::gfx::Painter p(img);
  const float s = static_cast<float>(size);
  const eng::gfx::Paint tile =
      eng::gfx::Paint::Linear({0, 0}, eng::gfx::Hex(0x2b3d5c), {0, s}, eng::gfx::Hex(0x10161f));
  // A maskable icon fills the square (the launcher cuts its own shape).
  if (maskable)
    p.FillRect({0, 0, s, s}, tile);
  else
    p.FillRoundRect({0, 0, s, s}, s * 0.22f, tile);
  const eng::ui::SpritePtr monster = game::ui::UiSprites::Get("icon_enemy_titan");
  if (!monster || !monster->texture) return false;
  monster->texture->Realize();
  const float inner = s * (maskable ? 0.6f : 0.78f);
  const glm::vec2 native = monster->NativeSize();
  const float k = inner / std::max(native.x, native.y);
  const float w = native.x * k, h = native.y * k;
  DrawScaled(img, *monster, {(s - w) / 2, (s - h) / 2, w, h});
  return img.WritePng(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shooter_web_icons OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  std::filesystem::create_directories(out);
  const bool ok = Draw(out + "/icon-192.png", 192, false) && Draw(out + "/icon-512.png", 512, false) &&
                  Draw(out + "/icon-maskable-512.png", 512, true);
  if (!ok) std::fprintf(stderr, "shooter_web_icons: could not draw the icons into %s\n", out.c_str());
  return ok ? 0 : 1;
}
