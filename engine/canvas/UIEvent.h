#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added. Listeners may add or remove listeners while it
// runs; the change applies from the next Invoke. The list is copied on change, never on Invoke, so
// invoking allocates nothing.
template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    auto next = std::make_shared<List>(*listeners_);
    next->emplace_back(next_, std::move(fn));
    listeners_ = std::move(next);
    return next_++;
  }
  void RemoveListener(int id) {
    auto next = std::make_shared<List>(*listeners_);
    std::erase_if(*next, [id](const auto& e) { return e.first == id; });
    listeners_ = std::move(next);
  }
  void RemoveAllListeners() { listeners_ = std::make_shared<List>(); }
  int Count() const { return static_cast<int>(listeners_->size()); }
  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot = listeners_;
    for (const auto& [id, fn] : *snapshot) fn(args...);
  }

 private:
  using List = std::vector<std::pair<int, Listener>>;
  std::shared_ptr<const List> listeners_ = std::make_shared<List>();
  int next_ = 1;
};

}  // namespace engine
