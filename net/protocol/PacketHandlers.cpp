/*
 * Turns decoded server messages into calls on the login manager, the roles, the SDK, the server
 * clock, and the player and guild mirrors. The base class decodes a body and then calls OnPacket,
 * so the code here runs only for messages that parsed. Replies switch on their error code: success
 * is forwarded, while refusals are logged and, depending on the message, become a login verdict or
 * a box for the player. Sync messages are written straight into the mirrors. The login and SDK
 * managers are looked up at each use and skipped when absent.
 */
#include "net/protocol/PacketHandlers.h"

#include "delivery/config/Client.h"
#include "engine/core/Log.h"
#include "net/login/LoginManager.h"
#include "net/login/LoginRecord.h"
#include "net/login/RoleController.h"
#include "services/LanguageService.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"
#include "net/sdk/SDKManager.h"
#include "frame/Util.h"
#include "net/state/Player.h"
#include "net/state/ServerTime.h"

namespace {

using Verify = LoginManager::ErrorCodeVerify;

// A refusal with a reason: the verdict first, then the reason, so the waiting step's subscriber still sees
// the previous one while it is called.
void LoginRefused(const char* text, Verify reason) {
  engine::Log(text);
  if (LoginManager* login = LoginManager::Instance()) {
    // A refusal carries no token; only the success branch of PacketHandlerLoginRep passes one.
    login->OnLoginVerifyRep(false, std::nullopt);
    login->errorcode_verify = reason;
  }
}

// The game-server counterpart of LoginRefused, with the same order of verdict before reason. The
// text goes only to the log; what remains for later readers is the code in errorcode_verify.
void GameRefused(const char* text, Verify reason) {
  engine::Log(text);
  if (LoginManager* login = LoginManager::Instance()) {
    login->OnGameVerifyRep(false);
    login->errorcode_verify = reason;
  }
}

void HideOverlay() { UI_Waiting_Panel_Manager::GetInstance()->HideUI(static_cast<int>(FloatType::NETCONNECTING)); }

// An OK box with a hint, whose OK closes it and then runs `then`.
void HintBox(int hint, std::function<void()> then = nullptr) {
  std::string text = LanguageService::Instance().GetFromFileWithParam(TextType::HINT, hint, {});
  UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
      "", text,
      [then = std::move(then)] {
        // The box closes before `then` runs, so a box that `then` opens is not closed by this
        // call.
        if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
        if (then) then();
      },
      "", "", true, true, true);
}

// The SDK manager is looked up when OK is clicked, not when the box opens; without one, OK merely
// closes the box.
void EnterFailedBox() {
  HintBox(38, [] {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->Logout();
  });
}

}  // namespace

void PacketHandlerLoginRep::OnPacket(const Packet::LoginRep& message) {
  switch (message.errcode()) {
    case Packet::LoginRep::SUCCESS: {
      engine::Log("登陆成功，accid = {}, expiretime = {}", message.token().accid(), message.token().expirytime());
      // Set before the login manager and the SDK are told, so code running inside those calls
      // already finds the account id in Player.
      Player::Self().Accid = message.token().accid();
      if (LoginManager* login = LoginManager::Instance()) login->OnLoginVerifyRep(true, message.token());
      if (SDKManager* sdk = SDKManager::Instance())
        sdk->OnSDKLoginGame(message.userid(), message.username(), message.usertoken());
      break;
    }
    case Packet::LoginRep::PARAM_ERROR:
      LoginRefused("登陆失败，参数错误", Verify::VERIFY_ERROR_LOGIN_PARAM);
      break;
    case Packet::LoginRep::PASSWORD_ERROR:
      LoginRefused("登陆失败，密码错误", Verify::VERIFY_ERROR_LOGIN_PASSWORD);
      break;
    // Filed under the same reason as the game server's LOAD_ERROR, so both refusals look alike to
    // whoever reads errorcode_verify.
    case Packet::LoginRep::NUMLIMIT_ERROR:
      LoginRefused("登陆失败，数量限制", Verify::VERIFY_ERROR_GAME_OVERLOAD);
      break;
    default:
      // An unknown refusal shows the generic failure, not the box of an earlier, unrelated reason.
      LoginRefused("登陆失败，未知错误", Verify::VERIFY_ERROR_NONE);
      break;
  }
}

