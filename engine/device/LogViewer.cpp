/*
 * Collects log lines as a logger sink and shows them in an overlay drawn by a component on its own
 * scene object. Write and Kept share the mutex, and the drawing works on a copy, so no lock is
 * held while labels are laid out. The viewer and the overlay point at each other: whichever way
 * the viewer goes, by Close or by destruction, it first clears the overlay's pointer, and the
 * overlay's callbacks do nothing once that is null.
 */
#include "engine/device/LogViewer.h"

#include "engine/core/Engine.h"
#include "engine/core/GUI.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Viewers in order of creation. Current takes the last, so destroying the newest makes the one
// before it current again.
std::vector<LogViewer*>& Live() {
  static std::vector<LogViewer*> live;
  return live;
}

std::string Shown(LogLevel level, const std::string& text) {
  return std::string("[") + Logger::LevelName(level) + "] " + text;
}

// The overlay's layout, in GUI units (from the top left).
constexpr float kMargin = 10;
constexpr float kTitleHeight = 30;
constexpr float kLineHeight = 18;
constexpr float kCloseWidth = 100;
constexpr int kLineSize = 14;
constexpr int kTitleSize = 18;

Color LevelColour(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return {1, 0.92f, 0.016f, 1};
    case LogLevel::Error:
      return {1, 0.3f, 0.3f, 1};
    default:
      return Color::White();
  }
}

}  // namespace

// The GM mode's overlay: a title with the number of kept lines, a "Close" label at the top right, and the
// newest lines that fit below them, coloured by level.
class LogViewerOverlay : public Component {
 public:
  LogViewer* viewer = nullptr;

 protected:
  Rect CloseRect() const {
    float width = static_cast<float>(GetEngine().App().screenWidth);
    return {width - kMargin - kCloseWidth, kMargin, kCloseWidth, kTitleHeight};
  }
  void Update() override {
    const Input* input = Input::Current();
    if (!input || !viewer) return;
    // With a height of 600, a touch at y 580 turns into 20, inside the label's band from 10 to 40.
    float height = static_cast<float>(GetEngine().App().screenHeight);
    // Touches come from the bottom left; the overlay's rectangles from the top left.
    for (const Touch& touch : input->Touches())
      if (touch.phase == TouchPhase::Ended && CloseRect().Contains({touch.position.x, height - touch.position.y})) {
        viewer->Close();
        // Close has just set viewer to null, so going on to another ended touch would call through
        // a null pointer.
        return;
      }
  }
  void OnGUI() override {
    if (!viewer) return;
    const Application& app = GetEngine().App();
    float width = static_cast<float>(app.screenWidth), height = static_cast<float>(app.screenHeight);
    std::vector<LogViewer::Line> lines = viewer->Kept();
    GUIStyle title;
    title.fontSize = kTitleSize;
    // The three margins are the left edge, the gap before "Close" and the right edge. At width 800
    // the title spans 10 to 680 and "Close" starts at 690.
    GUI::Label({kMargin, kMargin, width - 3 * kMargin - kCloseWidth, kTitleHeight},
               "Log (GM): " + std::to_string(lines.size()) + " lines", title);
    GUI::Label(CloseRect(), "Close", title);
    float top = kMargin + kTitleHeight;
    // A height of 600 leaves 550 units below the title, so 30 whole lines fit. The floor at zero
    // matters on a tiny screen, where converting a negative float to size_t would be undefined.
    size_t fit = static_cast<size_t>(std::max(0.f, (height - top - kMargin) / kLineHeight));
    // Skips the oldest lines: with 100 kept and room for 30, drawing starts at index 70.
    size_t first = lines.size() > fit ? lines.size() - fit : 0;
    for (size_t i = first; i < lines.size(); ++i) {
      GUIStyle style;
      style.fontSize = kLineSize;
      style.textColor = LevelColour(lines[i].level);
      GUI::Label({kMargin, top + kLineHeight * static_cast<float>(i - first), width - 2 * kMargin, kLineHeight},
                 Shown(lines[i].level, lines[i].text), style);
    }
  }
};

LogViewer::LogViewer() {
  Live().push_back(this);
  Logger::AddSink(this);
}

LogViewer::~LogViewer() {
  // Leaves the logger first, so that no line is written to a viewer whose members are being
  // destroyed.
  Logger::RemoveSink(this);
  std::erase(Live(), this);
  if (auto* overlay = overlay_.Get()) overlay->GetComponent<LogViewerOverlay>()->viewer = nullptr;
}

LogViewer* LogViewer::Current() { return Live().empty() ? nullptr : Live().back(); }

void LogViewer::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
  // One line is added at a time, so dropping one from the front is enough to hold the limit.
  if (lines_.size() > kKeptLines) lines_.pop_front();
}

std::vector<LogViewer::Line> LogViewer::Kept() const {
  std::lock_guard lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

std::vector<std::string> LogViewer::Lines() const {
  std::vector<std::string> out;
  for (const Line& line : Kept()) out.push_back(Shown(line.level, line.text));
  return out;
}

void LogViewer::ShowForGM() {
  // An overlay that is already up is kept, so repeated calls do not stack a second one.
  if (overlay_) return;
  Engine* engine = Engine::Current();
  if (!engine) {
    LogError("[LogViewer] no engine to show the log in");
    return;
  }
  GameObject* object = engine->CreateObject(kObjectName);
  // Keeps the overlay in place when another scene loads.
  engine->DontDestroyOnLoad(object);
  object->AddComponent<LogViewerOverlay>()->viewer = this;
  overlay_ = object;
}

void LogViewer::Close() {
  if (GameObject* object = overlay_.Get()) {
    // Cleared before the object is destroyed, so a callback that still reaches the component finds
    // no viewer and returns.
    object->GetComponent<LogViewerOverlay>()->viewer = nullptr;
    object->GetEngine().Destroy(object);
  }
  overlay_.Reset();
}

bool LogViewer::IsOpen() const { return static_cast<bool>(overlay_); }

}  // namespace engine
