#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Fetches one small file at a time by HTTP GET from a queue of mirrors: five tries per mirror after waits of
// 0, 1, 2, 4 and 8 s on the wall clock, and a mirror that failed five times moves to the tail, so the working
// one stays in front for the next file. The whole file is held in memory. One Download at a time per object.
class HttpDownloader {
 public:
  // Mirror URL prefixes in order; a file name is appended to a prefix directly.
  explicit HttpDownloader(const std::vector<std::string>& urls);

  // Resumable routine. When it ends, error() is empty on success (bytes() holds the content) and holds the
  // last request's error text when every mirror failed; bytes() then keeps an earlier success's content.
  engine::Routine Download(std::string file);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  const std::string& error() const { return error_; }

 private:
  std::deque<std::string> _urls;
  uint64_t _last_time = 0;
  int _times_trydownload = 0;
  static constexpr uint64_t _time_trydownload[5] = {0, 1, 2, 4, 8};
  std::vector<uint8_t> bytes_;
  std::string error_;
};
