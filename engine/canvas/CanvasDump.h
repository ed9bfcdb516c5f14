#pragma once

#include <string>

namespace engine {

class Engine;

// A readable tree of every root canvas: each UI object with its screen rectangle in pixels (x, y, width,
// height; origin bottom left), its graphics and their text (and the laid-out text where it differs), input
// fields and their text, so a headless run can be inspected.
std::string DumpCanvases(Engine& engine);

}  // namespace engine
