#pragma once

#include "delivery/config/Client.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// server_list.json of the located group: the version window, the patch server and the game servers. One
// process-wide instance, replaced by each launch's load.
class ServerListConfig {
 public:
  enum class ServerState : int32_t { NEW = 1, BURST = 2, HOT = 3, MAINTAIN = 4, HIDE = 5 };

  struct ServerList {
    struct Server {
      int32_t id = 0;
      std::optional<std::string> name;
      int32_t state = 0;
      // Shared with Client::LoginUrls and Client::GameUrls once the player picks this server.
      Client::UrlList urls_login;
      Client::UrlList urls_game;
    };
    int32_t id = 0;
    std::string name;
    std::string version_min;
    std::string version_max;
    std::optional<std::string> patch_url;
    std::optional<std::vector<Server>> servers;  // absent until a file filled it
  };

  static ServerListConfig& Instance();

  // Forgets the loaded list, then reads the file. False (logged) on any failure; what was filled before
  // the failure stays loaded.
  bool Load(const std::string& filepath);
  void Clear();

  // Three-part comparisons against the window. A version that cannot be compared gives false (logged).
  bool InVersion(const std::string& version) const;
  bool IsLatestVersion(const std::string& version) const;
  bool ClientVersionNewThenServer(const std::string& version) const;

  // The servers in file order (the list itself); null before a file filled it.
  const std::vector<ServerList::Server>* GetServerList() const;
  // The first server with the id, or null.
  const ServerList::Server* GetServerConfig(int32_t id) const;
  // 0 (no state) when no server has the id.
  ServerState GetServerState(int32_t id) const;
  // "Error" when no server has the id.
  std::string GetServerNameByID(int32_t id) const;
  const std::string& GetServerMinVersoin() const { return _serverlist->version_min; }
  const std::string& GetServerMaxVersoin() const { return _serverlist->version_max; }
  // Empty when the file had none.
  std::string GetPatchServerUrl() const { return _serverlist->patch_url.value_or(""); }

 private:
  ServerListConfig();
  // Util::VersionCompare(version, bound, 3), or nothing when either text has a part that is no integer.
  std::optional<int> Compare(const std::string& version, const std::string& bound) const;

  std::unique_ptr<ServerList> _serverlist;
};
