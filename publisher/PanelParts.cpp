/*
 * Finds a panel's parts by path at each call and reads or changes them. The helpers look parts up
 * through Object, directly or by way of Get, and each checks for null, so a wrong path shows no
 * error: setters do nothing and readers return empty text. IsQuerySafe stands apart and checks
 * typed text before it goes into a query.
 */
#include "publisher/PanelParts.h"

#include "engine/canvas/InputField.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"

namespace Orrivane {

engine::GameObject* PanelParts::Object(const engine::Component& owner, const std::string& path) {
  if (path.empty()) return nullptr;
  return owner.GetGameObject().FindChild(path);
}

void PanelParts::SetActive(const engine::Component& owner, const std::string& path, bool on) {
  if (engine::GameObject* o = Object(owner, path); o && o->ActiveSelf() != on) o->SetActive(on);
}

void PanelParts::SetLabel(const engine::Component& owner, const std::string& path, const std::string& text) {
  engine::GameObject* o = Object(owner, path);
  if (auto* label = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr) label->SetText(text);
}

// Empty text can mean an empty label, a missing label or a missing part; callers cannot tell these
// apart.
std::string PanelParts::Label(const engine::Component& owner, const std::string& path) {
  engine::GameObject* o = Object(owner, path);
  auto* label = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
  return label ? label->text() : std::string();
}

// Adds a listener and replaces none, so hooking the same button twice runs both functions on a
// click.
void PanelParts::OnClick(const engine::Component& owner, const std::string& path, std::function<void()> fn) {
  if (auto* button = Get<engine::Button>(owner, path)) button->onClick.AddListener(std::move(fn));
}

std::string PanelParts::InputText(const engine::Component& owner, const std::string& path) {
  auto* input = Get<engine::InputField>(owner, path);
  return input ? input->text() : std::string();
}

void PanelParts::SetInputText(const engine::Component& owner, const std::string& path, const std::string& text) {
  if (auto* input = Get<engine::InputField>(owner, path)) input->SetText(text);
}

void PanelParts::SetReadOnly(const engine::Component& owner, const std::string& path, bool on) {
  if (auto* input = Get<engine::InputField>(owner, path)) input->SetReadOnly(on);
}

bool IsQuerySafe(const std::string& typed) {
  // The bytes are read as unsigned so that UTF-8 text passes: "é" is 0xC3 0xA9, which as signed
  // values would be negative and fall below 0x20. Spaces and empty text pass too.
  for (unsigned char c : typed)
    if (c == '&' || c == '#' || c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace Orrivane
