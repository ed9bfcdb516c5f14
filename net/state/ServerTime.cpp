/*
 * Keeps the server's clock as two offsets, server minus device, in whole milliseconds. Each read
 * adds an offset to the device's present time, so the result runs on between synchronisations and
 * shifts when the device clock is changed.
 */
#include "net/state/ServerTime.h"

#include "engine/core/Engine.h"

#include <chrono>
#include <cmath>

int64_t ServerTime::_deltalocaltime = 0;
int64_t ServerTime::_deltautctime = 0;

namespace {

double Milliseconds(std::chrono::system_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// Truncated toward zero; a value the server sends out of range leaves no undefined conversion.
int64_t ToInt64(double d) {
  // NaN fails both comparisons below and would reach the cast, so it is caught first.
  if (std::isnan(d)) return 0;
  // Just under 2^63, about 9.22e18, so whatever passes fits the cast.
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(d);
}

uint64_t ToUInt64(double d) {
  if (std::isnan(d) || d <= 0) return 0;
  if (d >= 1.8e19) return UINT64_MAX;
  return static_cast<uint64_t>(d);
}

}  // namespace

double ServerTime::DeviceUtcMilliseconds() {
  engine::Engine* engine = engine::Engine::Current();
  return Milliseconds(engine ? engine->GetWallClock().UtcNow() : std::chrono::system_clock::now());
}

double ServerTime::DeviceLocalMilliseconds() {
  engine::Engine* engine = engine::Engine::Current();
  if (engine) return Milliseconds(engine->GetWallClock().LocalNow());
  engine::SystemWallClock system;
  return Milliseconds(system.LocalNow());
}

void ServerTime::Init(double _dServerUtcTime, double _dServerLocaltime) {
  // With server time 10000 and device time 7500 the offset is 2500; when the device reads 8000,
  // GetCurTime gives 10500.
  _deltautctime = ToInt64(_dServerUtcTime - DeviceUtcMilliseconds());
  _deltalocaltime = ToInt64(_dServerLocaltime - DeviceLocalMilliseconds());
}

uint64_t ServerTime::GetCurTime() { return ToUInt64(DeviceUtcMilliseconds() + static_cast<double>(_deltautctime)); }

uint64_t ServerTime::GetCurLocalTime() {
  return ToUInt64(DeviceLocalMilliseconds() + static_cast<double>(_deltalocaltime));
}

void ServerTime::Reset() {
  _deltalocaltime = 0;
  _deltautctime = 0;
}
