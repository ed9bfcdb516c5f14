#pragma once

#include "engine/assets/Asset.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A 128-bit content hash of one bundle, compared only for equality.
struct Hash128 {
  std::array<uint8_t, 16> bytes{};
  bool operator==(const Hash128&) const = default;
  // 32 lower-case hexadecimal characters.
  std::string ToString() const;
  // None for anything but 32 hexadecimal characters.
  static std::optional<Hash128> Parse(std::string_view hex);
  static Hash128 Md5(const void* data, size_t size);
};

// The manifest of a bundle set: bundle names in order, their hashes, dependencies and the variant bundles.
// Its JSON form: {"bundles":[{"name":"lua_base","hash":"<32 hex>","deps":["lua_config_ui"]}]}; a name with a
// "." is a variant bundle ("base.variant").
class AssetBundleManifest final : public Asset {
 public:
  // The name the manifest asset has inside a manifest bundle.
  static constexpr const char* kAssetName = "AssetBundleManifest";

  struct Entry {
    std::string name;
    Hash128 hash;
    std::vector<std::string> deps;
  };

  explicit AssetBundleManifest(std::vector<Entry> entries);

  // Null (logged) for text that is no manifest. Names that are absolute or climb out of the folder with
  // ".." are refused with an error log and left out, also as dependencies.
  static std::shared_ptr<AssetBundleManifest> FromJson(std::string_view text);
  std::string ToJson() const;

  const std::vector<std::string>& GetAllAssetBundles() const { return names_; }
  const std::vector<std::string>& GetAllAssetBundlesWithVariant() const { return variants_; }
  // Empty for an unknown name.
  std::vector<std::string> GetDirectDependencies(const std::string& name) const;
  // Direct ones first, then theirs, each once; a dependency loop ends where it closes.
  std::vector<std::string> GetAllDependencies(const std::string& name) const;
  // All zero for an unknown name.
  Hash128 GetAssetBundleHash(const std::string& name) const;
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::map<std::string, size_t, std::less<>> index_;
  std::vector<std::string> names_;
  std::vector<std::string> variants_;
};

// True for a relative name that stays below its folder: not empty, not absolute, no "..", "." or empty
// part, no backslash or drive letter.
bool IsSafeRelativeName(std::string_view name);

}  // namespace engine
