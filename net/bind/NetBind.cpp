#include "net/bind/NetBind.h"

#include "engine/script/Bind.h"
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
  // The frame makes no actor record, so no script ever holds an actor view to read.
  Class<LuaActor>(L, "LuaActor").StaticRaw("New", &RefuseConstructor<kActorCtor>);
}
