#include "engine/assets/AssetBundle.h"

#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// No single asset of a bundle comes near this; a larger size is a damaged index or archive.
constexpr zip_uint64_t kMaxEntrySize = 256ull << 20;

std::function<int(const std::string&)>& latencyHook() {
  static std::function<int(const std::string&)> hook;
  return hook;
}

// Assets taken from bundles unloaded without their objects: they live on for the rest of the run.
// Never destroyed, like the resources: assets must not outlive the object table.
std::vector<std::shared_ptr<Asset>>& keptAssets() {
  static auto* kept = new std::vector<std::shared_ptr<Asset>>;
  return *kept;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

uint64_t currentFrame() {
  Engine* engine = Engine::Current();
  return engine ? engine->Time().frameCount : 0;
}

class ZipBundle final : public AssetBundle {
 public:
  ZipBundle(std::string name, bool scenes, std::vector<BundleEntry> entries, zip_t* archive,
            std::vector<uint8_t> memory)
      : AssetBundle(std::move(name), scenes, std::move(entries)), archive_(archive), memory_(std::move(memory)) {}
  ~ZipBundle() override { Close(); }

 protected:
  std::optional<std::vector<uint8_t>> ReadEntry(const BundleEntry& entry) override {
    if (!archive_) return std::nullopt;
    return ReadZipEntry(archive_, entry.file, name());
  }
  void Close() override {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    memory_.clear();
  }

 public:
  static std::optional<std::vector<uint8_t>> ReadZipEntry(zip_t* archive, const std::string& file,
                                                          const std::string& bundle) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, file.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntrySize) {
      LogError("bundle {}: entry \"{}\" is missing or too large", bundle, file);
      return std::nullopt;
    }
    zip_file_t* f = zip_fopen(archive, file.c_str(), 0);
    if (!f) {
      LogError("bundle {}: entry \"{}\" cannot be opened: {}", bundle, file, zip_strerror(archive));
      return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.size));
    zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
    // Reading past the end makes libzip check the entry's CRC.
    uint8_t extra;
    zip_int64_t tail = zip_fread(f, &extra, 1);
    std::string error = zip_file_strerror(f);
    zip_fclose(f);
    if (got != static_cast<zip_int64_t>(bytes.size()) || tail != 0) {
      LogError("bundle {}: entry \"{}\" is damaged: {}", bundle, file, error);
      return std::nullopt;
    }
    return bytes;
  }
 private:
  zip_t* archive_;
  std::vector<uint8_t> memory_;
};

class FileBundle final : public AssetBundle {
 public:
  FileBundle(std::string name, bool scenes, std::vector<BundleEntry> entries)
      : AssetBundle(std::move(name), scenes, std::move(entries)) {}

 protected:
  std::optional<std::vector<uint8_t>> ReadEntry(const BundleEntry& entry) override {
    auto bytes = Files::ReadBytes(entry.file);
    if (!bytes) LogError("bundle {}: file \"{}\" cannot be read", name(), entry.file);
    return bytes;
  }
};

// Opens the archive and reads its index; null (logged) for anything damaged.
std::shared_ptr<AssetBundle> openArchive(zip_t* archive, std::vector<uint8_t> memory, const std::string& what) {
  auto index = ZipBundle::ReadZipEntry(archive, AssetBundle::kIndexEntry, what);
  nlohmann::json doc = index ? nlohmann::json::parse(index->begin(), index->end(), nullptr, false) : nlohmann::json();
  if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string() || !doc.contains("assets") ||
      !doc["assets"].is_array()) {
    LogError("bundle {} is damaged: no usable index", what);
    zip_discard(archive);
    return nullptr;
  }
  std::vector<BundleEntry> entries;
  for (const auto& a : doc["assets"]) {
    if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("file") ||
        !a["file"].is_string()) {
      LogError("bundle {} is damaged: an index entry has no name or file", what);
      zip_discard(archive);
      return nullptr;
    }
    AssetType type = AssetTypeFromName(a.value("type", std::string("text")));
    if (type == AssetType::Any || zip_name_locate(archive, a["file"].get<std::string>().c_str(), 0) < 0) {
      LogError("bundle {} is damaged: asset \"{}\" has no payload or an unknown type", what,
               a["name"].get<std::string>());
      zip_discard(archive);
      return nullptr;
    }
    entries.push_back({a["name"].get<std::string>(), type, a["file"].get<std::string>()});
  }
  bool scenes = doc.value("scenes", false);
  return std::make_shared<ZipBundle>(lower(doc["name"].get<std::string>()), scenes, std::move(entries), archive,
                                     std::move(memory));
}

}  // namespace

// --- asynchronous operations

void AsyncOperation::SetLatencyHook(std::function<int(const std::string&)> hook) { latencyHook() = std::move(hook); }

AsyncOperation::AsyncOperation(const std::string& what) {
  int extra = latencyHook() ? std::max(0, latencyHook()(what)) : 0;
  readyFrame_ = currentFrame() + 1 + static_cast<uint64_t>(extra);
}

