// "pb" and "protobuf.c": one proto2 codec over libprotobuf's descriptors, two module faces. Both share the
// state's descriptor pool.
//
//   pb.load(descriptorSet)            -> true | nil, err   adds the files of a serialized FileDescriptorSet
//   pb.encode(typeName, table)        -> bytes            raises on unknown types, fields or bad values
//   pb.decode(typeName, bytes)        -> table | nil, err
//   pb.clear()                                            forgets every loaded type
//   protobuf.c.register(descriptorSet), protobuf.c.encode(typeName, table), protobuf.c.decode(typeName,
//   bytes): the same operations.
//
// Tables use field names as keys; repeated fields are sequences, messages nested tables, enums names (on
// encode also numbers), 64-bit integers numbers, bytes and strings Lua strings. Decoding yields the fields
// that are set (and every repeated field with elements).

#include "engine/script/modules/Modules.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include "engine/core/Log.h"

#include <google/protobuf/stubs/logging.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace engine::script::modules {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::DynamicMessageFactory;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Converts between Lua tables and protobuf bytes through libprotobuf reflection, without generated
// message classes. One Codec per Lua state, kept in the registry, owns the descriptor pool and the
// message factory. Load fills the pool; Encode and Decode look a type up there and build a
// temporary message, so a type must be loaded before use. Fill and SetValue carry a table into a
// message, PushMessage and PushValue carry it back, and each pair recurses for nested messages.
// Exceptions become Lua errors in Guarded, while unreadable input bytes are reported as nil plus a
// message.
struct Codec {
  // Declared before the factory, which holds a pointer to it and uses its descriptors: members are
  // destroyed in reverse order, so the factory goes first.
  std::unique_ptr<DescriptorPool> pool = std::make_unique<DescriptorPool>();
  std::unique_ptr<DynamicMessageFactory> factory = std::make_unique<DynamicMessageFactory>(pool.get());
  // Keeps the same order by hand, old factory before old pool. Descriptor pointers obtained
  // earlier dangle afterwards, so none may be kept from one call to the next.
  void Clear() {
    factory.reset();
    pool = std::make_unique<DescriptorPool>();
    factory = std::make_unique<DynamicMessageFactory>(pool.get());
  }
};

// Only its address matters: as a light userdata it is a registry key that cannot collide with a
// string or number key.
char kCodecKey;

int CodecGc(lua_State* L) {
  static_cast<Codec*>(lua_touserdata(L, 1))->~Codec();
  return 0;
}

Codec& StateCodec(lua_State* L) {
  lua_pushlightuserdata(L, &kCodecKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* codec = static_cast<Codec*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (codec) return *codec;
  // The key is pushed first because the closing lua_rawset expects it below the value. The
  // metatable is attached only after the constructor has run, so __gc cannot meet a Codec that was
  // never built.
  lua_pushlightuserdata(L, &kCodecKey);
  codec = new (lua_newuserdata(L, sizeof(Codec))) Codec();
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, &CodecGc);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return *codec;
}

class Collector : public DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string& file, const std::string& element, const Message*, ErrorLocation,
                const std::string& message) override {
    if (text.empty()) text = file + ": " + element + ": " + message;
  }
  std::string text;
};

const Descriptor* FindType(lua_State* L, Codec& codec, int index) {
  std::string name = luaL_checkstring(L, index);
  // Full names in the pool have no leading dot, so ".game.Player" and "game.Player" find the same
  // type.
  if (!name.empty() && name[0] == '.') name.erase(0, 1);
  const Descriptor* d = codec.pool->FindMessageTypeByName(name);
  if (!d) throw std::runtime_error("unknown message type '" + name + "'");
  return d;
}

// Messages nest at most this deep on encode (libprotobuf's own limit on decode), so a table that holds
// itself cannot exhaust the stack.
constexpr int kMaxDepth = 100;

void Fill(lua_State* L, int table, Message& msg, int depth);

