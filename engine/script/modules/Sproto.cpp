// "sproto.core": our codec of the sproto wire format. Schemas are given as Lua tables:
//
//   local P = sproto.core.newproto({ Person = { { name = "name", tag = 0, type = "string" },
//                                               { name = "age", tag = 1, type = "integer" },
//                                               { name = "kids", tag = 2, type = "Person", array = true } } })
//   sproto.core.encode(P, "Person", t)   -> bytes         raises on unknown types or bad values
//   sproto.core.decode(P, "Person", s)   -> table, used   raises on malformed input
//   sproto.core.pack(bytes)              -> bytes         the zero-packing of the wire format
//   sproto.core.unpack(bytes)            -> bytes         raises on malformed input
//
// Field types: "integer", "boolean", "string", "binary", "double" or a type of the schema.

#include "engine/script/modules/Modules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::script::modules {
namespace {

// Translates Lua tables to sproto bytes and back, guided by a schema that NewProto checks and
// stores in a Lua userdata. A record is a 16-bit slot count, the slots and a data part; a slot
// holds a small value, a jump over absent tags, or zero for a value kept in the data part.
// EncodeStruct and DecodeStruct produce and read this layout, recursing for nested records and
// relying on the tag rules NewProto enforces. Pack and Unpack are a separate byte-level step,
// meant for after encoding and before decoding. Exceptions become Lua errors in Guarded.
enum class Kind { Integer, Boolean, String, Double, Struct };

struct Field {
  std::string name;
  int tag = 0;
  Kind kind = Kind::Integer;
  std::string typeName;  // for structs
  bool array = false;
};

struct Schema {
  std::map<std::string, std::vector<Field>> types;  // fields sorted by tag
};

const char* const kSchemaMeta = "sproto.core schema";

int SchemaGc(lua_State* L) {
  static_cast<Schema*>(lua_touserdata(L, 1))->~Schema();
  return 0;
}

Schema& CheckSchema(lua_State* L, int index) { return *static_cast<Schema*>(luaL_checkudata(L, index, kSchemaMeta)); }

void PutU16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

struct Reader {
  const uint8_t* p;
  size_t n;
  // Reads up to 8 bytes, lowest first: 2c 01 gives 300. The bound is the slice this Reader was
  // given, so a nested record cannot read beyond its own bytes.
  uint64_t Get(size_t at, int bytes) const {
    if (at + bytes > n) throw std::runtime_error("sproto: truncated data");
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[at + i]) << (8 * i);
    return v;
  }
};

// Records nest at most this deep, so hostile bytes or a table that holds itself cannot exhaust the stack.
constexpr int kMaxDepth = 100;

// Entering one more level of records: refused past the limit, and with room on the Lua stack.
void Descend(lua_State* L, int depth) {
  if (depth > kMaxDepth) throw std::runtime_error("sproto: records nest deeper than " + std::to_string(kMaxDepth));
  if (!lua_checkstack(L, 8)) throw std::runtime_error("sproto: out of Lua stack");
}

void EncodeStruct(lua_State* L, const Schema& s, const std::string& type, int table, std::string& out, int depth);

// The upper bound is exclusive because 2^63 is a double but does not fit int64_t. Fractions are
// cut off, so 2.9 becomes 2.
int64_t CheckInteger(lua_State* L, int index, const Field& f) {
  if (lua_type(L, index) != LUA_TNUMBER) throw std::runtime_error("sproto: field '" + f.name + "' needs a number");
  lua_Number n = lua_tonumber(L, index);
  // Also false for NaN.
  if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0))
    throw std::runtime_error("sproto: field '" + f.name + "': out of range");
  return static_cast<int64_t>(n);
}

// Writes 4 bytes when the value fits int32_t and 8 otherwise, without a length. EncodeStruct
// repeats the test for the length it writes first, so the two must change together.
void PutInteger(std::string& out, int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) PutU32(out, static_cast<uint32_t>(static_cast<int32_t>(v)));
  else PutU64(out, static_cast<uint64_t>(v));
}

