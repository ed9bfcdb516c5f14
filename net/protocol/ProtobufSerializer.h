#pragma once

#include "net/transport/PacketHead.h"

#include <google/protobuf/message_lite.h>

#include <optional>
#include <span>

// The one way to turn protocol messages into packet bodies and back.
class ProtobufSerializer {
 public:
  // The body bytes; none (logged "Protobuf serialize error …") when the message cannot be written.
  static std::optional<Bytes> Serialize(const google::protobuf::MessageLite& message);

  // The decoded message; none (logged "Protobuf deserialize error …") when the bytes are no valid encoding.
  template <class T>
  static std::optional<T> Deserialize(std::span<const uint8_t> bytes) {
    T message;
    if (!Parse(bytes, message)) return std::nullopt;
    return message;
  }

 private:
  static bool Parse(std::span<const uint8_t> bytes, google::protobuf::MessageLite& message);
};
