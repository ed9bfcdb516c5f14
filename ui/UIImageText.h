#pragma once

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Component.h"
#include "ui/UIManager.h"

#include <string>
#include <vector>

// A number or short text drawn as a row of sprite images, one per character: the character c shows sprite
// (c − '0') + _zeroSpriteId of the kind _atlasType, so '0' to '9' are consecutive ids ("-" is _zeroSpriteId − 3,
// "." − 2). The template image RawImg (a child "Num", pivot (0, 0.5)) shows the first character; more are
// copies of it. Images of a longer earlier text are disabled, never destroyed.
class UIImageText : public engine::Component {
 public:
  static constexpr char16_t Zero = u'0';

  engine::Ref<engine::Image> RawImg;
  int _zeroSpriteId = 0;
  UIConfigTypeEnum _atlasType = UIConfigTypeEnum::UIOther;
  float _spacing = 0;

  void SetValue(int value) { SetValue(std::to_string(value)); }
  // Shows `text`: the images laid out from the left edge at their preferred widths (as of the request) with
  // _spacing between them, the component as wide as the row.
  void SetValue(const std::string& text);
  // Requests sprite `spriteId` of _atlasType for RawImg and gives RawImg its native size when it arrives.
  void SetSprite(int spriteId);
  const std::vector<engine::Ref<engine::Image>>& images() const { return _imgs; }

 private:
  void Init();
  engine::Image* CopyOfRawImg();

  std::vector<engine::Ref<engine::Image>> _imgs;
  engine::Ref<engine::RectTransform> _rectTrans;
};
