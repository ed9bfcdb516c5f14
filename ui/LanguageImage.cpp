/*
 * Sets the sprite once in Start, so later changes to the fields have no effect.
 */
#include "ui/LanguageImage.h"

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "ui/UITools.h"

void LanguageImage::Start() {
  if (ImageId <= 0) return;
  UITools::SetImageSprite(GetGameObject().GetComponent<engine::Image>(), static_cast<int>(CfgType), ImageId, 0);
}
