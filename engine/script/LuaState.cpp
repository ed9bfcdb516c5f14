#include "engine/script/LuaState.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/script/ScriptFileReader.h"
#include "engine/script/detail/Guarded.h"
#include "engine/script/detail/Natives.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace engine {
namespace {

char kStateKey;

std::string Message(lua_State* L, int index) {
  size_t n = 0;
  const char* s = lua_tolstring(L, index, &n);
  if (s) return std::string(s, n);
  return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

int Traceback(lua_State* L) {
  std::string msg = Message(L, 1);
  luaL_traceback(L, L, msg.c_str(), 1);
  return 1;
}

// Joins the arguments' tostring texts with tabs, as print does.
std::string JoinArgs(lua_State* L) {
  std::string text;
  int n = lua_gettop(L);
  lua_getglobal(L, "tostring");
  for (int i = 1; i <= n; ++i) {
    lua_pushvalue(L, -1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    if (i > 1) text += '\t';
    if (s) text.append(s, len);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return text;
}

template <LogLevel Level>
int LogArgs(lua_State* L) {
  WriteLog(Level, JoinArgs(L));
  return 0;
}

// package.loaders[2]: scripts come through the current file reader ("a.b" is the file "a/b").
int Searcher(lua_State* L) {
  std::string name = luaL_checkstring(L, 1);
  std::string file = name;
  bool hasExt = file.size() > 4 && file.compare(file.size() - 4, 4, ".lua") == 0;
  if (!hasExt)
    for (char& c : file)
      if (c == '.') c = '/';
  ScriptFileReader* reader = ScriptFileReader::Current();
  if (!reader) {
    lua_pushliteral(L, "\n\tno script file reader installed");
    return 1;
  }
  std::optional<std::string> bytes;
  script::detail::Guarded(L, [&] {
    bytes = reader->ReadFile(file);
    return 0;
  });
  if (!bytes) {
    lua_pushfstring(L, "\n\tno file '%s'", file.c_str());
    return 1;
  }
  std::string chunkName = "@" + file;
  if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0) return lua_error(L);
  return 1;
}

}  // namespace

namespace script::detail {

const std::shared_ptr<StateLink>& LinkOf(lua_State* L) {
  static const std::shared_ptr<StateLink> none;
  LuaState* state = LuaState::From(L);
  return state ? state->Link() : none;
}

void ProtectedCall(lua_State* L, int nargs, int nresults, int traceback) {
  int base = lua_gettop(L) - nargs;
  if (traceback == LUA_NOREF) {
    const auto& link = LinkOf(L);
    traceback = link ? link->traceback : LUA_NOREF;
  }
  if (traceback != LUA_NOREF) lua_rawgeti(L, LUA_REGISTRYINDEX, traceback);
  else lua_pushcfunction(L, &Traceback);
  lua_insert(L, base);
  int rc = lua_pcall(L, nargs, nresults, base);
  lua_remove(L, base);
  if (rc != 0) {
    std::string msg = Message(L, -1);
    lua_pop(L, 1);
    throw ScriptError(msg);
  }
}

}  // namespace script::detail

// Parsed names: the parts of each as registry references to their interned strings, so a call by name
// neither splits nor interns it again. An open-addressed table keyed by each text's length and its first
// and last bytes read as two words: for texts of up to 16 bytes these hold every byte, so a hit compares
// the key and reads no text; longer texts are compared whole. A slot is one cache line holding the key
// and up to three parts; longer names keep their texts and parts beside the table. Bounded, since
// scripts may call names they build: when full it starts over.
class LuaState::NameCache {
 public:
  static constexpr size_t kSlots = 2048;  // a power of two
  static constexpr size_t kMaxNames = kSlots / 2;

  NameCache() : slots_(kSlots), long_(kSlots) {}

  // The parts of `name`, parsed and kept on the first call.
  [[gnu::always_inline]] std::span<const int> Parts(lua_State* L, const ScriptName& name) {
    const Key key = KeyOf(name);
    for (size_t i = key.Hash() & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
      const Slot& slot = slots_[i];
      if (slot.count == 0) return Add(L, name, i);
      if (slot.key == key) {
        if (slot.count <= kInline && key.Short()) return {slot.parts, slot.count};
        const Long& more = long_[i];
        if (key.Short() || (more.module == ModuleOf(name) && more.func == name.func)) return more.parts;
      }
    }
  }
  // Gives every reference back (the state stays open).
  void Clear(lua_State* L) {
    for (size_t i = 0; i < kSlots; ++i)
      for (int ref : PartsAt(i)) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    Forget();
  }
  // Forgets the references of a state that has closed.
  void Forget() {
    for (size_t i = 0; i < kSlots; ++i) {
      slots_[i].count = 0;
      long_[i] = Long();
    }
    used_ = 0;
  }

 private:
  static constexpr uint32_t kInline = 3;
  // A text as its first and last bytes, read as whole words (fixed-size loads, no loop), and its length;
  // up to 16 bytes the words cover the whole text.
  struct Key {
    uint64_t moduleHead = 0, moduleTail = 0, funcHead = 0, funcTail = 0;
    uint32_t moduleSize = 0, funcSize = 0;  // saturated: such long texts are compared whole anyway
    bool inModule = false;
    bool operator==(const Key&) const = default;
    bool Short() const { return moduleSize <= 16 && funcSize <= 16; }
    uint64_t Hash() const {
      uint64_t h = (moduleHead * 0x9e3779b97f4a7c15ull) ^ (moduleTail * 0xc2b2ae3d27d4eb4full) ^
                   (funcHead * 0xff51afd7ed558ccdull) ^ (funcTail * 0xc4ceb9fe1a85ec53ull) ^
                   (uint64_t{moduleSize} << 33) ^ (uint64_t{funcSize} << 1) ^ static_cast<uint64_t>(inModule);
      return h ^ (h >> 29);
    }
  };
  struct alignas(64) Slot {
    Key key;
    uint32_t count = 0;  // the name's parts; 0: a free slot
    int parts[kInline];  // the parts of a short name of up to kInline parts, else in long_
  };
  // The texts and parts of a name with a long text or many parts.
  struct Long {
    std::string module, func;
    std::vector<int> parts;
  };
  static void Words(std::string_view s, uint64_t& head, uint64_t& tail, uint32_t& size) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    size = static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX));
    if (n >= 8) {
      std::memcpy(&head, p, 8);
      std::memcpy(&tail, p + n - 8, 8);
    } else if (n >= 4) {
      uint32_t x, y;
      std::memcpy(&x, p, 4);
      std::memcpy(&y, p + n - 4, 4);
      head = x;
      tail = y;
    } else if (n > 0) {
      head = (uint64_t{p[0]} << 16) | (uint64_t{p[n / 2]} << 8) | p[n - 1];
    }
  }
  static std::string_view ModuleOf(const ScriptName& name) { return name.inModule ? name.module : std::string_view(); }
  static Key KeyOf(const ScriptName& name) {
    Key key;
    Words(ModuleOf(name), key.moduleHead, key.moduleTail, key.moduleSize);
    Words(name.func, key.funcHead, key.funcTail, key.funcSize);
    key.inModule = name.inModule;
    return key;
  }
  std::span<const int> PartsAt(size_t i) const {
    const Slot& slot = slots_[i];
    if (slot.count <= kInline && slot.key.Short()) return {slot.parts, slot.count};
    return long_[i].parts;
  }
  // Keeps a name seen for the first time in the free slot `i` (starting over when full).
  [[gnu::noinline]] std::span<const int> Add(lua_State* L, const ScriptName& name, size_t i) {
    Key key = KeyOf(name);
    if (used_ >= kMaxNames) {
      Clear(L);
      i = key.Hash() & (kSlots - 1);
    }
    std::vector<int> parts;
    if (name.inModule) Split(L, name.module, parts);
    Split(L, name.func, parts);
    Slot& slot = slots_[i];
    slot.key = key;
    slot.count = static_cast<uint32_t>(parts.size());
    ++used_;
    if (slot.count <= kInline && key.Short()) {
      std::copy(parts.begin(), parts.end(), slot.parts);
    } else {
      long_[i].module.assign(ModuleOf(name));
      long_[i].func.assign(name.func);
      long_[i].parts = std::move(parts);
    }
    return PartsAt(i);
  }
  static void Split(lua_State* L, std::string_view dotted, std::vector<int>& parts) {
    size_t start = 0;
    while (true) {
      size_t dot = dotted.find('.', start);
      size_t end = dot == std::string_view::npos ? dotted.size() : dot;
      lua_pushlstring(L, dotted.data() + start, end - start);
      parts.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
      if (dot == std::string_view::npos) return;
      start = dot + 1;
    }
  }

  std::vector<Slot> slots_;
  std::vector<Long> long_;  // beside slots_, by index
  size_t used_ = 0;
};

