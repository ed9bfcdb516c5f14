// libFuzzer target: sproto records from a peer. The first byte picks the zero-packed form (unpacked first)
// or the plain one; the rest is decoded against a schema with every field kind, nested through fields and
// arrays. What decodes is encoded again. Refusals are script errors the script catches; anything else
// (a crash, an error escaping the script, a sanitizer report) is a finding.
#include "tests/engine/script/fuzz/CodecFuzz.h"

#include <cstdint>
#include <string_view>

namespace {

const char* const kScript = R"(
local sp = require("sproto.core")
local P = sp.newproto({ Node = {
  { name = "i", tag = 0, type = "integer" }, { name = "b", tag = 1, type = "boolean" },
  { name = "s", tag = 2, type = "string" }, { name = "d", tag = 3, type = "double" },
  { name = "next", tag = 4, type = "Node" }, { name = "is", tag = 5, type = "integer", array = true },
  { name = "bs", tag = 6, type = "boolean", array = true }, { name = "ss", tag = 8, type = "string", array = true },
  { name = "ds", tag = 9, type = "double", array = true }, { name = "kids", tag = 12, type = "Node", array = true } } })
function Fuzz(bytes, packed)
  if packed then
    local ok, plain = pcall(sp.unpack, bytes)
    if not ok then return end
    assert(sp.unpack(sp.pack(plain)) == plain)
    bytes = plain
  end
  local ok, t = pcall(sp.decode, P, "Node", bytes)
  if ok then pcall(sp.encode, P, "Node", t) end
end
)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  codec_fuzz::Start(kScript, "SprotoDecodeFuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  codec_fuzz::Run(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), (data[0] & 1) != 0);
  return 0;
}
