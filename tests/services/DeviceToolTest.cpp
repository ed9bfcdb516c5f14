#include "services/DeviceTool.h"
#include "services/KZProfiler.h"

#include "engine/device/Device.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ScreenCase {
  int screenW, screenH, level;
  int renderW, renderH;
};

// Each case runs in its own process: the raw resolution is taken once per process.
class GraphicLevelTest : public testing_support::EngineFixture, public ::testing::WithParamInterface<ScreenCase> {};

// The render size of each graphics level on wide, 4:3 and small screens.
TEST_P(GraphicLevelTest, RendersAtTheLevelsSize) {
  const ScreenCase& c = GetParam();
  engine::Device::Info().systemMemorySize = 4096;
  E().App().screenWidth = c.screenW;
  E().App().screenHeight = c.screenH;
  DeviceTool::ApplyGraphicLevel(c.level);
  EXPECT_EQ(E().App().screenWidth, c.renderW);
  EXPECT_EQ(E().App().screenHeight, c.renderH);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "ResolutionScale:("),
            c.renderW == c.screenW && c.renderH == c.screenH ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, GraphicLevelTest,
                         ::testing::Values(ScreenCase{1920, 1080, 3, 800, 450}, ScreenCase{1920, 1080, 2, 1360, 765},
                                           ScreenCase{1920, 1080, 1, 1920, 1080}, ScreenCase{1280, 960, 3, 800, 600},
                                           ScreenCase{1280, 960, 2, 1040, 780}, ScreenCase{640, 360, 3, 640, 360},
                                           ScreenCase{2560, 1080, 3, 1067, 450},
                                           ScreenCase{1920, 1080, 0, 1920, 1080}));

class DeviceToolTest : public testing_support::EngineFixture {};

// The platform may restore the native size after the background: KeepResolution sets the scaled size again,
// but not when one side already matches.
TEST_F(DeviceToolTest, KeepResolutionReappliesTheScaledSize) {
  E().App().screenWidth = 1920;
  E().App().screenHeight = 1080;
  DeviceTool::ResolutionScale(0.f);
  E().App().screenWidth = 1920;
  E().App().screenHeight = 450;
  DeviceTool::KeepResolution();
  EXPECT_EQ(E().App().screenWidth, 1920);
  E().App().screenHeight = 1080;
  DeviceTool::KeepResolution();
  EXPECT_EQ(E().App().screenWidth, 800);
  EXPECT_EQ(E().App().screenHeight, 450);
  EXPECT_TRUE(log_.Contains("RawResolution:(1920, 1080)"));
}

// The memory classes at their thresholds, and the old Android level that is always Low.
TEST_F(DeviceToolTest, MemoryLevelAtThresholds) {
  const std::tuple<int, int, DeviceLevel> cases[] = {
      {3072, 0, DeviceLevel::High},  {2048, 0, DeviceLevel::Medium}, {2049, 0, DeviceLevel::High},
      {1024, 0, DeviceLevel::Low},   {1025, 0, DeviceLevel::Medium}, {4096, 19, DeviceLevel::Low},
      {4096, 21, DeviceLevel::High},
  };
  for (auto [memory, api, level] : cases) {
    engine::Device::Info().systemMemorySize = memory;
    engine::Device::Info().androidApiLevel = api;
    EXPECT_EQ(DeviceTool::MemoryLevel(), level) << memory << " " << api;
  }
  EXPECT_TRUE(log_.Contains("[DeviceTool]DeviceLevel:Low, memory:4096"));
  EXPECT_TRUE(log_.Contains("[DeviceTool]android version:19"));
}

