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

#include <memory>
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

struct Codec {
  std::unique_ptr<DescriptorPool> pool = std::make_unique<DescriptorPool>();
  std::unique_ptr<DynamicMessageFactory> factory = std::make_unique<DynamicMessageFactory>(pool.get());
  void Clear() {
    factory.reset();
    pool = std::make_unique<DescriptorPool>();
    factory = std::make_unique<DynamicMessageFactory>(pool.get());
  }
};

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
  if (!name.empty() && name[0] == '.') name.erase(0, 1);
  const Descriptor* d = codec.pool->FindMessageTypeByName(name);
  if (!d) throw std::runtime_error("unknown message type '" + name + "'");
  return d;
}

void Fill(lua_State* L, int table, Message& msg);

void SetValue(lua_State* L, int value, Message& msg, const FieldDescriptor* f, bool add) {
  const Reflection* r = msg.GetReflection();
  auto want = [&](int type) {
    if (lua_type(L, value) != type)
      throw std::runtime_error("field '" + f->full_name() + "': " + lua_typename(L, type) + " expected, got " +
                               luaL_typename(L, value));
  };
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: {
      want(LUA_TNUMBER);
      auto v = static_cast<int32_t>(lua_tonumber(L, value));
      add ? r->AddInt32(&msg, f, v) : r->SetInt32(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_INT64: {
      want(LUA_TNUMBER);
      auto v = static_cast<int64_t>(lua_tonumber(L, value));
      add ? r->AddInt64(&msg, f, v) : r->SetInt64(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT32: {
      want(LUA_TNUMBER);
      auto v = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, value)));
      add ? r->AddUInt32(&msg, f, v) : r->SetUInt32(&msg, f, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT64: {
      want(LUA_TNUMBER);
      lua_Number n = lua_tonumber(L, value);
      uint64_t v = n >= 9223372036854775808.0 ? static_cast<uint64_t>(n) : static_cast<uint64_t>(static_cast<int64_t>(n));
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
      auto v = static_cast<float>(lua_tonumber(L, value));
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
        e = f->enum_type()->FindValueByNumber(static_cast<int>(lua_tonumber(L, value)));
      else if (lua_type(L, value) == LUA_TSTRING)
        e = f->enum_type()->FindValueByName(lua_tostring(L, value));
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
      Message* sub = add ? r->AddMessage(&msg, f) : r->MutableMessage(&msg, f);
      Fill(L, value, *sub);
      break;
    }
  }
}

void Fill(lua_State* L, int table, Message& msg) {
  const Descriptor* d = msg.GetDescriptor();
  lua_pushnil(L);
  while (lua_next(L, table)) {
    int value = lua_gettop(L);
    if (lua_type(L, -2) != LUA_TSTRING) throw std::runtime_error(d->full_name() + ": field keys must be names");
    std::string key = lua_tostring(L, -2);
    const FieldDescriptor* f = d->FindFieldByName(key);
    if (!f) throw std::runtime_error(d->full_name() + " has no field '" + key + "'");
    if (f->is_repeated()) {
      if (!lua_istable(L, value)) throw std::runtime_error("field '" + f->full_name() + "': table expected");
      int n = static_cast<int>(lua_objlen(L, value));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, value, i);
        SetValue(L, lua_gettop(L), msg, f, true);
        lua_pop(L, 1);
      }
    } else {
      SetValue(L, value, msg, f, false);
    }
    lua_pop(L, 1);
  }
}

void PushMessage(lua_State* L, const Message& msg);

void PushValue(lua_State* L, const Message& msg, const FieldDescriptor* f, int i) {
  const Reflection* r = msg.GetReflection();
  bool rep = i >= 0;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, i) : r->GetInt32(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_INT64:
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
  const char* data = luaL_checklstring(L, 1, &n);
  return Guarded(L, [&] {
    Codec& codec = StateCodec(L);
    google::protobuf::FileDescriptorSet set;
    std::string error;
    if (!set.ParseFromArray(data, static_cast<int>(n))) {
      error = "not a serialized descriptor set";
    } else {
      for (const auto& file : set.file()) {
        if (codec.pool->FindFileByName(file.name())) continue;
        Collector collector;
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
    std::unique_ptr<Message> msg(codec.factory->GetPrototype(d)->New());
    Fill(L, 2, *msg);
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
    StateCodec(L).Clear();
    return 0;
  });
}

int Open(lua_State* L, const char* loadName) {
  lua_createtable(L, 0, 4);
  lua_pushcfunction(L, &Load);
  lua_setfield(L, -2, loadName);
  lua_pushcfunction(L, &Encode);
  lua_setfield(L, -2, "encode");
  lua_pushcfunction(L, &Decode);
  lua_setfield(L, -2, "decode");
  lua_pushcfunction(L, &Clear);
  lua_setfield(L, -2, "clear");
  return 1;
}

}  // namespace

int OpenPb(lua_State* L) { return Open(L, "load"); }
int OpenProtobufC(lua_State* L) { return Open(L, "register"); }

}  // namespace engine::script::modules
