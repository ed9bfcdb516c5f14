/*
 * Plays the server's half of a login by registering a handler per request id on the GameServer; a
 * handler decides its answer from the switches and the stored state under mutex_, then replies on
 * the session that asked. The steps feed each other: a login issues a token, the token login turns
 * that token back into account_, and the role requests look up roles by account_. That state
 * belongs to the service and not to a connection, so it outlives a reconnect, and the last account
 * let in is the one later role requests act for.
 */
#include "tools/gameserver/LoginService.h"

#include "delivery/config/Client.h"
#include "net/protocol/Packet.pb.h"

#include <chrono>
#include <random>

namespace {

// False when the body does not decode; the message may then be half filled, so callers use its
// fields only on true.
template <class T>
bool Parse(const PacketData& packet, T& message) {
  return message.ParseFromArray(packet._body.data(), static_cast<int>(packet._body.size()));
}

// A random 64-bit number in decimal. The generator is seeded once, on the first call, and has no
// lock of its own; OnLogin calls this with mutex_ held.
std::string NewSignature() {
  static std::mt19937_64 generator{std::random_device{}()};
  return std::to_string(generator());
}

}  // namespace

// The handlers capture this, and the destructor calls back into the server, so the server must be
// destroyed after the service.
LoginService::LoginService(GameServer& server, Options options) : server_(server), options_(std::move(options)) {
  using S = GameServer::Session;
  // Registers a handler and notes its id for the destructor. The wrapper runs Track first, so a
  // packet's sequence number is recorded even when the handler then stays silent or refuses.
  auto on = [this](uint16_t id, auto handler) {
    handled_.push_back(id);
    server_.SetHandler(id, [this, handler](S& session, const PacketData& packet) {
      Track(packet);
      handler(session, packet);
    });
  };
  on(Packet::LOGIN_REQ, [this](S& s, const PacketData& p) { OnLogin(s, p); });
  on(Packet::TOKEN_LOGIN_REQ, [this](S& s, const PacketData& p) { OnTokenLogin(s, p); });
  on(Packet::QUEUEINFO_REQ, [this](S& s, const PacketData&) { OnQueueInfo(s); });
  on(Packet::LISTROLE_REQ, [this](S& s, const PacketData&) { OnListRole(s); });
  on(Packet::CREATEROLE_REQ, [this](S& s, const PacketData& p) { OnCreateRole(s, p); });
  on(Packet::ENTERROLE_REQ, [this](S& s, const PacketData& p) { OnEnterRole(s, p); });
  on(Packet::SCRIPTCALL_NTF, [this](S& s, const PacketData& p) { OnScriptCall(s, p); });
  // No reply, but registering the id still gets the packet's sequence number tracked.
  on(Packet::LOGOUT_REQ, [](S&, const PacketData&) {});
  on(Packet::CLIENT_PING, [](S& s, const PacketData&) { s.Send(Packet::CLIENT_PING, Packet::ClientPing()); });
}

// The server may outlive the service (and still be reading from a client): it must stop calling into it.
LoginService::~LoginService() {
  // RemoveHandler returns only once the handler is not running, so mutex_ must not be held here: a
  // running handler may be waiting for it.
  for (uint16_t id : handled_) server_.RemoveHandler(id);
}

// Replaces the whole set under the lock the handlers hold while reading it, so a request is judged
// by the old set or the new one, not a mix.
void LoginService::SetSwitches(const Switches& switches) {
  std::lock_guard lock(mutex_);
  switches_ = switches;
}

bool LoginService::SendLogout(int reason) {
  Packet::LogoutNtf notice;
  notice.set_reason(static_cast<Packet::LogoutNtf::Reason>(reason));
  return server_.Send(Packet::LOGOUT_NTF, notice);
}

int LoginService::TokenLogins() const {
  std::lock_guard lock(mutex_);
  return tokenLogins_;
}

// Returns a copy, so the caller can walk it while the server thread appends more calls.
std::vector<std::string> LoginService::ScriptCalls() const {
  std::lock_guard lock(mutex_);
  return scriptCalls_;
}

// Keeps the number for the whole service because a new Session starts with ack 0. If the client's
// last packet was 17 before the connection broke, the re-verification on the next connection
// acknowledges 17.
void LoginService::Track(const PacketData& packet) {
  std::lock_guard lock(mutex_);
  // The token login of a re-verification always carries 1; everything else continues the numbering.
  if (packet._head._id != Packet::TOKEN_LOGIN_REQ) lastClientSeq_ = packet._head._seq;
}

