#include "engine/script/Bind.h"
#include "frame/LuaManager.h"
#include "net/ResetNetState.h"
#include "net/bind/NetBind.h"
#include "net/login/RoleController.h"
#include "net/protocol/PacketHandlers.h"
#include "net/state/LuaPlayer.h"
#include "net/state/Player.h"
#include "net/state/ServerTime.h"
#include "net/transport/Net.h"
#include "tests/support/FrameFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono;

template <class M>
std::vector<uint8_t> Body(const M& message) {
  std::string bytes = message.SerializeAsString();
  return {bytes.begin(), bytes.end()};
}

Packet::PlayerValuesSync PlayerValues(std::initializer_list<std::pair<uint32_t, int64_t>> values, int source) {
  Packet::PlayerValuesSync message;
  for (auto [key, value] : values) {
    auto* v = message.add_values();
    v->set_key(key);
    v->set_value(value);
  }
  message.set_source(source);
  return message;
}

// The mirrors with a running script host whose callbacks record what they are told in `calls`.
class PlayerStateTest : public testing_support::FrameFixture {
 protected:
  PlayerStateTest() {
    ResetNetState();
    StartFrame();
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua_->InitStart();
    BindNetClasses(L());
    lua_->DoString(R"(
      calls = {}
      local function note(s) calls[#calls + 1] = s end
      Player = {}
      function Player.OnValueChange(view, key, delta, source)
        note(string.format("P %d %d %d %s", key, delta, source, tostring(view.Id)))
      end
      function Player.OnLogin(view) note("login " .. view.NickName) end
      Guild = {}
      function Guild.OnValueChange(view, key, delta, source) note(string.format("G %d %d %d", key, delta, source)) end
      Rpc = {}
      function Rpc.OnCallScript(buffer) note("rpc " .. #buffer .. " " .. buffer:gsub("%z", "0")) end
    )");
  }
  ~PlayerStateTest() override { ResetNetState(); }

  lua_State* L() { return lua_->lua->L(); }
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    lua_getglobal(L(), "calls");
    for (int i = 1;; ++i) {
      lua_rawgeti(L(), -1, i);
      if (lua_isnil(L(), -1)) break;
      out.emplace_back(lua_tostring(L(), -1));
      lua_pop(L(), 1);
    }
    lua_pop(L(), 2);
    lua_->DoString("calls = {}");
    return out;
  }
  std::string Eval(const std::string& expression) {
    lua_->DoString("result = tostring(" + expression + ")");
    lua_getglobal(L(), "result");
    std::string v = lua_tostring(L(), -1);
    lua_pop(L(), 1);
    return v;
  }

  LuaManager* lua_ = nullptr;
};

// Value syncs report each change with its delta, only for a source of 0 or more.
TEST_F(PlayerStateTest, ValueSyncReportsDeltas) {
  PacketHandlerPlayerValuesSync handler;
  Player::Self().Id = 42;
  struct Case {
    Packet::PlayerValuesSync message;
    std::vector<std::string> calls;
  } cases[] = {
      {PlayerValues({{3, 0}}, 0), {}},                                     // a first 0 counts from 0: no change
      {PlayerValues({{3, 7}}, 2), {"P 3 7 2 42"}},                         // a first value reports its whole
      {PlayerValues({{3, 7}}, 0), {}},                                     // the same value calls nothing
      {PlayerValues({{3, 9}, {3, 4}}, 1), {"P 3 2 1 42", "P 3 -5 1 42"}},  // in order, each against the last
      {PlayerValues({{3, 100}, {8, 1}}, -1), {}},                          // a negative source stores silently
  };
  for (auto& c : cases) {
    handler.OnMessage(Body(c.message));
    EXPECT_EQ(Calls(), c.calls);
  }
  EXPECT_EQ(Player::Self().GetValues().GetValue(3), 100);
  EXPECT_EQ(Player::Self().GetValues().GetValue(8), 1);
  EXPECT_EQ(Player::Self().GetValues().GetValue(99), 0);
}

// Guild values reach Guild.OnValueChange; vars are stored silently under (group << 32) | id.
TEST_F(PlayerStateTest, GuildValuesAndVars) {
  Packet::GuildValuesSync values;
  auto* v = values.add_values();
  v->set_key(5);
  v->set_value(-3);
  PacketHandlerGuildValuesSync().OnMessage(Body(values));
  EXPECT_EQ(Calls(), std::vector<std::string>{"G 5 -3 0"});

  Packet::PlayerVarsSync vars;
  auto* a = vars.add_vars();
  a->set_key((1ull << 32) | 2);
  a->set_value(12);
  auto* b = vars.add_vars();
  b->set_key((2ull << 32) | 1);
  b->set_value(21);
  PacketHandlerPlayerVarsSync().OnMessage(Body(vars));
  engine::script::Push(L(), &Player::Self().GetLua());
  lua_setglobal(L(), "me");
  EXPECT_EQ(Eval("me:GetVar(1, 2)"), "12");
  EXPECT_EQ(Eval("me:GetVar(2, 1)"), "21");
  EXPECT_EQ(Eval("me:GetVar(3, 3)"), "0");
  EXPECT_TRUE(Calls().empty());
}

// A body that does not decode changes nothing and is logged.
TEST_F(PlayerStateTest, UndecodableSyncKeepsTheState) {
  PacketHandlerPlayerValuesSync handler;
  handler.OnMessage(Body(PlayerValues({{1, 50}}, -1)));
  std::vector<uint8_t> broken = Body(PlayerValues({{1, 60}, {2, 70}}, 0));
  broken.resize(broken.size() - 3);
  log_.Clear();
  handler.OnMessage(broken);
  EXPECT_EQ(Player::Self().GetValues().GetValue(1), 50);
  EXPECT_EQ(Player::Self().GetValues().GetValue(2), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_GE(log_.Count(engine::LogLevel::Error), 1);
}

// Base information fills the mirrors and logs the Part's lines; the guild's level stays 0.
TEST_F(PlayerStateTest, BaseInformation) {
  Packet::PlayerBaseInfoSync player;
  player.set_id(7);
  player.set_role(3);
  player.set_nickname("Ann");
  player.set_autograph("hi");
  player.set_createtime(1700000000);
  PacketHandlerPlayerBaseInfoSync().OnMessage(Body(player));
  EXPECT_TRUE(log_.Contains("【玩家】基础信息同步，角色ID = 7，职业 = 3, 昵称 = Ann，创建时间 = 1700000000"));
  EXPECT_EQ(Player::Self().AutoGraph, "hi");

  Packet::GuildBaseInfoSync guild;
  guild.set_id(9);
  guild.set_name("Owls");
  guild.set_declaration("d");
  guild.set_joinlimit(10);
  guild.set_needapprove(1);
  guild.set_flag(4);
  PacketHandlerGuildBaseInfoSync().OnMessage(Body(guild));
  EXPECT_TRUE(log_.Contains("【公会】基础信息同步，公会ID = 9，等级 = 0, 昵称 = Owls"));
  EXPECT_EQ(Guild::Self().joinlimit, 10);
  EXPECT_EQ(Guild::Self().flag, 0);
}

// The views: the guild only while the role has one, SetGuildId(0) empties the guild's stores, large ids
// arrive as the nearest double, and scripts cannot construct views.
TEST_F(PlayerStateTest, ScriptViews) {
  engine::script::Push(L(), &Player::Self().GetLua());
  lua_setglobal(L(), "me");
  Packet::GuildValuesSync values;
  auto* v = values.add_values();
  v->set_key(1);
  v->set_value(5);
  values.set_source(-1);
  PacketHandlerGuildValuesSync().OnMessage(Body(values));
  Guild::Self().name = "Owls";

  EXPECT_EQ(Eval("me:GetMyGuild()"), "nil");
  lua_->DoString("me:SetGuildId(12)");
  EXPECT_EQ(Eval("me:GetMyGuild().Name"), "Owls");
  EXPECT_EQ(Eval("me:GetMyGuild():GetValue(1)"), "5");
  lua_->DoString("me:SetGuildId(0)");
  EXPECT_EQ(Guild::Self().GetValues().GetValue(1), 0);
  EXPECT_EQ(Guild::Self().name, "Owls");

  Player::Self().Id = (1ull << 53) + 1;
  EXPECT_EQ(Eval("me.Id == 2^53"), "true");
  lua_->DoString("ok, err = pcall(LuaPlayer.New, me)");
  EXPECT_EQ(Eval("err"), "invalid arguments to ctor method: LuaPlayer.New");
  // The class called as a function is the same constructor.
  lua_->DoString("ok, err = pcall(LuaGuild, 1)");
  EXPECT_EQ(Eval("err"), "invalid arguments to ctor method: LuaGuild.New");
  lua_->DoString("ok, err = pcall(LuaActor)");
  EXPECT_EQ(Eval("err"), "invalid arguments to ctor method: LuaActor.New");
}

// Script calls: to the server as message 101 kept for retransmission, from the server byte-exact.
TEST_F(PlayerStateTest, ScriptCallsBothWays) {
  engine::script::Push(L(), &Player::Self().GetLua());
  lua_setglobal(L(), "me");
  lua_->DoString("me:CallServerScript('a\\0b')");
  Net* net = Net::Instance();
  ASSERT_NE(net, nullptr);
  ASSERT_EQ(net->SendQueue().size(), 1u);
  EXPECT_EQ(net->SendQueue().front()._head._id, Packet::SCRIPTCALL_NTF);
  Packet::ScriptCallNtf sent;
  ASSERT_TRUE(sent.ParseFromArray(net->SendQueue().front()._body.data(), net->SendQueue().front()._body.size()));
  EXPECT_EQ(sent.buff(), std::string("a\0b", 3));

  Packet::ScriptCallNtf call;
  call.set_buff(std::string("x\0y", 3));
  PacketHandlerScriptCallNtf().OnMessage(Body(call));
  PacketHandlerScriptCallNtf().OnMessage(Body(Packet::ScriptCallNtf()));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"rpc 3 x0y", "rpc 0 "}));
}