// Handles the kinds of variable size, each after a 4-byte length: "hi" becomes 02 00 00 00 68 69.
// The callers write the fixed-size kinds themselves.
void EncodeElement(lua_State* L, const Schema& s, const Field& f, int index, std::string& out, int depth) {
  switch (f.kind) {
    case Kind::String: {
      if (lua_type(L, index) != LUA_TSTRING) throw std::runtime_error("sproto: field '" + f.name + "' needs a string");
      size_t n = 0;
      const char* str = lua_tolstring(L, index, &n);
      PutU32(out, static_cast<uint32_t>(n));
      out.append(str, n);
      break;
    }
    case Kind::Struct: {
      if (!lua_istable(L, index)) throw std::runtime_error("sproto: field '" + f.name + "' needs a table");
      std::string sub;
      EncodeStruct(L, s, f.typeName, index, sub, depth + 1);
      PutU32(out, static_cast<uint32_t>(sub.size()));
      out += sub;
      break;
    }
    default:
      break;
  }
}

// The data part of an array field.
std::string EncodeArray(lua_State* L, const Schema& s, const Field& f, int table, int depth) {
  std::string body;
  int n = static_cast<int>(lua_objlen(L, table));
  if (f.kind == Kind::Integer) {
    std::vector<int64_t> values;
    // All elements share one width, so every value is read before the first is written. {1, 2}
    // becomes a byte 4 and 8 bytes of values; {1, 3000000000} becomes a byte 8 and 16 bytes.
    bool wide = false;
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, table, i);
      values.push_back(CheckInteger(L, -1, f));
      lua_pop(L, 1);
      wide = wide || values.back() < INT32_MIN || values.back() > INT32_MAX;
    }
    // An empty array has no width byte; DecodeArray returns on a zero size before looking for one.
    if (values.empty()) return body;
    body += static_cast<char>(wide ? 8 : 4);
    // Narrowing keeps the low 32 bits, so -1 goes out as ff ff ff ff; PushInteger restores the
    // sign through int32_t.
    for (int64_t v : values) wide ? PutU64(body, static_cast<uint64_t>(v)) : PutU32(body, static_cast<uint32_t>(v));
    return body;
  }
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, table, i);
    int at = lua_gettop(L);
    if (f.kind == Kind::Boolean) {
      body += static_cast<char>(lua_toboolean(L, at) ? 1 : 0);
    } else if (f.kind == Kind::Double) {
      double d = lua_tonumber(L, at);
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      PutU64(body, bits);
    } else {
      EncodeElement(L, s, f, at, body, depth);
    }
    lua_pop(L, 1);
  }
  return body;
}

// Walks the schema's fields, not the table's keys, so keys unknown to the schema are ignored. With
// name at tag 0 and age at tag 1, { name = "Al", age = 30 } gives the slots 0 and 62 and the bytes
// 02 00 00 00 3e 00, then 02 00 00 00 41 6c as data.
void EncodeStruct(lua_State* L, const Schema& s, const std::string& type, int table, std::string& out, int depth) {
  Descend(L, depth);
  auto it = s.types.find(type);
  if (it == s.types.end()) throw std::runtime_error("sproto: unknown type '" + type + "'");
  std::vector<uint32_t> slots;
  std::string data;
  int lastTag = -1;
  for (const Field& f : it->second) {
    lua_getfield(L, table, f.name.c_str());
    int at = lua_gettop(L);
    if (lua_isnil(L, at)) {
      lua_pop(L, 1);
      continue;
    }
    // One odd slot covers a stretch of absent tags. If the first field present has tag 3, the gap
    // is 3 and the slot 5; DecodeStruct then goes from -1 to 0, adds 5 / 2 = 2, and the next slot
    // is tag 3. Ascending tags keep the gap from being negative.
    int gap = f.tag - lastTag - 1;
    if (gap > 0) slots.push_back(static_cast<uint32_t>((gap - 1) * 2 + 1));
    lastTag = f.tag;
    if (f.array) {
      if (!lua_istable(L, at)) throw std::runtime_error("sproto: field '" + f.name + "' needs an array");
      // An empty array still gets a slot and a zero length, so it decodes as an empty table rather
      // than a missing field. Depth is passed unchanged because only records count as levels.
      std::string body = EncodeArray(L, s, f, at, depth);
      slots.push_back(0);
      PutU32(data, static_cast<uint32_t>(body.size()));
      data += body;
    } else if (f.kind == Kind::Boolean) {
      // The same form as the integers 1 and 0: (1 + 1) * 2 and (0 + 1) * 2.
      slots.push_back(lua_toboolean(L, at) ? 4 : 2);
    } else if (f.kind == Kind::Integer) {
      int64_t v = CheckInteger(L, at, f);
      // The largest value kept in a slot is 0x7ffe, as (0x7ffe + 1) * 2 = 0xfffe; the next would
      // need 17 bits. Adding 1 keeps the value 0 apart from slot 0, which points to the data part.
      if (v >= 0 && v < 0x7fff) {
        slots.push_back(static_cast<uint32_t>((v + 1) * 2));
      } else {
        slots.push_back(0);
        bool wide = v < INT32_MIN || v > INT32_MAX;
        PutU32(data, wide ? 8 : 4);
        PutInteger(data, v);
      }
    } else if (f.kind == Kind::Double) {
      double d = lua_tonumber(L, at);
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      slots.push_back(0);
      PutU32(data, 8);
      PutU64(data, bits);
    } else {
      slots.push_back(0);
      EncodeElement(L, s, f, at, data, depth);
    }
    lua_pop(L, 1);
  }
  PutU16(out, static_cast<uint32_t>(slots.size()));
  for (uint32_t v : slots) PutU16(out, v);
  out += data;
}

