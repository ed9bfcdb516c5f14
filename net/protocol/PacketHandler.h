#pragma once

#include "net/protocol/ProtobufSerializer.h"

#include <cstdint>
#include <span>

// Base of the message handlers: one per message id, dispatched by PacketHandlerFactory.
class PacketHandler {
 public:
  explicit PacketHandler(uint16_t packetid) : packetid_(packetid) {}
  virtual ~PacketHandler() = default;
  PacketHandler(const PacketHandler&) = delete;
  PacketHandler& operator=(const PacketHandler&) = delete;

  uint16_t id() const { return packetid_; }
  // Called with the packet body on the main thread.
  virtual void OnMessage(std::span<const uint8_t> content) = 0;

  // Creates a handler and registers it; the registry owns it from then on.
  template <class T>
  static T& Create();

 private:
  uint16_t packetid_;
};

// A handler that decodes its message type first; a body that does not decode reaches nothing (logged).
template <class T>
class MessagePacketHandler : public PacketHandler {
 public:
  using PacketHandler::PacketHandler;
  void OnMessage(std::span<const uint8_t> content) final {
    if (auto message = ProtobufSerializer::Deserialize<T>(content)) OnPacket(*message);
  }

 protected:
  virtual void OnPacket(const T& message) = 0;
};

#include "net/protocol/PacketHandlerFactory.h"

template <class T>
T& PacketHandler::Create() {
  auto handler = std::make_unique<T>();
  T& ref = *handler;
  PacketHandlerFactory::Register(std::move(handler));
  return ref;
}
