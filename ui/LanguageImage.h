#pragma once

#include "engine/core/Component.h"
#include "ui/UIManager.h"

// Gives the image on its object the sprite (CfgType, ImageId) once, at its first frame; ids of 0 or less
// leave the image alone.
class LanguageImage : public engine::Component {
 public:
  int ImageId = 0;
  UIConfigTypeEnum CfgType = UIConfigTypeEnum::UIOther;

 protected:
  void Start() override;
};
