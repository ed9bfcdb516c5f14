#pragma once

#include "engine/assets/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The package's built-in resources, outside any bundle: files below one folder, loaded by their path
// without extension ("UIPrefab/UI_Logo_Panel", "AssetBundleServerURL"). Loaded assets stay for the run.
class Resources {
 public:
  static void SetRoot(std::string folder);
  static const std::string& Root();
  // Null when no file has that path, it is of another type, it cannot be decoded (logged) or the path
  // climbs out of the folder.
  static Asset* Load(std::string_view path, AssetType type = AssetType::Any);
  template <class T>
  static T* Load(std::string_view path, AssetType type = AssetType::Any) {
    return dynamic_cast<T*>(Load(path, type));
  }
  // Every asset directly in `folder` (of `type`), by file name.
  static std::vector<Asset*> LoadAll(std::string_view folder, AssetType type = AssetType::Any);
  // Forgets every loaded asset (their handles turn empty).
  static void UnloadAll();
};

}  // namespace engine
