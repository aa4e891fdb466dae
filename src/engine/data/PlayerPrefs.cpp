/*
 * Forwards typed reads and writes to one PreferenceStore, which Current picks anew on each call:
 * the store last given to SetStore, or else a memory store made on first need. The status a write
 * returns is dropped here, so a failure shows only through the store's own log and callback.
 */
#include "engine/data/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"

namespace eng {
namespace {
PreferenceStore* g_store = nullptr;

// The fallback is kept once made. Its values are not copied to a store set later, and they come
// back into view if the store is set to null again.
PreferenceStore& Current() {
  if (g_store) return *g_store;
  static std::unique_ptr<PreferenceStore> fallback;
  if (!fallback) {
    Log::Warning("PlayerPrefs used without a preference store; values are kept in memory for this run");
    fallback = PreferenceStore::Open(PreferenceStore::kMemoryPath);
  }
  return *fallback;
}
}  // namespace

PlayerPrefs::Batch::Batch() : store_(&Current()) { store_->BeginBatch(); }
PlayerPrefs::Batch::~Batch() { store_->EndBatch(); }

// Not owned: the caller keeps the store alive until it is replaced and batches opened on it have
// ended.
void PlayerPrefs::SetStore(PreferenceStore* store) { g_store = store; }
PreferenceStore* PlayerPrefs::Store() { return g_store; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Current().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Current().GetFloat(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Current().GetString(key, defaultValue);
}
void PlayerPrefs::ReadString(std::string_view key, std::string& into, std::string_view defaultValue) {
  Current().ReadString(key, into, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Current().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Current().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Current().DeleteAll(); }
void PlayerPrefs::Save() { Current().Checkpoint(); }

}  // namespace eng