void PacketHandlerTokenLoginRep::OnPacket(const Packet::TokenLoginRep& message) {
  switch (message.errcode()) {
    case Packet::TokenLoginRep::SUCCESS:
      if (LoginManager* login = LoginManager::Instance()) login->OnGameVerifyRep(true);
      // Recorded even when there is no login manager, and after the verdict, so code run from
      // within OnGameVerifyRep does not see this entry yet.
      LoginRecord::Add({Client::Zone, 1});
      break;
    // PARAM_ERROR, VERIFY_ERROR and UNKNOWN_ERROR all leave the same reason behind, and only their
    // log texts tell them apart; LOAD_ERROR alone has a reason of its own.
    case Packet::TokenLoginRep::PARAM_ERROR:
      GameRefused("登陆失败，参数错误", Verify::VERIFY_ERROR_GAME_VERIFY);
      break;
    case Packet::TokenLoginRep::VERIFY_ERROR:
      GameRefused("登陆失败，验证错误", Verify::VERIFY_ERROR_GAME_VERIFY);
      break;
    case Packet::TokenLoginRep::LOAD_ERROR:
      GameRefused("登陆失败，超过负载", Verify::VERIFY_ERROR_GAME_OVERLOAD);
      break;
    case Packet::TokenLoginRep::UNKNOWN_ERROR:
      GameRefused("登陆失败，未知错误", Verify::VERIFY_ERROR_GAME_VERIFY);
      break;
    default:  // the waiting step runs into its time-out
      break;
  }
}

void PacketHandlerLogoutNtf::OnPacket(const Packet::LogoutNtf& message) {
  // The switch only picks the log text. A reason without a case logs nothing but still reaches
  // OnLogout below.
  switch (message.reason()) {
    case Packet::LogoutNtf::LOGOUT_ACTIVE:
      engine::Log("退出游戏成功");
      break;
    case Packet::LogoutNtf::LOGOUT_KICKOUT:
      engine::Log("您已被踢出游戏，请重新登陆");
      break;
    case Packet::LogoutNtf::LOGOUT_REPLACE:
      engine::Log("该账号已在其它地方登陆，请重新登陆");
      break;
    case Packet::LogoutNtf::LOGOUT_CLOSE:
      engine::Log("服务器关闭");
      break;
    case Packet::LogoutNtf::LOGOUT_UNKNOWN:
      engine::Log("退出游戏，未知原因");
      break;
    default:
      break;
  }
  if (LoginManager* login = LoginManager::Instance()) login->OnLogout(message.reason());
}

void PacketHandlerServerTimeSync::OnPacket(const Packet::ServerTimeSync& message) {
  // A double holds whole numbers exactly up to 2^53; larger times would be rounded by these casts.
  ServerTime::Init(static_cast<double>(message.time()), static_cast<double>(message.local_time()));
}

void PacketHandlerGameReadyNtf::OnPacket(const Packet::GameReadyNtf& /*message*/) {
  // The message's arrival is the whole signal; its content is not read.
  if (LoginManager* login = LoginManager::Instance()) login->ReadyToEnterGame();
}

void PacketHandlerQueueInfoSync::OnPacket(const Packet::QueueInfoSync& message) {
  if (LoginManager* login = LoginManager::Instance()) login->QueueToEnterGame(message.waitnum());
}

void PacketHandlerListRoleRep::OnPacket(const Packet::ListRoleRep& message) {
  switch (message.errcode()) {
    case Packet::ListRoleRep::SUCCESS:
      engine::Log("列举角色成功");
      // An empty role list is passed on as well, so an account without roles still gets its
      // response.
      RoleController::Instance()->OnListRoleResponse({message.rolelist().begin(), message.rolelist().end()});
      break;
    // Both refusals are only logged: the role controller is not called and the player sees no box.
    case Packet::ListRoleRep::PARAM_ERROR:
      engine::Log("列举角色失败，参数错误");
      break;
    case Packet::ListRoleRep::UNKNOWN_ERROR:
      engine::Log("列举角色失败，未知错误");
      break;
    default:
      break;
  }
}

void PacketHandlerCreateRoleRep::OnPacket(const Packet::CreateRoleRep& message) {
  switch (message.errcode()) {
    case Packet::CreateRoleRep::SUCCESS:
      engine::Log("创建角色成功");
      // The role controller hears of the new role before the SDK does, and it is called even when
      // there is no SDK manager.
      RoleController::Instance()->OnCreateRoleResponse(message.roleid());
      if (SDKManager* sdk = SDKManager::Instance())
        sdk->OnRoleCreate(message.roleid(), message.nickname(), message.create_time());
      break;
    case Packet::CreateRoleRep::PARAM_ERROR:
      // On a refusal the role controller is not called, so the handler itself informs the player
      // and takes down the connecting overlay. The two refusals differ only in hint and log text.
      HintBox(42);
      engine::Log("创建角色失败，参数错误");
      HideOverlay();
      break;
    case Packet::CreateRoleRep::UNKNOWN_ERROR:
      HintBox(43);
      engine::Log("创建角色失败，未知错误");
      HideOverlay();
      break;
    default:
      break;
  }
}

