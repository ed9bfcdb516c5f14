#pragma once

#include "frame/BundleLoader.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// A bundle loader whose template loads wait until the test answers them; it serves templates and config
// files by name and records every bundle reference given back ("name" or "name key").
class QueuedBundles : public BundleLoader {
 public:
  std::map<std::string, std::shared_ptr<engine::GameObjectTemplate>> templates;
  std::map<std::string, std::string> configs;  // by name + extension
  // Bundles that load (and are held) but hold no template of their name.
  std::set<std::string> withoutTemplate;
  std::vector<std::pair<std::string, TemplateAnswer>> pending;
  std::vector<std::string> released;
  // Root-key holds per bundle, as the loader counts them: one per answered load, one less per release.
  std::map<std::string, int> roots;

  bool Exists() override { return true; }
  engine::GameObjectTemplate* LoadPrefabSync(const std::string& name, const std::string&) override {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
  }
  void LoadPrefabAsync(const std::string& name, TemplateAnswer cb, const std::string&) override {
    pending.emplace_back(name, std::move(cb));
  }
  void ReleaseResource(const std::string& name, const std::string& key) override {
    released.push_back(name + (key.empty() ? "" : " " + key));
    if (key.empty()) --roots[name];
  }
  std::optional<std::vector<uint8_t>> LoadConfigBytes(const std::string& name, const std::string& ext) override {
    auto it = configs.find(name + ext);
    if (it == configs.end()) return std::nullopt;
    return std::vector<uint8_t>(it->second.begin(), it->second.end());
  }
  std::optional<std::string> LoadConfigString(const std::string& name, const std::string& ext) override {
    auto it = configs.find(name + ext);
    if (it == configs.end()) return std::nullopt;
    return it->second;
  }
  // Answers every waiting load, in the order asked.
  void AnswerAll() {
    auto answers = std::move(pending);
    pending.clear();
    for (auto& [name, cb] : answers) {
      engine::GameObjectTemplate* prefab = LoadPrefabSync(name, "");
      bool held = prefab || withoutTemplate.count(name);
      if (held) ++roots[name];
      cb(prefab, held);
    }
  }
  // Registers a template that is the object tree {"name": name}.
  void AddTemplate(const std::string& name) {
    templates[name] = std::make_shared<engine::GameObjectTemplate>(name, nlohmann::json{{"name", name}});
  }
};

}  // namespace testing_support
