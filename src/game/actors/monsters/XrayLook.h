#pragma once
// The look of the monsters' hidden parts through walls. Classic: a red glow
// over the body grey. Hatched: diagonal stripes of a light and a dark colour
// inside an outline, a pair chosen to stay apart under protanopia,
// deuteranopia and tritanopia (tools/colourvision picks it: contrast ratio
// at least 11.8 and CIE delta E at least 80 for every viewer).
#include <memory>

#include "engine/gfx2d/Color.h"
#include "engine/render/Material.h"
#include "game/data/ComfortSettings.h"

namespace game {

namespace xray {
inline const eng::gfx::Color kHatchLight = eng::gfx::Hex(0xFFF27A);  // outline and light stripes
inline const eng::gfx::Color kHatchDark = eng::gfx::Hex(0x0B1F5C);   // dark stripes
inline constexpr float kHatchPeriod = 14.f;                          // stripe period, pixels
}  // namespace xray

// Sets the x-ray properties of `m` for `look`.
void ApplyXrayLook(eng::Material& m, XrayLook look);

// Gives a monster's x-ray material the player's current look and keeps it
// following the setting while the material lives.
void FollowXrayLook(const std::shared_ptr<eng::Material>& m);

}  // namespace game
