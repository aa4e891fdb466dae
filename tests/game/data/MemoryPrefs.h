#pragma once
// A fresh in-memory preference store behind eng::PlayerPrefs for each test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"

namespace game::testing {

class MemoryPrefsTest : public ::testing::Test {
 protected:
  MemoryPrefsTest() : store_(eng::PreferenceStore::Open(eng::PreferenceStore::kMemoryPath)) {
    eng::PlayerPrefs::SetStore(store_.get());
  }
  ~MemoryPrefsTest() override { eng::PlayerPrefs::SetStore(nullptr); }

 private:
  std::unique_ptr<eng::PreferenceStore> store_;
};

}  // namespace game::testing
