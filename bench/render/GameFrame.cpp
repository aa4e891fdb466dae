#include "GameFrame.h"

#include "ScratchDir.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/content/Runtime.h"
#include "game/entry/GameEntry.h"
#include "game/flow/GameManager.h"
#include "platform/desktop/DesktopPlatform.h"

namespace bench {

GameFrame::GameFrame() = default;

GameFrame::~GameFrame() {
  // The UI's draw list dies with the game; the renderer must let go first.
  if (game_ && app_.renderer()) app_.renderer()->RemoveOverlay(&game_->runtime().ui().drawList());
  game_.reset();
}

bool GameFrame::Open(const GameFrameOptions& o, std::string* error) {
  eng::Log::SetEnabled(false);
  if (!app_.Open(eng::RenderMode::Offscreen, o.width, o.height)) {
    *error = "no GL ES 3 context: " + app_.context().error();
    return false;
  }
  eng::Random::InitState(o.seed);
  game::EntryOptions entry;
  entry.platform = platform::DesktopPlatform::Factory();
  entry.dataDir = ScratchDir() + "/level" + std::to_string(o.level);
  entry.drawUi = true;
  entry.startLevel = o.level;  // 0: the lobby
  entry.startupCover = false;  // as the bot starts: play from the first lobby frame
  game_ = std::make_unique<game::GameEntry>(engine_, entry);
  if (!game_->Start(error)) return false;
  app_.renderer()->AddOverlay(&game_->runtime().ui().drawList());
  game_->runtime().ui().SetScreenSize({static_cast<float>(o.width), static_cast<float>(o.height)});
  eng::Camera::SetScreenSize(o.width, o.height);

  // Up to the level's start, then the chosen seconds of play. Drawing is
  // left out until the last frames: it does not change the game.
  game::GameManager* gm = nullptr;
  for (int i = 0; i < 600 && o.level > 0 && !(gm && gm->IsStartGame); ++i) {
    engine_.Frame();
    game_->AfterFrame();
    gm = game::GameManager::Instance();
  }
  if (o.level > 0 && !(gm && gm->IsStartGame)) {
    *error = "level " + std::to_string(o.level) + " did not start";
    return false;
  }
  const int play = static_cast<int>(o.seconds * 60.f + 0.5f);
  for (int i = 0; i < play; ++i) {
    engine_.Frame();
    game_->AfterFrame();
    if (i + 10 >= play) Render();  // uploads and pools warm before the chosen frame
  }
  Render();
  return true;
}

void GameFrame::Step() {
  engine_.Frame();
  game_->AfterFrame();
  Render();
}

}  // namespace bench
