/*
 * Holds one parsed server list for the whole process and answers version and server questions from
 * it. Load drops the old list and fills the new one in place, so a failure keeps the fields read
 * before it. The version queries go through Compare, whose empty result they report as false; the
 * server lookups scan in file order. Pointers handed out by the lookups last until the next Clear
 * or Load.
 */
#include "delivery/config/ServerListConfig.h"

#include "delivery/config/detail/ConfigMembers.h"
#include "engine/core/Log.h"
#include "engine/device/Browser.h"
#include "engine/core/ProcessState.h"
#include "frame/Util.h"

using namespace config_members;

// Starts with an empty list, not null, because the getters dereference _serverlist without a
// check.
ServerListConfig::ServerListConfig() : _serverlist(std::make_unique<ServerList>()) {}

ServerListConfig& ServerListConfig::Instance() {
  static ServerListConfig instance;
  return instance;
}

void ServerListConfig::Clear() { _serverlist = std::make_unique<ServerList>(); }

bool ServerListConfig::Load(const std::string& filepath) {
  Clear();
  return LoadFile(filepath, "ServerListConfig", [this](const nlohmann::json& file) {
    Object(file, "server_list.json");
    ServerList& list = *_serverlist;
    list.id = RequiredInt32(file, "id");
    list.name = String(Required(file, "name"), "name");
    list.version_min = String(Required(file, "version_min"), "version_min");
    list.version_max = String(Required(file, "version_max"), "version_max");
    // Comparing a bound with itself only tests that its parts are integers; the result is not
    // used. Both texts are already stored when this throws, so a caller can still see which bounds
    // were refused.
    for (const std::string* bound : {&list.version_min, &list.version_max})
      if (!Compare(*bound, *bound))
        throw ConfigMemberError("version bound \"" + *bound + "\" has a part that is no integer");
    if (file.contains("patch_url")) {
      // The patch is fetched from it: an address of another scheme (file://) would read the device's files.
      std::string patch = String(file.at("patch_url"), "patch_url");
      if (patch.empty() || engine::Browser::IsWebAddress(patch)) list.patch_url = std::move(patch);
      else engine::LogError("[ServerListConfig] refused a patch_url that is no http or https address");
    }
    const nlohmann::json& servers = Array(Required(file, "servers"), "member \"servers\"");
    // From here GetServerList is no longer null, even if the array is empty or a later server
    // throws.
    list.servers.emplace();
    for (const auto& element : servers) {
      Object(element, "a server");
      ServerList::Server server;
      server.id = RequiredInt32(element, "id");
      server.name = Text(element, "name");
      server.state = RequiredInt32(element, "state");
      server.urls_login = std::make_shared<std::vector<std::string>>(Strings(element, "urls_login"));
      server.urls_game = std::make_shared<std::vector<std::string>>(Strings(element, "urls_game"));
      list.servers->push_back(std::move(server));
    }
  });
}

std::optional<int> ServerListConfig::Compare(const std::string& version, const std::string& bound) const {
  try {
    return Lumbra::Util::VersionCompare(version, bound, 3);
  } catch (const std::exception& e) {
    engine::LogError("[ServerListConfig] cannot compare version [{}] with [{}]: {}", version, bound, e.what());
    return std::nullopt;
  }
}

bool ServerListConfig::InVersion(const std::string& version) const {
  auto low = Compare(version, _serverlist->version_min);
  auto high = Compare(version, _serverlist->version_max);
  // Both ends belong to the window: with 1.2.0 to 1.4.0, the versions 1.2.0 and 1.4.0 are inside
  // and 1.4.1 is not.
  return low && high && *low >= 0 && *high <= 0;
}

bool ServerListConfig::IsLatestVersion(const std::string& version) const {
  auto c = Compare(version, _serverlist->version_max);
  return c && *c >= 0;
}

bool ServerListConfig::ClientVersionNewThenServer(const std::string& version) const {
  auto c = Compare(version, _serverlist->version_max);
  return c && *c > 0;
}

const std::vector<ServerListConfig::ServerList::Server>* ServerListConfig::GetServerList() const {
  return _serverlist->servers ? &*_serverlist->servers : nullptr;
}

const ServerListConfig::ServerList::Server* ServerListConfig::GetServerConfig(int32_t id) const {
  if (!_serverlist->servers) return nullptr;
  for (const auto& server : *_serverlist->servers)
    if (server.id == id) return &server;
  return nullptr;
}

ServerListConfig::ServerState ServerListConfig::GetServerState(int32_t id) const {
  const auto* server = GetServerConfig(id);
  // 0 matches no enumerator. The number from the file is not range-checked, so a switch over the
  // state needs a default.
  return static_cast<ServerState>(server ? server->state : 0);
}

std::string ServerListConfig::GetServerNameByID(int32_t id) const {
  const auto* server = GetServerConfig(id);
  // A known server without a name gives empty text.
  return server ? server->name.value_or("") : "Error";
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { ServerListConfig::Instance().Clear(); });
}  // namespace
