#pragma once

#include <string>

namespace engine {

class Engine;

// A readable tree of every root canvas: each UI object with its screen rectangle in pixels (x, y, width,
// height; origin bottom left), its graphics and their text (and the laid-out text where it differs), input
// fields and their text, so a headless run can be inspected; then the labels of the last GUI pass, each
// with the object that drew it, its rectangle (from the top left), size, colour and text.
std::string DumpCanvases(Engine& engine);

}  // namespace engine
