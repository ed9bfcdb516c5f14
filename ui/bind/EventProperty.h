#pragma once

// A UI event as a script property: scripts read and replace an event as one function. Reading gives a
// function that raises the event; writing replaces its listeners with the script function (nil removes
// them all). `Access` reaches the event of a T: a member or an accessor.
//
//   .Property("OnDown", &EventProperty<Trigger, &Trigger::OnDown>::Get, &EventProperty<...>::Set)

#include "engine/canvas/UIEvent.h"
#include "engine/core/Object.h"
#include "engine/script/LuaFunction.h"

#include <functional>
#include <type_traits>
#include <utility>

template <class T, auto Access>
struct EventProperty {
  using Event = std::remove_reference_t<std::invoke_result_t<decltype(Access), T&>>;
  using Listener = typename Event::Listener;

  static Listener Get(T& owner) {
    engine::Ref<T> ref(&owner);
    return [ref](auto&&... args) {
      if (T* p = ref.Get()) std::invoke(Access, *p).Invoke(std::forward<decltype(args)>(args)...);
    };
  }
  static void Set(T& owner, engine::LuaFunction f) {
    Event& event = std::invoke(Access, owner);
    event.RemoveAllListeners();
    if (f) event.AddListener(engine::script::Stack<Listener>::From(std::move(f)));
  }
};
