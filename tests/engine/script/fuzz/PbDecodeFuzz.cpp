// libFuzzer target: protobuf messages from a peer, decoded by the script codec against a message with
// every scalar kind, an enum, strings and bytes, repeated (also packed) fields and a field of its own type.
// What decodes is encoded again. Refusals are nil results or script errors the script catches; anything
// else (a crash, an error escaping the script, a sanitizer report) is a finding.
#include "tests/engine/script/fuzz/CodecFuzz.h"

#include <google/protobuf/descriptor.pb.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using F = google::protobuf::FieldDescriptorProto;

// message Node { optional int32 i32 = 1; optional int64 i64 = 2; optional uint32 u32 = 3; optional uint64 u64 = 4;
// sint32 = 5; sint64 = 6; fixed32 = 7; fixed64 = 8; sfixed32 = 9; sfixed64 = 10; bool = 11; float = 12;
// double = 13; string = 14; bytes = 15; Kind kind = 16; Node next = 17; repeated int32 ri = 18 (packed);
// repeated string rs = 19; repeated Node kids = 20; repeated Kind rk = 21 }   enum Kind { A = 0; B = 1; }
std::string Descriptors() {
  google::protobuf::FileDescriptorSet set;
  auto* file = set.add_file();
  file->set_name("fuzz.proto");
  file->set_package("fuzz");
  auto* kind = file->add_enum_type();
  kind->set_name("Kind");
  for (int v = 0; v < 2; ++v) {
    auto* value = kind->add_value();
    value->set_name(v == 0 ? "A" : "B");
    value->set_number(v);
  }
  auto* node = file->add_message_type();
  node->set_name("Node");
  int number = 0;
  auto add = [&](F::Type type, F::Label label = F::LABEL_OPTIONAL, const char* typeName = nullptr) {
    auto* f = node->add_field();
    ++number;
    f->set_name("f" + std::to_string(number));
    f->set_number(number);
    f->set_type(type);
    f->set_label(label);
    if (typeName) f->set_type_name(typeName);
    return f;
  };
  for (F::Type t : {F::TYPE_INT32, F::TYPE_INT64, F::TYPE_UINT32, F::TYPE_UINT64, F::TYPE_SINT32, F::TYPE_SINT64,
                    F::TYPE_FIXED32, F::TYPE_FIXED64, F::TYPE_SFIXED32, F::TYPE_SFIXED64, F::TYPE_BOOL, F::TYPE_FLOAT,
                    F::TYPE_DOUBLE, F::TYPE_STRING, F::TYPE_BYTES})
    add(t);
  add(F::TYPE_ENUM, F::LABEL_OPTIONAL, ".fuzz.Kind");
  add(F::TYPE_MESSAGE, F::LABEL_OPTIONAL, ".fuzz.Node");
  add(F::TYPE_INT32, F::LABEL_REPEATED)->mutable_options()->set_packed(true);
  add(F::TYPE_STRING, F::LABEL_REPEATED);
  add(F::TYPE_MESSAGE, F::LABEL_REPEATED, ".fuzz.Node");
  add(F::TYPE_ENUM, F::LABEL_REPEATED, ".fuzz.Kind");
  return set.SerializeAsString();
}

const char* const kScript = R"(
local pb = require("pb")
assert(pb.load(descriptors))
function Fuzz(bytes)
  local t = pb.decode("fuzz.Node", bytes)
  if t then pcall(pb.encode, "fuzz.Node", t) end
end
)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string descriptors = Descriptors();
  lua_State* L = codec_fuzz::State().L();
  lua_pushlstring(L, descriptors.data(), descriptors.size());
  lua_setglobal(L, "descriptors");
  codec_fuzz::Start(kScript, "PbDecodeFuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  codec_fuzz::Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
