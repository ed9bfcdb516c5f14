#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>

namespace Orrivane {

// The parts of a panel, named by their paths below the panel's object. A template's children are made after
// its components, so parts are looked up when used; a missing part reads as null and is left alone.
class PanelParts {
 public:
  static engine::GameObject* Object(const engine::Component& owner, const std::string& path);
  template <class T>
  static T* Get(const engine::Component& owner, const std::string& path) {
    engine::GameObject* o = Object(owner, path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  static void SetActive(const engine::Component& owner, const std::string& path, bool on);
  // The text of the label on the part or below it.
  static void SetLabel(const engine::Component& owner, const std::string& path, const std::string& text);
  static std::string Label(const engine::Component& owner, const std::string& path);
  // Calls `fn` on clicks of the part's button.
  static void OnClick(const engine::Component& owner, const std::string& path, std::function<void()> fn);
  // Calls the panel's `action` on clicks of the part's button while the panel lives.
  template <class T>
  static void Hook(T& panel, const std::string& path, void (T::*action)()) {
    OnClick(panel, path, [self = engine::Ref<T>(&panel), action] {
      if (T* live = self.Get()) (live->*action)();
    });
  }
  // The input's text (empty without one), and setting it.
  static std::string InputText(const engine::Component& owner, const std::string& path);
  static void SetInputText(const engine::Component& owner, const std::string& path, const std::string& text);
  static void SetReadOnly(const engine::Component& owner, const std::string& path, bool on);
};

// Typed text that may go into a query: false for text holding "&", "#" or a control character, which would
// add or cut query parameters.
bool IsQuerySafe(const std::string& typed);

}  // namespace Orrivane

namespace Orrivane {
// The warning shown for typed text that IsQuerySafe refuses.
inline constexpr const char* kUnsafeText = "Please do not use &, # or control characters.";
}  // namespace Orrivane
