#include "engine/device/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::Device;

// The figures come from the running system: memory is known and resident memory grows with use.
TEST(DeviceTest, ReadsTheSystemsFigures) {
  EXPECT_GT(Device::Info().systemMemorySize, 0);
  EXPECT_FALSE(Device::Info().deviceModel.empty());
  engine::MemoryFigures before = Device::Memory();
  EXPECT_GT(before.totalReserved, 0u);
  auto block = std::make_unique<std::vector<char>>(64 << 20, 'x');
  engine::MemoryFigures after = Device::Memory();
  EXPECT_GE(after.totalAllocated, before.totalAllocated + (64u << 20));
  EXPECT_GE(after.totalReserved, before.totalReserved + (32u << 20));
}

}  // namespace
