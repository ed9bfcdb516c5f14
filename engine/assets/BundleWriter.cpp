/*
 * Packs named byte buffers into a zip archive held wholly in memory. Finish lays out a bundle as a
 * JSON index followed by one numbered entry per added asset, and WriteZip takes plain named files;
 * both pass a list of name, buffer pointer and compress flag to writeArchive. That creates a
 * memory sink, adds the entries, closes the archive and reads the sink back.
 */
#include "engine/assets/BundleWriter.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <zip.h>

#include <cstring>

namespace engine {
namespace {

// 2001-01-01, a fixed time for every entry.
constexpr time_t kEntryTime = 978307200;

struct Archive {
  zip_source_t* sink = nullptr;
  zip_t* zip = nullptr;
};

bool addEntry(zip_t* zip, const std::string& name, const std::vector<uint8_t>& bytes, bool compress) {
  // libzip copies nothing; the buffer is freed by libzip, so hand it a copy. An empty entry has no
  // buffer: libzip would never free one of length 0.
  void* copy = nullptr;
  if (!bytes.empty()) {
    copy = std::malloc(bytes.size());
    if (!copy) return false;
    std::memcpy(copy, bytes.data(), bytes.size());
  }
  zip_source_t* src = zip_source_buffer(zip, copy, bytes.size(), copy ? 1 : 0);
  if (!src) {
    std::free(copy);
    return false;
  }
  // An entry whose name is already present is replaced rather than refused.
  zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    // Only a successful add hands the source to the archive, so after a failure it is freed here,
    // and the copied buffer with it.
    zip_source_free(src);
    return false;
  }
  zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0);
  zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  return true;
}

// The list holds pointers, so the buffers must outlive this call; addEntry makes its own copies.
std::optional<std::vector<uint8_t>> writeArchive(
    const std::vector<std::tuple<std::string, const std::vector<uint8_t>*, bool>>& entries) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* sink = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_t* zip = sink ? zip_open_from_source(sink, ZIP_TRUNCATE, &ze) : nullptr;
  if (!zip) {
    LogError("bundle archive cannot be made: {}", zip_error_strerror(&ze));
    if (sink) zip_source_free(sink);
    zip_error_fini(&ze);
    return std::nullopt;
  }
  // The opened archive owns the sink and zip_close releases it; this extra reference keeps the
  // finished bytes readable afterwards, and each path below gives it back.
  zip_source_keep(sink);
  bool ok = true;
  for (const auto& [name, bytes, compress] : entries) ok = ok && addEntry(zip, name, *bytes, compress);
  // A failed zip_close leaves the archive open, which is why its error text can still be read and
  // it must be discarded.
  if (ok && zip_close(zip) != 0) ok = false;
  if (!ok) {
    LogError("bundle archive cannot be written: {}", zip_strerror(zip));
    zip_discard(zip);
    zip_source_free(sink);
    zip_error_fini(&ze);
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  zip_stat_t st;
  if (zip_source_stat(sink, &st) == 0 && zip_source_open(sink) == 0) {
    out.resize(static_cast<size_t>(st.size));
    zip_int64_t got = out.empty() ? 0 : zip_source_read(sink, out.data(), out.size());
    zip_source_close(sink);
    // A short or failed read empties the buffer, so the check below reports it like a missing
    // result.
    if (got != static_cast<zip_int64_t>(out.size())) out.clear();
  }
  zip_source_free(sink);
  zip_error_fini(&ze);
  if (out.empty()) {
    LogError("bundle archive cannot be read back");
    return std::nullopt;
  }
  return out;
}

}  // namespace

BundleWriter::BundleWriter(std::string name, bool scenes) : name_(std::move(name)), scenes_(scenes) {}

void BundleWriter::Add(std::string assetName, AssetType type, std::vector<uint8_t> bytes) {
  items_.push_back({std::move(assetName), type, std::move(bytes)});
}

std::optional<std::vector<uint8_t>> BundleWriter::Finish() const {
  nlohmann::ordered_json index;
  index["name"] = name_;
  index["scenes"] = scenes_;
  index["assets"] = nlohmann::ordered_json::array();
  std::vector<std::string> files;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Entries are named by position, the third asset becoming "a/2", so asset names that repeat or
    // hold odd characters cannot clash inside the archive; the index maps them back.
    files.push_back("a/" + std::to_string(i));
    index["assets"].push_back({{"name", items_[i].name}, {"type", AssetTypeName(items_[i].type)}, {"file", files[i]}});
  }
  std::string text = index.dump(1);
  std::vector<uint8_t> indexBytes(text.begin(), text.end());
  std::vector<std::tuple<std::string, const std::vector<uint8_t>*, bool>> entries;
  entries.emplace_back(AssetBundle::kIndexEntry, &indexBytes, true);
  for (size_t i = 0; i < items_.size(); ++i) {
    // Pictures and sounds are compressed already.
    bool compress = items_[i].type != AssetType::Sprite && items_[i].type != AssetType::Audio;
    entries.emplace_back(files[i], &items_[i].bytes, compress);
  }
  return writeArchive(entries);
}

std::optional<std::vector<uint8_t>> WriteZip(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  std::vector<std::tuple<std::string, const std::vector<uint8_t>*, bool>> entries;
  for (const auto& [name, bytes] : files) entries.emplace_back(name, &bytes, true);
  return writeArchive(entries);
}

}  // namespace engine
