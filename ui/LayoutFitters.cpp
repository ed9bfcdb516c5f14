/*
 * Three components that size their own element after something else: a fixed ratio, a text, or the
 * sum of collected children. They differ in timing: the first acts on enable, the second every
 * frame, the third on enable with optional repeats. The components they work on are found early
 * and held as handles, so a step whose handle is empty skips that part.
 */
#include "ui/LayoutFitters.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"

using engine::RectTransform;
using Axis = engine::RectTransform::Axis;

namespace {

void SetSize(RectTransform& rect, const engine::Vector2& size) {
  rect.SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
  rect.SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

}  // namespace

void RectFixedScale::Awake() { _rect = GetGameObject().GetComponent<RectTransform>(); }

void RectFixedScale::OnEnable() {
  RectTransform* rect = _rect.Get();
  if (!rect) return;
  engine::Rect r = rect->rect();
  if (BaseOnWidth) {
    // With StandSize (16, 9) and a width of 320 the height becomes 320 * 9 / 16 = 180.
    if (StandSize.x != 0) rect->SetSizeWithCurrentAnchors(Axis::Vertical, r.width * StandSize.y / StandSize.x);
  } else if (StandSize.y != 0) {
    rect->SetSizeWithCurrentAnchors(Axis::Horizontal, r.height * StandSize.x / StandSize.y);
  }
}

void ResetWidth::Start() {
  m_rt = GetGameObject().GetComponent<RectTransform>();
  m_textObj = GetGameObject().GetComponentInChildren<engine::Text>();
  Resize();
}

void ResetWidth::Update() { Resize(); }

void ResetWidth::Resize() {
  RectTransform* rect = m_rt.Get();
  engine::Text* text = m_textObj.Get();
  if (!rect || !text) return;
  RectTransform* textRect = text->GetGameObject().GetComponent<RectTransform>();
  engine::Vector2 textSize =
      textRect ? engine::Vector2(textRect->rect().width, textRect->rect().height) : engine::Vector2(0.f);
  // Here m_High is added to the text's height, while in the last multi-text case it is the whole
  // height: a 100 by 20 text with m_Offset 10 and m_High 30 gives 110 by 50 here.
  if (!m_IsMutil) SetSize(*rect, {textSize.x + m_Offset, textSize.y + m_High});
  else if (m_SetHeight) SetSize(*rect, textSize);
  else SetSize(*rect, {text->preferredWidth() + m_Offset, m_High});
}

void PreferredAutoSize::Awake() {
  _rectTrans = GetGameObject().GetComponent<RectTransform>();
  Collect();
}

// The lists are a snapshot: children added later are not counted until the next collection, and
// destroyed ones drop out through their handles.
void PreferredAutoSize::Collect() {
  _imgs.clear();
  _txts.clear();
  if (FindImage)
    for (engine::Image* image : GetGameObject().GetComponentsInChildren<engine::Image>()) _imgs.emplace_back(image);
  if (FindText)
    for (engine::Text* text : GetGameObject().GetComponentsInChildren<engine::Text>()) _txts.emplace_back(text);
}

void PreferredAutoSize::OnEnable() {
  Recompute();
  // Arms one extra pass, which the next Update runs and disarms.
  delayed_ = DelayUpdate;
}

// An object built from a scene file gets its children after its components: what the creation found
// then is taken again once the tree is whole.
void PreferredAutoSize::Start() {
  if (_imgs.empty() && _txts.empty() && (FindImage || FindText)) {
    Collect();
    Recompute();
  }
}

void PreferredAutoSize::Update() {
  if (delayed_ || NeedUpdate) Recompute();
  delayed_ = false;
}

void PreferredAutoSize::ForceUpdate() {
  // Must come first, since the enable step sums the lists as they stand.
  Collect();
  OnEnable();
}

void PreferredAutoSize::Recompute() {
  RectTransform* rect = _rectTrans.Get();
  if (!rect) return;
  engine::GameObject& self = GetGameObject();
  engine::Vector2 size{0.f};
  for (const auto& ref : _imgs) {
    engine::Image* image = ref.Get();
    // The element's own image is left out because its size is what this method writes, and
    // counting it would feed each result into the next sum.
    if (!image || !image->GetGameObject().ActiveInHierarchy() || &image->GetGameObject() == &self) continue;
    if (RectTransform* r = image->GetGameObject().GetComponent<RectTransform>()) {
      // Both axes add up, so two images of 50 by 20 give 100 by 40; the width suits children in a
      // row, the height children in a column.
      size.x += r->rect().width;
      size.y += r->rect().height;
    }
  }
  for (const auto& ref : _txts) {
    engine::Text* text = ref.Get();
    if (!text || !text->GetGameObject().ActiveInHierarchy() || &text->GetGameObject() == &self) continue;
    size.x += text->preferredWidth();
    size.y += text->preferredHeight();
  }
  // The first child counts even when inactive; without one the size stays zero.
  if (!FindImage && !FindText && self.ChildCount() > 0)
    if (RectTransform* first = self.GetChild(0)->GetComponent<RectTransform>())
      size = {first->rect().width, first->rect().height};
  // Offset also applies to an axis taken from DefaultSize: a sum of (100, 40) with just
  // ApplyWidth, DefaultSize (0, 30) and Offset (10, 5) gives (110, 35).
  SetSize(*rect, engine::Vector2(ApplyWidth ? size.x : DefaultSize.x, ApplyHeight ? size.y : DefaultSize.y) + Offset);
}