size_t DecodeStruct(lua_State* L, const Schema& s, const std::string& type, const uint8_t* p, size_t n, int depth);

void PushInteger(lua_State* L, const Reader& r, size_t at, size_t size) {
  if (size == 4) lua_pushnumber(L, static_cast<int32_t>(r.Get(at, 4)));
  else if (size == 8) lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(r.Get(at, 8))));
  else throw std::runtime_error("sproto: bad integer size");
}

void DecodeArray(lua_State* L, const Schema& s, const Field& f, const Reader& r, size_t at, size_t size, int depth) {
  lua_newtable(L);
  size_t end = at + size;
  int k = 0;
  if (size == 0) return;
  if (f.kind == Kind::Integer) {
    size_t width = r.Get(at, 1);
    if (width != 4 && width != 8) throw std::runtime_error("sproto: bad integer array");
    for (size_t q = at + 1; q + width <= end; q += width) {
      PushInteger(L, r, q, width);
      lua_rawseti(L, -2, ++k);
    }
    return;
  }
  for (size_t q = at; q < end;) {
    if (f.kind == Kind::Boolean) {
      lua_pushboolean(L, r.Get(q, 1) != 0);
      q += 1;
    } else if (f.kind == Kind::Double) {
      uint64_t bits = r.Get(q, 8);
      double d;
      std::memcpy(&d, &bits, 8);
      lua_pushnumber(L, d);
      q += 8;
    } else {
      size_t len = r.Get(q, 4);
      // Compared with the end of this array, not of the record, so an element cannot take in the
      // bytes of the next field.
      if (q + 4 + len > end) throw std::runtime_error("sproto: truncated array element");
      if (f.kind == Kind::String) lua_pushlstring(L, reinterpret_cast<const char*>(r.p + q + 4), len);
      else DecodeStruct(L, s, f.typeName, r.p + q + 4, len, depth + 1);
      q += 4 + len;
    }
    lua_rawseti(L, -2, ++k);
  }
}

// Leaves one table on the stack and returns how many bytes the record took. Nested calls ignore
// that count; Decode hands it to the script, so the input may go on after the record.
size_t DecodeStruct(lua_State* L, const Schema& s, const std::string& type, const uint8_t* p, size_t n, int depth) {
  Descend(L, depth);
  auto it = s.types.find(type);
  if (it == s.types.end()) throw std::runtime_error("sproto: unknown type '" + type + "'");
  Reader r{p, n};
  size_t count = r.Get(0, 2);
  size_t data = 2 + count * 2;
  if (data > n) throw std::runtime_error("sproto: truncated header");
  lua_newtable(L);
  int64_t tag = -1;  // 65535 skips of 32767 tags pass the int range
  for (size_t i = 0; i < count; ++i) {
    uint32_t v = static_cast<uint32_t>(r.Get(2 + i * 2, 2));
    ++tag;
    if (v & 1) {
      tag += v / 2;
      continue;
    }
    const Field* f = nullptr;
    for (const Field& c : it->second)
      if (c.tag == tag) f = &c;
    size_t size = 0;
    size_t at = data + 4;
    // The data position moves on before `f` is tested: a field the schema lacks must still be
    // stepped over, or every later field would read the wrong bytes.
    if (v == 0) {
      size = r.Get(data, 4);
      if (at + size > n) throw std::runtime_error("sproto: truncated field");
      data = at + size;
    }
    if (!f) continue;  // a field of a newer schema
    if (v != 0) {
      // Undoes (v + 1) * 2: slot 62 gives 30, slot 2 gives 0 or false, and slot 4 gives 1 or true.
      int64_t value = static_cast<int64_t>(v / 2) - 1;
      if (f->kind == Kind::Boolean) lua_pushboolean(L, value != 0);
      else lua_pushnumber(L, static_cast<lua_Number>(value));
    } else if (f->array) {
      DecodeArray(L, s, *f, r, at, size, depth);
    } else if (f->kind == Kind::Integer) {
      PushInteger(L, r, at, size);
    } else if (f->kind == Kind::Double) {
      if (size != 8) throw std::runtime_error("sproto: bad double");
      uint64_t bits = r.Get(at, 8);
      double d;
      std::memcpy(&d, &bits, 8);
      lua_pushnumber(L, d);
    } else if (f->kind == Kind::Struct) {
      DecodeStruct(L, s, f->typeName, p + at, size, depth + 1);
    } else {
      lua_pushlstring(L, reinterpret_cast<const char*>(p + at), size);
    }
    lua_setfield(L, -2, f->name.c_str());
  }
  return data;
}

