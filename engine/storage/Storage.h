#pragma once

#include <memory>
#include <string>

namespace engine {

class DiskSync;
class Preferences;

// Where the client keeps its own files: the persistent data folder (--data) and the package's content;
// and the thread that puts what the frames wrote on disk.
class Storage {
 public:
  Storage(std::string persistentDataPath, std::string streamingAssetsPath);
  ~Storage();  // saves changed preferences and waits until everything written is on disk
  // The storage the host installed, or null.
  static Storage* Current();

  const std::string& PersistentDataPath() const { return persistent_; }
  const std::string& StreamingAssetsPath() const { return streaming_; }
  Preferences& Prefs();
  // At the end of every frame: saves changed preferences, at most once a second of `now` (real time in
  // seconds). False (logged) when they could not be written.
  bool SaveChangedPrefs(double now);
  DiskSync& Sync() { return *sync_; }

 private:
  std::string persistent_;
  std::string streaming_;
  std::unique_ptr<DiskSync> sync_;
  std::unique_ptr<Preferences> prefs_;
  Storage* previous_ = nullptr;
};

}  // namespace engine
