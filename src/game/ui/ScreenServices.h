#pragma once
// What the screens reach around them, in one place: the play state, the
// screen holder and the player's rig of the main scene, the player data and wallet, the sounds, the message dialog and
// the rewarded video request with its two failure messages. Every reach tolerates a missing service (a screen tested on
// its own, a scene without sound).
#include <functional>
#include <string>

#include "game/core/Enums.h"

namespace game {

class PlayState;
class PlayerController;
class CameraController;
class TimeController;
class UiController;
class PlayerDataManager;
class Profile;

namespace screens {

PlayState* Game();
// The main scene's screen holder, set when the main scene is built.
UiController* Ui();
void SetUi(UiController* ui);
// The main scene's player rig (combat/PlayerRig), while a game controller is live.
PlayerController* Player();
CameraController* MainCamera();
TimeController* Time();
PlayerDataManager* Data();
Profile* Wallet();

void ButtonSound();
void RewardSound();
void UpgradeSound();

// Resumes the game clock (the game controller's Resume).
void ResumeGame();

// The message dialog's text ("No Video!", "No Internet!").
void ShowMessage(const std::string& text);

// Asks the ad facade for a rewarded video at `placement`; `onReward` runs
// when the reward comes. The two failure outcomes show their message. With
// no ad facade the answer is NoVideoNoInterstitialReward.
RewardAdStatus ShowRewardVideo(const std::string& placement, std::function<void(int)> onReward);

// The end-game interstitial request of the game controller.
void ShowInterEndGame(const std::string& placement);

}  // namespace screens
}  // namespace game
