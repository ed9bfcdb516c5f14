/*
 * Walks a content source tree and works out which bundle each file belongs to, without packing
 * anything. Scan fills one map keyed by lower-case bundle name, first from the two text trees and
 * then from the folders under bundles/, and passes each bundle through check before returning them
 * in name order. ManifestOf then reads the files of such a list and hashes them.
 */
#include "engine/assets/ContentLayout.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string extensionOf(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? std::string() : lower(fileName.substr(dot));
}

// Regular files below `dir`, as paths relative to it with "/", sorted.
std::vector<std::string> filesBelow(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing folder gives an empty list, so lua/ and config/ are optional.
  if (!fs::is_directory(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), dir, ec).generic_string());
  // Directory order is unspecified; sorting keeps the asset order, and with it the hash from
  // ManifestOf, the same between runs.
  std::sort(out.begin(), out.end());
  return out;
}

// The text bundles: lua/ and config/ name their bundle after the folder of each file.
void scanTextTree(const fs::path& root, const std::string& prefix, bool scripts,
                  std::map<std::string, ContentBundle>& bundles) {
  for (const std::string& rel : filesBelow(root)) {
    size_t slash = rel.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : rel.substr(0, slash);
    std::string file = slash == std::string::npos ? rel : rel.substr(slash + 1);
    if (scripts && extensionOf(file) != ".lua") continue;
    // For "UI/Login/View.lua" under lua/ the folder becomes "UI_Login", the bundle "lua_ui_login"
    // and the asset "View.lua.bytes".
    std::replace(folder.begin(), folder.end(), '/', '_');
    std::string name = lower(folder.empty() ? prefix : prefix + "_" + folder);
    // Different folders can feed one bundle: "a/b" and "a_b" both end in "_a_b", and lua/config/
    // shares "lua_config" with config/.
    ContentBundle& b = bundles[name];
    b.name = name;
    b.assets.push_back({file + ".bytes", AssetType::Text, (root / rel).string()});
  }
}

void scanBundleFolder(const fs::path& dir, ContentBundle& b) {
  for (const std::string& rel : filesBelow(dir)) {
    // Subfolders are flattened: only the last part names the asset, so equal file names in two
    // subfolders are caught by check as duplicates.
    std::string file = rel.substr(rel.rfind('/') == std::string::npos ? 0 : rel.rfind('/') + 1);
    // Only the file at the top of the bundle folder lists dependencies; one deeper down is an
    // ordinary text asset.
    if (rel == "deps.txt") {
      std::istringstream in(Files::ReadText((dir / rel).string()).value_or(""));
      for (std::string line; std::getline(in, line);) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        if (line.empty()) continue;
        // One bad line costs that dependency only, as in the packed bundles.
        if (!IsSafeRelativeName(line)) {
          LogError("content bundle {}: unsafe dependency name \"{}\" left out", b.name, line);
          continue;
        }
        // Lower-cased to match the names Scan gives the bundles.
        b.deps.push_back(lower(line));
      }
      continue;
    }
    b.assets.push_back({ContentLayout::AssetNameOfFile(file), ContentLayout::TypeOfFile(file), (dir / rel).string()});
  }
}

bool check(const ContentBundle& b) {
  std::set<std::string> names;
  size_t scenes = 0;
  for (const BundleEntry& e : b.assets) {
    // Names are compared without case, so "Icon" and "icon" clash.
    if (!names.insert(lower(e.name)).second) {
      LogError("content bundle {}: two assets named \"{}\"", b.name, e.name);
      return false;
    }
    if (e.type == AssetType::Scene) ++scenes;
  }
  // All or none: three scenes among three assets pass, one among three fails. This is what lets
  // Scan set the scenes flag from the first asset alone.
  if (scenes != 0 && scenes != b.assets.size()) {
    LogError("content bundle {}: scenes mixed with other assets", b.name);
    return false;
  }
  return IsSafeRelativeName(b.name);
}

}  // namespace

AssetType ContentLayout::TypeOfFile(const std::string& fileName) {
  static const std::map<std::string, AssetType> kinds = {
      {".prefab", AssetType::Template}, {".scene", AssetType::Scene}, {".png", AssetType::Sprite},
      {".wav", AssetType::Audio},       {".ogg", AssetType::Audio},   {".shader", AssetType::Shader},
      {".mat", AssetType::Material},
  };
  auto it = kinds.find(extensionOf(fileName));
  return it == kinds.end() ? AssetType::Text : it->second;
}

std::string ContentLayout::AssetNameOfFile(const std::string& fileName) {
  // A file name without a dot is text and returns here, so the search below always finds one.
  if (TypeOfFile(fileName) == AssetType::Text) return fileName;
  return fileName.substr(0, fileName.rfind('.'));
}

std::optional<std::vector<ContentBundle>> ContentLayout::Scan(const std::string& root) {
  fs::path base(root);
  std::error_code ec;
  if (!fs::is_directory(base, ec)) {
    LogError("content folder {} does not exist", root);
    return std::nullopt;
  }
  std::map<std::string, ContentBundle> bundles;
  scanTextTree(base / "lua", "lua", true, bundles);
  scanTextTree(base / "config", "lua_config", false, bundles);
  for (auto it = fs::directory_iterator(base / "bundles", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (!it->is_directory()) continue;
    std::string name = lower(it->path().filename().string());
    // Also catches folders that differ only in case, and a folder named like a bundle of the text
    // trees.
    if (bundles.count(name)) {
      LogError("content bundle {} is made twice", name);
      return std::nullopt;
    }
    ContentBundle& b = bundles[name];
    b.name = name;
    scanBundleFolder(it->path(), b);
    b.scenes = !b.assets.empty() && b.assets.front().type == AssetType::Scene;
  }
  std::vector<ContentBundle> out;
  for (auto& [name, b] : bundles) {
    if (!check(b)) return std::nullopt;
    out.push_back(std::move(b));
  }
  return out;
}

std::shared_ptr<AssetBundleManifest> ContentLayout::ManifestOf(const std::vector<ContentBundle>& bundles) {
  std::vector<AssetBundleManifest::Entry> entries;
  for (const ContentBundle& b : bundles) {
    std::string all;
    for (const BundleEntry& e : b.assets) {
      // The zero bytes keep names and contents apart: "ab" with "c" and "a" with "bc" would
      // otherwise hash alike. A file that cannot be read counts as empty.
      all += e.name;
      all += '\0';
      all += Files::ReadText(e.file).value_or("");
      all += '\0';
    }
    entries.push_back({b.name, Hash128::Md5(all.data(), all.size()), b.deps});
  }
  return std::make_shared<AssetBundleManifest>(std::move(entries));
}

}  // namespace engine
