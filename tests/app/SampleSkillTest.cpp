#include "app/Host.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Guards the sample skills on the loose content: the timeline pools come from their bundles (effect pools
// made by the pooled preload), the commands start and stop at their frames in list order, and the
// completion functions run once the timelines are back in their pools, without a single error line; the
// camera and scene skill in the meadow leaves the time scale at 1 and the camera rig and camera where they
// were.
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
  std::vector<std::string> steps, cameraSteps;
  for (const auto& line : log.Lines()) {
    if (line.text.rfind("[Timeline]Skill_Sample_01 ", 0) == 0) steps.push_back(line.text.substr(26));
    if (line.text.rfind("[Timeline]Skill_Sample_02 ", 0) == 0) cameraSteps.push_back(line.text.substr(26));
  }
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
  // The camera and scene skill in the meadow: the shake ends first, so the follow camera takes the camera
  // back where the commands left it.
  EXPECT_EQ(cameraSteps,
            (std::vector<std::string>{"frame 0: start OrvoCmtCameraAnim", "frame 0: start OrvoCmtCameraScale",
                                      "frame 2: start OrvoCmtCameraShake", "frame 2: start OrvoCmtHideScene",
                                      "frame 3: start OrvoCmtTimeScale", "frame 4: stop OrvoCmtCameraShake",
                                      "frame 6: stop OrvoCmtCameraAnim", "frame 6: stop OrvoCmtCameraScale",
                                      "frame 6: stop OrvoCmtHideScene", "frame 9: stop OrvoCmtTimeScale"}));
  EXPECT_GE(log.Find("SampleSkill: Skill_Sample_02 is done, time scale 1, camera at its origin true"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
