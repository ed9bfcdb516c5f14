#include "app/Host.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Guards the sample skill on the loose content: its timeline pool comes from its bundle (effect pools made
// by the pooled preload), the commands start and stop at their frames in list order, and the completion
// function runs once the timeline is back in its pool, without a single error line.
TEST(SampleSkillTest, CommandsStartAndStopInOrder) {
  testing_support::TempDir data;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  HostOptions options;
  options.seconds = 3;
  options.fixedDt = 1.0 / 60;
  options.dataDir = data.Path();
  options.contentDir = "content";
  options.looseScripts = true;
  EXPECT_EQ(RunHost(options), 0);
  std::vector<std::string> steps;
  for (const auto& line : log.Lines())
    if (line.text.rfind("[Timeline]Skill_Sample_01 ", 0) == 0) steps.push_back(line.text.substr(26));
  EXPECT_EQ(steps,
            (std::vector<std::string>{
                "frame 0: start OrvoCmtAnimation", "frame 0: start OrvoCmtTurnTo", "frame 3: start OrvoCmtMove",
                "frame 9: start OrvoCmtTrack", "frame 12: stop OrvoCmtMove", "frame 18: stop OrvoCmtTrack",
                "frame 18: start OrvoCmtEffectOnNode", "frame 18: start OrvoCmtEffectOnPos",
                "frame 18: start OrvoCmtAnimation", "frame 18: start OrvoCmtAudio", "frame 24: stop OrvoCmtAnimation",
                "frame 24: stop OrvoCmtAudio", "frame 27: stop OrvoCmtEffectOnNode", "frame 27: start OrvoCmtReturn",
                "frame 30: stop OrvoCmtEffectOnPos", "frame 36: stop OrvoCmtAnimation", "frame 39: stop OrvoCmtTurnTo",
                "frame 39: stop OrvoCmtReturn"}));
  EXPECT_GE(log.Find("SampleSkill: Skill_Sample_01 plays for 1.5 s"), 0);
  EXPECT_GE(log.Find("SampleSkill: Skill_Sample_01 is done at frame 45, playing false"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
