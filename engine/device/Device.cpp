#include "engine/core/ProcessState.h"
#include "engine/device/Device.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

// Present only when a sanitizer runtime with its own allocator (address, thread, memory) is linked in.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace engine {
namespace {

int ReadMemTotalMb() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t kb = 0;
  while (in >> key >> kb) {
    if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    in.ignore(256, '\n');
  }
  return 0;
}

std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

DeviceInfo ReadInfo() {
  DeviceInfo info;
  info.systemMemorySize = ReadMemTotalMb();
  info.deviceModel = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  if (info.deviceModel.empty()) info.deviceModel = "Linux desktop";
  info.graphicsDeviceName = "Null Device";
  return info;
}

bool g_profiler = false;

}  // namespace

DeviceInfo& Device::Info() {
  static DeviceInfo info = ReadInfo();
  return info;
}

QualitySettings& Device::Quality() {
  static QualitySettings quality;
  return quality;
}

MemoryFigures Device::Memory() {
  MemoryFigures figures;
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  if (statm >> size >> resident) figures.totalReserved = resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  if (__sanitizer_get_current_allocated_bytes) {
    // The sanitizer's allocator replaces malloc's, whose counters then stay zero.
    figures.totalAllocated = __sanitizer_get_current_allocated_bytes();
  } else {
    struct mallinfo2 heap = mallinfo2();
    figures.totalAllocated = heap.uordblks + heap.hblkhd;
  }
  return figures;
}

bool Device::ProfilerEnabled() { return g_profiler; }

void Device::SetProfilerEnabled(bool enabled) { g_profiler = enabled; }

}  // namespace engine

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { engine::Device::Quality() = {}; });
}  // namespace
