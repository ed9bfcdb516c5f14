/*
 * Sends the role requests and reacts to their replies, taking the player from the role list into
 * the game. ListRole raises the waiting overlay; its reply either enters with the first role or
 * hands over to the scripts for an account without roles. A created role is entered through the
 * same SelectRoleToEnterGame.
 */
#include "net/login/RoleController.h"

#include "engine/core/Log.h"
#include "frame/Util.h"
#include "net/state/Player.h"
#include "net/transport/Net.h"
#include "ui/UI_Waiting_Panel_Manager.h"

#include <algorithm>

namespace {
constexpr int kNetConnecting = static_cast<int>(FloatType::NETCONNECTING);

void Send(uint16_t id, const google::protobuf::MessageLite& message) {
  // Without a connection object the request is dropped silently.
  if (Net* net = Net::Instance()) net->Send(id, message, true);
}
}  // namespace

std::shared_ptr<RoleController> RoleController::Instance() {
  static std::shared_ptr<RoleController> instance = std::make_shared<RoleController>();
  return instance;
}

void RoleController::ListRole() {
  engine::Log("列举角色列表...");
  UI_Waiting_Panel_Manager::GetInstance()->ShowUI(kNetConnecting);
  Send(Packet::LISTROLE_REQ, Packet::ListRoleReq());
}

void RoleController::OnListRoleResponse(std::vector<Packet::ListRoleRep::RoleInfo> rolelist) {
  _rolelist = std::move(rolelist);
  // On this path the overlay stays up, since the enter request still has to be answered; only the
  // empty list takes it down here.
  if (!_rolelist.empty()) {
    SelectRoleToEnterGame(_rolelist.front().id());
    return;
  }
  UI_Waiting_Panel_Manager::GetInstance()->HideUI(kNetConnecting);
  Lumbra::Util::CallMethodNoResults("EnterGame", "Enter", false);
}

void RoleController::SelectRoleToEnterGame(uint64_t roleid) {
  // The own player's id is set when the request is sent, before the server has confirmed the
  // entry.
  Player::Self().Id = roleid;
  engine::Log("登陆角色{}...", roleid);
  Packet::EnterRoleReq request;
  request.set_roleid(roleid);
  Send(Packet::ENTERROLE_REQ, request);
}

void RoleController::CreateRole(const std::string& nickname, int role) {
  engine::Log("创建角色{}...", nickname);
  UI_Waiting_Panel_Manager::GetInstance()->ShowUI(kNetConnecting, 0);
  _nickname = nickname;
  Packet::CreateRoleReq request;
  request.set_nickname(nickname);
  request.set_role(role);
  Send(Packet::CREATEROLE_REQ, request);
}

void RoleController::RemoveRole(uint64_t roleid) {
  engine::Log("删除角色{}...", roleid);
  Packet::RemoveRoleReq request;
  request.set_roleid(roleid);
  Send(Packet::REMOVEROLE_REQ, request);
}

void RoleController::OnRemoveRoleResponse(uint64_t roleid) {
  // An id that is not in the list changes nothing. The list changes only here and when a new one
  // arrives, not when the removal is requested.
  auto it = std::find_if(_rolelist.begin(), _rolelist.end(), [roleid](const auto& r) { return r.id() == roleid; });
  if (it != _rolelist.end()) _rolelist.erase(it);
}
