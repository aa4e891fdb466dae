#pragma once
// Typed key-value preferences (int, float, string). Every Set outside a batch
// is committed to the store before it returns. Missing keys read as the caller's default.
//
// PlayerPrefs is the static front the game uses; it acts on the store set
// with SetStore (the app opens one in the data directory, tests use memory).
// Without a store it falls back to one in memory and warns once, so values
// still round-trip within the run.
//
// A player's action that changes several keys holds a Batch for its scope:
// its writes are stored together when the outermost batch ends, so a crash
// keeps all of them or none (nested batches join the outer one).
//
//   { PlayerPrefs::Batch batch; SetInt("GOLD", left); SetInt("LEVEL", level + 1); }
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class PreferenceStore;

class PlayerPrefs {
 public:
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PreferenceStore* store_;  // the store it opened on, even if another is set meanwhile
  };

  static void SetStore(PreferenceStore* store);
  static PreferenceStore* Store();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // The same into `into`, reusing its storage: for reads during play.
  static void ReadString(std::string_view key, std::string& into, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Every Set outside a batch is already durable; Save also folds the write-ahead log into
  // the main file (a checkpoint), so call it at moments where a short pause
  // is harmless.
  static void Save();
};

}  // namespace eng
