#pragma once
// The mood icons shown over hostages, drawn in code and looked up by the
// names the emoji table uses ("emoji_happy_smile", "emoji_sad_cry", ...).
#include <string_view>

#include "engine/render/Material.h"
#include "game/data/DataEmojiType.h"

namespace game {

// The icon of that name, drawn once and shared. An unknown name is logged
// once and reads as the plain smiling face, so a table typo never leaves a
// hostage without a mood.
eng::Texture EmojiTexture(std::string_view name);

// Draws every icon now, so a mood change in play never draws (or allocates).
void PrepareEmojiTextures();

// The table used when the designer table is not loaded.
const DataEmojiType& DefaultEmojiTable();

}  // namespace game
