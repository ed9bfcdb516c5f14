#pragma once

#include <cstdint>

// The server's clock as offsets from the device's, set by the server's time synchronisation. The device
// clocks are the engine's wall clock (the system clock without an engine), in milliseconds since
// 1970-01-01 00:00:00, computed in double precision.
class ServerTime {
 public:
  static void Init(double _dServerUtcTime, double _dServerLocaltime);
  // Server UTC milliseconds; the device's before the first synchronisation.
  static uint64_t GetCurTime();
  // Server local milliseconds.
  static uint64_t GetCurLocalTime();

  static double DeviceUtcMilliseconds();
  static double DeviceLocalMilliseconds();
  static void Reset();

 private:
  static int64_t _deltalocaltime;
  static int64_t _deltautctime;
};
