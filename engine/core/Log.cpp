/*
 * Sends log lines through one shared logger to three outputs: the console, an optional file and
 * the registered listeners. The logger and its outputs are created together on first use and stay
 * in place; later calls only change levels, the open file or the listener list. LogCapture is such
 * a listener: it registers itself for its lifetime and stores lines under its own lock, so they
 * can be searched while other threads log.
 */
#include "engine/core/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

// Indexed by LogLevel's numeric value and cast back in ParseLevel, so the order must follow the
// enum.
constexpr const char* kLevelNames[] = {"log", "warning", "error"};
constexpr const char* kPattern = "[%H:%M:%S.%e] [%l] %v";

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Log:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

// Levels without a counterpart fold into the nearest one: critical becomes Error, while debug and
// trace become Log.
LogLevel FromSpd(spdlog::level::level_enum level) {
  if (level >= spdlog::level::err) return LogLevel::Error;
  if (level == spdlog::level::warn) return LogLevel::Warning;
  return LogLevel::Log;
}

// Hands each line to the registered LogSinks (test captures, the in-game log viewer).
class ForwardSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  void Add(LogSink* sink) {
    // The base class holds this same mutex around sink_it_, so the list cannot change during
    // delivery. For the same reason a listener must not log, add or remove sinks from inside
    // Write, as the mutex is not recursive.
    std::lock_guard lock(mutex_);
    sinks_.push_back(sink);
  }
  void Remove(LogSink* sink) {
    std::lock_guard lock(mutex_);
    // Once the lock has been taken here, no delivery is in progress, so the caller may destroy the
    // sink after this returns. A sink added twice is removed completely.
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The view covers the logger's own buffer and is valid only during the call; a listener that
    // keeps the text must copy it.
    std::string_view text(msg.payload.data(), msg.payload.size());
    for (LogSink* sink : sinks_) sink->Write(FromSpd(msg.level), text);
  }
  void flush_() override {}

 private:
  std::vector<LogSink*> sinks_;
};

// The log file. It is one of the logger's sinks from the start and only its file changes, under the
// sink's own lock: the logger's list of sinks is never edited while other threads log.
class FileSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Closes the current file, then appends to `path` (nothing for an empty path). False when it cannot open.
  bool Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The old file is closed before the new one is tried, so after a failed open no file is active
    // and lines skip this sink until a later Open succeeds.
    file_.reset();
    if (path.empty()) return true;
    auto file = std::make_unique<spdlog::details::file_helper>();
    try {
      // The false argument means do not truncate, which keeps the lines of earlier runs.
      file->open(path, false);
    } catch (const spdlog::spdlog_ex&) {
      return false;
    }
    file_ = std::move(file);
    return true;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (!file_) return;
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    file_->write(line);
  }
  void flush_() override {
    if (file_) file_->flush();
  }

 private:
  std::unique_ptr<spdlog::details::file_helper> file_;
};

struct LogState {
  std::shared_ptr<spdlog::sinks::stdout_sink_mt> console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
  std::shared_ptr<ForwardSink> forward = std::make_shared<ForwardSink>();
  std::shared_ptr<FileSink> file = std::make_shared<FileSink>();
  spdlog::logger logger{"trivvets", {console, forward, file}};

  LogState() {
    console->set_pattern(kPattern);
    file->set_pattern(kPattern);
    logger.set_level(spdlog::level::info);
    // Lines are flushed as they are written, so the file is current even if the process dies right
    // after.
    logger.flush_on(spdlog::level::info);
  }
};

LogState& State() {
  // A function-local static is built on first use and under the language's own guard, so logging
  // works from other files' static initializers and from several threads.
  static LogState state;
  return state;
}

}  // namespace

void WriteLog(LogLevel level, std::string_view text) {
  State().logger.log(ToSpd(level), spdlog::string_view_t(text.data(), text.size()));
}

void Logger::SetLevel(LogLevel minimum) { State().logger.set_level(ToSpd(minimum)); }
LogLevel Logger::Level() { return FromSpd(State().logger.level()); }

// Only the console's own threshold moves: trace lets through whatever the logger passes, and the
// file and listeners carry on unchanged.
void Logger::SetConsole(bool on) { State().console->set_level(on ? spdlog::level::trace : spdlog::level::off); }

bool Logger::SetFile(const std::string& path) { return State().file->Open(path); }

void Logger::AddSink(LogSink* sink) { State().forward->Add(sink); }
void Logger::RemoveSink(LogSink* sink) { State().forward->Remove(sink); }

const char* Logger::LevelName(LogLevel level) { return kLevelNames[static_cast<int>(level)]; }

// Matching is exact and case-sensitive; on failure `out` keeps its previous value.
bool Logger::ParseLevel(std::string_view text, LogLevel& out) {
  for (int i = 0; i < 3; ++i) {
    if (text == kLevelNames[i]) {
      out = static_cast<LogLevel>(i);
      return true;
    }
  }
  return false;
}

LogCapture::LogCapture() { Logger::AddSink(this); }
LogCapture::~LogCapture() { Logger::RemoveSink(this); }

void LogCapture::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can walk the lines without the lock while new ones arrive.
std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Line& line : lines_)
    if (line.level == level) out.push_back(line.text);
  return out;
}

int LogCapture::Count(LogLevel level, std::string_view part) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
    return line.level == level && line.text.find(part) != std::string::npos;
  }));
}

// Find takes the lock, so none is taken here.
bool LogCapture::Contains(std::string_view part) const { return Find(part) >= 0; }

int LogCapture::Find(std::string_view part, int from) const {
  std::lock_guard lock(mutex_);
  // A negative start counts as 0. Passing the last result plus one finds the next match, which
  // lets a caller check the order of lines.
  for (int i = std::max(from, 0); i < static_cast<int>(lines_.size()); ++i)
    if (lines_[i].text.find(part) != std::string::npos) return i;
  return -1;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
