#pragma once

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The platform's in-game log viewer, as a desktop stand-in: while it lives it keeps the most recent log
// lines of every thread; ShowForGM opens it in its GM mode, an overlay of the newest lines that fit the
// screen drawn in the GUI pass (so the software screenshot draws it and the UI dump lists it) on a kept
// object "LogViewer", until a tap on its "Close" label or Close. The latest one made is current.
class LogViewer : public LogSink {
 public:
  static constexpr size_t kKeptLines = 200;
  static constexpr const char* kObjectName = "LogViewer";

  LogViewer();
  ~LogViewer() override;
  LogViewer(const LogViewer&) = delete;
  LogViewer& operator=(const LogViewer&) = delete;
  // The latest made one that still lives, or null.
  static LogViewer* Current();

  void Write(LogLevel level, std::string_view text) override;
  // The kept lines, oldest first, each as "[level] text".
  std::vector<std::string> Lines() const;

  // Opens the overlay in the current engine; while it is open, nothing changes. Without an engine it
  // stays closed (an error line).
  void ShowForGM();
  void Close();
  bool IsOpen() const;

 private:
  struct Line {
    LogLevel level;
    std::string text;
  };
  friend class LogViewerOverlay;
  std::vector<Line> Kept() const;

  mutable std::mutex mutex_;
  std::deque<Line> lines_;
  Ref<GameObject> overlay_;
};

}  // namespace engine
