#include "game/core/RunServices.h"

#include <atomic>

#include "engine/core/Engine.h"

namespace game {

RunServices::~RunServices() {
  // By index: an entry's destructor may still look another one up.
  for (size_t i = order_.size(); i-- > 0;) {
    std::shared_ptr<void> entry = std::move(entries_[order_[i]]);
    entry.reset();
  }
}

RunServices* RunServices::Current() {
  eng::Engine* engine = eng::Engine::TryGet();
  if (!engine) return nullptr;
  std::shared_ptr<void>& slot = engine->runState();
  if (!slot) slot = std::make_shared<RunServices>();
  return static_cast<RunServices*>(slot.get());
}

size_t RunServices::NextTypeIndex() {
  static std::atomic<size_t> next{0};
  return next++;
}

}  // namespace game
