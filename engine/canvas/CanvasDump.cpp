/*
 * Writes the canvases of an engine as indented text. DumpCanvases brings the layout up to date,
 * then hands each root canvas with its event camera to DumpObject, which appends one line per
 * object and recurses into the children, all into one string. The labels of the immediate GUI
 * follow as a flat list.
 */
#include "engine/canvas/CanvasDump.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIString.h"
#include "engine/core/Engine.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

namespace {

void DumpObject(const GameObject& o, const Camera* cam, int indent, std::string& out) {
  out += std::string(indent * 2, ' ') + o.Name();
  if (!o.ActiveSelf()) out += " (inactive)";
  if (auto* rt = o.GetComponent<RectTransform>()) {
    // Corners 0 and 2 are opposite each other. Taking the minimum and maximum keeps width and
    // height from going negative when the object is mirrored: (300, 150) and (100, 50) print as
    // [100.0, 50.0, 200.0, 100.0].
    auto corners = rt->GetWorldCorners();
    Vector2 a = RectTransform::WorldToScreenPoint(cam, corners[0]);
    Vector2 b = RectTransform::WorldToScreenPoint(cam, corners[2]);
    Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    out += fmt::format(" [{:.1f}, {:.1f}, {:.1f}, {:.1f}]", lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
  }
  if (auto* c = o.GetComponent<Canvas>())
    out += fmt::format(" canvas(layer {}, order {}{})", c->sortingLayerName, c->sortingOrder,
                       c->overrideSorting ? ", override" : "");
  if (o.GetComponent<Image>()) out += " image";
  if (o.GetComponent<RawImage>()) out += " raw-image";
  if (auto* t = o.GetComponent<Text>()) {
    out += fmt::format(" text \"{}\"", t->text());
    if (t->laidOutText() != t->text16()) out += fmt::format(" output \"{}\"", ToUtf8(t->laidOutText()));
  }
  if (auto* f = o.GetComponent<InputField>()) out += fmt::format(" input \"{}\"", f->text());
  if (o.GetComponent<Button>()) out += " button";
  if (auto* t = o.GetComponent<Toggle>()) out += t->isOn() ? " toggle(on)" : " toggle(off)";
  if (auto* s = o.GetComponent<Slider>()) out += fmt::format(" slider({})", s->value());
  out += '\n';
  // Children of inactive objects are listed too; only an object that is itself switched off
  // carries the mark.
  for (GameObject* child : o.Children()) DumpObject(*child, cam, indent + 1, out);
}

}  // namespace

std::string DumpCanvases(Engine& engine) {
  Canvas::ForceUpdateCanvases();
  std::string out;
  // Nested canvases are skipped here because they appear within their root's tree, projected
  // through the root's camera.
  for (Canvas* c : engine.FindObjectsOfType<Canvas>(true))
    if (c->isRootCanvas()) DumpObject(c->GetGameObject(), c->EventCamera(), 0, out);
  if (!engine.GUILabels().empty()) out += "GUI (rectangles from the top left)\n";
  for (const GUILabel& l : engine.GUILabels())
    out += fmt::format(
        "  {} label [{:.1f}, {:.1f}, {:.1f}, {:.1f}] size {} colour ({:.2f}, {:.2f}, {:.2f}, {:.2f}) \"{}\"\n", l.owner,
        l.position.x, l.position.y, l.position.width, l.position.height, l.style.FontSize(), l.style.textColor.r,
        l.style.textColor.g, l.style.textColor.b, l.style.textColor.a, l.text);
  return out;
}

}  // namespace engine
