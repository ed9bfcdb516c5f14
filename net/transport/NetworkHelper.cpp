/*
 * Supplies a millisecond clock and logs packets, each as one line of head fields and one of
 * content in hex. Times come from the engine's wall clock, or from the system's when no engine is
 * running.
 */
#include "net/transport/NetworkHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/transport/PacketHead.h"

#include <fmt/chrono.h>

#include <chrono>
#include <string>

namespace {

engine::WallClock::TimePoint UtcNow() {
  if (engine::Engine* e = engine::Engine::Current()) return e->GetWallClock().UtcNow();
  return std::chrono::system_clock::now();
}

// "yyyy-MM-dd HH:mm:ss.ffff" in local time.
std::string LocalTimeText() {
  using namespace std::chrono;
  engine::WallClock::TimePoint local;
  if (engine::Engine* e = engine::Engine::Current()) {
    local = e->GetWallClock().LocalNow();
  } else {
    engine::SystemWallClock wall;
    local = wall.LocalNow();
  }
  auto seconds = floor<std::chrono::seconds>(local);
  // Drops the last two of six microsecond digits: 123456 becomes 1234, printed as ".1234". Padding
  // to four digits keeps 50 as ".0050".
  auto tenthsOfMs = duration_cast<microseconds>(local - seconds).count() / 100;
  return fmt::format("{:%Y-%m-%d %H:%M:%S}.{:04}", seconds, tenthsOfMs);
}

std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  // Two digits and a space per byte: 0A and FF give "0A FF ", trailing space included.
  out.reserve(bytes.size() * 3);
  for (uint8_t b : bytes) out += fmt::format("{:02X} ", b);
  return out;
}

}  // namespace

uint64_t NetworkHelper::GetTickCount() {
  using namespace std::chrono;
  // Counts from the clock's epoch, not from start-up, so it can jump when the clock is set.
  return static_cast<uint64_t>(duration_cast<milliseconds>(UtcNow().time_since_epoch()).count());
}

void NetworkHelper::PrintDataSend(std::span<const uint8_t> bytes) {
  PacketHead head;
  // Bytes without a readable head are not logged at all.
  if (!head.ParseFromArray(bytes)) return;
  std::string now = LocalTimeText();
  engine::Log("{0}：[消息发送]，消息ID:{1}, 消息序号:{2}, 确认序号:{3}", now, head._id, head._seq, head._ack);
  engine::Log("{0}：[发送数据], 长度:{1}, 内容:{2}", now, bytes.size(), Hex(bytes));
}

void NetworkHelper::PrintDataRecv(std::span<const uint8_t> bytes) {
  PacketHead head;
  if (!head.ParseFromArray(bytes)) return;
  // Taken once, so both lines of a packet carry the same time.
  std::string now = LocalTimeText();
  engine::Log("{0}：[消息接收], 消息ID:{1}, 消息序号:{2}, 确认序号:{3}", now, head._id, head._seq, head._ack);
  engine::Log("{0}：[接收数据], 内容:{1}", now, Hex(bytes));
}
