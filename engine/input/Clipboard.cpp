/*
 * Keeps the clipboard text in one function-local static string, built on first use and emptied by
 * a ProcessState reset.
 */
#include "engine/input/Clipboard.h"

#include "engine/core/ProcessState.h"

namespace engine {

namespace {
std::string& Buffer() {
  static std::string text;
  return text;
}
[[maybe_unused]] const bool kReset = ProcessState::OnReset([] { Buffer().clear(); });
}  // namespace

const std::string& Clipboard::Text() { return Buffer(); }
void Clipboard::SetText(std::string text) { Buffer() = std::move(text); }

}  // namespace engine
