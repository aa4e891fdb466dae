#include "game/core/RunServices.h"

#include <atomic>

#include "engine/core/Engine.h"

namespace game {

RunServices::~RunServices() {
  // The engine empties its slot before this runs. While the entries go, the
  // slot names this run again (without owning it), so an entry's destructor
  // finds the entries made before it instead of starting a new run.
  std::shared_ptr<void>* slot = engine_ && !engine_->runState() ? &engine_->runState() : nullptr;
  if (slot) *slot = std::shared_ptr<void>(this, [](void*) {});
  // By index: a lookup may still add an entry.
  for (size_t i = order_.size(); i-- > 0;) {
    std::shared_ptr<void> entry = std::move(entries_[order_[i]]);
    entry.reset();
  }
  if (slot) slot->reset();
}

RunServices* RunServices::Current() {
  eng::Engine* engine = eng::Engine::TryGet();
  if (!engine) return nullptr;
  std::shared_ptr<void>& slot = engine->runState();
  if (!slot) {
    auto run = std::make_shared<RunServices>();
    run->engine_ = engine;
    slot = std::move(run);
  }
  return static_cast<RunServices*>(slot.get());
}

size_t RunServices::NextTypeIndex() {
  static std::atomic<size_t> next{0};
  return next++;
}

}  // namespace game
