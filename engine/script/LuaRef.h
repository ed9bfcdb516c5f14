#pragma once

#include "engine/script/Lua.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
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
  int traceback = LUA_NOREF;  // registry reference of the traceback handler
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
  // t[key] of the table it refers to, read raw (no script code runs); empty when it is no table or holds
  // nothing there.
  LuaRef Field(const char* key) const;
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

// Values of one call (arguments or results): the first three are kept without a heap allocation, so the
// frame's named calls cost no more than the script they run.
class LuaValues {
 public:
  static constexpr size_t kInline = 3;
  // The inline values are made only as they are added: a call with one result builds one value.
  LuaValues() {}
  LuaValues(const LuaValues& other) {
    for (const LuaValue& v : other) emplace_back() = v;
  }
  LuaValues(LuaValues&& other) noexcept { Take(other); }
  LuaValues& operator=(const LuaValues& other) {
    if (this != &other) {
      LuaValues copy(other);
      clear();
      Take(copy);
    }
    return *this;
  }
  LuaValues& operator=(LuaValues&& other) noexcept {
    if (this != &other) {
      clear();
      Take(other);
    }
    return *this;
  }
  ~LuaValues() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  LuaValue* begin() { return size_ <= kInline ? Inline() : more_.data(); }
  LuaValue* end() { return begin() + size_; }
  const LuaValue* begin() const { return size_ <= kInline ? Inline() : more_.data(); }
  const LuaValue* end() const { return begin() + size_; }
  LuaValue& operator[](size_t i) { return begin()[i]; }
  const LuaValue& operator[](size_t i) const { return begin()[i]; }
  LuaValue& front() { return *begin(); }
  const LuaValue& front() const { return *begin(); }
  // A new nil value at the end.
  LuaValue& emplace_back() {
    if (size_ < kInline) return *new (Inline() + size_++) LuaValue();
    if (size_ == kInline) {
      more_.reserve(kInline * 2 + 2);
      for (size_t i = 0; i < kInline; ++i) {
        more_.push_back(std::move(Inline()[i]));
        Inline()[i].~LuaValue();
      }
    }
    ++size_;
    return more_.emplace_back();
  }
  void push_back(LuaValue v) { emplace_back() = std::move(v); }
  void clear() {
    if (size_ <= kInline)
      for (size_t i = 0; i < size_; ++i) Inline()[i].~LuaValue();
    more_.clear();
    size_ = 0;
  }

 private:
  LuaValue* Inline() { return std::launder(reinterpret_cast<LuaValue*>(inline_)); }
  const LuaValue* Inline() const { return std::launder(reinterpret_cast<const LuaValue*>(inline_)); }
  // Moves the values of `other` here (this one is empty) and leaves it empty.
  void Take(LuaValues& other) noexcept {
    if (other.size_ > kInline) {
      more_ = std::move(other.more_);
    } else {
      for (size_t i = 0; i < other.size_; ++i) new (Inline() + i) LuaValue(std::move(other.Inline()[i]));
    }
    size_ = other.size_;
    other.clear();
  }

  alignas(LuaValue) unsigned char inline_[kInline * sizeof(LuaValue)];
  std::vector<LuaValue> more_;
  size_t size_ = 0;
};

}  // namespace engine
