/*
 * Downloads a file by trying the front mirror up to five times and then rotating the queue.
 * Waiting is done by yielding a frame at a time, so the game keeps running meanwhile. The try
 * counter, the queue and the results are members shared by successive calls, and the outcome is
 * read from error() once the routine has ended.
 */
#include "delivery/launch/HttpDownloader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

#include <fmt/format.h>

#include <chrono>

namespace {

const engine::WallClock& Clock() {
  static const engine::SystemWallClock system;
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->GetWallClock() : system;
}

// Milliseconds since 1970-01-01 UTC.
uint64_t Now() {
  auto since = Clock().UtcNow().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The request stamp: year, minute, day of the month, hour on a 12-hour clock, minute, second, local time.
// The second field really is the minute (not the month); the mirrors only need a changing value.
std::string Stamp() {
  using namespace std::chrono;
  auto local = Clock().LocalNow();
  auto day = floor<days>(local);
  year_month_day date{day};
  hh_mm_ss time{floor<seconds>(local - day)};
  // Hours 0 and 12 both become 12, and 15 becomes 3.
  int hour12 = static_cast<int>(time.hours().count()) % 12;
  if (hour12 == 0) hour12 = 12;
  int minute = static_cast<int>(time.minutes().count());
  return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}", static_cast<int>(date.year()), minute,
                     static_cast<unsigned>(date.day()), hour12, minute, static_cast<int>(time.seconds().count()));
}

}  // namespace

HttpDownloader::HttpDownloader(const std::vector<std::string>& urls) : _urls(urls.begin(), urls.end()) {}

engine::Routine HttpDownloader::Download(std::string file) {
  if (_urls.empty()) {
    error_ = "No mirror to download from";
    engine::LogError("[HttpDownloader] no mirror for {}", file);
    co_return;
  }
  size_t mirrorsTried = 0;
  while (true) {
    _times_trydownload = 0;
    // Built once per mirror, so its five tries share one stamp.
    const std::string url = _urls.front() + file + "?v=" + Stamp();
    do {
      uint64_t wait = _time_trydownload[_times_trydownload] * 1000;
      ++_times_trydownload;
      _last_time = Now();
      while (Now() < _last_time + wait) co_await engine::NextFrame();
      error_.clear();
      auto request = engine::WebRequest::Get(url);
      request->Send();
      while (!request->IsDone()) co_await engine::NextFrame();
      // Replaced only on success.
      if (request->Error().empty()) bytes_ = request->Data();
      else error_ = request->Error();
    } while (_times_trydownload < 5 && !error_.empty());
    if (error_.empty()) co_return;
    _urls.push_back(std::move(_urls.front()));
    _urls.pop_front();
    // Rotation keeps the size, so this stops after one full round: with A and B both failing, the
    // queue goes A B, B A, A B and ends in its first order.
    if (++mirrorsTried >= _urls.size()) co_return;
  }
}
