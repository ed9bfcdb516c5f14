#include "engine/script/NativeModules.h"
#include "tests/engine/script/ScriptFixture.h"

#include <google/protobuf/descriptor.pb.h>
#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

class CodecTest : public testing_support::ScriptFixture {
 protected:
  CodecTest() { engine::OpenNativeModules(L()); }

  // A serialized descriptor set of: message Item { required int32 id = 1; optional string name = 2;
  // repeated int64 counts = 3; optional Kind kind = 4; optional Item child = 5; optional bytes raw = 6; }
  // enum Kind { A = 0; B = 1; }
  std::string Descriptors() {
    google::protobuf::FileDescriptorSet set;
    auto* file = set.add_file();
    file->set_name("test.proto");
    file->set_package("game");
    auto* kind = file->add_enum_type();
    kind->set_name("Kind");
    auto* a = kind->add_value();
    a->set_name("A");
    a->set_number(0);
    auto* b = kind->add_value();
    b->set_name("B");
    b->set_number(1);
    auto* item = file->add_message_type();
    item->set_name("Item");
    using F = google::protobuf::FieldDescriptorProto;
    auto add = [&](const char* name, int number, F::Type type, F::Label label, const char* typeName = nullptr) {
      auto* f = item->add_field();
      f->set_name(name);
      f->set_number(number);
      f->set_type(type);
      f->set_label(label);
      if (typeName) f->set_type_name(typeName);
    };
    add("id", 1, F::TYPE_INT32, F::LABEL_REQUIRED);
    add("name", 2, F::TYPE_STRING, F::LABEL_OPTIONAL);
    add("counts", 3, F::TYPE_INT64, F::LABEL_REPEATED);
    add("kind", 4, F::TYPE_ENUM, F::LABEL_OPTIONAL, ".game.Kind");
    add("child", 5, F::TYPE_MESSAGE, F::LABEL_OPTIONAL, ".game.Item");
    add("raw", 6, F::TYPE_BYTES, F::LABEL_OPTIONAL);
    return set.SerializeAsString();
  }
  void PushDescriptors() {
    std::string d = Descriptors();
    lua_pushlstring(L(), d.data(), d.size());
    lua_setglobal(L(), "descriptors");
  }
};

// Both protobuf faces encode and decode through one pool: nested messages, repeated 64-bit values, enums,
// bytes with zeros; a wire encoding that libprotobuf itself reads back.
TEST_F(CodecTest, ProtobufRoundTrip) {
  PushDescriptors();
  Run(R"(
    local pb = require("pb")
    assert(pb.load(descriptors))
    bytes = pb.encode("game.Item", { id = 7, name = "egg", counts = { 1, 4294967296 }, kind = "B",
                                    child = { id = 8 }, raw = "a\0b" })
    local t = require("protobuf.c").decode("game.Item", bytes)
    result = t.id .. t.name .. t.counts[2] .. t.kind .. t.child.id .. #t.raw
    missing = select(2, pcall(pb.encode, "game.Item", { name = "x" }))
    unknown = select(2, pcall(pb.encode, "game.Item", { id = 1, bogus = 2 }))
    bad, badErr = pb.decode("game.Item", "\255\255")
  )");
  EXPECT_EQ(String("result"), "7egg4294967296B83");
  EXPECT_THAT(String("missing"), HasSubstr("missing required fields: id"));
  EXPECT_THAT(String("unknown"), HasSubstr("has no field 'bogus'"));
  EXPECT_EQ(String("bad"), "<nil>");
  // Field 1 varint 7 comes first on the wire.
  EXPECT_EQ(String("bytes").substr(0, 2), std::string("\x08\x07", 2));
}

// A descriptor set that is not one is refused with a message, not a crash.
TEST_F(CodecTest, ProtobufBadDescriptors) {
  Run(R"(ok, err = require("pb").load("not a descriptor set \255"))");
  EXPECT_EQ(String("ok"), "<nil>");
}