int NewProto(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  return Guarded(L, [&] {
    Schema schema;
    lua_pushnil(L);
    while (lua_next(L, 1)) {
      if (lua_type(L, -2) != LUA_TSTRING || !lua_istable(L, -1))
        throw std::runtime_error("sproto: a schema maps type names to field lists");
      std::string typeName = lua_tostring(L, -2);
      std::vector<Field> fields;
      int n = static_cast<int>(lua_objlen(L, -1));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        Field f;
        lua_getfield(L, -1, "name");
        lua_getfield(L, -2, "tag");
        lua_getfield(L, -3, "type");
        lua_getfield(L, -4, "array");
        if (!lua_isstring(L, -4) || !lua_isnumber(L, -3) || !lua_isstring(L, -2))
          throw std::runtime_error("sproto: field " + std::to_string(i) + " of " + typeName + " needs name, tag, type");
        f.name = lua_tostring(L, -4);
        lua_Number tag = lua_tonumber(L, -3);
        // Tested before the cast, and false for NaN. The limit keeps every slot within 16 bits: a
        // record whose only field has tag 32767 needs the jump (32767 - 1) * 2 + 1 = 65533.
        if (!(tag >= 0 && tag <= 0x7fff)) throw std::runtime_error("sproto: bad tag in " + typeName);
        f.tag = static_cast<int>(tag);
        std::string t = lua_tostring(L, -2);
        f.array = lua_toboolean(L, -1) != 0;
        if (t == "integer") f.kind = Kind::Integer;
        else if (t == "boolean") f.kind = Kind::Boolean;
        else if (t == "string" || t == "binary") f.kind = Kind::String;
        else if (t == "double") f.kind = Kind::Double;
        else {
          // Any other name is taken for a record type and verified only once the whole schema is
          // read: lua_next visits types in no fixed order, and they may refer to themselves or
          // each other.
          f.kind = Kind::Struct;
          f.typeName = t;
        }
        lua_pop(L, 5);
        if (f.tag < 0 || f.tag > 0x7fff) throw std::runtime_error("sproto: bad tag in " + typeName);
        fields.push_back(std::move(f));
      }
      // EncodeStruct needs ascending tags to compute its gaps, and sorting puts equal tags side by
      // side for the duplicate test.
      std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
      for (size_t k = 1; k < fields.size(); ++k)
        if (fields[k].tag == fields[k - 1].tag) throw std::runtime_error("sproto: duplicate tag in " + typeName);
      schema.types[typeName] = std::move(fields);
      lua_pop(L, 1);
    }
    for (auto& [name, fields] : schema.types)
      for (const Field& f : fields)
        if (f.kind == Kind::Struct && !schema.types.count(f.typeName))
          throw std::runtime_error("sproto: " + name + "." + f.name + " has unknown type " + f.typeName);
    new (lua_newuserdata(L, sizeof(Schema))) Schema(std::move(schema));
    // Nonzero only the first time in a state; later calls push the existing metatable, which
    // already has __gc. It is attached after the Schema is constructed, so SchemaGc only sees
    // finished objects.
    if (luaL_newmetatable(L, kSchemaMeta)) {
      lua_pushcfunction(L, &SchemaGc);
      lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    return 1;
  });
}

int Encode(lua_State* L) {
  Schema& s = CheckSchema(L, 1);
  std::string type = luaL_checkstring(L, 2);
  luaL_checktype(L, 3, LUA_TTABLE);
  return Guarded(L, [&] {
    std::string out;
    EncodeStruct(L, s, type, 3, out, 1);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
  });
}

