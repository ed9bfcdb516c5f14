#pragma once

#include <functional>
#include <utility>
#include <vector>

// A multicast callback list: subscribers add themselves and leave by the number Add gave. Main thread only.
template <class... Args>
class LoginEvent {
 public:
  int Add(std::function<void(Args...)> callback) {
    callbacks_.emplace_back(next_, std::move(callback));
    return next_++;
  }
  void Remove(int id) {
    std::erase_if(callbacks_, [id](const auto& entry) { return entry.first == id; });
  }
  bool HasSubscribers() const { return !callbacks_.empty(); }
  // Calls every subscriber in subscription order; one that subscribes or leaves meanwhile is safe.
  void Invoke(Args... args) {
    auto snapshot = callbacks_;
    for (auto& [id, callback] : snapshot)
      if (callback) callback(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> callbacks_;
  int next_ = 1;
};