// The server clock follows the device clock until the first sync, then keeps the offsets.
TEST_F(PlayerStateTest, ServerClock) {
  wall_.Set(system_clock::time_point(milliseconds(1'000'000)));
  wall_.SetOffset(hours(8));
  EXPECT_EQ(ServerTime::GetCurTime(), 1'000'000u);
  Packet::ServerTimeSync sync;
  sync.set_time(1'005'000);
  sync.set_local_time(1'000'000 + 8 * 3'600'000 - 2'000);
  PacketHandlerServerTimeSync().OnMessage(Body(sync));
  wall_.Advance(milliseconds(500));
  EXPECT_EQ(ServerTime::GetCurTime(), 1'005'500u);
  EXPECT_EQ(ServerTime::GetCurLocalTime(), 1'000'000u + 8 * 3'600'000 - 1'500);
}

}  // namespace

namespace {

// Scripts reach the role requests and the login manager through their bindings.
TEST_F(PlayerStateTest, LoginBindings) {
  lua_->DoString("RoleController.CreateRole('Ann', 2); noManager = LoginManager.Instance == nil");
  Net* net = Net::Instance();
  ASSERT_EQ(net->SendQueue().size(), 1u);
  EXPECT_EQ(net->SendQueue().front()._head._id, Packet::CREATEROLE_REQ);
  EXPECT_EQ(Eval("noManager"), "true");
}

// The role module is reached through its Instance as well as through the class, and a role list written by
// a script enters with its first role or hands an empty one to EnterGame.Enter(false).
TEST_F(PlayerStateTest, RoleModuleThroughItsInstance) {
  lua_->DoString(R"(
    EnterGame = {}
    function EnterGame.Enter(hasRole) calls[#calls + 1] = "enter " .. tostring(hasRole) end
    local rc = RoleController.Instance
    rc:CreateRole('Bo', 3)
    rc:RemoveRole(41)
    rc:OnListRoleResponse({})
    RoleController.OnListRoleResponse({{id = 9, nickname = 'Cy', role = 1}, {id = 10}})
    rc:OnRemoveRoleResponse(9)
    ok, err = pcall(RoleController.CreateRole, 'Di')
  )");
  EXPECT_EQ(Calls(), std::vector<std::string>{"enter false"});
  std::vector<uint16_t> ids;
  for (const auto& packet : Net::Instance()->SendQueue()) ids.push_back(packet._head._id);
  EXPECT_EQ(ids, (std::vector<uint16_t>{Packet::CREATEROLE_REQ, Packet::REMOVEROLE_REQ, Packet::ENTERROLE_REQ}));
  EXPECT_EQ(Player::Self().Id, 9u);
  ASSERT_EQ(RoleController::Instance()->RoleList().size(), 1u);
  EXPECT_EQ(RoleController::Instance()->RoleList().front().id(), 10u);
  EXPECT_EQ(RoleController::Instance()->LastNickname(), "Bo");
  EXPECT_EQ(Eval("ok"), "false");
}

// The views and the role module refuse calls with other argument counts than their members take.
TEST_F(PlayerStateTest, WrongArgumentCounts) {
  lua_->DoString(R"(
    local me, guild = Lumbra.LuaHelper.GetMe(), Lumbra.LuaHelper.GetMyGuild()
    local probes = {
      ["LuaPlayer.SetRole"] = function() me:SetRole(1, 2) end,
      ["LuaPlayer.GetVar"] = function() me:GetVar(1) end,
      ["LuaPlayer.CallServerScript"] = function() me:CallServerScript() end,
      ["LuaGuild.GetJionLvlLimit"] = function() guild:GetJionLvlLimit(3) end,
      ["LuaGuild.SetName"] = function() guild.SetName() end,
      ["RoleController.CreateRole"] = function() RoleController.Instance:CreateRole('Di') end,
      ["RoleController.ListRole"] = function() RoleController.ListRole(1) end,
    }
    wrong = {}
    for name, probe in pairs(probes) do
      local ok, err = pcall(probe)
      if ok or not tostring(err):find("invalid arguments to method: " .. name, 1, true) then
        wrong[#wrong + 1] = name .. ": " .. tostring(err)
      end
    end
    wrong = table.concat(wrong, "; ")
  )");
  EXPECT_EQ(Eval("wrong"), "");
  EXPECT_TRUE(Net::Instance()->SendQueue().empty());
  EXPECT_EQ(Player::Self().Role, 0u);
}

// The login manager's error codes are named for scripts under the class.
TEST_F(PlayerStateTest, LoginErrorCodeNames) {
  EXPECT_EQ(Eval("LoginManager.ErrorCodeVerify.VERIFY_ERROR_GAME_OVERLOAD"), "6");
  EXPECT_EQ(Eval("LoginManager.ErrorCodeVerify.VERIFY_ERROR_LOGIN_PASSWORD"), "2");
  EXPECT_EQ(Eval("LoginManager.ErrorCodeConnect.CONNECT_ERROR_TIMEOUT"), "2");
}

}  // namespace
