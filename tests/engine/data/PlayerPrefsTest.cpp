/*
 * Checks the static PlayerPrefs front, which acts on whichever PreferenceStore was set last, and
 * the rules that choose the user data folder. The tests own the stores and pass plain pointers, so
 * each one sets the store back to null before its stores are destroyed. The folder test changes
 * the process environment, which EnvOverride restores at the end of each scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/UserDataPath.h"

namespace eng {
namespace {

TEST(PlayerPrefs, ActsOnTheStoreItWasGiven) {
  auto a = PreferenceStore::Open(PreferenceStore::kMemoryPath);
  // Each open of the memory path gives a separate store, so GOLD set in the first is missing from
  // this one.
  auto b = PreferenceStore::Open(PreferenceStore::kMemoryPath);
  PlayerPrefs::SetStore(a.get());
  PlayerPrefs::SetInt("GOLD", 150);
  PlayerPrefs::SetFloat("revenueAdbanner", 0.25f);
  PlayerPrefs::SetString("TimeLoginOpenGift", "12/23/2026 05:44:00");
  EXPECT_EQ(a->GetInt("GOLD"), 150);
  EXPECT_EQ(PlayerPrefs::GetFloat("revenueAdbanner"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("TimeLoginOpenGift"), "12/23/2026 05:44:00");

  PlayerPrefs::SetStore(b.get());
  EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
  EXPECT_EQ(PlayerPrefs::GetInt("GOLD", 100), 100);
  PlayerPrefs::SetStore(a.get());
  PlayerPrefs::DeleteKey("GOLD");
  EXPECT_FALSE(a->HasKey("GOLD"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(a->HasKey("revenueAdbanner"));
  PlayerPrefs::SetStore(nullptr);
}

// A batch through the front: nested ones join, and the batch ends on the
// store it began on even when another store is set meanwhile (that store's
// writes are its own, stored at once).
TEST(PlayerPrefs, BatchEndsOnTheStoreItBeganOn) {
  auto a = PreferenceStore::Open(PreferenceStore::kMemoryPath);
  auto b = PreferenceStore::Open(PreferenceStore::kMemoryPath);
  PlayerPrefs::SetStore(a.get());
  {
    PlayerPrefs::Batch outer;
    PlayerPrefs::SetInt("GOLD", 50);
    {
      PlayerPrefs::Batch inner;
      PlayerPrefs::SetInt("DAMAGE_UP_LEVEL", 1);
    }
    EXPECT_TRUE(a->inBatch());
    // GOLD from the outer batch and DAMAGE_UP_LEVEL from the inner one, which has already ended
    // without storing either.
    EXPECT_EQ(a->pendingWrites(), 2u);
    PlayerPrefs::SetStore(b.get());
    PlayerPrefs::SetInt("KEY", 1);
    EXPECT_FALSE(b->inBatch());
    EXPECT_EQ(b->pendingWrites(), 0u);
  }
  EXPECT_FALSE(a->inBatch());
  EXPECT_EQ(a->pendingWrites(), 0u);
  EXPECT_EQ(a->GetInt("DAMAGE_UP_LEVEL"), 1);
  PlayerPrefs::SetStore(nullptr);
}

// Sets a variable, or unsets it when the value is null, until the end of the scope. The name is
// kept as a pointer, so it must outlive the object.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // Copied at once, because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set, which differs from being set to an empty string.
  std::optional<std::string> old_;
};

TEST(UserDataPath, CommandLineThenXdgThenHome) {
  struct Case {
    // Null means unset and "" means set but empty; both fall through to HOME.
    const char* xdg;
    const char* home;
    // A given folder is used as it stands, without the application name appended.
    const char* arg;
    const char* expected;
  } cases[] = {
      {"/xdg", "/home/p", "", "/xdg/shooter"},
      {"relative/xdg", "/home/p", "", "/home/p/.local/share/shooter"},  // not absolute: ignored
      {"", "/home/p", "", "/home/p/.local/share/shooter"},
      {nullptr, "/home/p", "", "/home/p/.local/share/shooter"},
      {"/xdg", "/home/p", "/given/dir", "/given/dir"},
  };
  for (const Case& c : cases) {
    EnvOverride x("XDG_DATA_HOME", c.xdg);
    EnvOverride h("HOME", c.home);
    EXPECT_EQ(ResolveUserDataPath(c.arg, "shooter"), c.expected) << (c.xdg ? c.xdg : "(unset)") << " " << c.arg;
  }
  {
    EnvOverride x("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(ResolveUserDataPath("", "other-app"), "/xdg/other-app");  // the folder is the caller's
  }
  EXPECT_EQ(PrefsPath("/given/dir"), "/given/dir/prefs.db");
}

}  // namespace
}  // namespace eng
