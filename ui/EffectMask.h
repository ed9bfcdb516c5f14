#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

enum class MaskMode { ICON = 0, OTHER = 1 };

// Makes a particle effect inside a UI panel respect the nearest rectangular mask above it (stencil values on
// its particle materials, clip rectangles on its graphics, the particle-mask material on the mask's image)
// and, in ICON mode, scales its particle objects to the icon (width / 130). The set-up waits until the
// nearest animator above has played its current state through, and runs once per enabling.
class EffectMask : public engine::Component {
 public:
  const char* TypeName() const override { return "EffectMask"; }
  static constexpr const char* MaskMaterialPath = "Material/UI_PSMask";

  MaskMode maskMode = MaskMode::ICON;

  bool IsDone() const { return isDone; }
  float ExtraScale() const { return extraScale; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void SetUp(engine::GameObject* maskHolder);

  bool isDone = false;
  bool isPosDone = false;
  float extraScale = 1.f;
  std::vector<engine::Ref<engine::GameObject>> scaledObject;
  bool hasSetMaskMat = false;
};
