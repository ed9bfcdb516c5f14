#include "engine/core/Log.h"
#include "net/MessageManager.h"
#include "net/protocol/Packet.pb.h"
#include "net/protocol/PacketHandler.h"
#include "net/protocol/PacketHandlerFactory.h"
#include "net/protocol/ProtobufSerializer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Bytes Encode(const google::protobuf::MessageLite& message) { return ProtobufSerializer::Serialize(message).value(); }

class ProtocolTest : public ::testing::Test {
 protected:
  ProtocolTest() { engine::Logger::SetConsole(false); }
  engine::LogCapture log_;
};

// The presence rules: scalars at their default are left out, bytes and nested messages are written
// whenever present (even empty), negative integers are 10-byte two's-complement varints.
TEST_F(ProtocolTest, PresenceAndVarintRules) {
  struct Case {
    const char* name;
    Bytes encoded;
    Bytes expected;
  };
  Packet::LoginReq empty;
  Packet::LoginReq some;
  some.set_account("a");
  some.set_sdk_id(2);
  Packet::LoginReq zone5;
  zone5.set_zone(5);
  Packet::LoginReq register1;
  register1.set_mode(Packet::LoginReq::MODE_LOGIN_REGISTER);
  Packet::ScriptCallNtf emptyBuff;
  emptyBuff.set_buff("");
  Packet::TokenLoginReq emptyToken;
  emptyToken.mutable_token();
  Packet::PlayerValuesSync minusOne;
  auto* v = minusOne.add_values();
  v->set_key(7);
  v->set_value(-1);
  Packet::LoginReq negativeZone;
  negativeZone.set_zone(-2);
  const Case cases[] = {
      {"ping", Encode(Packet::ClientPing()), {}},
      {"login defaults", Encode(empty), {}},
      {"login some", Encode(some), {0x1A, 0x01, 'a', 0x28, 0x02}},
      {"zone 5", Encode(zone5), {0x08, 0x05}},
      {"mode register", Encode(register1), {0x30, 0x01}},
      {"absent bytes", Encode(Packet::ScriptCallNtf()), {}},
      {"empty bytes", Encode(emptyBuff), {0x0A, 0x00}},
      {"empty nested", Encode(emptyToken), {0x0A, 0x00}},
      {"minus one",
       Encode(minusOne),
       {0x0A, 0x0D, 0x08, 0x07, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"negative int32", Encode(negativeZone), {0x08, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encoded, c.expected) << c.name;
}

// Decoding: absent fields read as defaults (absent bytes and nested messages stay absent), an absent
// list is empty, unknown fields are accepted and kept, an enum value outside the enum stays as received.
TEST_F(ProtocolTest, DecodingRules) {
  auto roles = ProtobufSerializer::Deserialize<Packet::ListRoleRep>(Bytes{});
  ASSERT_TRUE(roles);
  EXPECT_EQ(roles->rolelist_size(), 0);

  auto call = ProtobufSerializer::Deserialize<Packet::ScriptCallNtf>(Bytes{});
  ASSERT_TRUE(call);
  EXPECT_FALSE(call->has_buff());
  auto rep = ProtobufSerializer::Deserialize<Packet::LoginRep>(Bytes{});
  ASSERT_TRUE(rep);
  EXPECT_FALSE(rep->has_token());
  EXPECT_EQ(rep->username(), "");

  // errcode 3 (not in the enum), then an unknown field 9 (varint 1).
  Bytes odd = {0x08, 0x03, 0x48, 0x01};
  auto unknown = ProtobufSerializer::Deserialize<Packet::LoginRep>(odd);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(static_cast<int>(unknown->errcode()), 3);
  EXPECT_EQ(Encode(*unknown), odd);

  auto time = ProtobufSerializer::Deserialize<Packet::ServerTimeSync>(Bytes{0x08, 0x80, 0x01, 0x10, 0x7F});
  ASSERT_TRUE(time);
  EXPECT_EQ(time->time(), 128);
  EXPECT_EQ(time->local_time(), 127);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// A body that is not a valid encoding yields no message and the serializer's log line.
TEST_F(ProtocolTest, UndecodableBodyLogged) {
  EXPECT_FALSE(ProtobufSerializer::Deserialize<Packet::LoginRep>(Bytes{0x0A, 0x05, 0x01}));
  EXPECT_FALSE(ProtobufSerializer::Deserialize<Packet::LoginRep>(Bytes{0xFF}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Protobuf deserialize error "), 2);
}

// Every message round-trips its fields, nested lists included.
TEST_F(ProtocolTest, RoundTrips) {
  Packet::ListRoleRep list;
  auto* r = list.add_rolelist();
  r->set_id(1ull << 40);
  r->set_nickname("小明");
  r->set_role(3);
  list.add_rolelist()->set_nickname("b");
  auto back = ProtobufSerializer::Deserialize<Packet::ListRoleRep>(Encode(list));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->rolelist_size(), 2);
  EXPECT_EQ(back->rolelist(0).id(), 1ull << 40);
  EXPECT_EQ(back->rolelist(0).nickname(), "小明");
  EXPECT_EQ(back->rolelist(1).nickname(), "b");

  Packet::GuildVarsSync vars;
  auto* var = vars.add_vars();
  var->set_key((5ull << 32) | 9);
  var->set_value(-77);
  auto varsBack = ProtobufSerializer::Deserialize<Packet::GuildVarsSync>(Encode(vars));
  ASSERT_TRUE(varsBack);
  EXPECT_EQ(varsBack->vars(0).key(), (5ull << 32) | 9);
  EXPECT_EQ(varsBack->vars(0).value(), -77);
}

struct CountingHandler : PacketHandler {
  CountingHandler() : PacketHandler(Packet::LOGIN_REP) {}
  void OnMessage(std::span<const uint8_t> content) override {
    ++calls;
    last.assign(content.begin(), content.end());
  }
  int calls = 0;
  Bytes last;
};

// An id without a handler is logged with its number and dropped; ids the client only sends have none.
TEST_F(ProtocolTest, UnhandledIdsLogged) {
  MessageManager::Instance()->OnStart();
  PacketHandlerFactory::Process(0, Bytes{});
  PacketHandlerFactory::Process(Packet::LOGIN_REQ, Bytes{});
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "[消息处理]消息未处理，消息ID = 0"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "[消息处理]消息未处理，消息ID = 3"), 1);
}

// The module's start registers a handler for each of the 18 ids the server sends; the ping echo leaves no
// trace, and an undecodable body reaches a handler only as the decode error.
TEST_F(ProtocolTest, StartRegistersEveryServerMessage) {
  MessageManager::Instance()->OnStart();
  const uint16_t ids[] = {4, 6, 16, 19, 20, 22, 8, 10, 12, 14, 101, 1, 102, 103, 104, 105, 106, 107};
  for (uint16_t id : ids) PacketHandlerFactory::Process(id, Bytes{});
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "未处理"), 0);
  // Empty bodies decode as default messages: nothing is refused on the way.
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
  PacketHandlerFactory::Process(Packet::LOGIN_REP, Bytes{0xFF});
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Protobuf deserialize error "), 1);
}

// A later registration for an id replaces the earlier one: only the second handler is reached.
TEST_F(ProtocolTest, SecondRegistrationReplaces) {
  PacketHandler::Create<CountingHandler>();
  auto& second = PacketHandler::Create<CountingHandler>();
  PacketHandlerFactory::Process(Packet::LOGIN_REP, Bytes{1, 2});
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.last, (Bytes{1, 2}));
  MessageManager::Instance()->OnStart();  // puts the real handler back for other tests in this process
}

}  // namespace
