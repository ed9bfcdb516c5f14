#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What the device reports about itself. Read from the system on first use; tests and the host may
// overwrite any field.
struct DeviceInfo {
  int systemMemorySize = 0;  // megabytes (Linux: MemTotal of /proc/meminfo)
  std::string deviceModel;
  std::string graphicsDeviceName;
  int androidApiLevel = 0;                          // the Java bridge's Build$VERSION.SDK_INT; 0 off Android
  std::string packageName = "com.trivvets.client";  // the app's package identifier
  std::string deviceType = "Desktop";               // the kind of device: "Desktop", "Handheld", "Console"
};

// The render-quality settings of the process. Headless they are plain values that the frame sets.
struct QualitySettings {
  int globalMaximumLOD = 300;  // shader level of detail limit
  int antiAliasing = 0;        // samples: 0 off, 2, 4, 8
  int masterTextureLimit = 0;  // mipmap levels dropped when textures load (1 = half size)
};

// Memory figures of the profiler, in bytes.
struct MemoryFigures {
  uint64_t totalReserved = 0;   // the process's resident memory
  uint64_t totalAllocated = 0;  // heap bytes in use
};

class Device {
 public:
  static DeviceInfo& Info();
  static QualitySettings& Quality();
  // The process's figures as of now; zero where the system does not tell.
  static MemoryFigures Memory();
  // The device's unique identifier: 32 lower-case hexadecimal digits, made once from random bytes and kept in
  // the current storage's data folder ("device_id"), so every run on this installation reads the same one.
  // Without a storage (or when the file cannot be written, logged) it lasts for the process.
  static const std::string& UniqueIdentifier();
  static bool ProfilerEnabled();
  static void SetProfilerEnabled(bool enabled);
};

}  // namespace engine
