#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Engine;

// A component that takes messages from device code (the Java side of the platform bridge): a method name
// and one string, delivered to every receiver on the named scene object.
class DeviceMessageReceiver {
 public:
  virtual ~DeviceMessageReceiver() = default;
  virtual void OnDeviceMessage(const std::string& method, const std::string& text) = 0;
};

// Messages from device code to named scene objects, delivered on the main thread at the start of a frame
// (after the input hooks registered before it). A message whose object is missing is logged and dropped.
class DeviceMessages {
 public:
  explicit DeviceMessages(Engine& engine);
  ~DeviceMessages();
  DeviceMessages(const DeviceMessages&) = delete;
  DeviceMessages& operator=(const DeviceMessages&) = delete;

  // Any thread. Delivered at the first frame start at least `delaySeconds` of unscaled time from now.
  void Post(std::string object, std::string method, std::string text, double delaySeconds = 0);
  // Messages not yet delivered.
  size_t Pending() const;

 private:
  struct Message {
    double due;
    std::string object, method, text;
  };
  void Deliver();

  Engine& engine_;
  int hook_;
  mutable std::mutex mutex_;
  std::vector<Message> queue_;
};

}  // namespace engine
