#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ContentLayout.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One place bundles are read from: a folder of bundle files, a content source tree.
class BundleSource {
 public:
  virtual ~BundleSource() = default;
  // What it reads, for log lines.
  virtual std::string Describe() const = 0;
  // Whether this source holds the bundle `name`.
  virtual bool Has(const std::string& name) const = 0;
  // Opens the bundle; null (logged) when it is damaged or has gone since `Has`.
  virtual std::shared_ptr<AssetBundle> Open(const std::string& name) const = 0;
};

// Bundle files named after their bundles, in one folder. `serves`, when given, limits the names this
// folder answers for (the cache serves only what its read list sends to it).
class BundleFolder final : public BundleSource {
 public:
  BundleFolder(std::string label, std::string folder, std::function<bool(const std::string&)> serves = nullptr);
  std::string Describe() const override;
  bool Has(const std::string& name) const override;
  std::shared_ptr<AssetBundle> Open(const std::string& name) const override;

 private:
  std::string label_;
  std::string folder_;
  std::function<bool(const std::string&)> serves_;
};

// The bundles of a content source tree (ContentLayout), served unpacked.
class ContentTreeSource final : public BundleSource {
 public:
  ContentTreeSource(std::string root, const std::vector<ContentBundle>& bundles);
  std::string Describe() const override;
  bool Has(const std::string& name) const override;
  std::shared_ptr<AssetBundle> Open(const std::string& name) const override;

 private:
  std::string root_;
  std::map<std::string, ContentBundle> bundles_;
};

// The bundle sources in read order, like mounts: a bundle is read from the first source that has it, so a
// source mounted earlier (the downloaded cache) hides the same bundle in a later one (the package).
class BundleSources {
 public:
  // Adds `source` after those mounted before.
  void Mount(std::shared_ptr<BundleSource> source);
  void Clear() { sources_.clear(); }
  bool Empty() const { return sources_.empty(); }
  // Starts reading `name` from the first source that has it. A name that is unsafe as a path, or that no
  // source has, fails here with one error line: the request ends without a bundle.
  std::shared_ptr<AssetBundleCreateRequest> OpenAsync(const std::string& name) const;

 private:
  std::vector<std::shared_ptr<BundleSource>> sources_;
};

}  // namespace engine