LuaState::LuaState() : link_(std::make_shared<script::detail::StateLink>()), names_(std::make_unique<NameCache>()) {
  L_ = luaL_newstate();
  if (!L_) throw ScriptError("cannot create a Lua state");
  link_->L = L_;
  luaL_openlibs(L_);
  lua_pushlightuserdata(L_, &kStateKey);
  lua_pushlightuserdata(L_, this);
  lua_rawset(L_, LUA_REGISTRYINDEX);
  lua_pushcfunction(L_, &Traceback);
  link_->traceback = luaL_ref(L_, LUA_REGISTRYINDEX);
  InstallGlobals();
  script::detail::InstallBindingRuntime(L_);
}

LuaState::~LuaState() { Close(); }

LuaState* LuaState::From(lua_State* L) {
  lua_pushlightuserdata(L, &kStateKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return state;
}

void LuaState::InstallGlobals() {
  lua_pushcfunction(L_, &script::Checked<&LogArgs<LogLevel::Log>>);
  lua_setglobal(L_, "print");
  lua_newtable(L_);
  lua_pushcfunction(L_, &script::Checked<&LogArgs<LogLevel::Log>>);
  lua_setfield(L_, -2, "Log");
  lua_pushcfunction(L_, &script::Checked<&LogArgs<LogLevel::Warning>>);
  lua_setfield(L_, -2, "LogWarning");
  lua_pushcfunction(L_, &script::Checked<&LogArgs<LogLevel::Error>>);
  lua_setfield(L_, -2, "LogError");
  lua_setglobal(L_, "Debug");

  lua_getglobal(L_, "package");
  lua_getfield(L_, -1, "loaders");
  lua_pushcfunction(L_, &script::Checked<&Searcher>);
  lua_rawseti(L_, -2, 2);
  lua_pop(L_, 2);
}

void LuaState::Start() {
  if (!L_) return;
  int top = lua_gettop(L_);
  const std::string& source = script::detail::LibrarySource();
  if (luaL_loadbuffer(L_, source.data(), source.size(), "=binding library") != 0) {
    std::string msg = Message(L_, -1);
    lua_settop(L_, top);
    throw ScriptError(msg);
  }
  script::detail::PushRoutineNatives(L_);
  script::detail::ProtectedCall(L_, 1, 0);
}

void LuaState::DoString(std::string_view chunk, const std::string& chunkName) {
  if (!L_) return;
  if (luaL_loadbuffer(L_, chunk.data(), chunk.size(), chunkName.c_str()) != 0) {
    std::string msg = Message(L_, -1);
    lua_pop(L_, 1);
    throw ScriptError(msg);
  }
  script::detail::ProtectedCall(L_, 0, 0);
}

void LuaState::DoFile(const std::string& name) {
  if (!L_) return;
  ScriptFileReader* reader = ScriptFileReader::Current();
  std::optional<std::string> bytes = reader ? reader->ReadFile(name) : std::nullopt;
  if (!bytes) throw ScriptError("cannot open " + name);
  DoString(*bytes, "@" + name);
}

LuaRef LuaState::Require(const std::string& name) {
  if (!L_) return {};
  lua_getglobal(L_, "require");
  lua_pushlstring(L_, name.data(), name.size());
  script::detail::ProtectedCall(L_, 1, 1);
  LuaRef module(L_, -1);
  lua_pop(L_, 1);
  return module;
}

int LuaState::BeginCall(const ScriptName& name, int& top) {
  if (!L_) return 0;
  top = lua_gettop(L_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, link_->traceback);
  // Raw lookups, so a miss never runs script code. The tables on the way stay on the stack below the
  // function (FinishCall clears them with everything else).
  std::span<const int> parts = names_->Parts(L_, name);
  // A short name fits the stack room every caller has; a long one (a script may call any) asks for more.
  if (parts.size() > 4 && !lua_checkstack(L_, static_cast<int>(parts.size()) + 1)) {
    lua_settop(L_, top);
    return 0;
  }
  lua_rawgeti(L_, LUA_REGISTRYINDEX, parts[0]);
  lua_rawget(L_, LUA_GLOBALSINDEX);
  for (size_t k = 1; k < parts.size(); ++k) {
    if (lua_type(L_, -1) != LUA_TTABLE) {
      lua_settop(L_, top);
      return 0;
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, parts[k]);
    lua_rawget(L_, -2);
  }
  if (lua_type(L_, -1) == LUA_TFUNCTION) return top + 1 + static_cast<int>(parts.size());
  lua_settop(L_, top);
  return 0;
}

void LuaState::RunCall(int top, int nargs, int nresults) {
  if (lua_pcall(L_, nargs, nresults, top + 1) == 0) return;
  std::string msg = Message(L_, -1);
  lua_settop(L_, top);
  throw ScriptError(msg);
}

void LuaState::FinishCall(int top, int function, int nargs, LuaValues* results) {
  RunCall(top, nargs, results ? LUA_MULTRET : 0);
  if (results) {
    int n = lua_gettop(L_);
    for (int i = function; i <= n; ++i) script::Stack<LuaValue>::Read(L_, i, results->emplace_back());
  }
  lua_settop(L_, top);
}

void LuaState::FinishCallFirst(int top, int nargs, LuaValue& first) {
  RunCall(top, nargs, 1);
  script::Stack<LuaValue>::Read(L_, -1, first);
  lua_settop(L_, top);
}

void LuaState::CollectReleased() {
  if (!L_) return;
  for (int ref : link_->released) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
  link_->released.clear();
}

void LuaState::CollectGarbage() {
  if (!L_) return;
  CollectReleased();
  lua_gc(L_, LUA_GCCOLLECT, 0);
}

size_t LuaState::HeapBytes() const {
  if (!L_) return 0;
  return static_cast<size_t>(lua_gc(L_, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L_, LUA_GCCOUNTB, 0));
}

void LuaState::SetRoutineHost(Component* host) { routineHost_ = host; }

void LuaState::CountFixedStep() { ++link_->fixedSteps; }

void LuaState::TrackRoutine(RoutineId id) {
  std::erase_if(routines_, [this](RoutineId r) {
    Component* host = routineHost_.Get();
    return !host || !host->GetEngine().Routines().IsRunning(r);
  });
  routines_.push_back(id);
}

void LuaState::Close() {
  if (!L_) return;
  if (Component* host = routineHost_.Get())
    for (RoutineId id : routines_) host->StopRoutine(id);
  routines_.clear();
  lua_State* L = L_;
  L_ = nullptr;
  link_->L = nullptr;
  link_->released.clear();
  names_->Forget();
  lua_close(L);
}

}  // namespace engine
