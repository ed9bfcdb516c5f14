#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Wrappers that let a field-based JSON serialiser (plain fields and lists only) store a list, a dictionary
// or a bit array: OnBeforeSerialize turns the value into plain fields, OnAfterDeserialize back.
template <class... T>
class JsonSerialization;

template <class T>
class JsonSerialization<T> {
 public:
  JsonSerialization() = default;
  explicit JsonSerialization(std::vector<T> target) : list(std::move(target)) {}
  void OnBeforeSerialize() {}
  void OnAfterDeserialize() {}
  const std::vector<T>& ToList() const { return list; }

  std::vector<T> list;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(JsonSerialization, list)
};

template <class TKey, class TValue>
class JsonSerialization<TKey, TValue> {
 public:
  JsonSerialization() = default;
  explicit JsonSerialization(std::map<TKey, TValue> target) : target_(std::move(target)) {}
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : target_) {
      keys.push_back(k);
      values.push_back(v);
    }
  }
  // Pairs at equal positions, up to the shorter of the two lists.
  void OnAfterDeserialize() {
    target_.clear();
    size_t count = std::min(keys.size(), values.size());
    for (size_t i = 0; i < count; ++i) target_.emplace(keys[i], values[i]);
  }
  const std::map<TKey, TValue>& ToDictionary() const { return target_; }

  std::vector<TKey> keys;
  std::vector<TValue> values;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(JsonSerialization, keys, values)

 private:
  std::map<TKey, TValue> target_;
};

class JsonSerializationBitArray {
 public:
  JsonSerializationBitArray() = default;
  explicit JsonSerializationBitArray(std::vector<bool> target) : target_(std::move(target)) {}
  // One character per bit, the highest bit first: bits 0 and 2 of three give "101".
  void OnBeforeSerialize();
  // A bit array as long as `flags`; character i sets bit (length - 1 - i) when it is "1".
  void OnAfterDeserialize();
  const std::vector<bool>& ToBitArray() const { return target_; }

  std::string flags;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(JsonSerializationBitArray, flags)

 private:
  std::vector<bool> target_;
};
