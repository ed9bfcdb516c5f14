/*
 * Turns protobuf messages into packet body bytes and back, and on failure logs the message's type
 * name and gives none or false.
 */
#include "net/protocol/ProtobufSerializer.h"

#include "engine/core/Log.h"

#include <climits>

std::optional<Bytes> ProtobufSerializer::Serialize(const google::protobuf::MessageLite& message) {
  size_t size = message.ByteSizeLong();
  // The array calls take an int length, so a larger size must stop here, before the cast below.
  if (size > INT_MAX) {
    engine::LogError("Protobuf serialize error {} of {} bytes is too large", message.GetTypeName(), size);
    return std::nullopt;
  }
  Bytes body(size);
  if (!message.SerializeToArray(body.data(), static_cast<int>(size))) {
    engine::LogError("Protobuf serialize error cannot write {}", message.GetTypeName());
    return std::nullopt;
  }
  return body;
}

bool ProtobufSerializer::Parse(std::span<const uint8_t> bytes, google::protobuf::MessageLite& message) {
  if (bytes.size() > INT_MAX || !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    engine::LogError("Protobuf deserialize error cannot read {} from {} bytes", message.GetTypeName(), bytes.size());
    return false;
  }
  return true;
}
