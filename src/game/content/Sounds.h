#pragma once
// The sound table filled with synthesized clips (the game ships no sound files).
namespace game {
class SoundData;
}

namespace game::content {

void FillSoundData(SoundData& data);

}  // namespace game::content
