#pragma once

#include "engine/math/Math.h"

#include <string>
#include <string_view>

namespace engine {

// How a GUI label draws its text.
struct GUIStyle {
  static constexpr int kDefaultFontSize = 14;
  int fontSize = 0;  // pixels; 0 is the default size
  Color textColor = Color::White();
  int FontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
};

// One label of a GUI pass: where (in GUI units: screen pixels from the top left, y down), what, how, and
// the object whose component drew it.
struct GUILabel {
  Rect position;
  std::string text;
  GUIStyle style;
  std::string owner;
};

// The immediate GUI: once a frame, after the late pass, the engine calls every active and enabled
// component's OnGUI, and what they draw there is that frame's GUI, drawn over the canvases. The labels of
// the last pass stay until the next one (Engine::GUILabels), so a run's end can draw or list them.
class GUI {
 public:
  // Draws a label in the running GUI pass, wrapped to its rectangle's width and cut at its height. Outside
  // a GUI pass it draws nothing (an error line).
  static void Label(const Rect& position, std::string_view text, const GUIStyle& style = {});
};

}  // namespace engine
