#include "engine/script/LuaState.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/script/ScriptFileReader.h"
#include "engine/script/detail/Guarded.h"
#include "engine/script/detail/Natives.h"

#include <string>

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
  if (traceback != LUA_NOREF)
    lua_rawgeti(L, LUA_REGISTRYINDEX, traceback);
  else
    lua_pushcfunction(L, &Traceback);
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

LuaState::LuaState() : link_(std::make_shared<script::detail::StateLink>()) {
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
  lua_pushcfunction(L_, &LogArgs<LogLevel::Log>);
  lua_setglobal(L_, "print");
  lua_newtable(L_);
  lua_pushcfunction(L_, &LogArgs<LogLevel::Log>);
  lua_setfield(L_, -2, "Log");
  lua_pushcfunction(L_, &LogArgs<LogLevel::Warning>);
  lua_setfield(L_, -2, "LogWarning");
  lua_pushcfunction(L_, &LogArgs<LogLevel::Error>);
  lua_setfield(L_, -2, "LogError");
  lua_setglobal(L_, "Debug");

  lua_getglobal(L_, "package");
  lua_getfield(L_, -1, "loaders");
  lua_pushcfunction(L_, &Searcher);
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

void LuaState::Require(const std::string& name) {
  if (!L_) return;
  lua_getglobal(L_, "require");
  lua_pushlstring(L_, name.data(), name.size());
  script::detail::ProtectedCall(L_, 1, 0);
}

bool LuaState::PushPath(std::string_view dottedName) {
  // Raw lookups, so a miss never runs script code; each part is interned by the state's string table.
  int from = LUA_GLOBALSINDEX;
  size_t start = 0;
  while (true) {
    size_t dot = dottedName.find('.', start);
    size_t end = dot == std::string_view::npos ? dottedName.size() : dot;
    lua_pushlstring(L_, dottedName.data() + start, end - start);
    lua_rawget(L_, from);
    if (dot == std::string_view::npos) return lua_isfunction(L_, -1);
    if (!lua_istable(L_, -1)) return false;
    from = lua_gettop(L_);
    start = dot + 1;
  }
}

bool LuaState::PushFunction(std::string_view dottedName) {
  if (!L_) return false;
  int top = lua_gettop(L_);
  if (!PushPath(dottedName)) {
    lua_settop(L_, top);
    return false;
  }
  if (lua_gettop(L_) > top + 1) {
    lua_replace(L_, top + 1);
    lua_settop(L_, top + 1);
  }
  return true;
}

bool LuaState::BeginCall(std::string_view dottedName, int& top, int& function) {
  if (!L_) return false;
  top = lua_gettop(L_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, link_->traceback);
  if (!PushPath(dottedName)) {
    lua_settop(L_, top);
    return false;
  }
  function = lua_gettop(L_);
  return true;
}

std::optional<LuaValues> LuaState::FinishCall(int top, int function, int nargs) {
  if (lua_pcall(L_, nargs, LUA_MULTRET, top + 1) != 0) {
    std::string msg = Message(L_, -1);
    lua_settop(L_, top);
    throw ScriptError(msg);
  }
  std::optional<LuaValues> results(std::in_place);
  PopResults(function - 1, *results);
  lua_settop(L_, top);
  return results;
}

void LuaState::PopResults(int top, LuaValues& out) {
  int n = lua_gettop(L_);
  for (int i = top + 1; i <= n; ++i) script::Stack<LuaValue>::Read(L_, i, out.emplace_back());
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
  lua_close(L);
}

}  // namespace engine
