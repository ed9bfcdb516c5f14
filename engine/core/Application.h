#pragma once

#include <string>

namespace engine {

// How the device reaches the network, as the platform reports it.
enum class NetworkReachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

// The graphics interface the device draws with (headless: Null unless a test pretends otherwise).
enum class GraphicsDeviceType { Null = 4, OpenGLES3 = 11, Vulkan = 21 };

// Device and application settings the frame reads and writes. Headless: they are plain values.
struct Application {
  int targetFrameRate = -1;  // -1: the platform default (60 on the desktop host)
  int sleepTimeout = -2;     // -1 never sleep, -2 the system setting
  int screenWidth = 1280;
  int screenHeight = 720;
  float dpi = 160.f;
  bool fullScreen = true;
  bool runInBackground = false;
  bool isEditor = false;
  std::string platform = "Linux";   // also "OSXEditor", "OSXPlayer", "Android", "IPhonePlayer", ...
  std::string persistentDataPath;   // the host sets it (--data)
  std::string streamingAssetsPath;  // content shipped with the package
  std::string version = "1.0.0";
  int versionCode = 1;  // the package's build number (Android version code)
  std::string systemLanguage = "English";
  NetworkReachability internetReachability = NetworkReachability::ViaLocalAreaNetwork;
  GraphicsDeviceType graphicsDeviceType = GraphicsDeviceType::Null;

  // macOS, in the editor or as a player: keyboard shortcuts use the Command key there.
  bool IsMacOS() const { return platform == "OSXEditor" || platform == "OSXPlayer"; }
};

inline constexpr int kSleepNever = -1;

}  // namespace engine
