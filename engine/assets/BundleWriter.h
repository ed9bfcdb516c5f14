#pragma once

#include "engine/assets/Asset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Writes a bundle in the container form that AssetBundle reads. The output depends only on what was added
// (fixed entry times), so a bundle's hash changes exactly when its content does.
class BundleWriter {
 public:
  BundleWriter(std::string name, bool scenes);
  void Add(std::string assetName, AssetType type, std::vector<uint8_t> bytes);
  // The bundle file's bytes; none (logged) when the archive cannot be made.
  std::optional<std::vector<uint8_t>> Finish() const;

 private:
  struct Item {
    std::string name;
    AssetType type;
    std::vector<uint8_t> bytes;
  };
  std::string name_;
  bool scenes_;
  std::vector<Item> items_;
};

// Writes a zip archive of named files (the first-run zips); the same fixed entry times.
std::optional<std::vector<uint8_t>> WriteZip(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);

}  // namespace engine
