#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

// Keeps its element at the aspect ratio of `StandSize` each time it is enabled: with `BaseOnWidth` the
// height follows the width, else the width follows the height. A zero `StandSize` on the axis it divides by
// leaves the size as it is.
class RectFixedScale : public engine::Component {
 public:
  engine::Vector2 StandSize{0.f};
  bool BaseOnWidth = true;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Ref<engine::RectTransform> _rect;
};

// Every frame, sizes its element after the first text in it (the element itself first): single-text mode
// (text size + (m_Offset, m_High)), or multi-text mode (the text's size unchanged with m_SetHeight, else its
// preferred width + m_Offset by m_High). Nothing without a text.
class ResetWidth : public engine::Component {
 public:
  float m_Offset = 0;
  float m_High = 30;
  bool m_SetHeight = false;
  bool m_IsMutil = false;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Resize();

  engine::Ref<engine::RectTransform> m_rt;
  engine::Ref<engine::Text> m_textObj;
};

// Sizes its element to the summed sizes of the active images and texts collected in it (not those on its own
// object), or to its first child's size when it collects neither; axes not applied take `DefaultSize`;
// `Offset` is added. Recomputes at every enable (and, with `DelayUpdate`, on the frame after) and, with
// `NeedUpdate`, every frame.
class PreferredAutoSize : public engine::Component {
 public:
  bool FindImage = false;
  bool FindText = false;
  engine::Vector2 DefaultSize{0.f};
  engine::Vector2 Offset{0.f};
  bool ApplyWidth = false, ApplyHeight = false;
  bool NeedUpdate = false;
  bool DelayUpdate = true;

  // Collects the images and texts again and runs the enable behaviour.
  void ForceUpdate();
  void Recompute();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void Collect();

  engine::Ref<engine::RectTransform> _rectTrans;
  std::vector<engine::Ref<engine::Image>> _imgs;
  std::vector<engine::Ref<engine::Text>> _txts;
  bool delayed_ = false;
};
