/*
 * Turns a string into a row of sprite images, reusing the images of earlier calls. SetValue runs
 * Init first, then walks the characters and the image list together: it disables surplus images,
 * adds copies where the list is short, and places each image after the one before. The running
 * inset finally gives the width of the component.
 */
#include "ui/UIImageText.h"

#include "engine/canvas/UIString.h"
#include "engine/core/Engine.h"
#include "ui/UITools.h"

#include <algorithm>

void UIImageText::Init() {
  // The rectangle doubles as the "already done" mark, so the template enters _imgs once, as the
  // image of the first character.
  if (_rectTrans) return;
  if (!RawImg)  // the set-up's template image, made after this component in a template
    if (engine::GameObject* num = GetGameObject().FindChild("Num")) RawImg = num->GetComponent<engine::Image>();
  if (RawImg) _imgs.push_back(RawImg);
  _rectTrans = engine::RectTransform::Ensure(GetGameObject());
}

// A new image object beside RawImg with its rectangle, pose, sprite and colour.
engine::Image* UIImageText::CopyOfRawImg() {
  engine::GameObject& source = RawImg->GetGameObject();
  engine::GameObject* copy = GetEngine().CreateObject(source.Name(), &GetGameObject());
  copy->SetLayer(source.Layer());
  const engine::RectTransform& from = RawImg->rectTransform();
  engine::RectTransform* to = engine::RectTransform::Ensure(*copy);
  to->SetAnchorMin(from.anchorMin());
  to->SetAnchorMax(from.anchorMax());
  to->SetPivot(from.pivot());
  to->SetSizeDelta(from.sizeDelta());
  to->SetAnchoredPosition3D(from.anchoredPosition3D());
  copy->GetTransform().SetLocalRotation(source.GetTransform().LocalRotation());
  copy->GetTransform().SetLocalScale(source.GetTransform().LocalScale());
  auto* image = copy->AddComponent<engine::Image>();
  image->SetSprite(RawImg->sprite());
  image->SetColor(RawImg->color());
  image->SetPreserveAspect(RawImg->preserveAspect());
  image->raycastTarget = RawImg->raycastTarget;
  return image;
}

void UIImageText::SetValue(const std::string& value) {
  Init();
  std::u16string text = engine::ToUtf16(value);
  size_t n = text.size();
  float inset = 0;
  for (size_t i = 0; i < std::max(n, _imgs.size()); ++i) {
    if (i >= n) {
      if (engine::Image* image = _imgs[i].Get()) image->SetEnabled(false);
      continue;
    }
    if (i >= _imgs.size()) {
      if (!RawImg) return;  // nothing to copy
      _imgs.push_back(CopyOfRawImg());
    }
    engine::Image* image = _imgs[i].Get();
    if (!image) continue;
    image->SetEnabled(true);
    // The offset may be negative: with _zeroSpriteId 100, '7' asks for sprite 107 and '-' for 97.
    UITools::SetImageSprite(image, static_cast<int>(_atlasType), (static_cast<int>(text[i]) - Zero) + _zeroSpriteId);
    float width = image->preferredWidth();
    engine::RectTransform& r = image->rectTransform();
    r.SetAnchorMin({0, r.anchorMin().y});
    r.SetAnchorMax({0, r.anchorMax().y});
    r.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    // The anchored position places the pivot, so the pivot's share of the width is added to put
    // the left edge at the inset. Widths of 20 and 20 with spacing 2 give left edges 0 and 22.
    r.SetAnchoredPosition({inset + width * r.pivot().x, r.anchoredPosition().y});
    inset += width + _spacing;
  }
  // An empty text leaves no room (not a negative width).
  _rectTrans->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, std::max(0.f, inset - _spacing));
}

void UIImageText::SetSprite(int spriteId) {
  // The callback holds its own reference and tests it, because the image may be gone when the
  // sprite arrives.
  engine::Ref<engine::Image> image = RawImg;
  UITools::SetImageSpriteWithCallback(RawImg.Get(), static_cast<int>(_atlasType), spriteId, [image] {
    if (image) image->SetNativeSize();
  });
}
