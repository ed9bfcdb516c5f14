#pragma once

#include "engine/canvas/Image.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/script/LuaFunction.h"

// The mask wipe: puts a screenshot into a mask image whose material reveals or hides it by the progress
// "_Progress" that the scripts animate through `Step`.
class UI_MaskScreenSwitch_Update : public engine::Component {
 public:
  engine::Ref<engine::Image> m_ImageMask;
  engine::MaterialPtr m_Material;
  engine::TexturePtr m_tex;

  // 0 without a material.
  float Step() const;
  void SetStep(float step);
  // Hides the mask, takes the screen at the end of the frame into the mask's material, shows the mask and
  // calls `_kCompleteFunc`.
  void TryPlay(engine::LuaFunction _kCompleteFunc);
  // One clear pixel as the picture, and Step 0: the mask shows nothing.
  void MakeTextureTransparent();

 private:
  engine::Routine Play(engine::LuaFunction complete);
  void SetPicture(engine::TexturePtr texture);
};
