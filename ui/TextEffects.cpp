/*
 * Four effects that work on a UI text or graphic through the engine's own update points. The alpha
 * adapter and the typing tween change the text string: one from a dirty-vertices callback, the
 * other from tween updates. The gradient and the shrinking text act while the mesh is built: one
 * recolours vertices already in the helper, the other lays the text out again at falling font
 * sizes. The first three look up their text or graphic on their own object and do nothing while it
 * is not found.
 */
#include "ui/TextEffects.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UIString.h"
#include "engine/core/GameObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

// "color=#" and six digits make 13 characters, so a longer tag carries an alpha that is cut off
// before the new one is added. With alpha 0.5, 0.5 * 255 = 127.5 truncates to 127, and
// "color=#ff0000" and "color=#ff000080" both become "color=#ff00007f". Values outside 0..1 clamp
// to "ff" or "00", which keeps the suffix at two digits.
std::string TextAlphaAdapter::RewriteTag(const std::string& tag, float alpha) {
  std::string out = tag.size() > 13 ? tag.substr(0, tag.size() - 2) : tag;
  int a = static_cast<int>(alpha * 255);
  if (a >= 255) return out + "ff";
  if (a <= 0) return out + "00";
  return out + fmt::format("{:02x}", a);
}

// Rich text support is checked only here. If it is off, regex stays null, and that null is what
// keeps OnEnable and Rewrite idle afterwards.
void TextAlphaAdapter::Start() {
  started_ = true;
  text = GetGameObject().GetComponent<engine::Text>();
  if (!text || !text->supportRichText) return;
  regex = std::make_unique<TextPattern>(u"(color=#[a-f0-9]{6,8})", TextPattern::IgnoreCase);
  // The callback holds a Ref and not a bare this, so a call that comes after the adapter is gone
  // finds it empty.
  engine::Ref<TextAlphaAdapter> self(this);
  callback_ = text->RegisterDirtyVerticesCallback([self] {
    if (self) self->Rewrite();
  });
}

void TextAlphaAdapter::OnEnable() {
  // An enable that comes before Start has no pattern yet. Later enables catch up with a text or
  // colour that changed in the meantime.
  if (started_ && regex) Rewrite();
}

void TextAlphaAdapter::OnDestroy() {
  if (text && callback_) text->UnregisterDirtyVerticesCallback(callback_);
}

void TextAlphaAdapter::Rewrite() {
  engine::Text* t = text.Get();
  if (!t || !regex) return;
  const std::u16string& current = t->text16();
  std::vector<TextPattern::Match> tags = regex->Matches(current);
  if (tags.empty()) return;
  // The callback is taken off before the text is set, because a change of text can dirty the
  // vertices and would lead straight back into Rewrite. It comes after the early returns, so a
  // text without tags keeps its registration.
  t->UnregisterDirtyVerticesCallback(callback_);
  // One pass over the text, so each tag is rewritten once even when the same tag stands twice.
  std::u16string out;
  size_t last = 0;
  for (const TextPattern::Match& m : tags) {
    // Copies the stretch between the previous tag and this one. In "<color=#ff0000>Hi" the match
    // has index 1 and length 13, so "<" is copied, the tag is rewritten and last becomes 14, where
    // ">Hi" starts.
    out.append(current, last, m.index - last);
    out += engine::ToUtf16(
        RewriteTag(engine::ToUtf8(std::u16string_view(current).substr(m.index, m.length)), t->color().a));
    last = m.index + m.length;
  }
  out.append(current, last, std::u16string::npos);
  t->SetText16(out);
  engine::Ref<TextAlphaAdapter> self(this);
  // Registering again gives a new id, which must replace the old one in callback_ for OnDestroy
  // and the next Rewrite to remove the right callback.
  callback_ = t->RegisterDirtyVerticesCallback([self] {
    if (self) self->Rewrite();
  });
}

// A tween already on the object is reused, so a second call restarts it with new values and does
// not stack another. ShowWord is not touched here: the text typed is whatever the component holds
// when it updates.
TweenTextWord* TweenTextWord::Begin(engine::Text& label, float from, float to, float duration, float delay) {
  engine::GameObject& o = label.GetGameObject();
  TweenTextWord* tween = o.GetComponent<TweenTextWord>();
  if (!tween) tween = o.AddComponent<TweenTextWord>();
  tween->from = from;
  tween->to = to;
  tween->duration = duration;
  tween->delay = delay;
  tween->Restart();
  return tween;
}

void TweenTextWord::OnUpdate(float factor, bool) {
  if (!mText) mText = GetGameObject().GetComponent<engine::Text>();
  if (!mText) return;
  std::u16string word = engine::ToUtf16(ShowWord);
  // With from 0, to 5 and factor 0.5 this is ceil(2.5) = 3 characters. The clamp then holds the
  // count within the word, which also keeps a negative value out of the unsigned cast.
  float count = std::ceil((1 - factor) * from + factor * to);
  size_t n = static_cast<size_t>(std::clamp(count, 0.f, static_cast<float>(word.size())));
  // The count is in UTF-16 units. If the first hidden unit is a low surrogate, its high half is
  // already shown, so the cut moves one unit on.
  if (n > 0 && n < word.size() && engine::IsLowSurrogate(word[n])) ++n;  // a pair shows whole
  mText->SetText16(word.substr(0, n));
}

