/*
 * Loads the configuration groups from a JSON file and finds the one that serves a given client
 * version and channel. Load adds a group only once all its members and channels have been read, so
 * a failing group leaves nothing of itself behind. FindGroup takes the first fit, which makes file
 * order significant, and its shared pointer stays valid after Clear or another Load.
 */
#include "delivery/config/GroupConfig.h"

#include "delivery/config/detail/ConfigMembers.h"
#include "engine/core/Log.h"
#include "frame/Util.h"

#include <cctype>

using namespace config_members;

// Single dots are allowed, so ".." needs its own test: "v1.2" passes and "a..b" does not.
bool GroupConfig::IsSafeFolderName(const std::string& name) {
  if (name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

bool GroupConfig::Load(const std::string& filepath) {
  // Even a file that does not read replaces the old list.
  _groups.clear();
  return LoadFile(filepath, "GroupConfig", [this](const nlohmann::json& list) {
    for (const auto& element : Array(list, "group.json")) {
      Object(element, "a configuration group");
      auto group = std::make_shared<Group>();
      group->id = RequiredInt32(element, "id");
      group->name = Text(element, "name");
      group->version = Text(element, "version");
      group->group = Text(element, "group");
      if (group->group && !IsSafeFolderName(*group->group))
        throw ConfigMemberError("group folder name \"" + *group->group + "\" refused");
      for (const auto& item : Array(Required(element, "channels"), "member \"channels\"")) {
        Object(item, "a channel");
        Group::Channel channel;
        channel.id = RequiredInt32(item, "id");
        channel.urls = Strings(item, "urls");
        // A repeated channel id replaces the earlier entry.
        group->channels[channel.id] = std::move(channel);
      }
      _groups.push_back(std::move(group));
    }
  });
}

std::shared_ptr<const GroupConfig::Group> GroupConfig::FindGroup(const std::string& version, int32_t channel) const {
  for (const auto& group : _groups) {
    try {
      // Thrown so that a missing version takes the same logged skip as one that cannot be
      // compared.
      if (!group->version) throw std::invalid_argument("no version");
      // Only two parts count: client 1.2.9 still fits a group with version 1.2.0, while 1.3.0 does
      // not.
      if (Lumbra::Util::VersionCompare(version, *group->version, 2) <= 0 && group->HasChannel(channel)) return group;
    } catch (const std::exception& e) {
      engine::LogWarning("[GroupConfig] group {} skipped: version [{}] against [{}]: {}", group->id,
                         group->version.value_or(""), version, e.what());
    }
  }
  return nullptr;
}
