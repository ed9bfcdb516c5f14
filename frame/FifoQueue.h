#pragma once

#include <cstddef>
#include <vector>

// A first-in first-out queue over a ring buffer: it grows when full and never allocates otherwise, so a
// queue that is filled and emptied in turn (a pool's free list) costs nothing in the steady state.
template <class T>
class FifoQueue {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  const T& front() const { return items_[head_]; }
  const T& operator[](size_t i) const { return items_[(head_ + i) % items_.size()]; }

  void push_back(T value) {
    if (size_ == items_.size()) Grow();
    items_[(head_ + size_) % items_.size()] = std::move(value);
    ++size_;
  }
  void pop_front() {
    items_[head_] = T{};
    head_ = (head_ + 1) % items_.size();
    --size_;
  }
  void clear() {
    items_.assign(items_.size(), T{});
    head_ = size_ = 0;
  }
  // Whether an item equals `value` (items of handle type compare by the id they name).
  template <class U>
  bool contains(const U& value) const {
    for (size_t i = 0; i < size_; ++i)
      if (Matches((*this)[i], value)) return true;
    return false;
  }

 private:
  template <class U>
  static bool Matches(const T& item, const U& value) {
    if constexpr (requires { item.Id() == value; }) return item.Id() == value;
    else return item == value;
  }
  void Grow() {
    std::vector<T> grown(items_.empty() ? 8 : items_.size() * 2);
    for (size_t i = 0; i < size_; ++i) grown[i] = std::move(items_[(head_ + i) % items_.size()]);
    items_ = std::move(grown);
    head_ = 0;
  }

  std::vector<T> items_;
  size_t head_ = 0;
  size_t size_ = 0;
};
