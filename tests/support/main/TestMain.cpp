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

#if defined(__SANITIZE_THREAD__)
// The kill tests fork the client from a test process that runs threads (the file server's); the thread
// sanitizer goes on in such a child only when told to.
extern "C" const char* __tsan_default_options() { return "die_after_fork=0"; }
#endif

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  return RUN_ALL_TESTS();
}
