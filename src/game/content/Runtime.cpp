#include "game/content/Runtime.h"

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/content/recipes/GameSounds.h"
#include "game/services/promo/PromoRequests.h"
#include "game/ui/UiSprites.h"

namespace game::content {

Runtime::Runtime(eng::Engine& engine, const RuntimeOptions& options) : engine_(engine) {
  // Sounds and pictures are made when first played or drawn, so the folders
  // only need to be known by then.
  GameSounds::SetCacheDir(options.clipCacheDir);
  ui::UiSprites::SetCacheDir(options.spriteCacheDir);
  input_ = std::make_unique<eng::InputSystem>();
  engine_.AddSystem(input_.get(), eng::InputSystem::kOrder);
  physics_ = std::make_unique<eng::PhysicsWorld>(engine_);
  // Thrown objects and bombs (layer 15) leave the thrower's own body parts (14) alone.
  eng::Physics::IgnoreLayerCollision(15, 14);
  tweens_ = std::make_unique<eng::TweenManager>(engine_);
  eng::NavMeshSystem::Settings nav;
  nav.cacheDir = options.navCacheDir;
  nav_ = std::make_unique<eng::NavMeshSystem>(engine_, nav);
  anim_ = std::make_unique<eng::AnimationSystem>(engine_);
  audio_ = std::make_unique<eng::AudioSystem>(engine_);
  // Headroom on the master bus: every sound is made to peak at full scale
  // (music at 0.6), so several at once would pass it; the limiter catches
  // what the headroom does not.
  audio_->mixer().SetBus({.gain = 0.7f, .ceiling = 0.95f, .releaseSeconds = 0.25f});
  if (options.audioDevice) audio_->OpenDevice();
  ui_ = std::make_unique<eng::ui::UiSystem>(input_.get());
  ui_->buildDrawList = options.drawUi;
  engine_.AddSystem(ui_.get(), eng::ui::UiSystem::kOrder);
}

Runtime::~Runtime() {
  // The promo panel's transfers go first: they may hold the platform's image
  // decoder, and exit must not wait on a server that never answers.
  promo::StopRequests();
  if (ui_) engine_.RemoveSystem(ui_.get());
  ui_.reset();
  audio_.reset();
  anim_.reset();
  nav_.reset();
  tweens_.reset();
  physics_.reset();
  if (input_) engine_.RemoveSystem(input_.get());
  input_.reset();
  GameSounds::StopMakingAhead();
  GameSounds::SetCacheDir({});
  ui::UiSprites::SetCacheDir({});
}

}  // namespace game::content
