// Fuzz targets for every parser of outside data. Each takes the bytes as the
// file or answer would hold them; none may crash, hang or trip a sanitizer.
// Built with -fsanitize=fuzzer (SHOOTER_FUZZ) each is a libFuzzer program;
// otherwise ReplayMain.cpp feeds it its checked-in corpus under ctest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/JsonUtility.h"
#include "engine/nav/NavMesh.h"
#include "game/data/DataLevel.h"
#if defined(FUZZ_TABLES)
#include "game/data/GameTables.h"
#endif
#if defined(FUZZ_LEVEL)
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/data/SafeInput.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Physics.h"
#include "game/content/SceneLoader.h"
#include "game/content/Templates.h"
#endif
#if defined(FUZZ_PROMO)
#include "game/services/promo/AppPromotion.h"
#endif
#if defined(FUZZ_SESSION)
#include "game/session/Session.h"
#endif
#include "platform/Settings.h"
#include "platform/desktop/DesktopRemoteConfig.h"

namespace {
[[maybe_unused]] std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
}  // namespace

#if defined(FUZZ_RECORD)
// The stored level record (and every JSON record the store holds).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::DataLevel d;
  std::string error;
  if (eng::JsonUtility::FromJsonOverwrite(Text(data, size), d, &error)) (void)eng::JsonUtility::ToJson(d);
  return 0;
}
#elif defined(FUZZ_SETTINGS)
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::PlatformSettings s;
  (void)platform::LoadSettingsText(Text(data, size), "fuzz", s, "");
  return 0;
}
#elif defined(FUZZ_REMOTE)
// A remote-config answer (file or HTTP body).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::vector<std::string> skipped;
  (void)platform::ParseRemoteValues(Text(data, size), &error, &skipped);
  return 0;
}
#elif defined(FUZZ_PROMO)
// The cross-promotion feed as the feed endpoint (or the cached copy) gives it;
// small limits as well, so the size checks themselves get exercised.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  game::AppPromotion feed;
  (void)game::ParseAppPromotion(Text(data, size), feed, &error);
  game::AppPromotion small;
  (void)game::ParseAppPromotion(Text(data, size), small, &error, game::FeedLimits{512, 2, 16});
  return 0;
}
#elif defined(FUZZ_NAVTILE)
// The tile inside a navmesh cache file (after its header and checksum).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto mesh = eng::NavMesh::FromTileData({data, size});
  if (!mesh) return 0;
  eng::NavMeshHit hit;
  std::vector<glm::vec3> corners;
  mesh->SamplePosition({0.f, 0.f, 0.f}, 10.f, hit);
  mesh->CalculatePath({-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}, corners);
  return 0;
}
#elif defined(FUZZ_TABLES)
// One designer table file over the shipped others: the first byte picks the
// file, the rest is its text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kFiles[] = {"DataTexture.json",       "DataShopSkin.json",    "DataRewardEndGame.json",
                                       "DataGunItemReward.json", "DataBrokenAnim.json",  "DataEmojiType.json",
                                       "DataTypeEnemyIcon.json", "DataNotification.json"};
  static const game::GameTables shipped = [] {
    game::GameTables t;
    std::string error;
    if (!game::LoadTables(std::string(SHOOTER_SOURCE_DIR) + "/assets/tables", t, &error)) __builtin_trap();
    return t;
  }();
  if (size < 1) return 0;
  game::GameTables t = shipped;
  std::string error;
  (void)game::ReadTableText(kFiles[data[0] % 8], Text(data + 1, size - 1), t, &error);
  return 0;
}
#elif defined(FUZZ_LEVEL)
// A level file, built into a scene as the game does (templates, components,
// fields, handles); the next input's scene replaces it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Engine* engine = [] {
    game::content::RegisterGameComponents();
    eng::RegisterNavComponents();
    auto* e = new eng::Engine();
    new eng::PhysicsWorld(*e);
    return e;
  }();
  nlohmann::ordered_json doc;
  if (!eng::ParseJson(Text(data, size), doc)) return 0;
  std::vector<eng::SceneEntry> build;
  build.push_back({"Level", [&doc](eng::Scene&) {
                     return game::content::BuildSceneFromJson(doc, "fuzz", game::content::FindTemplate).ok;
                   }});
  engine->SetBuildList(std::move(build));
  (void)engine->LoadSceneImmediate(0);
  return 0;
}
#elif defined(FUZZ_SESSION)
// A recorded session's file, as it is and sealed with a good end line (so the
// lines under the checksum are reached too). What reads must write back to a
// text that reads the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(Text(data, size));
  game::session::Recording r;
  std::string error;
  (void)game::session::Parse(text, r, &error);
  if (!text.empty() && text.back() != '\n') text += '\n';
  size_t frames = 0;
  for (size_t at = text.find("\nf "); at != std::string::npos; at = text.find("\nf ", at + 1)) ++frames;
  text += "end " + std::to_string(frames) + " " + game::session::Digest(text) + "\n";
  if (!game::session::Parse(text, r, &error)) return 0;
  const std::string again = game::session::Text(r);
  game::session::Recording back;
  if (!game::session::Parse(again, back, &error) || game::session::Text(back) != again) __builtin_trap();
  return 0;
}
#endif
