#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Reads script files for the runtime (require, DoFile). One reader is current for the process; states read
// through it. `beZip`: scripts come from bundles rather than from loose files on the search path.
class ScriptFileReader {
 public:
  virtual ~ScriptFileReader() = default;

  // The installed reader, or null.
  static ScriptFileReader* Current();
  // Makes `reader` the current one (null uninstalls).
  static void Install(std::shared_ptr<ScriptFileReader> reader);

  void AddSearchPath(std::string folder);
  const std::vector<std::string>& SearchPaths() const { return searchPaths_; }

  // The bytes of the script `name` ("Main.lua", "Base/Game_C"), or nothing when there is none. A reader may
  // refuse a name by throwing ScriptError. The base reads loose files, and nothing with `beZip` set.
  virtual std::optional<std::string> ReadFile(const std::string& name);

  bool beZip = false;

 protected:
  // `name` on the search path, as given or with ".lua" added; nothing when no folder has it.
  std::optional<std::string> ReadLooseFile(const std::string& name) const;

 private:
  std::vector<std::string> searchPaths_;
};

}  // namespace engine
