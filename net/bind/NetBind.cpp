#include "net/bind/NetBind.h"

#include "engine/script/Bind.h"
#include "frame/AppFacade.h"
#include "frame/LuaHelper.h"
#include "frame/ManagerName.h"
#include "net/login/LoginManager.h"
#include "net/login/RoleController.h"
#include "net/sdk/SDKManager.h"
#include "net/sdk/VoskSDKMgr.h"
#include "net/state/LuaPlayer.h"
#include "net/state/Player.h"
#include "net/state/ServerTime.h"

#include <functional>
#include <string>

using engine::script::Class;

namespace {

// Scripts cannot hold the state objects the views are made of, so every script use of New is the wrong one.
template <const char* Message>
int RefuseConstructor(lua_State* L) {
  return luaL_error(L, "%s", Message);
}

constexpr char kPlayerCtor[] = "invalid arguments to ctor method: LuaPlayer.New";
constexpr char kGuildCtor[] = "invalid arguments to ctor method: LuaGuild.New";
constexpr char kActorCtor[] = "invalid arguments to ctor method: LuaActor.New";

}  // namespace

void BindNetClasses(lua_State* L) {
  Class<LuaGuild>(L, "LuaGuild")
      .Property("Id", &LuaGuild::Id)
      .Property("Name", &LuaGuild::Name)
      .Property("GetDeclaration", &LuaGuild::GetDeclaration)
      .Method("SetName", &LuaGuild::SetName)
      .Method("SetDeclaration", &LuaGuild::SetDeclaration)
      .Method("SetJoinLvlLimit", &LuaGuild::SetJoinLvlLimit)
      .Method("GetJionLvlLimit", &LuaGuild::GetJionLvlLimit)
      .Method("GetVar", &LuaGuild::GetVar)
      .Method("GetValue", &LuaGuild::GetValue)
      .StaticRaw("New", &RefuseConstructor<kGuildCtor>);
  Class<LuaPlayer>(L, "LuaPlayer")
      .Property("Id", &LuaPlayer::Id)
      .Property("Role", &LuaPlayer::Role)
      .Property("NickName", &LuaPlayer::NickName)
      .Property("GuildId", &LuaPlayer::GuildId)
      .Property("AutoGraph", &LuaPlayer::AutoGraph)
      .Method("SetRole", &LuaPlayer::SetRole)
      .Method("SetNickName", &LuaPlayer::SetNickName)
      .Method("SetGuildId", &LuaPlayer::SetGuildId)
      .Method("SetAutoGraph", &LuaPlayer::SetAutoGraph)
      .Method("GetVar", &LuaPlayer::GetVar)
      .Method("GetValue", &LuaPlayer::GetValue)
      .Method("GetMyGuild", &LuaPlayer::GetMyGuild)
      .Method("CallServerScript", &LuaPlayer::CallServerScript)
      .StaticRaw("New", &RefuseConstructor<kPlayerCtor>);
  using Login = LoginManager;
  Class<Login, engine::Component>(L, "LoginManager")
      .StaticProperty(
          "Instance", +[] { return Login::Instance(); })
      .Method("ShowLoginPanel", &Login::ShowLoginPanel)
      .Method("Login", &Login::Login)
      .Method("LoginVerifyReq", &Login::LoginVerifyReq)
      .Method("GameVerifyReq", &Login::GameVerifyReq)
      .Method("Relogin", &Login::Relogin)
      .Method("Logout", &Login::Logout)
      .Method("UnLogin", &Login::UnLogin)
      .Method("JumpToCheckUpdate", &Login::JumpToCheckUpdate)
      .Method("CloseLogin", &Login::CloseLogin)
      .Method("SwitchAccount", &Login::SwitchAccount)
      .Method("ExitGame", &Login::ExitGame)
      .Method("ForceLogOut", &Login::ForceLogOut)
      .Method("IsInGame", &Login::IsInGame)
      .Method("CheckIsSupportThirdPay", &Login::CheckIsSupportThirdPay)
      .Method("TestFrameException", &Login::TestFrameException)
      .Field("Account", &Login::Account)
      .Field("Password", &Login::Password)
      .Field("LoginInited", &Login::LoginInited)
      .Property("Accid", &Login::Accid)
      .Property(
          "errorcode_verify", +[](Login& l) { return static_cast<int>(l.errorcode_verify); },
          +[](Login& l, int v) { l.errorcode_verify = static_cast<Login::ErrorCodeVerify>(v); })
      .Property(
          "errorcode_connect", +[](Login& l) { return static_cast<int>(l.errorcode_connect); },
          +[](Login& l, int v) { l.errorcode_connect = static_cast<Login::ErrorCodeConnect>(v); });
  // The role module is no script object: scripts reach its operations as RoleController.CreateRole(…).
  Class<RoleController>(L, "RoleController")
      .Static(
          "ListRole", +[] { RoleController::Instance()->ListRole(); })
      .Static(
          "CreateRole", +[](std::string nickname, int role) { RoleController::Instance()->CreateRole(nickname, role); })
      .Static(
          "RemoveRole", +[](uint64_t roleid) { RoleController::Instance()->RemoveRole(roleid); })
      .Static(
          "OnCreateRoleResponse", +[](uint64_t roleid) { RoleController::Instance()->OnCreateRoleResponse(roleid); })
      .Static(
          "OnRemoveRoleResponse", +[](uint64_t roleid) { RoleController::Instance()->OnRemoveRoleResponse(roleid); });
  // The frame makes no actor record, so no script ever holds an actor view to read.
  Class<LuaActor>(L, "LuaActor").StaticRaw("New", &RefuseConstructor<kActorCtor>);

  // The facade's members that the login, the server clock and the channel SDK own.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static(
          "GetLoginManager", +[] { return AppFacade::Instance().GetManager<LoginManager>(ManagerName::LoginManager); })
      .Static(
          "GetMe", +[] { return &Player::Self().GetLua(); })
      .Static(
          "GetMyGuild", +[] { return &Guild::Self().GetLua(); })
      .Static(
          "GetTickCount", +[] { return ServerTime::GetCurTime(); })
      .Static(
          "GetCurTime", +[] { return ServerTime::GetCurTime() / 1000; })
      .Static(
          "GetCurLocalTime", +[] { return ServerTime::GetCurLocalTime() / 1000; })
      .Static(
          "PayItem",
          +[](const std::string& itemData, std::function<void(int)> payCallback) {
            SDKManager::Instance()->Pay(itemData, std::move(payCallback));
          })
      .Static(
          "CompleteTutorial", +[] { SDKManager::Instance()->OnTutorialComplete(); })
      .Static(
          "IsSupporThirdPay", +[] { return SDKManager::SupportThirdPay; })
      .Static(
          "IsSupportWebActivity", +[] { return SDKManager::SupportWebActivity; })
      .Static(
          "SetAutoDefineEvent", +[](const std::string& eventId, const std::string& content) {
            VoskSDKMgr::Inst().LogEvents(eventId, content);
          });
}
