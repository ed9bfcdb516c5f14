/*
 * Registers the networking side for Lua in one pass: the guild and player views, the login manager
 * with its error enums and events, the role and message modules, and part of LuaHelper. Members
 * wrapped in ExactCount are bound as raw calls; role functions go through RoleCall to free
 * wrappers that fetch the module and forward to it. The order counts in one place: the role table
 * has to be registered before it is fetched as a global and made its own Instance.
 */
#include "net/bind/NetBind.h"

#include "engine/script/Bind.h"
#include "net/bind/LoginEventsBind.h"
#include "frame/AppFacade.h"
#include "frame/LuaHelper.h"
#include "frame/ManagerName.h"
#include "net/login/LoginManager.h"
#include "net/login/RoleController.h"
#include "net/MessageManager.h"
#include "frame/ModuleName.h"
#include "frame/bind/GameModuleBind.h"
#include "net/sdk/SDKManager.h"
#include "net/sdk/VoskSDKMgr.h"
#include "net/state/LuaPlayer.h"
#include "net/state/Player.h"
#include "net/state/ServerTime.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using engine::script::Class;
using engine::script::detail::ExactCount;

namespace {

// Scripts cannot hold the state objects the views are made of, so every script use of New (or of the class
// called as a function) is the wrong one.
template <const char* Message>
void RefuseConstructor() {
  // The text is a template argument, so each class gets a separate plain function whose address
  // can be handed to Constructor.
  throw engine::ScriptError(Message);
}

// These are named arrays because C++ does not accept a string literal as a pointer template
// argument.
constexpr char kPlayerCtor[] = "invalid arguments to ctor method: LuaPlayer.New";
constexpr char kGuildCtor[] = "invalid arguments to ctor method: LuaGuild.New";
constexpr char kActorCtor[] = "invalid arguments to ctor method: LuaActor.New";

// The role module is no script object: RoleController.Instance is the class table itself, so scripts call
// RoleController.Instance:CreateRole(…) as well as RoleController.CreateRole(…), with exactly the arguments.
template <auto F>
int RoleCall(lua_State* L) {
  // The class table is taken off before arguments are counted, so RoleController.CreateRole("a",
  // 1) and RoleController.Instance:CreateRole("a", 1) both count as two.
  return engine::script::detail::WithoutClassTable<RoleController, &ExactCount<F>>(L);
}

// Gives AddHooks the module by reference. The wrappers that follow are free functions because a
// script passes no module object; each one asks for the shared instance when it is called.
RoleController& Roles() { return *RoleController::Instance(); }
void ListRole() { RoleController::Instance()->ListRole(); }
// The list is built from the script's table and belongs to this call, so it can be moved on
// without a copy.
void OnListRoleResponse(std::vector<Packet::ListRoleRep::RoleInfo> rolelist) {
  RoleController::Instance()->OnListRoleResponse(std::move(rolelist));
}
// The parameter types decide what a script has to pass: a nickname string, then the role as an
// integer.
void CreateRole(std::string nickname, int role) { RoleController::Instance()->CreateRole(nickname, role); }
// Role ids are 64-bit unsigned throughout these wrappers; a narrower type in one of them would cut
// large ids short.
void OnCreateRoleResponse(uint64_t roleid) { RoleController::Instance()->OnCreateRoleResponse(roleid); }
void RemoveRole(uint64_t roleid) { RoleController::Instance()->RemoveRole(roleid); }
void OnRemoveRoleResponse(uint64_t roleid) { RoleController::Instance()->OnRemoveRoleResponse(roleid); }

}  // namespace

