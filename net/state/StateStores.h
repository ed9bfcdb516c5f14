#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

// The value store of a mirrored state object: signed 64-bit values by 32-bit key, 0 when absent.
class ValueStore {
 public:
  void Init() { _values.clear(); }
  int64_t GetValue(uint32_t key) const;
  // Stores each (key, value) in order; with `source` 0 or more, reports each change with its delta (new
  // minus old, the old value of an absent key being 0). A negative source stores silently.
  template <class Entries>
  void Sync(const Entries& values, int source, const std::function<void(uint32_t, int64_t, int)>& onChange) {
    for (const auto& entry : values) {
      int64_t old = GetValue(entry.key());
      _values[entry.key()] = entry.value();
      // Wraps instead of overflowing: a server may send any two 64-bit values.
      int64_t delta = static_cast<int64_t>(static_cast<uint64_t>(entry.value()) - static_cast<uint64_t>(old));
      if (source >= 0 && entry.value() != old) onChange(entry.key(), delta, source);
    }
  }

 private:
  std::unordered_map<uint32_t, int64_t> _values;
};

// The variable store: signed 64-bit values by (group << 32) | id, 0 when absent; stored silently.
class VarStore {
 public:
  void Init() { _vars.clear(); }
  void Clear() { _vars.clear(); }
  static uint64_t Key(uint32_t group, uint32_t id) { return (static_cast<uint64_t>(group) << 32) | id; }
  int64_t GetVar(uint32_t group, uint32_t id) const;
  void OnSync(uint64_t key, int64_t value) { _vars[key] = value; }

 private:
  std::unordered_map<uint64_t, int64_t> _vars;
};
