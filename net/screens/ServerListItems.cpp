/*
 * Turns the object names of server entries and page toggles into the shared static ids that the
 * login panel reads right after a click.
 */
#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "net/screens/UILoginServerOption.h"
#include "net/screens/UIServerItem.h"
#include "net/screens/ScreenSound.h"

#include <charconv>
#include <optional>
#include <string>

namespace {

constexpr int kPageSound = 201;

std::optional<int32_t> decimal(const std::string& text) {
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole name: "12" gives 12, while "12a", "ServerItem3" and an empty
  // name give none.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  UIServerItem::serverItemId = 0;
  UILoginServerOption::serverOptionId = 0;
});

}  // namespace

int32_t UIServerItem::serverItemId = 0;
int32_t UILoginServerOption::serverOptionId = 0;

void UIServerItem::OnToggleServerItemClick() {
  if (auto id = decimal(GetGameObject().Name())) serverItemId = *id;
}

void UILoginServerOption::OnServerOptionToggleClick() {
  auto* toggle = GetGameObject().GetComponent<engine::Toggle>();
  // The value-changed event also comes for a toggle going off, which must neither play the sound
  // nor set the page.
  if (!toggle || !toggle->isOn()) return;
  PlayScreenSound(SoundType::SE, kPageSound);
  if (auto page = decimal(GetGameObject().Name())) serverOptionId = *page;
}
