#pragma once
// The game's particle effects: settings and a material with a sprite drawn
// in code for each.
#include <memory>

#include "engine/render/ParticleSystem.h"

namespace game::content {

// Blood and Dust are a rifle hit's: a small burst sized to a bullet,
// blended (never written to depth, so what they cover keeps its own look).
enum class ParticlePreset { Blood, Explosion, MuzzleFlash, Emoji, Coins, Flames, Smoke, Dust };

eng::ParticleSettings MakeParticleSettings(ParticlePreset preset);
std::shared_ptr<eng::Material> MakeParticleMaterial(ParticlePreset preset);
// Settings and material of a preset on one system.
void ApplyPreset(eng::ParticleSystem& ps, ParticlePreset preset);

}  // namespace game::content
