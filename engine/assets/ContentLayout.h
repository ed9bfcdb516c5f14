#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// One bundle of a content source tree: its assets are files of the tree (`BundleEntry::file` is a path).
struct ContentBundle {
  std::string name;
  bool scenes = false;
  std::vector<std::string> deps;
  std::vector<BundleEntry> assets;
};

// The content source layout (content/README.md) and how it maps to bundles:
//   lua/<dirs>/<name>.lua         -> bundle "lua_<dirs with _>" (or "lua"), asset "<name>.lua.bytes"
//   config/<dirs>/<name>.<ext>    -> bundle "lua_config_<dirs with _>" (or "lua_config"), "<name>.<ext>.bytes"
//   bundles/<bundle>/<files>      -> bundle "<bundle>"; "deps.txt" lists its dependencies, one a line
//   package/                      -> built-in resources, not bundled
// Bundle names are lower case; a folder name with a "." makes a variant bundle ("lua_config_string.en").
class ContentLayout {
 public:
  // Every bundle of the tree at `root`, sorted by name; none (logged) when the tree breaks a rule (two
  // assets of one name in a bundle, scenes mixed with other assets). An unsafe dependency name is left
  // out of its bundle's dependencies (logged).
  static std::optional<std::vector<ContentBundle>> Scan(const std::string& root);
  // The asset type a file of a bundle folder gives, by extension: .prefab template, .scene scene, .png
  // sprite, .wav/.ogg audio, .shader, .mat material; anything else text.
  static AssetType TypeOfFile(const std::string& fileName);
  // The asset's name: text assets keep the whole file name, the other kinds drop their extension.
  static std::string AssetNameOfFile(const std::string& fileName);
  // A manifest of scanned bundles, hashed over their asset names and file contents.
  static std::shared_ptr<AssetBundleManifest> ManifestOf(const std::vector<ContentBundle>& bundles);
};

}  // namespace engine
