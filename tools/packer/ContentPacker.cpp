/*
 * Packs a content tree into bundles in memory, adds a manifest bundle, and writes the result with
 * a list of names, sizes and digests. PackContent chooses between three layouts: a patch holding
 * what differs from a base tree, a full set of loose files, or a full set in one zip. The trees
 * are packed before the output folder is touched, so content that cannot be packed leaves the
 * previous output alone.
 */
#include "tools/packer/ContentPacker.h"

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ContentLayout.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;
using engine::Files;

// Always written as a file of its own, in patches and beside the zip too.
constexpr const char* kClientConfigBundle = "lua_config_client";
constexpr const char* kZipName = "content.zip";

struct Packed {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::string md5Of(const std::vector<uint8_t>& bytes) {
  return engine::Hash128::Md5(bytes.data(), bytes.size()).ToString();
}

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (Files::WriteBytes(path, bytes.data(), bytes.size())) return true;
  engine::LogError("packer: cannot write {}", path);
  return false;
}

// Gives up at the first asset that cannot be read, so a bundle is complete or not made at all.
std::optional<Packed> packBundle(const engine::ContentBundle& b) {
  engine::BundleWriter writer(b.name, b.scenes);
  for (const engine::BundleEntry& e : b.assets) {
    auto bytes = Files::ReadBytes(e.file);
    if (!bytes) {
      engine::LogError("packer: cannot read {}", e.file);
      return std::nullopt;
    }
    writer.Add(e.name, e.type, std::move(*bytes));
  }
  auto bytes = writer.Finish();
  if (!bytes) return std::nullopt;
  return Packed{b.name, std::move(*bytes)};
}

bool copyPackageFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // A tree without this folder is fine and counts as success.
  if (!fs::is_directory(from, ec)) return true;
  fs::create_directories(to, ec);
  // Overwrites files of the same name but removes none, so files from an earlier run stay in the
  // target.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) engine::LogError("packer: cannot copy {}: {}", from.string(), ec.message());
  return !ec;
}

}  // namespace

namespace {

// Every bundle of the tree packed, the manifest bundle last.
std::optional<std::vector<Packed>> packTree(const std::string& content, const std::string& platform) {
  auto tree = engine::ContentLayout::Scan(content);
  if (!tree) return std::nullopt;
  std::string lowerPlatform;
  // Through unsigned char, because tolower is undefined for negative values, which a plain char
  // can hold.
  for (char c : platform) lowerPlatform += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<Packed> packed;
  std::vector<engine::AssetBundleManifest::Entry> entries;
  for (const engine::ContentBundle& b : *tree) {
    // Platform "Android" rules out a bundle "android": both are written to the same folder, where
    // a file system that ignores case would make them one file.
    if (b.name == lowerPlatform) {
      engine::LogError("packer: a bundle may not be named like the manifest bundle \"{}\"", platform);
      return std::nullopt;
    }
    auto p = packBundle(b);
    if (!p) return std::nullopt;
    // The digest must be taken before the bytes are moved into packed on the next line.
    entries.push_back({b.name, engine::Hash128::Md5(p->bytes.data(), p->bytes.size()), b.deps});
    packed.push_back(std::move(*p));
  }

  engine::AssetBundleManifest manifest(entries);
  engine::BundleWriter manifestWriter(platform, false);
  std::string manifestJson = manifest.ToJson();
  manifestWriter.Add(engine::AssetBundleManifest::kAssetName, engine::AssetType::Manifest,
                     std::vector<uint8_t>(manifestJson.begin(), manifestJson.end()));
  auto manifestBytes = manifestWriter.Finish();
  if (!manifestBytes) return std::nullopt;
  packed.push_back({platform, std::move(*manifestBytes)});
  return packed;
}

}  // namespace

