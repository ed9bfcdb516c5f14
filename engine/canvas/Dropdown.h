#pragma once

#include "engine/canvas/Image.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/UIEvent.h"

#include <string>
#include <vector>

namespace engine {

class Text;

// A list of options with one selected (headless: the list is not drawn). The selected option's text is
// shown in the caption text when there is one.
class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    SpritePtr image;
  };

  const std::vector<OptionData>& options() const { return options_; }
  // Appends; the shown caption follows.
  void AddOptions(const std::vector<OptionData>& more);
  void ClearOptions();
  int value() const { return value_; }
  // Selects the index (clamped into the list) and raises onValueChanged when it changed.
  void SetValue(int v);
  void SetCaptionText(Text* caption);
  UIEvent<int> onValueChanged;

 private:
  void RefreshShownValue();

  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Text> caption_;
};

}  // namespace engine
