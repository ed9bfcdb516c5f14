#include "engine/core/ProcessState.h"
#include "engine/device/Device.h"
#include "engine/storage/Storage.h"
#include "tests/support/TempDir.h"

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

namespace {

// Guards against a device id that changes between runs of one installation, or that is no id at all.
TEST(DeviceIdTest, MadeOnceAndKeptInTheDataFolder) {
  testing_support::TempDir data;
  std::string first;
  {
    engine::Storage storage(data.Path(), data.Path(), data.File("device"));
    first = engine::Device::UniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  engine::ProcessState::Reset();
  engine::Storage storage(data.Path(), data.Path(), data.File("device"));
  EXPECT_EQ(engine::Device::UniqueIdentifier(), first) << "the next run reads the same id";
  EXPECT_EQ(engine::Device::Info().deviceType, "Desktop");
}

}  // namespace
