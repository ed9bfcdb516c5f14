/*
 * Turns a JSON array into package groups kept in file order, and finds a package by scanning them
 * from the front, so a package listed twice belongs to the earlier group.
 */
#include "delivery/config/PackageConfig.h"

#include "delivery/config/detail/ConfigMembers.h"

using namespace config_members;

bool PackageConfig::Load(const std::string& filepath) {
  // Even a file that does not read replaces the old list.
  _groups.clear();
  return LoadFile(filepath, "PackageConfig", [this](const nlohmann::json& list) {
    for (const auto& element : Array(list, "package.json")) {
      Object(element, "a package group");
      auto group = std::make_shared<Group>();
      group->id = RequiredInt32(element, "id");
      group->name = Text(element, "name");
      for (auto& package : Strings(element, "packages")) group->packages.insert(std::move(package));
      // Added only when complete: an element that throws halfway leaves no partly filled group.
      _groups.push_back(std::move(group));
    }
  });
}

std::shared_ptr<const PackageConfig::Group> PackageConfig::FindPackage(const std::string& package) const {
  for (const auto& group : _groups)
    if (group->HasPackage(package)) return group;
  return nullptr;
}
