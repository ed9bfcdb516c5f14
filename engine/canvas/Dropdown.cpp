/*
 * Keeps one selected index over a list of options and refreshes the caption text whenever the
 * options, the index or the caption change.
 */
#include "engine/canvas/Dropdown.h"

#include "engine/canvas/Text.h"

#include <algorithm>

namespace engine {

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options_.insert(options_.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValue(int v) {
  // The inner max gives an empty list the upper bound 0, as std::clamp needs low <= high; with
  // three options, 7 becomes 2.
  v = std::clamp(v, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetCaptionText(Text* caption) {
  caption_ = caption;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = caption_.Get();
  if (!caption) return;
  caption->SetText(value_ < static_cast<int>(options_.size()) ? options_[static_cast<size_t>(value_)].text : "");
}

}  // namespace engine
