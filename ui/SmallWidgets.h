#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"

// A graphic that draws nothing; as a raycast target it blocks clicks.
class NoDrawBlock : public engine::MaskableGraphic {
 public:
  const char* TypeName() const override { return "NoDrawBlock"; }

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }
};

// Raises OnClick on a pointer click. Scripts see OnClick as one function they read and replace; it runs
// after the frame's listeners.
class PointerTrigger : public engine::Component, public engine::PointerClickHandler {
 public:
  const char* TypeName() const override { return "PointerTrigger"; }

  engine::UIEvent<> OnClick;
  engine::LuaFunction ScriptOnClick;

  void OnPointerClick(engine::PointerEventData& eventData) override;
};