void PacketHandlerRemoveRoleRep::OnPacket(const Packet::RemoveRoleRep& message) {
  switch (message.errcode()) {
    case Packet::RemoveRoleRep::SUCCESS:
      engine::Log("删除角色成功");
      // The controller is told only once the server has confirmed the removal, by the id from the
      // reply; the refusals below are just logged.
      RoleController::Instance()->OnRemoveRoleResponse(message.roleid());
      break;
    case Packet::RemoveRoleRep::PARAM_ERROR:
      engine::Log("删除角色失败，参数错误");
      break;
    case Packet::RemoveRoleRep::UNKNOWN_ERROR:
      engine::Log("删除角色失败，未知错误");
      break;
    default:
      break;
  }
}

void PacketHandlerEnterRoleRep::OnPacket(const Packet::EnterRoleRep& message) {
  switch (message.errcode()) {
    case Packet::EnterRoleRep::SUCCESS:
      engine::Log("进入游戏成功");
      // The scripts' Enter runs first, then the player's OnLogin, then the SDK's role login. A
      // script that needs something done by OnLogin cannot count on it inside Enter.
      Lumbra::Util::CallMethodNoResults("EnterGame", "Enter", true);
      Player::Self().OnLogin();
      if (SDKManager* sdk = SDKManager::Instance()) sdk->OnRoleLogin();
      break;
    // The overlay goes first, then the box appears whose OK logs out of the SDK; a refused entry
    // thus leads back through a logout, not to a retry from here.
    case Packet::EnterRoleRep::PARAM_ERROR:
      HideOverlay();
      engine::Log("进入游戏失败，参数错误");
      EnterFailedBox();
      break;
    case Packet::EnterRoleRep::UNKNOWN_ERROR:
      HideOverlay();
      engine::Log("进入游戏失败，未知错误");
      EnterFailedBox();
      break;
    default:
      EnterFailedBox();
      break;
  }
}

// A call without bytes reaches the scripts as an empty string.
void PacketHandlerScriptCallNtf::OnPacket(const Packet::ScriptCallNtf& message) {
  Player::Self().OnRemoteScriptCall(message.buff());
}

void PacketHandlerPlayerBaseInfoSync::OnPacket(const Packet::PlayerBaseInfoSync& message) {
  // A reference to the shared player, so the assignments below change the mirror itself.
  Player& player = Player::Self();
  player.Id = message.id();
  player.Role = message.role();
  player.NickName = message.nickname();
  player.AutoGraph = message.autograph();
  engine::Log("【玩家】基础信息同步，角色ID = {}，职业 = {}, 昵称 = {}，创建时间 = {}", player.Id, player.Role,
              player.NickName, message.createtime());
  // Comes after the fields are filled, so the SDK side can already read the new id, role and name
  // from Player. The creation time is not stored in the player here and therefore travels as an
  // argument.
  if (SDKManager* sdk = SDKManager::Instance()) sdk->OnPlyerLogin(message.createtime());
}

void PacketHandlerPlayerValuesSync::OnPacket(const Packet::PlayerValuesSync& message) {
  Player::Self().GetValues().OnValuesSync(message);
}

void PacketHandlerPlayerVarsSync::OnPacket(const Packet::PlayerVarsSync& message) {
  // Entries are applied one by one in message order: a key sent twice reaches OnSync twice, the
  // later value last. Keys absent from the message are not touched by this loop, and an empty list
  // does nothing.
  for (const auto& var : message.vars()) Player::Self().GetVars().OnSync(var.key(), var.value());
}

void PacketHandlerGuildBaseInfoSync::OnPacket(const Packet::GuildBaseInfoSync& message) {
  Guild& guild = Guild::Self();
  guild.id = message.id();
  guild.name = message.name();
  guild.declaration = message.declaration();
  guild.joinlimit = message.joinlimit();
  guild.needapprove = message.needapprove();
  // The level is not among the fields copied above; the log shows the value the mirror already
  // held.
  engine::Log("【公会】基础信息同步，公会ID = {}，等级 = {}, 昵称 = {}", guild.id, guild.level, guild.name);
}

void PacketHandlerGuildValuesSync::OnPacket(const Packet::GuildValuesSync& message) {
  // The guild keeps values of its own, apart from the player's, and takes the whole message in one
  // call, as PacketHandlerPlayerValuesSync does.
  Guild::Self().GetValues().OnValuesSync(message);
}

void PacketHandlerGuildVarsSync::OnPacket(const Packet::GuildVarsSync& message) {
  // Works like the player's loop, but on the guild's vars: one OnSync per entry, in the order
  // sent.
  for (const auto& var : message.vars()) Guild::Self().GetVars().OnSync(var.key(), var.value());
}
