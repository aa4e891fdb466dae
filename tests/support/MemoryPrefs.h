#pragma once
// A preference store in memory, installed behind eng::PlayerPrefs while it
// lives: each test starts from an empty store and writes nothing to disk.
#include <gtest/gtest.h>

#include <memory>

#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"

namespace support {

class MemoryPrefs {
 public:
  MemoryPrefs() : store_(eng::PreferenceStore::OpenMemory()) { eng::PlayerPrefs::SetStore(store_.get()); }
  ~MemoryPrefs() {
    if (eng::PlayerPrefs::Store() == store_.get()) eng::PlayerPrefs::SetStore(nullptr);
  }
  MemoryPrefs(const MemoryPrefs&) = delete;
  MemoryPrefs& operator=(const MemoryPrefs&) = delete;
  eng::PreferenceStore& store() { return *store_; }

 private:
  std::unique_ptr<eng::PreferenceStore> store_;
};

// A test with a store of its own.
class MemoryPrefsTest : public ::testing::Test {
 protected:
  eng::PreferenceStore& store() { return prefs_.store(); }

 private:
  MemoryPrefs prefs_;
};

}  // namespace support
