/*
 * Holds posted messages in a mutex-guarded queue that a frame-start hook drains. The hook captures
 * this object, so the destructor must remove it, and the engine has to outlive the queue.
 */
#include "engine/device/DeviceMessages.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

DeviceMessages::DeviceMessages(Engine& engine)
    : engine_(engine), hook_(engine.AddFrameStartHook([this] { Deliver(); })) {}

DeviceMessages::~DeviceMessages() { engine_.RemoveFrameStartHook(hook_); }

void DeviceMessages::Post(std::string object, std::string method, std::string text, double delaySeconds) {
  std::lock_guard lock(mutex_);
  // A negative delay counts as zero. Posted at 10.0 with a delay of 1.5, a message is due at 11.5.
  queue_.push_back({engine_.Time().unscaledTime + std::max(0.0, delaySeconds), std::move(object), std::move(method),
                    std::move(text)});
}

size_t DeviceMessages::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void DeviceMessages::Deliver() {
  std::vector<Message> due;
  {
    std::lock_guard lock(mutex_);
    double now = engine_.Time().unscaledTime;
    // Stable, so messages due in the same frame arrive in the order they were posted.
    auto firstLater =
        std::stable_partition(queue_.begin(), queue_.end(), [now](const Message& m) { return m.due <= now + 1e-9; });
    due.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(firstLater));
    queue_.erase(queue_.begin(), firstLater);
  }
  // Runs with the mutex released, since a receiver may call Post, which locks it again. What it
  // posts waits for a later Deliver.
  for (const Message& m : due) {
    GameObject* target = engine_.Find(m.object, true);
    if (!target) {
      LogWarning("[DeviceMessages] no object {} for {}", m.object, m.method);
      continue;
    }
    // Receivers are a separate interface from Component, so each component is asked by
    // dynamic_cast whether it is one.
    for (Component* c : target->GetComponents<Component>())
      if (auto* receiver = dynamic_cast<DeviceMessageReceiver*>(c)) receiver->OnDeviceMessage(m.method, m.text);
  }
}

}  // namespace engine
