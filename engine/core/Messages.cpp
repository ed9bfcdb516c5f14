/*
 * Asks every MessageReceiver on one object in turn and counts those that return true; a receiver
 * that handles the message does not stop the rest.
 */
#include "engine/core/Messages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

int SendMessage(GameObject& target, std::string_view name, const std::any& argument) {
  int handled = 0;
  for (MessageReceiver* receiver : target.GetComponents<MessageReceiver>())
    if (receiver->OnMessage(name, argument)) ++handled;
  if (handled == 0) LogError("SendMessage {} has no receiver on {}", name, target.Name());
  return handled;
}

}  // namespace engine