int Decode(lua_State* L) {
  Schema& s = CheckSchema(L, 1);
  std::string type = luaL_checkstring(L, 2);
  size_t n = 0;
  const char* p = luaL_checklstring(L, 3, &n);
  return Guarded(L, [&] {
    size_t used = DecodeStruct(L, s, type, reinterpret_cast<const uint8_t*>(p), n, 1);
    lua_pushnumber(L, static_cast<lua_Number>(used));
    return 2;
  });
}

// Zero-packing: each group of 8 bytes (the last one padded with zeros) becomes a mask of its non-zero
// bytes and those bytes. Groups without zeros go out raw in runs, `ff N` and (N+1)*8 bytes; a group with
// 6 or 7 non-zero bytes joins a run already open, as its mask would save nothing.
int Pack(lua_State* L) {
  size_t n = 0;
  const char* p = luaL_checklstring(L, 1, &n);
  return Guarded(L, [&] {
    std::string out;
    out.reserve(n + n / 1024 + 16);
    size_t runHeader = std::string::npos;  // where the open run's `ff N` is
    size_t runGroups = 0;
    for (size_t at = 0; at < n; at += 8) {
      // The zero fill pads the last group. Nine bytes pack as two groups and unpack to 16, so the
      // exact length is lost; DecodeStruct finds the end of a record from its own lengths.
      uint8_t group[8] = {};
      std::memcpy(group, p + at, std::min<size_t>(8, n - at));
      int nonZero = 0;
      for (uint8_t b : group) nonZero += b != 0;
      bool raw = nonZero == 8 || (nonZero >= 6 && runGroups > 0);
      if (raw) {
        if (runGroups == 0) {
          runHeader = out.size();
          out += '\xff';
          out += '\0';
        }
        out.append(reinterpret_cast<const char*>(group), 8);
        // N is the number of groups minus one, rewritten as the run grows: three groups end as ff
        // 02 and 24 bytes. The header is remembered as an index because appending may move the
        // string's buffer.
        out[runHeader + 1] = static_cast<char>(runGroups);
        // N is a single byte, so a run closes after 256 groups and the next group without zeros
        // opens another.
        if (++runGroups == 256) runGroups = 0;
        continue;
      }
      runGroups = 0;
      // The group 05 00 00 00 07 00 00 00 has bytes 0 and 4 set, giving mask 11 and the output 11
      // 05 07. At most 7 bytes are non-zero here, so a mask is never ff and cannot be taken for a
      // run.
      uint8_t mask = 0;
      for (int i = 0; i < 8; ++i)
        if (group[i]) mask |= static_cast<uint8_t>(1u << i);
      out += static_cast<char>(mask);
      for (uint8_t b : group)
        if (b) out += static_cast<char>(b);
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
  });
}

// Each mask yields exactly 8 bytes and each run (N + 1) * 8, so the output length is a multiple of
// 8; empty input gives an empty string.
int Unpack(lua_State* L) {
  size_t n = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(luaL_checklstring(L, 1, &n));
  return Guarded(L, [&] {
    std::string out;
    for (size_t at = 0; at < n;) {
      uint8_t mask = p[at++];
      if (mask == 0xff) {
        if (at >= n) throw std::runtime_error("sproto: truncated packed data");
        size_t len = (static_cast<size_t>(p[at++]) + 1) * 8;
        if (at + len > n) throw std::runtime_error("sproto: truncated packed data");
        out.append(reinterpret_cast<const char*>(p + at), len);
        at += len;
        continue;
      }
      for (int i = 0; i < 8; ++i) {
        if (mask & (1u << i)) {
          if (at >= n) throw std::runtime_error("sproto: truncated packed data");
          out += static_cast<char>(p[at++]);
        } else {
          out += '\0';
        }
      }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
  });
}

}  // namespace

int OpenSprotoCore(lua_State* L) {
  const luaL_Reg functions[] = {{"newproto", &Checked<&NewProto>}, {"encode", &Checked<&Encode>},
                                {"decode", &Checked<&Decode>},     {"pack", &Checked<&Pack>},
                                {"unpack", &Checked<&Unpack>},     {nullptr, nullptr}};
  lua_newtable(L);
  // With a null library name luaL_register fills the table on top of the stack and creates no
  // global.
  luaL_register(L, nullptr, functions);
  return 1;
}

}  // namespace engine::script::modules
