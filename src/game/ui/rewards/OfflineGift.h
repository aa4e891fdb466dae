#pragma once
// The start-up test of the offline gift: due once at least ten minutes of
// wall-clock time have passed since it was last offered (or first
// recorded), whatever the player did meanwhile. The lobby answers
// IsShowGift with it.
namespace game::rewards {

// Seconds of wall-clock time between two offers.
inline constexpr long kOfflineGiftWaitSeconds = 600;

// Reads and renews "TimeLoginOpenGift": true when the gift is due now (the
// record is renewed), false while waiting (the record is kept). An empty
// record is the first start: it records now and answers false. A record
// that cannot be read, or one ahead of the clock (a clock set back after
// it was written), would keep the gift from ever coming: it is recorded
// anew, with one warning, and answers false.
bool IsOfflineGiftDue();

}  // namespace game::rewards
