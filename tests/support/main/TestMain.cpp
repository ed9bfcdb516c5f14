#include "engine/core/ProcessState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Every test starts from clean process-wide state, so a test program run whole behaves as its cases do
// one per process.
class ProcessStateReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { engine::ProcessState::Reset(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  return RUN_ALL_TESTS();
}