void LoginService::OnLogin(GameServer::Session& session, const PacketData& packet) {
  Packet::LoginReq request;
  Packet::LoginRep reply;
  std::lock_guard lock(mutex_);
  // Silence is decided before decoding, so even a malformed request gets no answer while the
  // switch is negative.
  if (switches_.login < 0) return;
  if (!Parse(packet, request)) {
    reply.set_errcode(Packet::LoginRep::PARAM_ERROR);
  } else if (switches_.login > 0) {
    reply.set_errcode(static_cast<Packet::LoginRep::ErrorCode>(switches_.login));
  } else {
    // An SDK login may have no entry in accounts, so the iterator can be end(); the !sdk tests
    // below keep it from being dereferenced in that case.
    bool sdk = options_.acceptSdkLogins && request.account() == "undefined" && !request.password().empty();
    auto account = options_.accounts.find(request.account());
    if (!sdk && account == options_.accounts.end()) {
      // An unknown account is refused only in login-only mode. In another mode it is registered
      // with the password it came with: after "ann" with "x", a login as "ann" with "y" gets
      // PASSWORD_ERROR.
      reply.set_errcode(request.mode() == Packet::LoginReq::MODE_LOGIN_ONLY ? Packet::LoginRep::PASSWORD_ERROR
                                                                            : Packet::LoginRep::SUCCESS);
      if (reply.errcode() == Packet::LoginRep::SUCCESS) options_.accounts[request.account()] = request.password();
    } else if (!sdk && account->second != request.password()) {
      reply.set_errcode(Packet::LoginRep::PASSWORD_ERROR);
    } else {
      reply.set_errcode(Packet::LoginRep::SUCCESS);
    }
    if (reply.errcode() == Packet::LoginRep::SUCCESS) {
      // SDK users share one account name, so their roles must be stored under "sdk_user" in
      // options_.roles.
      std::string name = sdk ? "sdk_user" : request.account();
      Packet::Token* token = reply.mutable_token();
      token->set_signature(NewSignature());
      // Read before the new token is stored, so the first login gets 1000 and the second 1001,
      // even for the same account.
      token->set_accid(1000 + tokens_.size());
      token->set_zone(request.zone());
      token->set_platform(request.platform());
      // Unix time in seconds, one day ahead (86400 s).
      token->set_expirytime(static_cast<uint64_t>(
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
              .count() +
          86400));
      token->set_accname(name);
      // Entries are not removed, so an earlier token of the account still works after a later
      // login.
      tokens_[token->signature()] = name;
      reply.set_userid(name);
      reply.set_username(name);
      reply.set_usertoken(token->signature());
    }
  }
  session.Send(Packet::LOGIN_REP, reply);
}

void LoginService::OnTokenLogin(GameServer::Session& session, const PacketData& packet) {
  Packet::TokenLoginReq request;
  Packet::TokenLoginRep reply;
  bool ready = false;
  int queue = 0;
  {
    std::lock_guard lock(mutex_);
    // Counts every attempt, including those refused or left unanswered below.
    ++tokenLogins_;
    // A body that does not decode is refused whole, and nothing else follows the refusal. What part of it did
    // decode says nothing: a token that came through before the bad bytes was once judged, the client let in
    // and the notices of a first login sent, which the client never asked for.
    if (!Parse(packet, request)) {
      reply.set_errcode(Packet::TokenLoginRep::VERIFY_ERROR);
      session.Send(Packet::TOKEN_LOGIN_REP, reply);
      return;
    }
    bool first = request.isfirst();
    // The client's isfirst flag picks the switch, so a test can let the first login pass and fail
    // only the re-verification after a reconnect.
    int forced = first ? switches_.token : switches_.reverify;
    if (forced < 0) return;
    auto known = tokens_.find(request.token().signature());
    if (forced > 0) reply.set_errcode(static_cast<Packet::TokenLoginRep::ErrorCode>(forced));
    else
      reply.set_errcode(known == tokens_.end() ? Packet::TokenLoginRep::VERIFY_ERROR : Packet::TokenLoginRep::SUCCESS);
    // SUCCESS from the lookup means a match was found, so known can be dereferenced; a refusal
    // leaves the earlier account_ in place.
    if (reply.errcode() == Packet::TokenLoginRep::SUCCESS) account_ = known->second;
    // A re-verification restores the client's numbering from what this server last received from it.
    if (!first) session.SetAck(lastClientSeq_);
    if (reply.errcode() == Packet::TokenLoginRep::SUCCESS && first) {
      // Only a first login enters the queue. With queueLength 2 the client is told 2 here, then 1
      // and 0 by OnQueueInfo, and the ready notice follows the 0.
      queueLeft_ = options_.queueLength;
      queue = queueLeft_;
      ready = queue == 0 && switches_.gameReady;
    }
  }
  // Sent after SetAck so that this reply already carries the restored ack, and before the queue or
  // ready notice that depends on its success.
  session.Send(Packet::TOKEN_LOGIN_REP, reply);
  if (queue > 0) {
    Packet::QueueInfoSync info;
    info.set_waitnum(queue);
    session.Send(Packet::QUEUEINFO_SYNC, info);
  } else if (ready) {
    session.Send(Packet::GAMEREADY_NTF, Packet::GameReadyNtf());
  }
}

