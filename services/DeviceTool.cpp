/*
 * Turns one graphics level into render size, shader detail, anti-aliasing and texture size, and
 * writes them to the current engine's screen and the device's quality settings. ApplyGraphicLevel
 * fans out to four setters, which can also be called singly. The render size takes two steps:
 * ResolutionScale computes and stores a scaled size from the raw screen size, and KeepResolution
 * pushes the stored size to the screen and can be repeated later. The raw size has to be read
 * before the first resize, because it is cached and is the base of every later calculation. All
 * state is static and goes back to its start values through a process-reset hook registered at the
 * end.
 */
#include "services/DeviceTool.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/device/Device.h"

#include <algorithm>
#include <cmath>

// The reference size that a scale of 0 aims for; ResolutionScale adapts it to the screen's aspect
// ratio.
int DeviceTool::DevWidth = 800;
int DeviceTool::DevHeight = 450;
// Empty until RawResolution is first asked.
std::optional<Resolution> DeviceTool::_rawResolution;
// Zero means that no scaled size has been chosen yet, and KeepResolution then does nothing.
int DeviceTool::_scaledWidth = 0;
int DeviceTool::_scaledHeight = 0;
ShaderLodLevel DeviceTool::m_eLodLevel = ShaderLodLevel::Low;
AntiAliasingLevel DeviceTool::m_eAALevel = AntiAliasingLevel::Low;

// Repeats the initial values of the static members above, so a changed start value has to be
// changed in both places.
void DeviceTool::ResetProcessState() {
  DevWidth = 800;
  DevHeight = 450;
  _rawResolution.reset();
  _scaledWidth = 0;
  _scaledHeight = 0;
  m_eLodLevel = ShaderLodLevel::Low;
  m_eAALevel = AntiAliasingLevel::Low;
}

namespace {

std::string FloatText(float v) { return *engine::FormatValue(static_cast<double>(v), ""); }

// Null while no engine is current; the callers check for that.
engine::Application* App() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->App() : nullptr;
}

}  // namespace

const char* DeviceTool::LevelName(DeviceLevel level) {
  switch (level) {
    case DeviceLevel::Low:
      return "Low";
    case DeviceLevel::Medium:
      return "Medium";
    default:
      return "High";
  }
}

// Level 1 gives scale 1, shader limit 300, anti-aliasing 3 and texture quality 0; level 3 gives 0,
// 100, 1 and 2. A low-memory device gets texture quality 2 at every level.
void DeviceTool::ApplyGraphicLevel(int lv) {
  ResolutionScale(static_cast<float>(3 - lv) * 0.5f);
  SetShaerLodLevel(400 - 100 * lv);
  SetAntiAliasing(4 - lv);
  SetTextureQuality(MemoryLevel() == DeviceLevel::Low ? 2 : lv - 1);
}

void DeviceTool::ResolutionScale(float lerp) {
  engine::Log("ResolutionScale:{}", FloatText(lerp));
  Resolution raw = RawResolution();
  // Without an engine the raw size is 0 x 0, which would make the ratio below a division by zero.
  if (raw.width <= 0 || raw.height <= 0) return;
  float rawW = static_cast<float>(raw.width), rawH = static_cast<float>(raw.height);
  if (lerp >= 1.f) {
    _scaledWidth = raw.width;
    _scaledHeight = raw.height;
  } else {
    float devW = static_cast<float>(DevWidth), devH = static_cast<float>(DevHeight);
    float rawRatio = rawW / rawH;
    float devRatio = devW / devH;
    float targetW = devW, targetH = devH;
    // Widens or heightens the reference size to the screen's aspect ratio, so that neither side
    // falls below the reference. A 2000 x 1000 screen has ratio 2 against 800 / 450 = 1.78, so the
    // target becomes 900 x 450.
    if (rawRatio > devRatio) targetW = rawRatio * devH;
    else if (rawRatio < devRatio) targetH = devW / rawRatio;
    float t = std::clamp(lerp, 0.f, 1.f);
    // Linear blend from target to raw size: for that 2000 x 1000 screen at 0.5, 900 + 1100 * 0.5 =
    // 1450 by 450 + 550 * 0.5 = 725.
    float w = targetW + (rawW - targetW) * t;
    float h = targetH + (rawH - targetH) * t;
    // Returning here leaves the previously stored scaled size as it was and does not touch the
    // screen.
    if (!(w < rawW && h < rawH)) return;
    _scaledWidth = static_cast<int>(std::ceil(w));
    _scaledHeight = static_cast<int>(std::ceil(h));
  }
  KeepResolution();
}