// A role of a role list as scripts write it: {id = …, nickname = …, role = …}; a missing field reads as its
// default.
namespace engine::script {
template <>
struct Stack<Packet::ListRoleRep::RoleInfo> {
  static Packet::ListRoleRep::RoleInfo Get(lua_State* L, int i) {
    // Anything but a table is refused here, before a field is read from it.
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table");
    Packet::ListRoleRep::RoleInfo info;
    // The index i is used again after values have been pushed, so it must be absolute: with -1 the
    // second lookup would hit the id just read instead of the table.
    lua_getfield(L, i, "id");
    if (!lua_isnil(L, -1)) info.set_id(Stack<uint64_t>::Get(L, lua_gettop(L)));
    lua_getfield(L, i, "nickname");
    if (!lua_isnil(L, -1)) info.set_nickname(Stack<std::string>::Get(L, lua_gettop(L)));
    lua_getfield(L, i, "role");
    if (!lua_isnil(L, -1)) info.set_role(Stack<int32_t>::Get(L, lua_gettop(L)));
    // Each lookup leaves one value, nil included, so exactly three are popped whichever fields
    // were present.
    lua_pop(L, 3);
    return info;
  }
};
}  // namespace engine::script

void BindNetClasses(lua_State* L) {
  // GetDeclaration is a property in spite of its name, so scripts read it without a call.
  // GetJionLvlLimit is the spelling scripts use, so the string has to stay as it is.
  Class<LuaGuild>(L, "LuaGuild")
      .Property("Id", &LuaGuild::Id)
      .Property("Name", &LuaGuild::Name)
      .Property("GetDeclaration", &LuaGuild::GetDeclaration)
      .Raw("SetName", &ExactCount<&LuaGuild::SetName>)
      .Raw("SetDeclaration", &ExactCount<&LuaGuild::SetDeclaration>)
      .Raw("SetJoinLvlLimit", &ExactCount<&LuaGuild::SetJoinLvlLimit>)
      .Raw("GetJionLvlLimit", &ExactCount<&LuaGuild::GetJionLvlLimit>)
      .Raw("GetVar", &ExactCount<&LuaGuild::GetVar>)
      .Raw("GetValue", &ExactCount<&LuaGuild::GetValue>)
      .Constructor(&RefuseConstructor<kGuildCtor>);
  // Plain values are read as properties and changed through separate Set calls; no property here
  // has a setter, so an assignment such as player.Role = 2 is not the way to change one.
  Class<LuaPlayer>(L, "LuaPlayer")
      .Property("Id", &LuaPlayer::Id)
      .Property("Role", &LuaPlayer::Role)
      .Property("NickName", &LuaPlayer::NickName)
      .Property("GuildId", &LuaPlayer::GuildId)
      .Property("AutoGraph", &LuaPlayer::AutoGraph)
      .Raw("SetRole", &ExactCount<&LuaPlayer::SetRole>)
      .Raw("SetNickName", &ExactCount<&LuaPlayer::SetNickName>)
      .Raw("SetGuildId", &ExactCount<&LuaPlayer::SetGuildId>)
      .Raw("SetAutoGraph", &ExactCount<&LuaPlayer::SetAutoGraph>)
      .Raw("GetVar", &ExactCount<&LuaPlayer::GetVar>)
      .Raw("GetValue", &ExactCount<&LuaPlayer::GetValue>)
      .Raw("GetMyGuild", &ExactCount<&LuaPlayer::GetMyGuild>)
      .Raw("CallServerScript", &ExactCount<&LuaPlayer::CallServerScript>)
      .Constructor(&RefuseConstructor<kPlayerCtor>);
  using Login = LoginManager;
  // Instance is bound as a getter, so the manager is looked up when a script reads it. The two
  // error codes cross the border as integers: the getter casts the enum to int, and the setter
  // casts back without checking the range.
  Class<Login, engine::Component>(L, "LoginManager")
      .StaticProperty(
          "Instance", +[] { return Login::Instance(); })
      .Raw("ShowLoginPanel", &ExactCount<&Login::ShowLoginPanel>)
      .Raw("Login", &ExactCount<&Login::Login>)
      .Raw("LoginVerifyReq", &ExactCount<&Login::LoginVerifyReq>)
      .Raw("GameVerifyReq", &ExactCount<&Login::GameVerifyReq>)
      .Raw("Relogin", &ExactCount<&Login::Relogin>)
      .Raw("Logout", &ExactCount<&Login::Logout>)
      .Raw("UnLogin", &ExactCount<&Login::UnLogin>)
      .Raw("JumpToCheckUpdate", &ExactCount<&Login::JumpToCheckUpdate>)
      .Raw("CloseLogin", &ExactCount<&Login::CloseLogin>)
      .Raw("SwitchAccount", &ExactCount<&Login::SwitchAccount>)
      .Raw("ExitGame", &ExactCount<&Login::ExitGame>)
      .Raw("ForceLogOut", &ExactCount<&Login::ForceLogOut>)
      .Raw("IsInGame", &ExactCount<&Login::IsInGame>)
      .Raw("CheckIsSupportThirdPay", &ExactCount<&Login::CheckIsSupportThirdPay>)
      .Raw("TestFrameException", &ExactCount<&Login::TestFrameException>)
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
  using Connect = Login::ErrorCodeConnect;
  // Registered with "LoginManager" as the owner, like the C++ enum nested in that class. Scripts
  // depend on these strings, so a renamed enumerator must keep its old one here.
  engine::script::Enum<Connect>(L, "ErrorCodeConnect",
                                {{"CONNECT_ERROR_NONE", Connect::CONNECT_ERROR_NONE},
                                 {"CONNECT_ERROR_UNUSUAL", Connect::CONNECT_ERROR_UNUSUAL},
                                 {"CONNECT_ERROR_TIMEOUT", Connect::CONNECT_ERROR_TIMEOUT}},
                                "LoginManager");
  using Verify = Login::ErrorCodeVerify;
  // The list is written out by hand: an enumerator added in C++ stays unknown to scripts by name
  // until it gets a line here.
  engine::script::Enum<Verify>(L, "ErrorCodeVerify",
                               {{"VERIFY_ERROR_NONE", Verify::VERIFY_ERROR_NONE},
                                {"VERIFY_ERROR_LOGIN_PARAM", Verify::VERIFY_ERROR_LOGIN_PARAM},
                                {"VERIFY_ERROR_LOGIN_PASSWORD", Verify::VERIFY_ERROR_LOGIN_PASSWORD},
                                {"VERIFY_ERROR_GAME_VERIFY", Verify::VERIFY_ERROR_GAME_VERIFY},
                                {"VERIFY_ERROR_GAME_OVERLOAD", Verify::VERIFY_ERROR_GAME_OVERLOAD}},
                               "LoginManager");
  // Adds the four event properties under the same class name that was registered above.
  BindLoginEvents(L);
  {
    // The table takes its name from ModuleName::Role, while the code after these blocks fetches it
    // as the global "RoleController"; the two names have to agree.
    Class<RoleController> roles(L, ModuleName::Role);
    GameModuleTable<RoleController, &Roles>::AddHooks(roles)
        .StaticRaw("ListRole", &RoleCall<&ListRole>)
        .StaticRaw("OnListRoleResponse", &RoleCall<&OnListRoleResponse>)
        .StaticRaw("CreateRole", &RoleCall<&CreateRole>)
        .StaticRaw("OnCreateRoleResponse", &RoleCall<&OnCreateRoleResponse>)
        .StaticRaw("RemoveRole", &RoleCall<&RemoveRole>)
        .StaticRaw("OnRemoveRoleResponse", &RoleCall<&OnRemoveRoleResponse>);
  }
  {
    // Here the module is found through its registered name, whereas the role module is reached
    // through its own Instance function.
    Class<MessageManager> messages(L, ModuleName::Message);
    GameModuleTable<MessageManager, &RegisteredModule<MessageManager, ModuleName::Message>>::AddHooks(messages);
  }
  lua_getglobal(L, "RoleController");
  // The copy serves as the value of the field, so the table ends up holding a reference to itself.
  // Lua's collector copes with such cycles.
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "Instance");
  // Removes the table that lua_getglobal left, so the stack is back at its earlier height.
  lua_pop(L, 1);
  // The frame makes no actor record, so no script ever holds an actor view to read.
  Class<LuaActor>(L, "LuaActor").Constructor(&RefuseConstructor<kActorCtor>);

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
            // The callback is moved into the SDK manager, which reports the outcome to the script
            // as a single integer.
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
            // Events go straight to the SDK bridge, unlike payment and tutorial completion, which
            // go through SDKManager.
            VoskSDKMgr::Inst().LogEvents(eventId, content);
          });
}
