#pragma once

#include <optional>
#include <string>

enum class DeviceLevel { Low = 0, Medium = 1, High = 2 };
enum class ShaderLodLevel { Low = 0, Medium = 1, High = 2 };
enum class AntiAliasingLevel { Low = 0, Medium = 1, High = 2 };

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
};

// The device's memory class and the player's graphics level (1 best, 3 lowest): render size, shader
// detail, anti-aliasing and texture size, over the current engine's screen and the device's quality settings.
class DeviceTool {
 public:
  // Resolution scale (3 - lv) / 2, shader limit 400 - 100 lv, anti-aliasing 4 - lv, texture quality lv - 1
  // (half size on low-memory devices). Values out of range change nothing.
  static void ApplyGraphicLevel(int lv);
  // A render size between the reference size (0) and the screen's raw size (1 or more); a screen no larger
  // than the target keeps its size.
  static void ResolutionScale(float lerp);
  // Sets the screen to the scaled size again when both sides differ from it.
  static void KeepResolution();
  static void SetShaerLodLevel(int _LodLevel);
  static void SetAntiAliasing(int _AntiAliasing);
  static void EnableAntiAliasing(bool _bOnOff);
  static void SetTextureQuality(int _iQuality);
  static void PowerSaveMode(bool _bIsSave);

  // By system memory (up to 1024 MB Low, up to 2048 MB Medium, else High); Low on Android API level 19.
  // Computed and logged on every read.
  static DeviceLevel MemoryLevel();
  static bool IsLowAndroidLevel();
  static Resolution RelResolution();
  static int RealWidth() { return RelResolution().width; }
  static int RealHeight() { return RelResolution().height; }
  // The screen's size when first asked, kept for the process.
  static Resolution RawResolution();
  static int DevWidth;
  static int DevHeight;
  static std::string DeviceModel();
  static std::string GPUName();
  static std::string iOSGeneration() { return "Unknown"; }
  static int eAALevel() { return static_cast<int>(m_eAALevel); }
  static ShaderLodLevel LodLevel() { return m_eLodLevel; }
  static const char* LevelName(DeviceLevel level);
  // Back to the start values: the design resolution, no scaled or raw resolution, low levels.
  static void ResetProcessState();

 private:
  static std::optional<Resolution> _rawResolution;
  static int _scaledWidth;
  static int _scaledHeight;
  static ShaderLodLevel m_eLodLevel;
  static AntiAliasingLevel m_eAALevel;
};
