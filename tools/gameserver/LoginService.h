#pragma once

#include "tools/gameserver/GameServer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The login and game server's side of the login flow, on a GameServer: accounts and their passwords,
// tokens, the entry queue, roles, the entry with its synchronisation messages, logout notices and script
// calls (echoed back). Switches make it refuse or stay silent at each step, so every branch of the client's
// flow can be driven. Handlers run on the server thread; the setters are safe from any thread.
class LoginService {
 public:
  struct Role {
    uint64_t id;
    std::string nickname;
    int32_t role;
  };
  struct Options {
    std::map<std::string, std::string> accounts{{"sample", "sample"}};  // account → password
    // Channel-SDK logins come as account "undefined" with the SDK's login blob as password: accepted.
    bool acceptSdkLogins = true;
    std::map<std::string, std::vector<Role>> roles{{"sample", {{10001, "Sample", 1}}}};
    int queueLength = 0;  // > 0: the client waits in the queue for this many position requests
  };
  // Answers the login flow's requests: 0 judges normally; another value is the reply's error code; -1 sends
  // no reply at all (the client runs into its time-out).
  struct Switches {
    int login = 0;
    int token = 0;
    int reverify = 0;
    int listRole = 0;
    int createRole = 0;
    int enterRole = 0;
    bool gameReady = true;  // false: the server never lets the client in
  };

  LoginService(GameServer& server, Options options);
  ~LoginService();
  LoginService(const LoginService&) = delete;
  LoginService& operator=(const LoginService&) = delete;
  void SetSwitches(const Switches& switches);
  // A logout notice to the newest connection.
  bool SendLogout(int reason);

  // What the service saw, for tests.
  int TokenLogins() const;
  std::vector<std::string> ScriptCalls() const;

 private:
  void OnLogin(GameServer::Session& session, const PacketData& packet);
  void OnTokenLogin(GameServer::Session& session, const PacketData& packet);
  void OnQueueInfo(GameServer::Session& session);
  void OnListRole(GameServer::Session& session);
  void OnCreateRole(GameServer::Session& session, const PacketData& packet);
  void OnEnterRole(GameServer::Session& session, const PacketData& packet);
  void OnScriptCall(GameServer::Session& session, const PacketData& packet);
  void Track(const PacketData& packet);

  GameServer& server_;
  std::vector<uint16_t> handled_;  // the packet ids whose handlers are ours
  Options options_;
  mutable std::mutex mutex_;
  Switches switches_;
  std::map<std::string, std::string> tokens_;  // signature → account
  std::string account_;                        // the account of the last accepted token
  int queueLeft_ = 0;
  uint16_t lastClientSeq_ = 0;
  int tokenLogins_ = 0;
  uint64_t nextRoleId_ = 20001;
  std::vector<std::string> scriptCalls_;
};
