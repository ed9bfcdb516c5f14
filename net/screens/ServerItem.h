#pragma once

#include <cstdint>
#include <string>

// One server of a server-list page: its id, name and state (a ServerListConfig::ServerState value).
class ServerItem {
 public:
  ServerItem(int32_t id, std::string name, int32_t state)
      : server_id(id), server_name(std::move(name)), server_state(state) {}
  int32_t serverId() const { return server_id; }
  const std::string& serverName() const { return server_name; }
  int32_t serverState() const { return server_state; }

 private:
  int32_t server_id;
  std::string server_name;
  int32_t server_state;
};
