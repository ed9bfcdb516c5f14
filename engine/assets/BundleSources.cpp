/*
 * Resolves a bundle name to the first mounted source that has it and wraps the reading in a
 * request. OpenAsync checks the name, then asks the sources in mount order through Has, and the
 * chosen source's Open runs inside the request's callback. A folder source looks at the disk for
 * each question, while the content tree answers from a map filled once in its constructor.
 */
#include "engine/assets/BundleSources.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

// The callback yields null, so both refusals in OpenAsync still hand the caller a request object
// instead of a null pointer.
std::shared_ptr<AssetBundleCreateRequest> failedRequest(const std::string& name) {
  return std::make_shared<AssetBundleCreateRequest>([] { return nullptr; }, name);
}

}  // namespace

BundleFolder::BundleFolder(std::string label, std::string folder, std::function<bool(const std::string&)> serves)
    : label_(std::move(label)), folder_(std::move(folder)), serves_(std::move(serves)) {}

std::string BundleFolder::Describe() const { return label_ + " " + folder_; }

bool BundleFolder::Has(const std::string& name) const {
  // The filter comes first, so a name it turns down does not hide the copy in a later source, even
  // when the file exists here.
  if (serves_ && !serves_(name)) return false;
  std::string path = folder_ + "/" + name;
  return Files::Exists(path) && !Files::IsDirectory(path);
}

std::shared_ptr<AssetBundle> BundleFolder::Open(const std::string& name) const {
  return AssetBundle::LoadFromFile(folder_ + "/" + name);
}

ContentTreeSource::ContentTreeSource(std::string root, const std::vector<ContentBundle>& bundles)
    : root_(std::move(root)) {
  // A later bundle of the same name replaces an earlier one.
  for (const ContentBundle& b : bundles) bundles_[b.name] = b;
}

std::string ContentTreeSource::Describe() const { return "content tree " + root_; }

bool ContentTreeSource::Has(const std::string& name) const { return bundles_.count(name) > 0; }

std::shared_ptr<AssetBundle> ContentTreeSource::Open(const std::string& name) const {
  auto it = bundles_.find(name);
  if (it == bundles_.end()) return nullptr;
  return AssetBundle::FromFiles(it->second.name, it->second.scenes, it->second.assets);
}

void BundleSources::Mount(std::shared_ptr<BundleSource> source) {
  if (source) sources_.push_back(std::move(source));
}

std::shared_ptr<AssetBundleCreateRequest> BundleSources::OpenAsync(const std::string& name) const {
  if (!IsSafeRelativeName(name)) {
    // Nothing is opened outside the bundle folders.
    LogError("[AssetBundleLoad]refused a bundle name outside the bundle folder:" + name);
    return failedRequest(name);
  }
  for (const auto& source : sources_) {
    // Has alone decides: when the chosen source's Open then gives null, no later source is tried.
    if (!source->Has(name)) continue;
    // The source stays alive with the request, whatever is mounted meanwhile.
    std::shared_ptr<BundleSource> from = source;
    return std::make_shared<AssetBundleCreateRequest>([from, name] { return from->Open(name); },
                                                      from->Describe() + "/" + name);
  }
  std::string searched;
  for (const auto& source : sources_) searched += (searched.empty() ? "" : ", ") + source->Describe();
  LogError("[AssetBundleLoad]no bundle source has:" + name + " (searched: " + (searched.empty() ? "none" : searched) +
           ")");
  return failedRequest(name);
}

}  // namespace engine
