#pragma once

#include <any>
#include <string_view>

namespace engine {

class GameObject;

// A component that takes named messages sent to its scene object (see SendMessage).
class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  // True when this component handles `name`; `argument` holds what the sender passed.
  virtual bool OnMessage(std::string_view name, const std::any& argument) = 0;
};

// Delivers a named message to every component of `target` that handles it, in component order, at once.
// Returns how many handled it; a message nobody handles is logged with its name.
int SendMessage(GameObject& target, std::string_view name, const std::any& argument = {});

}  // namespace engine
