#include "engine/core/Log.h"
#include "tests/app/SampleRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sample dialogue stage after the walk scene: its script callbacks come in the player's order (both
// actions of step 1 start, end with the step, step 2 starts and ends, the stage closes), and the panel shows
// the last line typed whole.
TEST(SampleDialogueTest, StagePlaysItsStepsAndTypesItsLines) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  testing_support::SampleRun run = testing_support::RunSampleContent(20, 1.0 / 30);
  EXPECT_EQ(run.code, 0);
  const std::string& dump = run.dump;
  int at = 0;
  for (const char* line :
       {"GL_DialogueCtrl.OnStartCallBack: stage 1001, step 1, index 101",
        "GL_DialogueCtrl.OnStartCallBack: stage 1001, step 1, index 201",
        "GL_DialogueCtrl.OnEndCallBack: stage 1001, index 101", "GL_DialogueCtrl.OnEndCallBack: stage 1001, index 201",
        "GL_DialogueCtrl.OnStartCallBack: stage 1001, step 2, index 102",
        "GL_DialogueCtrl.OnEndCallBack: stage 1001, index 102", "GL_DialogueCtrl.OnCloseUICallBack"}) {
    int found = log.Find(line, at);
    EXPECT_GE(found, 0) << line;
    if (found >= 0) at = found + 1;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "GL_DialogueCtrl.OnCloseUICallBack"), 1);
  EXPECT_NE(dump.find("Line ["), std::string::npos) << dump;
  EXPECT_NE(dump.find("text \"Take it home and keep it safe.\""), std::string::npos) << dump;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
