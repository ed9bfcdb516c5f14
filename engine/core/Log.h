#pragma once

#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log = 0, Warning = 1, Error = 2 };

// Receives every line at or above the global level. Sinks may be called from any thread, one line at a time.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Writes one line to every sink. Safe from any thread.
void WriteLog(LogLevel level, std::string_view text);

inline void Log(std::string_view text) { WriteLog(LogLevel::Log, text); }
inline void LogWarning(std::string_view text) { WriteLog(LogLevel::Warning, text); }
inline void LogError(std::string_view text) { WriteLog(LogLevel::Error, text); }

template <class A, class... As>
void Log(fmt::format_string<A, As...> format, A&& a, As&&... as) {
  Log(std::string_view(fmt::format(format, std::forward<A>(a), std::forward<As>(as)...)));
}
template <class A, class... As>
void LogWarning(fmt::format_string<A, As...> format, A&& a, As&&... as) {
  LogWarning(std::string_view(fmt::format(format, std::forward<A>(a), std::forward<As>(as)...)));
}
template <class A, class... As>
void LogError(fmt::format_string<A, As...> format, A&& a, As&&... as) {
  LogError(std::string_view(fmt::format(format, std::forward<A>(a), std::forward<As>(as)...)));
}

// The process-wide log configuration: console output, the file log and the level filter.
class Logger {
 public:
  static void SetLevel(LogLevel minimum);
  static LogLevel Level();
  // Console output on or off (on by default); the console shows plain text, no colour codes.
  static void SetConsole(bool on);
  // Appends every line to `path` from now on, closing the file before; an empty path closes the file log.
  // Safe while other threads log. False (and no file log) when the file cannot be opened.
  static bool SetFile(const std::string& path);
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  // "log", "warning" or "error".
  static const char* LevelName(LogLevel level);
  // Parses "log", "warning" or "error"; false for anything else.
  static bool ParseLevel(std::string_view text, LogLevel& out);
};

// Collects the lines logged while it lives; tests assert on them.
class LogCapture : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(LogLevel level, std::string_view text) override;
  std::vector<Line> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  // Lines at `level` that contain `part`.
  int Count(LogLevel level, std::string_view part = {}) const;
  bool Contains(std::string_view part) const;
  // Index of the first line containing `part` at or after `from`, or -1.
  int Find(std::string_view part, int from = 0) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace engine