// Shader detail, anti-aliasing and texture size per level; values out of range change nothing but still log.
TEST_F(DeviceToolTest, QualitySettingsPerLevel) {
  engine::QualitySettings& q = engine::Device::Quality();
  engine::Device::Info().systemMemorySize = 4096;
  struct Case {
    int level, lod, aa, texture, aaLevel;
  };
  for (Case c : {Case{1, 300, 2, 0, 2}, Case{2, 200, 0, 0, 1}, Case{3, 100, 0, 1, 0}}) {
    DeviceTool::ApplyGraphicLevel(c.level);
    EXPECT_EQ(q.globalMaximumLOD, c.lod) << c.level;
    EXPECT_EQ(q.antiAliasing, c.aa) << c.level;
    EXPECT_EQ(q.masterTextureLimit, c.texture) << c.level;
    EXPECT_EQ(DeviceTool::eAALevel(), c.aaLevel) << c.level;
  }
  EXPECT_TRUE(log_.Contains("[SetShaerLodLevel]100"));
  EXPECT_TRUE(log_.Contains("[SetTextureQuality]1"));
  engine::Device::Info().systemMemorySize = 1024;
  DeviceTool::ApplyGraphicLevel(1);
  EXPECT_EQ(q.masterTextureLimit, 1);
  DeviceTool::ApplyGraphicLevel(0);  // shader limit 400 and anti-aliasing 4 change nothing
  EXPECT_EQ(q.globalMaximumLOD, 300);
  EXPECT_EQ(q.antiAliasing, 2);
  DeviceTool::SetTextureQuality(-1);
  EXPECT_EQ(q.masterTextureLimit, 0);
  log_.Clear();
  DeviceTool::SetAntiAliasing(5);
  EXPECT_TRUE(log_.Contains("[SetAntiAliasing]2"));
  DeviceTool::EnableAntiAliasing(false);
  EXPECT_EQ(q.antiAliasing, 0);
  EXPECT_TRUE(log_.Contains("[EnableAntiAliasing]0"));
  DeviceTool::SetAntiAliasing(2);
  DeviceTool::EnableAntiAliasing(true);
  EXPECT_EQ(q.antiAliasing, 0);
  DeviceTool::PowerSaveMode(true);
  EXPECT_EQ(E().App().targetFrameRate, 30);
  EXPECT_TRUE(log_.Contains("[PowerSaveMode]30"));
  DeviceTool::PowerSaveMode(false);
  EXPECT_EQ(E().App().targetFrameRate, 60);
  EXPECT_EQ(DeviceTool::iOSGeneration(), "Unknown");
}

// The frame rate over a 1 s window (and no refresh before the window is full), and at once for a frame longer than the
// window.
TEST_F(DeviceToolTest, ProfilerAveragesTheFrameRate) {
  auto* profiler = E().CreateObject("profiler")->AddComponent<KZProfiler>();
  EXPECT_TRUE(engine::Device::ProfilerEnabled());
  int refreshes = 0;
  profiler->RefreshAction = [&] { ++refreshes; };
  // Steps of 1/64 s add up exactly in floating point.
  Steps(63, 1.0 / 64);
  EXPECT_EQ(refreshes, 0);
  Steps(1, 1.0 / 64);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FLOAT_EQ(profiler->FPS(), 64.f);
  Steps(64, 1.0 / 64);
  EXPECT_EQ(refreshes, 2);
  Step(1.5);
  EXPECT_EQ(refreshes, 3);
  EXPECT_NEAR(profiler->FPS(), 0.667f, 0.001f);
  EXPECT_GT(profiler->TotalAllocMemory(), 0.f);
  EXPECT_GT(profiler->TotalUsedMemory(), 0.f);
  KZProfiler::SetScriptHeap([](double& reserved, double& used) {
    reserved = 2 * KZProfiler::RATIO;
    used = KZProfiler::RATIO;
  });
  EXPECT_FLOAT_EQ(profiler->MonoAllocMemory(), 2.f);
  EXPECT_FLOAT_EQ(profiler->MonoUsedMemory(), 1.f);
  KZProfiler::SetScriptHeap(nullptr);
  profiler->SetEnabled(false);
  EXPECT_FALSE(engine::Device::ProfilerEnabled());
}

}  // namespace