void DeviceTool::KeepResolution() {
  if (_scaledWidth <= 0 || _scaledHeight <= 0) return;
  engine::Application* app = App();
  // One side that already matches is enough to leave the screen alone.
  if (!app || app->screenWidth == _scaledWidth || app->screenHeight == _scaledHeight) return;
  engine::Log("ResolutionScale:({}, {})", _scaledWidth, _scaledHeight);
  app->screenWidth = _scaledWidth;
  app->screenHeight = _scaledHeight;
  app->fullScreen = true;
}

// Accepts 100, 200 and 300; another value changes neither the stored level nor the limit, and the
// log then shows the limit still in force.
void DeviceTool::SetShaerLodLevel(int _LodLevel) {
  engine::QualitySettings& q = engine::Device::Quality();
  switch (_LodLevel) {
    case 100:
      m_eLodLevel = ShaderLodLevel::Low;
      q.globalMaximumLOD = _LodLevel;
      break;
    case 200:
      m_eLodLevel = ShaderLodLevel::Medium;
      q.globalMaximumLOD = _LodLevel;
      break;
    case 300:
      m_eLodLevel = ShaderLodLevel::High;
      q.globalMaximumLOD = _LodLevel;
      break;
    default:
      break;
  }
  engine::Log("[SetShaerLodLevel]{}", q.globalMaximumLOD);
}

void DeviceTool::SetAntiAliasing(int _AntiAliasing) {
  engine::QualitySettings& q = engine::Device::Quality();
  switch (_AntiAliasing) {
    case 1:
      m_eAALevel = AntiAliasingLevel::Low;
      q.antiAliasing = 0;
      break;
    // Medium uses the same sample count as Low; the two differ just in the stored level.
    case 2:
      m_eAALevel = AntiAliasingLevel::Medium;
      q.antiAliasing = 0;
      break;
    case 3:
      m_eAALevel = AntiAliasingLevel::High;
      q.antiAliasing = 2;
      break;
    default:
      break;
  }
  engine::Log("[SetAntiAliasing]{}", q.antiAliasing);
}

void DeviceTool::EnableAntiAliasing(bool _bOnOff) {
  engine::QualitySettings& q = engine::Device::Quality();
  // The stored level stays High when switched off, which is how a later switch-on knows to restore
  // 2 samples. At the other levels the call changes nothing.
  if (m_eAALevel == AntiAliasingLevel::High) q.antiAliasing = _bOnOff ? 2 : 0;
  engine::Log("[EnableAntiAliasing]{}", q.antiAliasing);
}

void DeviceTool::SetTextureQuality(int _iQuality) {
  engine::QualitySettings& q = engine::Device::Quality();
  // Qualities 0 and 1 both keep full-size textures; the limit rises to 1 from quality 2 on.
  q.masterTextureLimit = _iQuality >= 2 ? 1 : 0;
  engine::Log("[SetTextureQuality]{}", q.masterTextureLimit);
}

void DeviceTool::PowerSaveMode(bool _bIsSave) {
  engine::Application* app = App();
  int rate = _bIsSave ? 30 : 60;
  if (app) app->targetFrameRate = rate;
  // Without an engine nothing is set, and the log shows the rate that was asked for.
  engine::Log("[PowerSaveMode]{}", app ? app->targetFrameRate : rate);
}

DeviceLevel DeviceTool::MemoryLevel() {
  int memory = engine::Device::Info().systemMemorySize;
  DeviceLevel level = DeviceLevel::High;
  // The Android check comes first and outweighs memory, so an API 19 device with 4096 MB is still
  // Low. The bounds are inclusive: 1024 is Low, 1025 and 2048 are Medium, 2049 is High.
  if (IsLowAndroidLevel() || memory <= 1024) level = DeviceLevel::Low;
  else if (memory <= 2048) level = DeviceLevel::Medium;
  engine::Log("[DeviceTool]DeviceLevel:{}, memory:{}", LevelName(level), memory);
  return level;
}

bool DeviceTool::IsLowAndroidLevel() {
  int api = engine::Device::Info().androidApiLevel;
  engine::Log("[DeviceTool]android version:{}", api);
  return api == 19;
}

// The current screen size, which is the scaled one once KeepResolution has applied it; 0 x 0
// without an engine.
Resolution DeviceTool::RelResolution() {
  engine::Application* app = App();
  return app ? Resolution{app->screenWidth, app->screenHeight, 60} : Resolution{};
}

Resolution DeviceTool::RawResolution() {
  // The first call fixes the answer until the process state is reset, so it has to come while an
  // engine is current and before the screen is resized.
  if (!_rawResolution) {
    _rawResolution = RelResolution();
    engine::Log("RawResolution:({}, {})", _rawResolution->width, _rawResolution->height);
  }
  return *_rawResolution;
}

std::string DeviceTool::DeviceModel() { return engine::Device::Info().deviceModel; }

std::string DeviceTool::GPUName() { return engine::Device::Info().graphicsDeviceName; }

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { DeviceTool::ResetProcessState(); });
}  // namespace