void Gradient::Start() { targetGraphic = GetGameObject().GetComponent<engine::Graphic>(); }

namespace {

// The tolerance of 0.003 is smaller than one 8-bit colour step (1/255, about 0.0039), so it
// absorbs rounding but still tells neighbouring 8-bit values apart.
bool CompareCarefully(const engine::Color& a, const engine::Color& b) {
  return std::fabs(a.r - b.r) < 0.003f && std::fabs(a.g - b.g) < 0.003f && std::fabs(a.b - b.b) < 0.003f &&
         std::fabs(a.a - b.a) < 0.003f;
}

engine::Color Times(const engine::Color& a, const engine::Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Global mode places a vertex by its position between the two ends of the mesh, Local mode by its
// number within its quad. Both multiply into the present colour, so a white vertex takes the
// gradient colour as it is and a darker or translucent one stays so in proportion.
void Gradient::ModifyMesh(engine::VertexHelper& vh) {
  engine::Graphic* target = targetGraphic.Get();
  if (!IsActiveAndEnabled() || vh.currentVertCount() == 0 || !target) return;
  vh.GetUIVertexStream(vertexList);
  engine::Color own = target->color();
  engine::UIVertex v;
  if (gradientMode == GradientMode::Global) {
    if (vertexList.empty()) return;  // vertices without triangles (a mesh a script built): no stream to span
    // Global mode has one axis only, so a diagonal falls back to Vertical. The field itself is
    // changed, so the diagonal does not come back if the mode is later set to Local.
    if (gradientDir == GradientDir::DiagonalLeftToRight || gradientDir == GradientDir::DiagonalRightToLeft)
      gradientDir = GradientDir::Vertical;
    int axis = gradientDir == GradientDir::Vertical ? 1 : 0;
    float last = vertexList.back().position[axis];
    // The range is signed, from the last stream vertex to the first, so the first gets t = 1 and
    // vertex1 whichever way the axis runs. With the first at 30 and the last at -10 the range is
    // 40, and a vertex at 10 gets (10 + 10) / 40 = 0.5.
    float range = vertexList.front().position[axis] - last;
    if (range == 0) {
      // First and last vertex level (one quad, one line of text): the mesh's extent on the axis, vertex1 on
      // its high side; a flat mesh is all vertex1.
      auto [lo, hi] = std::minmax_element(vertexList.begin(), vertexList.end(), [axis](const auto& a, const auto& b) {
        return a.position[axis] < b.position[axis];
      });
      last = lo->position[axis];
      range = hi->position[axis] - last;
    }
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      vh.PopulateUIVertex(v, i);
      if (!overwriteAllColor && !(v.color == own)) continue;
      float t = range == 0 ? 1.f : (v.position[axis] - last) / range;
      v.color = Times(engine::Color::Lerp(vertex2, vertex1, t), v.color);
      vh.SetUIVertex(v, i);
    }
    return;
  }
  engine::Color mid = engine::Color::Lerp(vertex2, vertex1, 0.5f);
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    vh.PopulateUIVertex(v, i);
    if (!overwriteAllColor && !CompareCarefully(v.color, own)) continue;
    // Relies on vertices stored four to a quad in order round its edge: 0 and 1 share one side, 0
    // and 3 the neighbouring one, so 0-2 and 1-3 are the diagonals. A diagonal gradient gives its
    // two end corners the pure colours and the other two the midpoint.
    int k = i % 4;
    const engine::Color* pick = nullptr;
    switch (gradientDir) {
      case GradientDir::Vertical:
        pick = k < 2 ? &vertex1 : &vertex2;
        break;
      case GradientDir::Horizontal:
        pick = k == 0 || k == 3 ? &vertex1 : &vertex2;
        break;
      case GradientDir::DiagonalLeftToRight:
        pick = k == 0 ? &vertex1 : k == 2 ? &vertex2 : &mid;
        break;
      case GradientDir::DiagonalRightToLeft:
        pick = k == 1 ? &vertex1 : k == 3 ? &vertex2 : &mid;
        break;
    }
    // A direction outside the enum picks nothing and leaves the vertex as it was.
    if (!pick) continue;
    v.color = Times(*pick, v.color);
    vh.SetUIVertex(v, i);
  }
}

// Best fit is a plain search downwards: with a maximum of 20 and a text that first fits at 17, the
// text is laid out four times. The quads and the line count are taken from the generator
// afterwards, so they belong to the last size tried.
void ShrinkText::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  engine::TextGenerationSettings settings = GetGenerationSettings(rectTransform().rect().Size());
  engine::TextGenerator& g = generator();
  if (!resizeTextForBestFit) {
    g.Populate(text16(), settings);
  } else if (resizeTextMaxSize < resizeTextMinSize) {
    g.Invalidate();
  } else {
    // The generator's own best fit is switched off, so that it lays out at exactly the size this
    // loop sets.
    settings.resizeTextForBestFit = false;
    for (int size = resizeTextMaxSize; size >= resizeTextMinSize; --size) {
      settings.fontSize = size;
      g.Populate(text16(), settings);
      // If no size shows the whole text, the loop ends with the layout at the minimum size, and
      // that one is drawn, cut off as it is.
      if (g.characterCountVisible() == static_cast<int>(text16().size())) break;
    }
  }
  AddGeneratedQuads(vh);
  visibleLines_ = g.lineCount();
}
