#include "engine/canvas/UICopy.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

void CopyGraphic(const Graphic& from, Graphic& to) {
  to.SetColor(from.color());
  to.CrossFadeColor(from.crossFadeColor());
  to.raycastTarget = from.raycastTarget;
  to.SetMaterial(from.material());
}

}  // namespace

GameObject* CopyUIObject(const GameObject& source, GameObject* parent) {
  GameObject* copy = source.GetEngine().CreateObject(source.Name(), parent);
  copy->SetLayer(source.Layer());
  if (const auto* from = source.GetComponent<RectTransform>()) {
    RectTransform* to = RectTransform::Ensure(*copy);
    to->SetAnchorMin(from->anchorMin());
    to->SetAnchorMax(from->anchorMax());
    to->SetPivot(from->pivot());
    to->SetSizeDelta(from->sizeDelta());
  }
  const Transform& t = source.GetTransform();
  copy->GetTransform().SetPosition(t.Position());
  copy->GetTransform().SetRotation(t.Rotation());
  copy->GetTransform().SetLocalScale(t.LocalScale());
  if (const auto* from = source.GetComponent<Image>()) {
    auto* to = copy->AddComponent<Image>();
    CopyGraphic(*from, *to);
    to->SetSprite(from->sprite());
    to->SetPreserveAspect(from->preserveAspect());
  }
  if (const auto* from = source.GetComponent<Text>()) {
    auto* to = copy->AddComponent<Text>();
    CopyGraphic(*from, *to);
    to->SetFont(from->font());
    to->SetFontSize(from->fontSize());
    to->fontStyle = from->fontStyle;
    to->lineSpacing = from->lineSpacing;
    to->supportRichText = from->supportRichText;
    to->alignment = from->alignment;
    to->horizontalOverflow = from->horizontalOverflow;
    to->verticalOverflow = from->verticalOverflow;
    to->SetText(from->text());
  }
  for (const GameObject* child : source.Children()) CopyUIObject(*child, copy);
  copy->SetActive(source.ActiveSelf());
  return copy;
}

}  // namespace engine
