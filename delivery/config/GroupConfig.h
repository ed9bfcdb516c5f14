#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// group.json: the configuration groups, each with its folder on the file server, the highest client version
// it serves and its channels with their store URLs.
class GroupConfig {
 public:
  struct Group {
    struct Channel {
      int32_t id = 0;
      std::vector<std::string> urls;
    };
    int32_t id = 0;
    std::optional<std::string> name;
    std::optional<std::string> version;
    // The folder name: letters, digits, "-", "_" and "." only (checked at load).
    std::optional<std::string> group;
    std::map<int32_t, Channel> channels;

    bool HasChannel(int32_t channel) const { return channels.count(channel) > 0; }
  };

  // Reads the JSON array of groups. False (logged) when the file does not read, an element is bad or a
  // group's folder name could leave its folder; the groups before the bad element stay.
  bool Load(const std::string& filepath);
  // The first group in file order whose version is not below `version` on two parts and that serves
  // `channel`; null when none does. A group whose version cannot be compared is skipped (logged).
  std::shared_ptr<const Group> FindGroup(const std::string& version, int32_t channel) const;
  void Clear() { _groups.clear(); }

  // A folder name that stays one plain path segment and URL part.
  static bool IsSafeFolderName(const std::string& name);

 private:
  std::vector<std::shared_ptr<const Group>> _groups;
};
