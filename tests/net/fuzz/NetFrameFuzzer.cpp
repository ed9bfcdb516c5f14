// libFuzzer target: the client's receive path (deciphering, cutting frames, inflating) and the message
// decoders on arbitrary bytes from a peer. Byte 0 picks a keyed (odd) or a clear connection, byte 1 the
// size of the pieces the bytes arrive in (0: all at once); the rest is the received stream.
#include "engine/core/Log.h"
#include "net/MessageManager.h"
#include "net/protocol/PacketHandlerFactory.h"
#include "net/transport/PacketData.h"
#include "net/transport/TcpClient.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetConsole(false);
  MessageManager::Instance()->OnStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  TcpClient client("127.0.0.1", 0, true);
  if (data[0] & 1) {
    const uint8_t key[8] = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};
    client.SetKey(key);
  }
  std::span<const uint8_t> stream(data + 2, size - 2);
  const size_t piece = data[1] ? data[1] : std::max<size_t>(stream.size(), 1);
  for (size_t at = 0; at < stream.size(); at += piece) {
    client.ReceiveBytes(stream.subspan(at, std::min(piece, stream.size() - at)));
    while (auto bytes = client.DequeuePacket())
      if (auto packet = PacketData::FromBytes(*bytes)) PacketHandlerFactory::Process(packet->_head._id, packet->_body);
  }
  return 0;
}
