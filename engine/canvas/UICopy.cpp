/*
 * Copies what a UI object shows: rectangle, image and text. CopyDrawnParts does this for one pair
 * of objects and serves both entry points. CopyUIObject builds plain new objects and walks the
 * children itself, while InstantiateUIObject leaves the building to SceneFile and passes
 * CopyDrawnParts along to bring each new object up to date.
 */
#include "engine/canvas/UICopy.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"

namespace engine {

namespace {

// The graphic of type G on `to` (made when it has none) with the colours, ray-cast flag and material of
// `from`'s.
template <class G>
G& CopyGraphic(const G& from, GameObject& to) {
  // An existing component is reused, so this also works on objects that were already built with
  // their graphics.
  G* g = to.GetComponent<G>();
  if (!g) g = to.AddComponent<G>();
  g->SetColor(from.color());
  // The cross-fade colour is separate from the base colour; without it a graphic caught in
  // mid-fade would look different in the copy.
  g->CrossFadeColor(from.crossFadeColor());
  g->raycastTarget = from.raycastTarget;
  g->SetMaterial(from.material());
  return *g;
}

// The rectangle, image and text of `from` onto `to`, made on `to` when it has none.
void CopyDrawnParts(const GameObject& from, GameObject& to) {
  // Parts that `from` lacks are left alone on `to`, not removed. The position is not among the
  // values set here; CopyUIObject writes it through the transform.
  if (const auto* rect = from.GetComponent<RectTransform>()) {
    RectTransform* r = RectTransform::Ensure(to);
    r->SetAnchorMin(rect->anchorMin());
    r->SetAnchorMax(rect->anchorMax());
    r->SetPivot(rect->pivot());
    r->SetSizeDelta(rect->sizeDelta());
  }
  if (const auto* image = from.GetComponent<Image>()) {
    Image& i = CopyGraphic(*image, to);
    i.SetSprite(image->sprite());
    i.SetPreserveAspect(image->preserveAspect());
  }
  if (const auto* text = from.GetComponent<Text>()) {
    Text& t = CopyGraphic(*text, to);
    t.SetFont(text->font());
    t.SetFontSize(text->fontSize());
    t.fontStyle = text->fontStyle;
    t.lineSpacing = text->lineSpacing;
    t.supportRichText = text->supportRichText;
    t.alignment = text->alignment;
    t.horizontalOverflow = text->horizontalOverflow;
    t.verticalOverflow = text->verticalOverflow;
    t.SetText(text->text());
  }
}

}  // namespace

GameObject* CopyUIObject(const GameObject& source, GameObject* parent) {
  GameObject* copy = source.GetEngine().CreateObject(source.Name(), parent);
  copy->SetLayer(source.Layer());
  CopyDrawnParts(source, *copy);
  const Transform& t = source.GetTransform();
  copy->GetTransform().SetPosition(t.Position());
  copy->GetTransform().SetRotation(t.Rotation());
  copy->GetTransform().SetLocalScale(t.LocalScale());
  // Recurses with the new object as parent, so only the top call can have a null parent.
  for (const GameObject* child : source.Children()) CopyUIObject(*child, copy);
  copy->SetActive(source.ActiveSelf());
  return copy;
}

// CopyDrawnParts takes the original first and the new object second; swapping its parameters would
// still compile but overwrite the original.
GameObject* InstantiateUIObject(GameObject& original, GameObject* parent) {
  return SceneFile::Instantiate(original, parent, CopyDrawnParts);
}

}  // namespace engine
