#pragma once

#include <string>

namespace engine {

// The system clipboard as the client sees it. Headless it is held in the process: what one field copies
// another pastes. Text is UTF-8. Main thread only.
class Clipboard {
 public:
  static const std::string& Text();
  static void SetText(std::string text);
};

}  // namespace engine
