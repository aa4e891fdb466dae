#pragma once
// The start-up test of the offline gift: due once at least ten minutes of
// wall-clock time have passed since it was last paid (or first recorded),
// whatever the player did meanwhile. The lobby answers IsShowGift with it.
// The gift is used up when its pop-up pays it, not when the pop-up opens:
// leaving the game before collecting keeps it for the next start.
namespace game::rewards {

// Seconds of wall-clock time between two offers.
inline constexpr long kOfflineGiftWaitSeconds = 600;

// Reads "TimeLoginOpenGift": true when the gift is due now, false while
// waiting; either way a readable record is kept. An empty
// record is the first start: it records now and answers false. A record
// that cannot be read, or one ahead of the clock (a clock set back after
// it was written), would keep the gift from ever coming: it is recorded
// anew, with one warning, and answers false.
bool IsOfflineGiftDue();
// Records now as the last payment of the gift: the wait starts again.
void UseOfflineGift();

}  // namespace game::rewards