// Stops at the first failure and returns false; files already written by then stay.
bool PackContent(const PackOptions& options) {
  auto tree = packTree(options.content, options.platform);
  if (!tree) return false;
  std::vector<Packed>& packed = *tree;
  // A patch leaves out the bundles whose bytes the base version already has.
  std::map<std::string, std::string> baseDigests;
  if (!options.base.empty()) {
    auto base = packTree(options.base, options.platform);
    if (!base) return false;
    // The base is packed afresh and compared by digest, so leaving bundles out relies on the
    // writer giving equal bytes for equal input.
    for (const Packed& p : *base) baseDigests[p.name] = md5Of(p.bytes);
  }

  // One line per bundle as name|size|digest, so a bundle "ui" of 1200 bytes starts "ui|1200|". A
  // patch lists the bundles it leaves out as well, so the list describes the full version.
  std::string filesTxt;
  for (const Packed& p : packed)
    filesTxt += p.name + "|" + std::to_string(p.bytes.size()) + "|" + md5Of(p.bytes) + "\n";
  std::vector<uint8_t> filesTxtBytes(filesTxt.begin(), filesTxt.end());
  // The digest covers the exact bytes of files.txt, including its last newline; the newline added
  // here is not part of it.
  std::string filesMd5 = md5Of(filesTxtBytes) + "\n";
  std::vector<uint8_t> filesMd5Bytes(filesMd5.begin(), filesMd5.end());

  fs::path dir = fs::path(options.out) / options.platform;
  std::error_code ec;
  // Clears files of an earlier run, so a bundle dropped from the tree or a zip from another mode
  // does not linger.
  fs::remove_all(dir, ec);
  if (!options.base.empty()) {
    for (const Packed& p : packed) {
      auto it = baseDigests.find(p.name);
      // The manifest and the client configuration always go: the client fetches both for every patch.
      bool always = p.name == options.platform || p.name == kClientConfigBundle;
      // A bundle missing from the base has no digest to match and so is written.
      bool kept = !always && it != baseDigests.end() && it->second == md5Of(p.bytes);
      if (!kept && !write((dir / p.name).string(), p.bytes)) return false;
    }
    return write((dir / "files.txt").string(), filesTxtBytes) && write((dir / "files.md5").string(), filesMd5Bytes);
  }
  // Reached only for a full build; a patch has returned above without package files or
  // zipinfo.txt.
  if (!copyPackageFolder(fs::path(options.content) / "package", fs::path(options.out) / "Resources")) return false;

  if (!options.zipMode) {
    for (const Packed& p : packed)
      if (!write((dir / p.name).string(), p.bytes)) return false;
    // The first line of zipinfo.txt is the number of zip entries, so 0 stands for loose files.
    return write((dir / "files.txt").string(), filesTxtBytes) && write((dir / "files.md5").string(), filesMd5Bytes) &&
           Files::WriteText((dir / "zipinfo.txt").string(), "0\n");
  }

  std::vector<std::pair<std::string, std::vector<uint8_t>>> zipped;
  size_t total = 0;
  for (Packed& p : packed) {
    // Must come before the move below, which empties p.bytes; the same goes for the size added to
    // total.
    if (p.name == kClientConfigBundle && !write((dir / p.name).string(), p.bytes)) return false;
    total += p.bytes.size();
    zipped.emplace_back(p.name, std::move(p.bytes));
  }
  zipped.emplace_back("files.txt", std::move(filesTxtBytes));
  zipped.emplace_back("files.md5", std::move(filesMd5Bytes));
  // Three bundles with the manifest among them make five entries with the two lists, so
  // zipinfo.txt starts with 5. The total after it is the bundles' size before zipping, without the
  // lists.
  auto zip = engine::WriteZip(zipped);
  // Count 1 would mark a mini client: a zip of one entry cannot happen here (the lists are always in).
  return zip && write((dir / kZipName).string(), *zip) &&
         Files::WriteText((dir / "zipinfo.txt").string(),
                          std::to_string(zipped.size()) + "\n" + std::to_string(total) + "\n" + kZipName + "\n");
}
