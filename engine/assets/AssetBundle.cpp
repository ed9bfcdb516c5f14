/*
 * Opens bundles, either zip archives with a JSON index or lists of loose files, and finds their
 * assets by name without regard to case. Opening parses only the index; a payload is read and
 * decoded at its first LoadAsset and then kept in loaded_, which owns the objects handed out as
 * raw pointers. Asynchronous requests run the same synchronous calls when they are polled. Unload
 * withdraws the scenes, then drops the loaded assets or moves them to a list that lasts for the
 * process.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/ZipArchive.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace engine {
namespace {

// No single asset of a bundle comes near this; a larger size is a damaged index or archive.
constexpr uint64_t kMaxEntrySize = 256ull << 20;
constexpr uint64_t kMaxBundleSize = 1ull << 30;

// A static inside the function exists from its first use on, whatever the order in which other
// statics are set up.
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

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Without an engine the frame is 0; isDone does not wait for frames in that case.
uint64_t currentFrame() {
  Engine* engine = Engine::Current();
  return engine ? engine->Time().frameCount : 0;
}

class ZipBundle final : public AssetBundle {
 public:
  ZipBundle(std::string name, bool scenes, std::vector<BundleEntry> entries, ZipArchive archive)
      : AssetBundle(std::move(name), scenes, std::move(entries)), archive_(std::move(archive)) {}

 protected:
  std::optional<std::vector<uint8_t>> ReadEntry(const BundleEntry& entry) override {
    // Empty once Close has run, so a later read gives none.
    if (!archive_) return std::nullopt;
    return archive_->Read(entry.file, kMaxEntrySize);
  }
  // Lets go of the archive at Unload, since others may hold the bundle itself for longer.
  void Close() override { archive_.reset(); }

 private:
  std::optional<ZipArchive> archive_;
};

// Needs no Close: each read goes to the file by its path, and nothing is held between reads.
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

// A string member of an index object; none when it is missing or of another type.
std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Reads the archive's index; null (logged as `what`) for anything damaged. Every member is checked for its type:
// nothing in a bundle file may throw.
std::shared_ptr<AssetBundle> openArchive(std::vector<uint8_t> bytes, const std::string& what) {
  std::optional<ZipArchive> archive = ZipArchive::Open(std::move(bytes), what);
  if (!archive) return nullptr;
  auto index = archive->Read(AssetBundle::kIndexEntry, kMaxEntrySize);
  nlohmann::json doc = index ? nlohmann::json::parse(index->begin(), index->end(), nullptr, false) : nlohmann::json();
  // An index that is missing or broken leaves doc without an object, so name stays empty and the
  // test below ends before it touches a member.
  std::optional<std::string> name = doc.is_object() ? stringMember(doc, "name") : std::nullopt;
  auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
  // "scenes" may be absent, which counts as false, but when present it must be a boolean.
  if (!name || !doc.contains("assets") || !doc["assets"].is_array() || (scenes != doc.end() && !scenes->is_boolean())) {
    LogError("{} is damaged: no usable index", what);
    return nullptr;
  }
  std::vector<BundleEntry> entries;
  for (const auto& a : doc["assets"]) {
    std::optional<std::string> asset = a.is_object() ? stringMember(a, "name") : std::nullopt;
    std::optional<std::string> file = a.is_object() ? stringMember(a, "file") : std::nullopt;
    if (!asset || !file) {
      LogError("{} is damaged: an index entry has no name or file", what);
      return nullptr;
    }
    // An absent type means text, while a type that is no string gives none and ends as Any. So an
    // entry without "type" is accepted, and one with "type": 3 or "type": "any" is refused below.
    std::optional<std::string> typeName = a.contains("type") ? stringMember(a, "type") : std::string("text");
    AssetType type = typeName ? AssetTypeFromName(*typeName) : AssetType::Any;
    // One bad entry refuses the whole bundle, so a missing payload shows at opening and not at
    // some later LoadAsset.
    if (type == AssetType::Any || !archive->Contains(*file)) {
      LogError("{} is damaged: asset \"{}\" has no payload or an unknown type", what, *asset);
      return nullptr;
    }
    entries.push_back({*asset, type, *file});
  }
  bool isScenes = scenes != doc.end() && scenes->get<bool>();
  // The archive moves last, because the loop above still asks it for entries. Only the bundle's
  // name is lowered here; the entries keep their spelling for the listings.
  return std::make_shared<ZipBundle>(lower(*name), isScenes, std::move(entries), std::move(*archive));
}

// The whole file, read in one go; none when it is missing, no regular file or larger than a bundle can be.
std::optional<std::vector<uint8_t>> readBundleFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::vector<uint8_t>> out;
  // Asks the open descriptor, not the path, so the size belongs to the very file that is read
  // below.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxBundleSize) {
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // One read may deliver less than asked for, so the loop goes on from got. A file that shrinks
    // from 100 to 60 bytes meanwhile ends the loop with got at 60, and the result is none, not a
    // partial bundle.
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got == bytes.size()) out = std::move(bytes);
  }
  ::close(fd);
  return out;
}

}  // namespace

// --- asynchronous operations

void AsyncOperation::SetLatencyHook(std::function<int(const std::string&)> hook) {
  // The static registers the reset callback once, however often a hook is set.
  [[maybe_unused]] static const bool reset = ProcessState::OnReset([] { latencyHook() = nullptr; });
  latencyHook() = std::move(hook);
}

AsyncOperation::AsyncOperation(const std::string& what) {
  // A negative answer counts as 0. With a hook that answers 2, an operation made in frame 10 is
  // ready in frame 10 + 1 + 2 = 13.
  int extra = latencyHook() ? std::max(0, latencyHook()(what)) : 0;
  readyFrame_ = currentFrame() + 1 + static_cast<uint64_t>(extra);
}

bool AsyncOperation::isDone() {
  if (!completed_ && (Engine::Current() == nullptr || currentFrame() >= readyFrame_)) {
    // Set before the work, so a call of isDone from inside Complete returns true instead of
    // starting the work again.
    completed_ = true;
    Complete();
  }
  return completed_;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::function<std::shared_ptr<AssetBundle>()> open,
                                                   const std::string& what)
    : AsyncOperation(what), open_(std::move(open)) {}
// Asking is what drives the load: nothing runs in the background, and a request that is never
// polled never opens its file.
std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() { return isDone() ? bundle_ : nullptr; }
void AssetBundleCreateRequest::Complete() {
  bundle_ = open_();
  // Frees whatever the callable captured; it is not needed twice.
  open_ = nullptr;
}

AssetBundleRequest::AssetBundleRequest(std::shared_ptr<AssetBundle> bundle, std::string name, AssetType type)
    : AsyncOperation(name), bundle_(std::move(bundle)), name_(std::move(name)), type_(type) {}
Asset* AssetBundleRequest::asset() { return isDone() ? asset_ : nullptr; }
void AssetBundleRequest::Complete() {
  // A bundle unloaded while the request was waiting gives null here.
  asset_ = bundle_ ? bundle_->LoadAsset(name_, type_) : nullptr;
  bundle_.reset();
}

// --- the bundle

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  auto bytes = readBundleFile(path);
  if (!bytes) {
    LogError("bundle file {} cannot be opened: missing, unreadable or no bundle file", path);
    return nullptr;
  }
  auto bundle = openArchive(std::move(*bytes), "bundle file " + path);
  // Not done in the constructor, because weak_from_this yields nothing until a shared_ptr owns the
  // bundle.
  if (bundle) bundle->RegisterScenes();
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
  // Built first, as the size is gone once the bytes have moved.
  std::string what = "bundle in memory (" + std::to_string(bytes.size()) + " bytes)";
  auto bundle = openArchive(std::move(bytes), what);
  if (bundle) bundle->RegisterScenes();
  return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  // Captures a copy of the path, since the call happens in a later frame.
  return std::make_shared<AssetBundleCreateRequest>([path] { return AssetBundle::LoadFromFile(path); }, path);
}

std::shared_ptr<AssetBundle> AssetBundle::FromFiles(std::string name, bool scenes, std::vector<BundleEntry> entries) {
  auto bundle = std::make_shared<FileBundle>(lower(name), scenes, std::move(entries));
  bundle->RegisterScenes();
  return bundle;
}

AssetBundle::AssetBundle(std::string name, bool scenes, std::vector<BundleEntry> entries)
    : name_(std::move(name)), scenes_(scenes), entries_(std::move(entries)) {
  // emplace keeps the first of equal keys: with "A.txt" and "a.txt" both spellings find the first
  // entry, though the listings show both.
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
  // Checked before the cache and the payload, so a request for the wrong type costs no read.
  if (type != AssetType::Any && type != entry.type) return nullptr;
  // Keyed by the entry's position, so requests that differ only in case get the same object.
  if (auto done = loaded_.find(it->second); done != loaded_.end()) return done->second.get();
  auto bytes = ReadEntry(entry);
  if (!bytes) return nullptr;
  std::shared_ptr<Asset> asset = Asset::Decode(entry.name, entry.type, std::move(*bytes));
  // A failure is not remembered; the next request reads and decodes again.
  if (!asset) return nullptr;
  loaded_[it->second] = asset;
  return asset.get();
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string assetName, AssetType type) {
  return std::make_shared<AssetBundleRequest>(shared_from_this(), std::move(assetName), type);
}

// Entries that cannot be loaded are left out, so the result can be shorter than the index.
std::vector<Asset*> AssetBundle::LoadAllAssets(AssetType type) {
  std::vector<Asset*> out;
  for (const BundleEntry& e : entries_)
    if (type == AssetType::Any || e.type == type)
      if (Asset* a = LoadAsset(e.name, e.type)) out.push_back(a);
  return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  // The first call decides: after Unload(false), a later Unload(true) does not reach the kept
  // assets.
  if (unloaded_) return;
  unloaded_ = true;
  // A scene whose bundle is gone cannot be built: no later load may find it.
  if (Engine* engine = Engine::Current(); engine && scenes_)
    for (const std::string& scene : GetAllScenePaths()) engine->UnregisterScene(scene);
  // Moving leaves empty pointers in loaded_, so the clear below releases only what was not kept.
  if (!unloadAllLoadedObjects)
    for (auto& [index, asset] : loaded_) keptAssets().push_back(std::move(asset));
  loaded_.clear();
  Close();
}

void AssetBundle::RegisterScenes() {
  Engine* engine = Engine::Current();
  if (!scenes_ || !engine) return;
  // A shared pointer in the loader would keep the bundle alive for as long as the engine holds the
  // scene.
  std::weak_ptr<AssetBundle> weak = weak_from_this();
  for (const std::string& scene : GetAllScenePaths()) {
    engine->RegisterScene(scene, [weak, scene](Engine& e, Scene&) {
      auto bundle = weak.lock();
      // Looked up when the scene loads, not when it is registered, so an unloaded bundle ends in
      // the logged error.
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
