/*
 * Makes Client's static settings and a few LuaHelper functions available to Lua through the
 * engine's Class builder. Members bound by address are read and written in place, while the others
 * go through small functions, and those with a getter alone are read-only for scripts. The URL
 * lists cross the border as copies, made by toScript and fromScript, so a script that edits a list
 * it has read must assign it back for Client to see the change.
 */
#include "delivery/bind/ClientBind.h"

#include "delivery/config/Client.h"
#include "delivery/config/ServerListConfig.h"
#include "delivery/launch/LaunchManager.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "frame/LuaHelper.h"
#include "engine/script/Bind.h"

#include <optional>
#include <string>
#include <vector>

using engine::script::Class;

namespace {

using Urls = std::optional<std::vector<std::string>>;

// A null list becomes nil in the script, while an empty list stays a list with no entries.
Urls toScript(const Client::UrlList& list) { return list ? Urls(*list) : std::nullopt; }
// Each assignment makes a new vector, so code that still holds the previous shared list keeps its
// old contents.
Client::UrlList fromScript(const Urls& urls) {
  return urls ? std::make_shared<std::vector<std::string>>(*urls) : nullptr;
}

}  // namespace

void BindClient(lua_State* L) {
  Class<Client>(L, "Client")
      .StaticVariable("OnlineState", &Client::OnlineState)
      .StaticVariable("groupSuffix", &Client::groupSuffix)
      .StaticProperty(
          "Version", +[] { return Client::Version(); }, +[](std::string v) { Client::SetVersion(std::move(v)); })
      .StaticVariable("ChannelToLocateGroup", &Client::ChannelToLocateGroup)
      .StaticProperty(
          "Channel", +[] { return Client::Channel(); })
      .StaticProperty(
          "SDKChannel", +[] { return Client::SDKChannel(); })
      .StaticVariable("Zone", &Client::Zone)
      // Scripts see no name (nil) until a server is chosen.
      .StaticProperty(
          "ZoneName",
          +[] { return Client::ZoneName.empty() ? std::nullopt : std::optional<std::string>(Client::ZoneName); },
          +[](std::optional<std::string> name) { Client::ZoneName = name.value_or(""); })
      .StaticProperty(
          "FileServerUrl", +[] { return Client::FileServerUrl(); })
      .StaticProperty(
          "AnalyticsAppID", +[] { return Client::AnalyticsAppID(); })
      .StaticProperty(
          "sdkid", +[] { return Client::sdkid(); })
      .StaticProperty(
          "GameID", +[] { return Client::GameID(); })
      .StaticProperty(
          "LoadingGroupID", +[] { return Client::LoadingGroupID(); })
      .StaticProperty(
          "LogoID", +[] { return Client::LogoID(); })
      .StaticProperty(
          "LoginUrls", +[] { return toScript(Client::LoginUrls); },
          +[](Urls urls) { Client::LoginUrls = fromScript(urls); })
      .StaticProperty(
          "GameUrls", +[] { return toScript(Client::GameUrls); },
          +[](Urls urls) { Client::GameUrls = fromScript(urls); });

  // The facade's members that the delivery subsystem owns.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static(
          "IsIOSSPMode", +[] { return ResourceUpdateModule::IsIOSSPMode; })
      .Static(
          "GetServerNameByID", +[](int32_t id) { return ServerListConfig::Instance().GetServerNameByID(id); })
      .Static(
          "GetServerDebugFileContent", +[]() -> std::string {
            // Exceptions are caught here so that they do not run on into the Lua call; the script
            // gets an empty string instead.
            try {
              std::string path = LaunchManager::Instance().DebugFilePath();
              auto text = engine::Files::ReadText(path);
              // Thrown only to reach the handler below, so an unreadable file is logged and
              // answered in the same way as a failure while finding the path.
              if (!text) throw std::runtime_error("cannot read " + path);
              return *text;
            } catch (const std::exception& e) {
              engine::LogError("[LuaHelper.GetServerDebugFileContent] {}", e.what());
              return "";
            }
          });
}
