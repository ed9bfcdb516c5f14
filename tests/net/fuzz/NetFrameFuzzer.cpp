// libFuzzer target: the client's frame reader and message decoders on arbitrary bytes from a peer.
// The first byte picks a keyed or a clear connection; the rest is the received stream.
#include "engine/core/Log.h"
#include "net/MessageManager.h"
#include "net/protocol/PacketHandlerFactory.h"
#include "net/transport/PacketData.h"
#include "net/transport/TcpClient.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetConsole(false);
  MessageManager::Instance()->OnStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TcpClient client("127.0.0.1", 0, true);
  if (data[0] & 1) {
    const uint8_t key[8] = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};
    client.SetKey(key);
  }
  size_t at = 1;
  while (size - at >= TcpClient::PH_LEN) {
    uint8_t prefixBytes[TcpClient::PH_LEN];
    std::memcpy(prefixBytes, data + at, TcpClient::PH_LEN);
    at += TcpClient::PH_LEN;
    uint32_t prefix = client.DecryptPrefix(std::span<uint8_t, TcpClient::PH_LEN>(prefixBytes, TcpClient::PH_LEN));
    size_t length = prefix & TcpClient::PACKET_MASK;
    if (size - at < length) break;
    Bytes payload(data + at, data + at + length);
    at += length;
    if (!client.UnpackPacket(prefix, payload)) continue;
    if (auto packet = PacketData::FromBytes(payload)) PacketHandlerFactory::Process(packet->_head._id, packet->_body);
  }
  return 0;
}
