#pragma once

#include "engine/storage/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DiskSync;

// Key-value preferences kept in one JSON file. Values are typed (string, int, float): a getter of another
// type than the stored one returns its default. A save writes a temporary file and renames it over the old
// one, so a kill mid-write leaves either the old or the new file; its sync to disk goes to a DiskSync
// thread when one is given, so no frame waits for the disk.
class Preferences {
 public:
  // Loads `path` when it exists; an unreadable or corrupt file is logged and treated as empty (a corrupt
  // one is moved to `path`.corrupt first). A value no getter returns (an array, an object, a boolean,
  // null, an integer beyond int) is logged and ignored. Saves are synced by `sync` (not owned; null syncs
  // each save in place).
  explicit Preferences(std::string path, DiskSync* sync = nullptr);
  ~Preferences();  // saves unsaved changes, synced in place (the run ends); never throws
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  bool HasKey(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.f) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // False (logged) when the file could not be written; the values stay in memory. Bytes that are not
  // UTF-8 in keys and texts are saved as replacement characters.
  bool Save();
  // The save at the end of a frame: when something changed since the last save, and that save was at
  // least a second of `now` (real time in seconds) ago. False (logged) as Save.
  bool SaveChanges(double now);
  const std::string& FilePath() const { return path_; }

 private:
  const nlohmann::json* Find(std::string_view key) const;
  bool Write(FileSync sync);

  std::string path_;
  DiskSync* sync_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  std::optional<double> lastSave_;
};

}  // namespace engine
