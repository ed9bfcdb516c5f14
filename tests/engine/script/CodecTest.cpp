#include "engine/script/NativeModules.h"
#include "tests/engine/script/ScriptFixture.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/logging.h>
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
  EXPECT_EQ(String("alice"), std::string("\x03\x00\x00\x00\x1c\x00\x02\x00\x05\x00\x00\x00"
                                         "Alice",
                                         17));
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

// Nesting is bounded in both directions of sproto: nested records from a peer (a chain deeper than the
// limit, through a field or an array) and a table that holds itself raise a script error instead of
// overflowing the stack; 100 levels still work.
TEST_F(CodecTest, SprotoNestingIsBounded) {
  Run(R"(
    local sp = require("sproto.core")
    local P = sp.newproto({ Node = { { name = "next", tag = 0, type = "Node" },
                                     { name = "kids", tag = 1, type = "Node", array = true } } })
    local function u32(n) return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256, 0) end
    -- A chain of `depth` records through `next` (or through one-element `kids` arrays).
    local function chain(depth, array)
      local s = "\0\0"
      for _ = 2, depth do
        if array then s = "\2\0\1\0\0\0" .. u32(#s + 4) .. u32(#s) .. s
        else s = "\1\0\0\0" .. u32(#s) .. s end
      end
      return s
    end
    local function depthOf(t) local d = 0 while t do d = d + 1 t = t.next or (t.kids and t.kids[1]) end return d end
    results = {}
    for _, c in ipairs({ { 100, false }, { 101, false }, { 100, true }, { 101, true }, { 20000, false } }) do
      local ok, v = pcall(sp.decode, P, "Node", chain(c[1], c[2]))
      results[#results + 1] = ok and tostring(depthOf(v)) or (v:find("nest deeper than 100") and "refused" or v)
    end
    local loop = {}
    loop.next = loop
    local ring = {}
    ring.kids = { ring }
    local deep = {}
    for _ = 2, 100 do deep = { next = deep } end
    for _, t in ipairs({ loop, ring, deep }) do
      local ok, v = pcall(sp.encode, P, "Node", t)
      results[#results + 1] = ok and "encoded" or (v:find("nest deeper than 100") and "refused" or v)
    end
    results = table.concat(results, " ")
  )");
  EXPECT_EQ(String("results"), "100 refused 100 refused refused refused refused encoded");
}

// Numbers that do not fit the field raise "field 'x': out of range" instead of an undefined cast (3e9
// read back as -2147483648); NaN fits no integer; the edges of each range still encode.
TEST_F(CodecTest, NumbersOutOfRangeAreRefused) {
  PushDescriptors();
  Run(R"(
    local pb = require("pb")
    assert(pb.load(descriptors))
    local sp = require("sproto.core")
    local P = sp.newproto({ N = { { name = "n", tag = 0, type = "integer" },
                                  { name = "ns", tag = 1, type = "integer", array = true } } })
    local function try(f, ...) local ok, e = pcall(f, ...) return ok and "ok" or (e:match("field '%w+': out of range") or e) end
    results = table.concat({
      try(pb.encode, "game.Item", { id = 3e9 }),
      try(pb.encode, "game.Item", { id = 0 / 0 }),
      try(pb.encode, "game.Item", { id = -2147483649 }),
      try(pb.encode, "game.Item", { id = 1, counts = { 1e19 } }),
      try(pb.encode, "game.Item", { id = 1, kind = 1e10 }),
      try(pb.encode, "game.Item", { id = 2147483647, counts = { -9223372036854775808 } }),
      try(pb.encode, "game.Item", { id = -2147483648 }),
      try(sp.encode, P, "N", { n = 1e300 }),
      try(sp.encode, P, "N", { ns = { 1, 0 / 0 } }),
      try(sp.encode, P, "N", { n = -9223372036854775808 }),
    }, " ")
    local back = pb.decode("game.Item", pb.encode("game.Item", { id = 2147483647 }))
    edge = back.id
  )");
  EXPECT_EQ(String("results"),
            "field 'id': out of range field 'id': out of range field 'id': out of range "
            "field 'counts': out of range field 'kind': out of range ok ok "
            "field 'n': out of range field 'ns': out of range ok");
  EXPECT_EQ(Number("edge"), 2147483647);
}

// A table that holds itself through a message field raises a script error instead of a stack overflow.
TEST_F(CodecTest, ProtobufEncodeNestingIsBounded) {
  PushDescriptors();
  Run(R"(
    local pb = require("pb")
    assert(pb.load(descriptors))
    local loop = { id = 1 }
    loop.child = loop
    local ok, err = pcall(pb.encode, "game.Item", loop)
    refused = tostring(not ok and err:find("nest deeper than 100") ~= nil)
    local deep = { id = 1 }
    for _ = 2, 100 do deep = { id = 1, child = deep } end
    encoded = tostring(pcall(pb.encode, "game.Item", deep))
  )");
  EXPECT_EQ(String("refused"), "true");
  EXPECT_EQ(String("encoded"), "true");
}

// libprotobuf's own lines reach our log, and a flood of them is cut to a few lines instead of one each.
TEST_F(CodecTest, ProtobufLogIsRoutedAndLimited) {
  for (int i = 0; i < 50; ++i) GOOGLE_LOG(WARNING) << "bad string field " << i;
  int lines = log_.Count(engine::LogLevel::Warning, "libprotobuf: bad string field");
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, 10);
}

}  // namespace
