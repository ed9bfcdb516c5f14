#include "net/transport/NetworkHelper.h"
#include "net/transport/PacketData.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class NetworkHelperTest : public testing_support::EngineFixture {
 protected:
  NetworkHelperTest() {
    using namespace std::chrono;
    wall_.Set(system_clock::time_point(sys_days(year{2026} / 12 / 27).time_since_epoch() + hours(13) + minutes(5) +
                                       seconds(6) + microseconds(789123)));
    wall_.SetOffset(hours(8));
  }
};

// The clock is whole milliseconds since 1970 UTC on the engine's wall clock (the local offset plays no part).
TEST_F(NetworkHelperTest, TickCountFollowsWallClock) {
  const uint64_t expected = 1798376706789ull;  // 2026-12-27 13:05:06.789 UTC
  EXPECT_EQ(NetworkHelper::GetTickCount(), expected);
  wall_.Advance(std::chrono::microseconds(1500));
  EXPECT_EQ(NetworkHelper::GetTickCount(), expected + 1);
}

// The diagnostic lines: local time with four fraction digits, the head fields, and the bytes in hex.
TEST_F(NetworkHelperTest, PacketDumps) {
  Bytes packet = PacketData(PacketHead(1, 5, 3), Bytes{0xAB}).ToArray();
  NetworkHelper::PrintDataSend(packet);
  NetworkHelper::PrintDataRecv(packet);
  NetworkHelper::PrintDataSend(Bytes{1, 2});  // no head: nothing
  EXPECT_EQ(log_.Texts(engine::LogLevel::Log),
            (std::vector<std::string>{
                "2026-12-27 21:05:06.7891：[消息发送]，消息ID:1, 消息序号:5, 确认序号:3",
                "2026-12-27 21:05:06.7891：[发送数据], 长度:7, 内容:01 00 05 00 03 00 AB ",
                "2026-12-27 21:05:06.7891：[消息接收], 消息ID:1, 消息序号:5, 确认序号:3",
                "2026-12-27 21:05:06.7891：[接收数据], 内容:01 00 05 00 03 00 AB ",
            }));
}

}  // namespace
