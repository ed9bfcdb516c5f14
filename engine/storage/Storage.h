#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class DiskSync;
class Preferences;

// Where the client keeps its own files: the persistent data folder (--data), the package's content, and
// the device's own stores, which on a device are no files of the app's data folder: the preferences
// ("prefs.json") and the credential store's folder ("credentials") lie in a folder of their own outside it,
// out of the reach of the scripts' file calls. Also the thread that puts what the frames wrote on disk.
class Storage {
 public:
  // Moves what older versions kept of the device's stores in the data folder to `deviceStoresPath`, file
  // by file (a kill leaves each in one place or the other whole; the next start moves the rest), and
  // removes the temporaries of writes cut short in both folders. A file that cannot be moved is logged
  // and stays where it was. `syncCall` is the disk-sync thread's call (fsync unless a test gives one).
  Storage(std::string persistentDataPath, std::string streamingAssetsPath, std::string deviceStoresPath,
          std::function<bool(int fd)> syncCall = {});
  ~Storage();  // saves changed preferences and waits until everything written is on disk
  // The storage the host installed, or null.
  static Storage* Current();
  // Whether `name`, a name directly in the data folder, is one older versions kept a device's store under.
  static bool IsFormerStoreName(std::string_view name);

  const std::string& PersistentDataPath() const { return persistent_; }
  const std::string& StreamingAssetsPath() const { return streaming_; }
  const std::string& DeviceStoresPath() const { return device_; }
  Preferences& Prefs();
  // At the end of every frame: saves changed preferences, at most once a second of `now` (real time in
  // seconds). False (logged) when they could not be written.
  bool SaveChangedPrefs(double now);
  DiskSync& Sync() { return *sync_; }

 private:
  void MoveFormerStores();

  std::string persistent_;
  std::string streaming_;
  std::string device_;
  std::unique_ptr<DiskSync> sync_;
  std::unique_ptr<Preferences> prefs_;
  Storage* previous_ = nullptr;
};

}  // namespace engine