// The sproto wire format: the documented example bytes, a round trip with skipped tags, arrays, negative
// and large integers, and the zero-packing.
TEST_F(CodecTest, SprotoWireFormat) {
  Run(R"(
    local sp = require("sproto.core")
    local P = sp.newproto({
      Person = { { name = "name", tag = 0, type = "string" }, { name = "age", tag = 1, type = "integer" },
                 { name = "marital", tag = 2, type = "boolean" },
                 { name = "children", tag = 3, type = "Person", array = true } },
      Data = { { name = "numbers", tag = 0, type = "integer", array = true },
               { name = "big", tag = 5, type = "integer" }, { name = "neg", tag = 6, type = "integer" },
               { name = "flags", tag = 7, type = "boolean", array = true },
               { name = "ratio", tag = 9, type = "double" } } })
    alice = sp.encode(P, "Person", { name = "Alice", age = 13, marital = false })
    local d = sp.decode(P, "Data", sp.encode(P, "Data", { numbers = { 1, 2, 5000000000 }, big = 100000,
                                                         neg = -3, flags = { true, false }, ratio = 0.25 }))
    data = table.concat({ d.numbers[3], d.big, d.neg, tostring(d.flags[1]), tostring(d.flags[2]), d.ratio }, ",")
    local kids = sp.decode(P, "Person", sp.encode(P, "Person", { name = "B", children = { { name = "C", age = 1 } } }))
    kid = kids.children[1].name .. kids.children[1].age
    packed = sp.pack(alice)
    unpacked = sp.unpack(packed):sub(1, #alice) == alice
    bad = select(2, pcall(sp.decode, P, "Person", "\5\0"))
  )");
  EXPECT_EQ(String("alice"), std::string("\x03\x00\x00\x00\x1c\x00\x02\x00\x05\x00\x00\x00" "Alice", 17));
  EXPECT_EQ(String("data"), "5000000000,100000,-3,true,false,0.25");
  EXPECT_EQ(String("kid"), "C1");
  lua_getglobal(L(), "unpacked");
  EXPECT_TRUE(lua_toboolean(L(), -1));
  lua_pop(L(), 1);
  EXPECT_THAT(String("bad"), HasSubstr("truncated"));
}

// The zero-packing merges consecutive groups without zeros into one `ff N` run (a run per group made
// incompressible data grow by a quarter); groups with zeros keep their mask; unpack gives the input back.
TEST_F(CodecTest, SprotoPackMergesRawGroups) {
  struct Case {
    const char* what;
    std::string input;
    std::string packed;
  };
  const std::string bytes30(30, '\x8a');
  const std::string ones2056(2056, '\x01');
  const Case cases[] = {
      {"30 bytes without zeros", bytes30, std::string("\xff\x03", 2) + bytes30 + std::string(2, '\0')},
      {"one full group", "12345678", std::string("\xff\x00", 2) + "12345678"},
      {"groups with zeros", std::string("\x08\0\0\0\x03\0\x02\0\x19\0\0\0\xaa\x01\0\0", 16),
       "\x51\x08\x03\x02\x31\x19\xaa\x01"},
      {"six non-zero bytes open no run", std::string("\1\2\3\4\5\6\0\0", 8), "\x3f\1\2\3\4\5\6"},
      {"six non-zero bytes join an open run", "12345678" + std::string("123456\0\0", 8),
       std::string("\xff\x01", 2) + "12345678" + std::string("123456\0\0", 8)},
      {"a run holds at most 256 groups", ones2056,
       std::string("\xff\xff", 2) + ones2056.substr(0, 2048) + std::string("\xff\x00", 2) + ones2056.substr(2048)},
  };
  for (const Case& c : cases) {
    lua_pushlstring(L(), c.input.data(), c.input.size());
    lua_setglobal(L(), "input");
    Run(R"(
      local sp = require("sproto.core")
      packed = sp.pack(input)
      local back = sp.unpack(packed)
      same = back:sub(1, #input) == input and #back % 8 == 0 and not back:sub(#input + 1):find("[^%z]")
    )");
    EXPECT_EQ(String("packed"), c.packed) << c.what;
    lua_getglobal(L(), "same");
    EXPECT_TRUE(lua_toboolean(L(), -1)) << c.what;
    lua_pop(L(), 1);
  }
}

}  // namespace
