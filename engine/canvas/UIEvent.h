#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added. Listeners may add or remove listeners while it
// runs; the change applies from the next Invoke.
template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    listeners_.emplace_back(next_, std::move(fn));
    return next_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int Count() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& [id, fn] : copy) fn(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_ = 1;
};

}  // namespace engine
