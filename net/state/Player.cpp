/*
 * Keeps the player and guild mirrors as two singletons made on demand, and passes value changes,
 * login events and remote calls on to the scripts. A values message runs through ValueStore::Sync,
 * which stores each entry before it calls OnValueChange, so a script reading that key in the
 * callback gets the new value.
 */
#include "net/state/Player.h"

#include "engine/core/Log.h"
#include "engine/device/CrashReport.h"
#include "frame/Util.h"
#include "net/protocol/Packet.pb.h"
#include "net/sdk/SDKManager.h"
#include "net/state/LuaPlayer.h"

#include <fmt/format.h>

std::unique_ptr<Player> Player::_self;
std::unique_ptr<Guild> Guild::_self;

void PlayerValues::OnValuesSync(const Packet::PlayerValuesSync& message) {
  Sync(message.values(), message.source(),
       [this](uint32_t key, int64_t delta, int source) { OnValueChange(key, delta, source); });
}

void PlayerValues::OnValueChange(uint32_t key, int64_t delta, int source) {
  Lumbra::Util::CallMethodNoResults("Player", "OnValueChange", &_player.GetLua(), key, delta, source);
  if (SDKManager* sdk = SDKManager::Instance()) sdk->OnValueChanged(key, delta, source);
}

Player::Player() : _player_values(*this), _player_vars(*this) {
  _lua_player = std::make_unique<LuaPlayer>(*this);
  Init();
}

Player::~Player() = default;

Player& Player::Self() {
  // _self stays null until the constructor returns, so nothing the constructor reaches may call
  // Self(): it would start building a second player.
  if (!_self) _self.reset(new Player());
  return *_self;
}

void Player::Destroy() {
  // The player goes first because its script view holds a reference to the guild's view.
  _self.reset();
  Guild::Destroy();
}

// Empties the two stores only; Id, Role, NickName and GuildId keep their contents.
void Player::Init() {
  _player_values.Init();
  _player_vars.Init();
}

void Player::OnLogin() {
  Lumbra::Util::CallMethodNoResults("Player", "OnLogin", _lua_player.get());
  // Read after the script call, so a name the scripts set during OnLogin is the one reported.
  engine::CrashReport::SetUserId(fmt::format("id:{} name:{}", _lua_player->Id(), _lua_player->NickName()));
}

void Player::OnLogout() { Lumbra::Util::CallMethodNoResults("Player", "OnLogout", _lua_player.get()); }

void Player::Release() { Lumbra::Util::CallMethodNoResults("Player", "OnRelease", _lua_player.get()); }

void Player::OnRemoteScriptCall(const std::string& buffer) {
  // Copied by iterators, so zero bytes inside the buffer are kept.
  Lumbra::Util::CallMethodNoResults("Rpc", "OnCallScript", engine::Bytes(buffer.begin(), buffer.end()));
}

void GuildValues::OnValuesSync(const Packet::GuildValuesSync& message) {
  Sync(message.values(), message.source(),
       [this](uint32_t key, int64_t delta, int source) { OnValueChange(key, delta, source); });
}

void GuildValues::OnValueChange(uint32_t key, int64_t delta, int source) {
  Lumbra::Util::CallMethodNoResults("Guild", "OnValueChange", &_guild.GetLua(), key, delta, source);
}

Guild::Guild() : _guild_values(*this), _guild_vars(*this) {
  _lua_guild = std::make_unique<LuaGuild>(*this);
  Init();
}

Guild::~Guild() = default;

Guild& Guild::Self() {
  if (!_self) _self.reset(new Guild());
  return *_self;
}

void Guild::Destroy() { _self.reset(); }

void Guild::Init() {
  _guild_values.Init();
  _guild_vars.Init();
}
