/*
 * Decides whether the offline gift is due by comparing one stored wall-clock time with the
 * present. IsOfflineGiftDue repairs a record it cannot use, and UseOfflineGift restarts the wait
 * once the gift is paid.
 */
#include "game/ui/rewards/OfflineGift.h"

#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "game/data/PlayerDataManager.h"

namespace game::rewards {

using eng::WallClock;

bool IsOfflineGiftDue() {
  // Read once, so the time compared and the time recorded are the same moment.
  const WallClock::TimePoint now = WallClock::CurrentTime();
  const std::string stored = PlayerDataManager::GetTimeLoginOpenGift();
  auto record = [&] { PlayerDataManager::SetTimeLoginOpenGift(WallClock::Format(now)); };
  if (stored.empty()) {
    record();
    return false;
  }
  const std::optional<WallClock::TimePoint> last = WallClock::Parse(stored);
  if (!last) {
    eng::Log::Warning(eng::Str("Offline gift: unreadable TimeLoginOpenGift '", stored, "'; the wait starts now"));
    record();
    return false;
  }
  // Whole seconds, cut toward zero: 599 s leaves 1 to wait and answers false, 600 s leaves 0 and
  // answers true.
  const long elapsed = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now - *last).count());
  if (elapsed < 0) {
    eng::Log::Warning(eng::Str("Offline gift: TimeLoginOpenGift '", stored, "' is ", -elapsed,
                               " s ahead of the clock; the wait starts now"));
    record();
    return false;
  }
  // A due gift stays due until it is paid (UseOfflineGift): leaving the game
  // with its pop-up open keeps it.
  return kOfflineGiftWaitSeconds - elapsed <= 0;
}

void UseOfflineGift() { PlayerDataManager::SetTimeLoginOpenGift(WallClock::Format(WallClock::CurrentTime())); }

}  // namespace game::rewards
