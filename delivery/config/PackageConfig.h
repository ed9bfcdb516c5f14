#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// package.json: the package groups; a group's id is the sub-channel of the bundle identifiers it lists.
class PackageConfig {
 public:
  struct Group {
    int32_t id = 0;
    std::optional<std::string> name;
    std::set<std::string> packages;
    // Exact and case-sensitive.
    bool HasPackage(const std::string& package) const { return packages.count(package) > 0; }
  };

  // Reads the JSON array of groups. False (logged) when the file does not read or an element is bad; the
  // groups before the bad element stay.
  bool Load(const std::string& filepath);
  // The first group in file order that lists `package`; null when none does.
  std::shared_ptr<const Group> FindPackage(const std::string& package) const;
  void Clear() { _groups.clear(); }

 private:
  std::vector<std::shared_ptr<const Group>> _groups;
};
