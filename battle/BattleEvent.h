#pragma once

#include <functional>
#include <utility>
#include <vector>

// A list of handlers raised in subscription order. Handlers added or removed while it is being raised take
// effect from the next raise: a raise calls the list as it stood when it began.
template <class... Args>
class BattleEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // The subscription's id, for Remove; a null handler is ignored (id 0).
  int Add(Handler handler) {
    if (!handler) return 0;
    handlers_.emplace_back(++lastId_, std::move(handler));
    return lastId_;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  void Raise(Args... args) const {
    auto snapshot = handlers_;
    for (auto& [id, handler] : snapshot) handler(args...);
  }
  size_t Count() const { return handlers_.size(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};

// Timelines that can pause subscribe to the battle pause; every playing timeline subscribes its stop.
using PauseEvent = BattleEvent<bool>;
using StopEvent = BattleEvent<>;
