#pragma once

#include "app/Host.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// What a development start on the loose content tree left: its exit code and the UI dump.
struct SampleRun {
  int code = -1;
  std::string dump;
};

// Runs the client on content/ for `seconds` of frame time in steps of `fixedDt`, a fresh data folder, and
// the UI dumped at the end; `inputScript`, when given, is replayed.
inline SampleRun RunSampleContent(double seconds, double fixedDt, const std::string& inputScript = "") {
  TempDir data;
  HostOptions options;
  options.seconds = seconds;
  options.fixedDt = fixedDt;
  options.dataDir = data.Path();
  options.contentDir = "content";
  options.looseScripts = true;
  options.dumpUi = true;
  options.inputScript = inputScript;
  testing::internal::CaptureStdout();
  SampleRun run;
  run.code = RunHost(options);
  run.dump = testing::internal::GetCapturedStdout();
  return run;
}

}  // namespace testing_support
