/*
 * Reads, writes and queries the list of bundles with their hashes and dependencies. FromJson drops
 * entries that are unnamed, repeated or point outside the folder, and the constructor indexes the
 * rest by name. The queries only read those tables, and an unlisted name gives an empty result,
 * not an error.
 */
#include "engine/assets/AssetBundleManifest.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <openssl/evp.h>

#include <set>

namespace engine {

std::string Hash128::ToString() const {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    // The high half comes first: the byte 167 becomes "a7".
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
  // Exactly 32 digits, without prefix or separators. Both cases are read, but ToString writes
  // lower case.
  if (hex.size() != 32) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Hash128 h;
  for (size_t i = 0; i < 16; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    h.bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return h;
}

Hash128 Hash128::Md5(const void* data, size_t size) {
  Hash128 h;
  unsigned int length = 0;
  // MD5 writes 16 bytes, which bytes must have room for.
  EVP_Digest(data, size, h.bytes.data(), &length, EVP_md5(), nullptr);
  return h;
}

bool IsSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  // The <= is needed for a trailing slash: in "a/" the second round starts at 2, the name's size,
  // finds an empty part and refuses the name. "a//b" and "a/../b" fail in the same way, while
  // "ui/main" passes.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

AssetBundleManifest::AssetBundleManifest(std::vector<Entry> entries)
    : Asset(kAssetName, AssetType::Manifest), entries_(std::move(entries)) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Stores positions, so entries_ must keep its order from here on.
    index_.emplace(entries_[i].name, i);
    names_.push_back(entries_[i].name);
    // A dot anywhere in the name marks a variant, as in "ui.hd".
    if (entries_[i].name.find('.') != std::string::npos) variants_.push_back(entries_[i].name);
  }
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array()) {
    LogError("bundle manifest is not valid JSON with a \"bundles\" list");
    return nullptr;
  }
  auto safe = [](const std::string& name) {
    if (IsSafeRelativeName(name)) return true;
    LogError("bundle manifest names a bundle outside its folder, left out: \"{}\"", name);
    return false;
  };
  std::vector<Entry> entries;
  std::set<std::string> seen;
  for (const auto& b : doc["bundles"]) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
      LogError("bundle manifest holds an entry without a name");
      continue;
    }
    Entry e;
    e.name = b["name"].get<std::string>();
    // The name is checked before it is recorded, and the first of several equal names wins.
    if (!safe(e.name) || !seen.insert(e.name).second) continue;
    // A missing or malformed hash leaves the default one and does not cost the bundle its entry.
    if (auto it = b.find("hash"); it != b.end() && it->is_string())
      if (auto h = Hash128::Parse(it->get<std::string>())) e.hash = *h;
    // A refused dependency is dropped alone; the bundle and its other dependencies stay.
    if (auto it = b.find("deps"); it != b.end() && it->is_array())
      for (const auto& d : *it)
        if (d.is_string() && safe(d.get<std::string>())) e.deps.push_back(d.get<std::string>());
    entries.push_back(std::move(e));
  }
  return std::make_shared<AssetBundleManifest>(std::move(entries));
}

std::string AssetBundleManifest::ToJson() const {
  // The ordered type writes members in the order given: name, hash, deps.
  nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
  for (const Entry& e : entries_) bundles.push_back({{"name", e.name}, {"hash", e.hash.ToString()}, {"deps", e.deps}});
  nlohmann::ordered_json doc;
  doc["bundles"] = std::move(bundles);
  return doc.dump(1);
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? std::vector<std::string>{} : entries_[it->second].deps;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& name) const {
  std::vector<std::string> out;
  // Starting with the name itself keeps it out of the result and lets circular dependencies end.
  std::set<std::string> seen{name};
  // Breadth first, with out as both result and queue: round 0 expands name, round n expands out[n
  // - 1]. If a needs b and c, and b needs d, out grows from b, c to b, c, d, and round 3 ends the
  // loop.
  for (size_t next = 0, added = 0;; ++next) {
    const std::vector<std::string> deps =
        next == 0 ? GetDirectDependencies(name) : GetDirectDependencies(out[next - 1]);
    for (const std::string& d : deps)
      if (seen.insert(d).second) out.push_back(d);
    added = out.size();
    if (next >= added) break;
  }
  return out;
}

// An unlisted bundle and one listed without a hash give the same default value.
Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? Hash128{} : entries_[it->second].hash;
}

}  // namespace engine