void LoginService::OnQueueInfo(GameServer::Session& session) {
  int left;
  bool ready;
  {
    std::lock_guard lock(mutex_);
    // Stops at 0. A request made at 0 is answered with the ready notice again, so a client held
    // back by gameReady gets in on its next request after the switch is turned on.
    if (queueLeft_ > 0) --queueLeft_;
    left = queueLeft_;
    ready = switches_.gameReady;
  }
  Packet::QueueInfoSync info;
  info.set_waitnum(left);
  session.Send(Packet::QUEUEINFO_SYNC, info);
  if (left == 0 && ready) session.Send(Packet::GAMEREADY_NTF, Packet::GameReadyNtf());
}

void LoginService::OnListRole(GameServer::Session& session) {
  Packet::ListRoleRep reply;
  {
    std::lock_guard lock(mutex_);
    if (switches_.listRole < 0) return;
    reply.set_errcode(static_cast<Packet::ListRoleRep::ErrorCode>(switches_.listRole));
    // An account without roles gets an empty list here, since operator[] creates the entry. The
    // roles are filled in even when the switch forces an error code.
    for (const Role& r : options_.roles[account_]) {
      auto* info = reply.add_rolelist();
      info->set_id(r.id);
      info->set_nickname(r.nickname);
      info->set_role(r.role);
    }
  }
  session.Send(Packet::LISTROLE_REP, reply);
}

void LoginService::OnCreateRole(GameServer::Session& session, const PacketData& packet) {
  Packet::CreateRoleReq request;
  Packet::CreateRoleRep reply;
  {
    std::lock_guard lock(mutex_);
    if (switches_.createRole < 0) return;
    bool parsed = Parse(packet, request);
    // A malformed body outranks a forced error here; in OnEnterRole the forced error wins.
    reply.set_errcode(!parsed ? Packet::CreateRoleRep::PARAM_ERROR
                              : static_cast<Packet::CreateRoleRep::ErrorCode>(switches_.createRole));
    if (reply.errcode() == Packet::CreateRoleRep::SUCCESS) {
      // Ids count up from 20001 across all accounts. The stored role then shows up in OnListRole
      // and can be entered.
      Role role{nextRoleId_++, request.nickname(), request.role()};
      options_.roles[account_].push_back(role);
      reply.set_roleid(role.id);
      reply.set_nickname(role.nickname);
      // The same fixed time OnEnterRole reports, so both messages agree about a new role.
      reply.set_create_time(1700000000);
    }
  }
  session.Send(Packet::CREATEROLE_REP, reply);
}

void LoginService::OnEnterRole(GameServer::Session& session, const PacketData& packet) {
  Packet::EnterRoleReq request;
  Packet::EnterRoleRep reply;
  // A copy, because the role list may only be read under the lock and the messages are built after
  // it is released.
  Role entered{0, "", 0};
  {
    std::lock_guard lock(mutex_);
    if (switches_.enterRole < 0) return;
    bool found = false;
    // A body that does not decode leaves found false and so ends as PARAM_ERROR, like an unknown
    // role id.
    if (Parse(packet, request))
      for (const Role& r : options_.roles[account_])
        if (r.id == request.roleid()) {
          entered = r;
          found = true;
        }
    reply.set_errcode(switches_.enterRole > 0 ? static_cast<Packet::EnterRoleRep::ErrorCode>(switches_.enterRole)
                      : found                 ? Packet::EnterRoleRep::SUCCESS
                                              : Packet::EnterRoleRep::PARAM_ERROR);
  }
  // The synchronisation messages go out ahead of the reply, so the client has the time and the
  // player's data when it learns that the entry succeeded.
  if (reply.errcode() == Packet::EnterRoleRep::SUCCESS) {
    Packet::ServerTimeSync time;
    // Milliseconds, unlike the token's expiry.
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    time.set_time(now.count());
    time.set_local_time(now.count());
    session.Send(Packet::SERVERTIME_SYNC, time);
    Packet::PlayerBaseInfoSync base;
    base.set_id(entered.id);
    base.set_role(static_cast<uint32_t>(entered.role));
    base.set_nickname(entered.nickname);
    base.set_createtime(1700000000);
    session.Send(Packet::PLAYER_BASEINFO_SYNC, base);
    Packet::PlayerValuesSync values;
    auto* level = values.add_values();
    level->set_key(5);
    level->set_value(1);
    values.set_source(-1);
    session.Send(Packet::PLAYER_VALUES_SYNC, values);
  }
  session.Send(Packet::ENTERROLE_REP, reply);
}

void LoginService::OnScriptCall(GameServer::Session& session, const PacketData& packet) {
  Packet::ScriptCallNtf call;
  // A call that does not decode is neither recorded nor echoed.
  if (!Parse(packet, call)) return;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the echo is sent, so a test that has seen the echo finds the call in
    // ScriptCalls().
    scriptCalls_.push_back(call.buff());
  }
  session.Send(Packet::SCRIPTCALL_NTF, call);
}
