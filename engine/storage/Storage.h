#pragma once

#include <memory>
#include <string>

namespace engine {

class Preferences;

// Where the client keeps its own files: the persistent data folder (--data) and the package's content.
class Storage {
 public:
  Storage(std::string persistentDataPath, std::string streamingAssetsPath);
  ~Storage();
  // The storage the host installed, or null.
  static Storage* Current();

  const std::string& PersistentDataPath() const { return persistent_; }
  const std::string& StreamingAssetsPath() const { return streaming_; }
  Preferences& Prefs();

 private:
  std::string persistent_;
  std::string streaming_;
  std::unique_ptr<Preferences> prefs_;
  Storage* previous_ = nullptr;
};

}  // namespace engine
