#pragma once

#include "engine/script/Lua.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A script error as the frame sees it: the script's message followed by its traceback.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace script::detail {
// Shared by a state and everything that refers into it; the state clears `L` when it closes, so late
// holders find it gone instead of touching a freed state.
struct StateLink {
  lua_State* L = nullptr;
  std::vector<int> released;  // registry references whose holders are gone; the state reclaims them
  uint64_t fixedSteps = 0;    // fixed-step beats fired so far (routines wait on it)
};
// The link of the state that `L` (or one of its threads) belongs to; null for a state we did not make.
const std::shared_ptr<StateLink>& LinkOf(lua_State* L);
}  // namespace script::detail

// A registry reference to a script value. Copies share it; when the last copy goes the reference is queued
// and the state reclaims it at its next collection (LuaState::CollectReleased). Reads as empty (pushes nil)
// once its state has closed.
class LuaRef {
 public:
  LuaRef() = default;
  // Refers to the value at `index`; nil (or none) gives an empty reference.
  LuaRef(lua_State* L, int index);

  bool Valid() const { return cell_ && cell_->link->L; }
  explicit operator bool() const { return Valid(); }
  // The main state, or null when empty or closed.
  lua_State* State() const { return Valid() ? cell_->link->L : nullptr; }
  // Pushes the value onto `L` (a thread of the same state); nil when empty.
  void Push(lua_State* L) const;
  // The value's Lua type (LUA_TNIL when empty).
  int Type() const;
  void Reset() { cell_.reset(); }
  // Raw equality of the two values (two empty references are equal).
  friend bool operator==(const LuaRef& a, const LuaRef& b);

 private:
  struct Cell {
    std::shared_ptr<script::detail::StateLink> link;
    int ref = LUA_NOREF;
    ~Cell();
  };
  std::shared_ptr<Cell> cell_;
};

// One script value held on the frame side: nil, boolean, number, string (also byte buffers, unchanged) or a
// reference to anything else (tables, functions, bound objects).
using LuaValue = std::variant<std::monostate, bool, double, std::string, LuaRef>;
using LuaValues = std::vector<LuaValue>;

}  // namespace engine
