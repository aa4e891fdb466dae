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
#include "platform/DesktopRemoteConfig.h"
#include "platform/Settings.h"

namespace {
[[maybe_unused]] std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }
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
#endif
