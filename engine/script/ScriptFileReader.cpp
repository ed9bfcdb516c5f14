/*
 * Keeps the current script reader in one shared pointer and looks names up folder by folder in the
 * order added, so an earlier folder hides the same script in a later one.
 */
#include "engine/script/ScriptFileReader.h"

#include "engine/core/ProcessState.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

std::shared_ptr<ScriptFileReader>& Installed() {
  static std::shared_ptr<ScriptFileReader> reader;
  return reader;
}

}  // namespace

ScriptFileReader* ScriptFileReader::Current() { return Installed().get(); }

void ScriptFileReader::Install(std::shared_ptr<ScriptFileReader> reader) { Installed() = std::move(reader); }

// Trailing slashes are cut so that "lua//" and "lua" count as one folder, while a lone "/" stays.
void ScriptFileReader::AddSearchPath(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (const std::string& p : searchPaths_)
    if (p == folder) return;
  searchPaths_.push_back(std::move(folder));
}

std::optional<std::string> ScriptFileReader::ReadFile(const std::string& name) {
  if (beZip) return std::nullopt;
  return ReadLooseFile(name);
}

std::optional<std::string> ScriptFileReader::ReadLooseFile(const std::string& name) const {
  bool hasExt = name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0;
  for (const std::string& folder : searchPaths_) {
    std::string base = folder + "/" + name;
    // A directory must not win: with a folder "Base" next to "Base.lua", the name "Base" falls
    // through to the file.
    if (auto text = Files::ReadText(base); text && !Files::IsDirectory(base)) return text;
    if (!hasExt)
      if (auto text = Files::ReadText(base + ".lua")) return text;
  }
  return std::nullopt;
}

}  // namespace engine

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { engine::Installed().reset(); });
}  // namespace
