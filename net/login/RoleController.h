#pragma once

#include "frame/GameModule.h"
#include "net/protocol/Packet.pb.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The account's roles on the game server: the role requests, the last role list, and the entry with the
// first role. A game module without loop behaviour.
class RoleController : public GameModule {
 public:
  static std::shared_ptr<RoleController> Instance();

  void ListRole();
  // With roles: enters with the first; without: hides the overlay and calls EnterGame.Enter(false).
  void OnListRoleResponse(std::vector<Packet::ListRoleRep::RoleInfo> rolelist);
  void SelectRoleToEnterGame(uint64_t roleid);
  void CreateRole(const std::string& nickname, int role);
  void OnCreateRoleResponse(uint64_t roleid) { SelectRoleToEnterGame(roleid); }
  void RemoveRole(uint64_t roleid);
  // Removes the first entry of the list with the id, if any.
  void OnRemoveRoleResponse(uint64_t roleid);

  const std::vector<Packet::ListRoleRep::RoleInfo>& RoleList() const { return _rolelist; }
  const std::string& LastNickname() const { return _nickname; }

 private:
  std::string _nickname;
  std::vector<Packet::ListRoleRep::RoleInfo> _rolelist;
};