bool AsyncOperation::isDone() {
  if (!completed_ && (Engine::Current() == nullptr || currentFrame() >= readyFrame_)) {
    completed_ = true;
    Complete();
  }
  return completed_;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::function<std::shared_ptr<AssetBundle>()> open,
                                                   const std::string& what)
    : AsyncOperation(what), open_(std::move(open)) {}
std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() { return isDone() ? bundle_ : nullptr; }
void AssetBundleCreateRequest::Complete() {
  bundle_ = open_();
  open_ = nullptr;
}

AssetBundleRequest::AssetBundleRequest(std::shared_ptr<AssetBundle> bundle, std::string name, AssetType type)
    : AsyncOperation(name), bundle_(std::move(bundle)), name_(std::move(name)), type_(type) {}
Asset* AssetBundleRequest::asset() { return isDone() ? asset_ : nullptr; }
void AssetBundleRequest::Complete() {
  asset_ = bundle_ ? bundle_->LoadAsset(name_, type_) : nullptr;
  bundle_.reset();
}

// --- the bundle

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    LogError("bundle file {} cannot be opened: {}", path, zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return nullptr;
  }
  auto bundle = openArchive(archive, {}, path);
  if (bundle) bundle->RegisterScenes();
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
  if (!archive) {
    LogError("bundle in memory ({} bytes) cannot be opened: {}", bytes.size(), zip_error_strerror(&ze));
    if (source) zip_source_free(source);
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_error_fini(&ze);
  // The archive reads from `bytes`' buffer, which moves into the bundle unchanged.
  auto bundle = openArchive(archive, std::move(bytes), "in memory");
  if (bundle) bundle->RegisterScenes();
  return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  return std::make_shared<AssetBundleCreateRequest>([path] { return AssetBundle::LoadFromFile(path); }, path);
}

std::shared_ptr<AssetBundle> AssetBundle::FromFiles(std::string name, bool scenes, std::vector<BundleEntry> entries) {
  auto bundle = std::make_shared<FileBundle>(lower(name), scenes, std::move(entries));
  bundle->RegisterScenes();
  return bundle;
}

AssetBundle::AssetBundle(std::string name, bool scenes, std::vector<BundleEntry> entries)
    : name_(std::move(name)), scenes_(scenes), entries_(std::move(entries)) {
  for (size_t i = 0; i < entries_.size(); ++i) byLowerName_.emplace(lower(entries_[i].name), i);
}

AssetBundle::~AssetBundle() = default;

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const BundleEntry& e : entries_) out.push_back(e.name);
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  for (const BundleEntry& e : entries_)
    if (e.type == AssetType::Scene) out.push_back(e.name);
  return out;
}

bool AssetBundle::Contains(std::string_view assetName) const { return byLowerName_.count(lower(assetName)) > 0; }

Asset* AssetBundle::LoadAsset(std::string_view assetName, AssetType type) {
  if (unloaded_) return nullptr;
  auto it = byLowerName_.find(lower(assetName));
  if (it == byLowerName_.end()) return nullptr;
  const BundleEntry& entry = entries_[it->second];
  if (type != AssetType::Any && type != entry.type) return nullptr;
  if (auto done = loaded_.find(it->second); done != loaded_.end()) return done->second.get();
  auto bytes = ReadEntry(entry);
  if (!bytes) return nullptr;
  std::shared_ptr<Asset> asset = Asset::Decode(entry.name, entry.type, std::move(*bytes));
  if (!asset) return nullptr;
  loaded_[it->second] = asset;
  return asset.get();
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string assetName, AssetType type) {
  return std::make_shared<AssetBundleRequest>(shared_from_this(), std::move(assetName), type);
}

std::vector<Asset*> AssetBundle::LoadAllAssets(AssetType type) {
  std::vector<Asset*> out;
  for (const BundleEntry& e : entries_)
    if (type == AssetType::Any || e.type == type)
      if (Asset* a = LoadAsset(e.name, e.type)) out.push_back(a);
  return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  unloaded_ = true;
  if (!unloadAllLoadedObjects)
    for (auto& [index, asset] : loaded_) keptAssets().push_back(std::move(asset));
  loaded_.clear();
  Close();
}

void AssetBundle::RegisterScenes() {
  Engine* engine = Engine::Current();
  if (!scenes_ || !engine) return;
  std::weak_ptr<AssetBundle> weak = weak_from_this();
  for (const std::string& scene : GetAllScenePaths()) {
    engine->RegisterScene(scene, [weak, scene](Engine& e, Scene&) {
      auto bundle = weak.lock();
      auto* asset = bundle ? bundle->LoadAsset<SceneAsset>(scene, AssetType::Scene) : nullptr;
      if (!asset) {
        LogError("scene {} cannot load: its bundle is not loaded", scene);
        return;
      }
      asset->Build(e);
    });
  }
}

}  // namespace engine