// Writes the Lua value at `value` into field `f`, appending when `add` is set. The index must be
// absolute, since nested calls push onto the stack. `want` compares the exact Lua type, so the
// string "5" is refused for a number field and the number 5 for a string field.
void SetValue(lua_State* L, int value, Message& msg, const FieldDescriptor* f, bool add, int depth) {
  const Reflection* r = msg.GetReflection();
  auto want = [&](int type) {
    if (lua_type(L, value) != type)
      throw std::runtime_error("field '" + f->full_name() + "': " + lua_typename(L, type) + " expected, got " +
                               luaL_typename(L, value));
  };
  // The number at `value` within [lo, hi]; NaN is outside every range.
  auto number = [&](lua_Number lo, lua_Number hi) {
    want(LUA_TNUMBER);
    lua_Number n = lua_tonumber(L, value);
    if (!(n >= lo && n <= hi)) throw std::runtime_error("field '" + f->name() + "': out of range");
    return n;
  };
  // 2^63 and 2^64 are doubles exactly; the largest doubles below them are the last in range.
  constexpr lua_Number kTwo63 = 9223372036854775808.0, kTwo64 = 18446744073709551616.0;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: {
      // The cast drops the fraction after the range check: 2.7 is stored as 2, while 2147483647.5
      // lies above INT32_MAX and is refused. The other integer cases truncate in the same way.
      auto v = static_cast<int32_t>(number(INT32_MIN, INT32_MAX));
      add ? r->AddInt32(&msg, f, v) : r->SetInt32(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_INT64: {
      auto v = static_cast<int64_t>(number(-kTwo63, std::nextafter(kTwo63, 0.0)));
      add ? r->AddInt64(&msg, f, v) : r->SetInt64(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT32: {
      auto v = static_cast<uint32_t>(number(0, UINT32_MAX));
      add ? r->AddUInt32(&msg, f, v) : r->SetUInt32(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT64: {
      auto v = static_cast<uint64_t>(number(0, std::nextafter(kTwo64, 0.0)));
      add ? r->AddUInt64(&msg, f, v) : r->SetUInt64(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE: {
      want(LUA_TNUMBER);
      double v = lua_tonumber(L, value);
      add ? r->AddDouble(&msg, f, v) : r->SetDouble(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_FLOAT: {
      want(LUA_TNUMBER);
      lua_Number n = lua_tonumber(L, value);
      // Infinities and NaN are floats too; finite doubles beyond the float range are not.
      if (std::isfinite(n) && (n > FLT_MAX || n < -FLT_MAX))
        throw std::runtime_error("field '" + f->name() + "': out of range");
      auto v = static_cast<float>(n);
      add ? r->AddFloat(&msg, f, v) : r->SetFloat(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_BOOL: {
      want(LUA_TBOOLEAN);
      bool v = lua_toboolean(L, value) != 0;
      add ? r->AddBool(&msg, f, v) : r->SetBool(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_ENUM: {
      const google::protobuf::EnumValueDescriptor* e = nullptr;
      if (lua_type(L, value) == LUA_TNUMBER)
        e = f->enum_type()->FindValueByNumber(static_cast<int>(number(INT32_MIN, INT32_MAX)));
      else if (lua_type(L, value) == LUA_TSTRING) e = f->enum_type()->FindValueByName(lua_tostring(L, value));
      if (!e) throw std::runtime_error("field '" + f->full_name() + "': no such enum value");
      add ? r->AddEnum(&msg, f, e) : r->SetEnum(&msg, f, e);
      break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      want(LUA_TSTRING);
      size_t n = 0;
      const char* s = lua_tolstring(L, value, &n);
      std::string v(s, n);
      add ? r->AddString(&msg, f, std::move(v)) : r->SetString(&msg, f, std::move(v));
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      want(LUA_TTABLE);
      // `msg` owns the submessage. MutableMessage marks the field as set at once, so an empty
      // table encodes as a present but empty message, not as a missing field.
      Message* sub = add ? r->AddMessage(&msg, f) : r->MutableMessage(&msg, f);
      Fill(L, value, *sub, depth + 1);
      break;
    }
  }
}

// `table` must be an absolute index, and a key without a matching field is an error rather than
// being skipped. Encode starts at depth 1, so level 100 is accepted and level 101 refused.
void Fill(lua_State* L, int table, Message& msg, int depth) {
  const Descriptor* d = msg.GetDescriptor();
  if (depth > kMaxDepth)
    throw std::runtime_error(d->full_name() + ": messages nest deeper than " + std::to_string(kMaxDepth));
  if (!lua_checkstack(L, 8)) throw std::runtime_error(d->full_name() + ": out of Lua stack");
  lua_pushnil(L);
  while (lua_next(L, table)) {
    int value = lua_gettop(L);
    // Tested before lua_tostring, which would turn a numeric key into a string in place and
    // confuse the next lua_next.
    if (lua_type(L, -2) != LUA_TSTRING) throw std::runtime_error(d->full_name() + ": field keys must be names");
    std::string key = lua_tostring(L, -2);
    const FieldDescriptor* f = d->FindFieldByName(key);
    if (!f) throw std::runtime_error(d->full_name() + " has no field '" + key + "'");
    if (f->is_repeated()) {
      if (!lua_istable(L, value)) throw std::runtime_error("field '" + f->full_name() + "': table expected");
      // An empty table adds no elements, so the field is absent after decoding. A nil within the
      // length is not skipped: SetValue throws on it.
      int n = static_cast<int>(lua_objlen(L, value));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, value, i);
        SetValue(L, lua_gettop(L), msg, f, true, depth);
        lua_pop(L, 1);
      }
    } else {
      SetValue(L, value, msg, f, false, depth);
    }
    lua_pop(L, 1);
  }
}

void PushMessage(lua_State* L, const Message& msg);

// Pushes exactly one Lua value: element `i` of a repeated field, counted from 0, or the singular
// field when `i` is negative.
void PushValue(lua_State* L, const Message& msg, const FieldDescriptor* f, int i) {
  const Reflection* r = msg.GetReflection();
  bool rep = i >= 0;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, i) : r->GetInt32(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_INT64:
      // A double holds every integer only up to 2^53, so larger ones may be rounded:
      // 9007199254740993 arrives as 9007199254740992.
      lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedInt64(msg, f, i) : r->GetInt64(msg, f)));
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, i) : r->GetUInt32(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_UINT64:
      lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedUInt64(msg, f, i) : r->GetUInt64(msg, f)));
      break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, i) : r->GetDouble(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, i) : r->GetFloat(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, i) : r->GetBool(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_ENUM: {
      const auto* e = rep ? r->GetRepeatedEnum(msg, f, i) : r->GetEnum(msg, f);
      lua_pushlstring(L, e->name().data(), e->name().size());
      break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string s = rep ? r->GetRepeatedString(msg, f, i) : r->GetString(msg, f);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
      PushMessage(L, rep ? r->GetRepeatedMessage(msg, f, i) : r->GetMessage(msg, f));
      break;
  }
}

void PushMessage(lua_State* L, const Message& msg) {
  // The depth is libprotobuf's parse limit; the stack room is ours to ask for.
  if (!lua_checkstack(L, 8)) throw std::runtime_error(msg.GetDescriptor()->full_name() + ": out of Lua stack");
  const Reflection* r = msg.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  r->ListFields(msg, &fields);
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (const FieldDescriptor* f : fields) {
    if (f->is_repeated()) {
      int n = r->FieldSize(msg, f);
      lua_createtable(L, n, 0);
      for (int i = 0; i < n; ++i) {
        PushValue(L, msg, f, i);
        lua_rawseti(L, -2, i + 1);
      }
    } else {
      PushValue(L, msg, f, -1);
    }
    lua_setfield(L, -2, f->name().c_str());
  }
}

int Load(lua_State* L) {
  size_t n = 0;
  // Checked outside Guarded, so a bad argument raises its Lua error before any C++ object that
  // needs a destructor exists. The pointer stays valid because the string remains argument 1.
  const char* data = luaL_checklstring(L, 1, &n);
  return Guarded(L, [&] {
    Codec& codec = StateCodec(L);
    google::protobuf::FileDescriptorSet set;
    std::string error;
    if (!set.ParseFromArray(data, static_cast<int>(n))) {
      error = "not a serialized descriptor set";
    } else {
      for (const auto& file : set.file()) {
        // A file name already in the pool is skipped without comparing contents. Loading a set
        // twice therefore succeeds, but a changed file under an old name takes effect only after
        // Clear.
        if (codec.pool->FindFileByName(file.name())) continue;
        Collector collector;
        // Imports must already be in the pool, so the set has to list dependencies first. The loop
        // stops at the first failure, and files built before it stay loaded.
        if (!codec.pool->BuildFileCollectingErrors(file, &collector)) {
          error = collector.text.empty() ? "cannot build " + file.name() : collector.text;
          break;
        }
      }
    }
    if (!error.empty()) {
      lua_pushnil(L);
      lua_pushlstring(L, error.data(), error.size());
      return 2;
    }
    lua_pushboolean(L, 1);
    return 1;
  });
}

int Encode(lua_State* L) {
  luaL_checktype(L, 2, LUA_TTABLE);
  return Guarded(L, [&] {
    Codec& codec = StateCodec(L);
    const Descriptor* d = FindType(L, codec, 1);
    // The prototype belongs to the factory; New makes a separate message owned by this call. The
    // unique_ptr frees it when Fill throws too, before Guarded raises the Lua error.
    std::unique_ptr<Message> msg(codec.factory->GetPrototype(d)->New());
    Fill(L, 2, *msg, 1);
    if (!msg->IsInitialized())
      throw std::runtime_error(d->full_name() + ": missing required fields: " + msg->InitializationErrorString());
    std::string out;
    msg->SerializePartialToString(&out);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
  });
}

int Decode(lua_State* L) {
  size_t n = 0;
  const char* data = luaL_checklstring(L, 2, &n);
  return Guarded(L, [&] {
    Codec& codec = StateCodec(L);
    const Descriptor* d = FindType(L, codec, 1);
    std::unique_ptr<Message> msg(codec.factory->GetPrototype(d)->New());
    // The Partial variant accepts missing required fields without logging them; IsInitialized then
    // tests for them. Both failures give nil and the same message, whereas an unknown type has
    // already thrown in FindType.
    if (!msg->ParsePartialFromArray(data, static_cast<int>(n)) || !msg->IsInitialized()) {
      lua_pushnil(L);
      lua_pushstring(L, (d->full_name() + ": cannot decode").c_str());
      return 2;
    }
    PushMessage(L, *msg);
    return 1;
  });
}

int Clear(lua_State* L) {
  return Guarded(L, [&] {
    // Acts on the whole state: types loaded through either module face are gone for both.
    StateCodec(L).Clear();
    return 0;
  });
}

// libprotobuf writes a line per bad field of every message it reads: a peer could fill the log. Its lines
// go to ours, at most kBurst per kWindow; the ones held back are counted in the next line let through.
class ProtobufLog {
 public:
  static constexpr int kBurst = 10;
  static constexpr std::chrono::seconds kWindow{10};

  static void Write(google::protobuf::LogLevel level, const char*, int, const std::string& message) {
    static ProtobufLog log;
    log.Take(level, message);
  }

 private:
  // With 25 lines in one window, the first 10 are written and 15 only counted; the first line of
  // the next window ends in "(15 earlier lines held back)". A new window resets `written_` but not
  // `held_`, which is cleared once it has been reported.
  void Take(google::protobuf::LogLevel level, const std::string& message) {
    // Built under the lock but written after its release, so other threads do not wait for the
    // log, and a libprotobuf line caused by the logging itself cannot deadlock on the mutex.
    std::string line;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto now = std::chrono::steady_clock::now();
      if (now - windowStart_ >= kWindow) {
        windowStart_ = now;
        written_ = 0;
      }
      if (written_ == kBurst) {
        ++held_;
        return;
      }
      ++written_;
      line = "libprotobuf: " + message;
      if (held_ > 0) line += " (" + std::to_string(held_) + " earlier lines held back)";
      held_ = 0;
    }
    if (level >= google::protobuf::LOGLEVEL_ERROR) LogError(std::string_view(line));
    else LogWarning(std::string_view(line));
  }

  std::mutex mutex_;
  std::chrono::steady_clock::time_point windowStart_{};
  int written_ = 0;
  long long held_ = 0;
};

// The functions reach the Codec through the registry, so separately opened module tables share the
// same types.
int Open(lua_State* L, const char* loadName) {
  lua_createtable(L, 0, 4);
  lua_pushcfunction(L, &Checked<&Load>);
  lua_setfield(L, -2, loadName);
  lua_pushcfunction(L, &Checked<&Encode>);
  lua_setfield(L, -2, "encode");
  lua_pushcfunction(L, &Checked<&Decode>);
  lua_setfield(L, -2, "decode");
  lua_pushcfunction(L, &Checked<&Clear>);
  lua_setfield(L, -2, "clear");
  return 1;
}

}  // namespace

void RouteProtobufLog() {
  static std::once_flag once;
  std::call_once(once, [] { google::protobuf::SetLogHandler(&ProtobufLog::Write); });
}

int OpenPb(lua_State* L) { return Open(L, "load"); }
int OpenProtobufC(lua_State* L) { return Open(L, "register"); }

}  // namespace engine::script::modules
