/*
 * Keeps the handlers in one process-wide map keyed by message id and routes each incoming body by
 * a lookup in it; a reset of the process state empties the map and frees the handlers.
 */
#include "net/protocol/PacketHandlerFactory.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "net/protocol/PacketHandler.h"

#include <unordered_map>

namespace {

// Built on first use, so it is ready even when called during another source file's static
// initialisation.
std::unordered_map<uint16_t, std::unique_ptr<PacketHandler>>& handlers_() {
  static std::unordered_map<uint16_t, std::unique_ptr<PacketHandler>> table;
  return table;
}

}  // namespace

void PacketHandlerFactory::Register(std::unique_ptr<PacketHandler> handler) {
  if (!handler) return;
  uint16_t id = handler->id();
  handlers_()[id] = std::move(handler);
}

void PacketHandlerFactory::Process(uint16_t packetid, std::span<const uint8_t> content) {
  auto it = handlers_().find(packetid);
  if (it == handlers_().end()) {
    engine::LogWarning("[消息处理]消息未处理，消息ID = {0}", packetid);
    return;
  }
  it->second->OnMessage(content);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { handlers_().clear(); });
}  // namespace
