/*
 * Reads hardware and memory facts from Linux system files and keeps the process's quality
 * settings, profiler flag and device id. The device facts are read once and then served from a
 * static, while the memory figures are read afresh on each call. The device id is looked for in
 * memory, then in the storage's file, and is generated only when neither gives a valid one.
 */
#include "engine/core/ProcessState.h"
#include "engine/device/Device.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"

#include <malloc.h>
#include <unistd.h>

#include <fmt/format.h>

#include <fstream>
#include <random>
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
    // The file counts in kilobytes: 16384000 gives 16000 megabytes.
    if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    // Skips the unit at the end of the line. Left in, "kB" would be read as the next key and the
    // real key after it would fail as a number, ending the loop.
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
std::string g_deviceId;

std::string NewDeviceId() {
  std::random_device random;
  std::string id;
  // Zero padding keeps each part at 8 digits (0x1f becomes 0000001f), so four parts make the 32
  // that IsDeviceId demands.
  for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", static_cast<uint32_t>(random()));
  return id;
}

bool IsDeviceId(const std::string& text) {
  // The length must match exactly, so an id followed by a newline is refused.
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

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
  // The second field counts resident pages, not bytes: 1000 pages of 4096 bytes are 4096000.
  if (statm >> size >> resident) figures.totalReserved = resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // A weak function that nothing defines has a null address, so this tells whether the runtime is
  // linked in.
  if (__sanitizer_get_current_allocated_bytes) {
    // The sanitizer's allocator replaces malloc's, whose counters then stay zero.
    figures.totalAllocated = __sanitizer_get_current_allocated_bytes();
  } else {
    struct mallinfo2 heap = mallinfo2();
    // uordblks leaves out the large blocks malloc maps separately; hblkhd adds them.
    figures.totalAllocated = heap.uordblks + heap.hblkhd;
  }
  return figures;
}

const std::string& Device::UniqueIdentifier() {
  // Once cached, the id is returned without consulting the storage, until the process-state reset
  // clears it.
  if (!g_deviceId.empty()) return g_deviceId;
  Storage* storage = Storage::Current();
  std::string path = storage ? storage->PersistentDataPath() + "/device_id" : std::string();
  if (!path.empty()) {
    if (auto stored = Files::ReadText(path); stored && IsDeviceId(*stored)) return g_deviceId = *stored;
    if (Files::Exists(path)) LogWarning("[Device] the stored device id is unreadable; a new one is made");
  }
  // Cached before the write, so a failed write still leaves one stable id for later calls.
  g_deviceId = NewDeviceId();
  if (!path.empty() && !Files::WriteText(path, g_deviceId)) LogError("[Device] cannot keep the device id in {}", path);
  return g_deviceId;
}

bool Device::ProfilerEnabled() { return g_profiler; }

void Device::SetProfilerEnabled(bool enabled) { g_profiler = enabled; }

}  // namespace engine

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  engine::Device::Quality() = {};
  engine::g_deviceId.clear();
});
}  // namespace
