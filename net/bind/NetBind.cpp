#include "net/bind/NetBind.h"

#include "engine/script/Bind.h"
#include "net/login/LoginManager.h"
#include "net/login/RoleController.h"
#include "net/state/LuaPlayer.h"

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
      .StaticProperty("Instance", +[] { return Login::Instance(); })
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
      .Property("errorcode_verify", +[](Login& l) { return static_cast<int>(l.errorcode_verify); },
                +[](Login& l, int v) { l.errorcode_verify = static_cast<Login::ErrorCodeVerify>(v); })
      .Property("errorcode_connect", +[](Login& l) { return static_cast<int>(l.errorcode_connect); },
                +[](Login& l, int v) { l.errorcode_connect = static_cast<Login::ErrorCodeConnect>(v); });
  // The role module is no script object: scripts reach its operations as RoleController.CreateRole(…).
  Class<RoleController>(L, "RoleController")
      .Static("ListRole", +[] { RoleController::Instance()->ListRole(); })
      .Static("CreateRole", +[](std::string nickname, int role) { RoleController::Instance()->CreateRole(nickname, role); })
      .Static("RemoveRole", +[](uint64_t roleid) { RoleController::Instance()->RemoveRole(roleid); })
      .Static("OnCreateRoleResponse", +[](uint64_t roleid) { RoleController::Instance()->OnCreateRoleResponse(roleid); })
      .Static("OnRemoveRoleResponse", +[](uint64_t roleid) { RoleController::Instance()->OnRemoveRoleResponse(roleid); });
  // The frame makes no actor record, so no script ever holds an actor view to read.
  Class<LuaActor>(L, "LuaActor").StaticRaw("New", &RefuseConstructor<kActorCtor>);
}
