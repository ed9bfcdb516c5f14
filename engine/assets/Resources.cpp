/*
 * Finds resource files by path below one root folder, decodes them on first use and keeps them
 * cached by file path. Load and LoadAll both list the matching files in sorted order and send each
 * through loadFile, which filters by type before touching the cache or the disk. The root and the
 * cache live in one process-wide state, which the hook at the end registers for clearing on reset.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/ContentLayout.h"
#include "engine/core/ProcessState.h"
#include "engine/storage/Files.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct State {
  std::string root;
  std::map<std::string, std::shared_ptr<Asset>> loaded;  // by file path
};

// Never destroyed: assets must not outlive the object table they are registered in.
State& state() {
  static State* s = new State;
  return *s;
}

// The file of `folder` that the resource `name` means: its asset name or its file name without extension.
std::vector<std::string> filesNamed(const fs::path& folder, std::string_view name) {
  std::vector<std::string> out;
  for (const std::string& file : Files::ListFiles(folder.string())) {
    std::string fileName = fs::path(file).filename().string();
    std::string stem = fs::path(fileName).stem().string();
    // An empty name matches every file, which LoadAll uses. "Logo.txt" is text and keeps its full
    // asset name, so "Logo" finds it through the stem.
    if (name.empty() || ContentLayout::AssetNameOfFile(fileName) == name || stem == name)
      out.push_back((folder / fileName).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

Asset* loadFile(const std::string& path, AssetType type) {
  AssetType fileType = ContentLayout::TypeOfFile(path);
  if (type != AssetType::Any && type != fileType) return nullptr;
  auto& loaded = state().loaded;
  // Only decoded assets enter the cache, so a file that failed is tried again on the next call.
  if (auto it = loaded.find(path); it != loaded.end()) return it->second.get();
  auto bytes = Files::ReadBytes(path);
  if (!bytes) return nullptr;
  std::string fileName = fs::path(path).filename().string();
  auto asset = Asset::Decode(ContentLayout::AssetNameOfFile(fileName), fileType, std::move(*bytes));
  if (!asset) return nullptr;
  loaded[path] = asset;
  return asset.get();
}

}  // namespace

void Resources::SetRoot(std::string folder) { state().root = std::move(folder); }
const std::string& Resources::Root() { return state().root; }

Asset* Resources::Load(std::string_view path, AssetType type) {
  if (state().root.empty() || !IsSafeRelativeName(path)) return nullptr;
  fs::path full = fs::path(state().root) / fs::path(std::string(path));
  // Several files may share a stem: with Logo.png and Logo.txt, asking for text skips the picture
  // and goes on to the second.
  for (const std::string& file : filesNamed(full.parent_path(), full.filename().string()))
    if (Asset* a = loadFile(file, type)) return a;
  return nullptr;
}

std::vector<Asset*> Resources::LoadAll(std::string_view folder, AssetType type) {
  std::vector<Asset*> out;
  // An empty folder means the root itself; IsSafeRelativeName would refuse it.
  if (state().root.empty() || (!folder.empty() && !IsSafeRelativeName(folder))) return out;
  for (const std::string& file : filesNamed(fs::path(state().root) / std::string(folder), ""))
    if (Asset* a = loadFile(file, type)) out.push_back(a);
  return out;
}

void Resources::UnloadAll() { state().loaded.clear(); }

}  // namespace engine

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  engine::Resources::UnloadAll();
  engine::Resources::SetRoot("");
});
}  // namespace
