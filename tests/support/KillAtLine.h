#pragma once

#include "engine/core/Log.h"

#include <signal.h>
#include <unistd.h>

namespace testing_support {

// Ends the process with SIGKILL at its `stopAt`-th log line: no clean-up, no flush, as a crash or a kill
// by the system would. Kill tests run the steps in a forked child with one of these, for each line in turn.
class KillAtLine : public engine::LogSink {
 public:
  explicit KillAtLine(int stopAt) : stopAt_(stopAt) { engine::Logger::AddSink(this); }
  ~KillAtLine() override { engine::Logger::RemoveSink(this); }
  void Write(engine::LogLevel, std::string_view) override {
    if (++seen_ == stopAt_) ::kill(::getpid(), SIGKILL);
  }

 private:
  int stopAt_;
  int seen_ = 0;
};

}  // namespace testing_support
