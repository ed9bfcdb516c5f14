/*
 * Draws pictures and clickable links inside a text. A change of text or layout reaches
 * SetVerticesDirty, which reduces the link markup, finds the picture tags and readies an image for
 * each. The later mesh fill lays out that reduced text, moves the images to their tags and
 * computes the link boxes, which a click is then tested against. The two stages share the output
 * text, the vertex indices and the image pool, so indices from one text must not meet the layout
 * of another.
 */
#include "ui/TextPic.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UIString.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "ui/TextPattern.h"
#include "ui/UIManager.h"
#include "ui/UITools.h"

#include <charconv>

namespace {

// A point handed to the script function as a table {x, y} or {x, y, z}.
struct ScriptPoint {
  engine::Vector3 v;
  bool is3d;
};

// Compiled on first use and kept. A tag matches only with name, size and width in this order and
// single spaces between them. The lazy name group stops at the first " size=" that lets the rest
// match.
const TextPattern& QuadPattern() {
  static const TextPattern pattern(u"<quad name=(.+?) size=(\\d*\\.?\\d+%?) width=(\\d*\\.?\\d+%?) />",
                                   TextPattern::None);
  return pattern;
}

std::string Trimmed(std::string s) {
  size_t from = s.find_first_not_of(" \t\r\n"), to = s.find_last_not_of(" \t\r\n");
  // A string of nothing but white space has no first character to keep and gives an empty string.
  return from == std::string::npos ? std::string() : s.substr(from, to - from + 1);
}

}  // namespace

template <>
struct engine::script::Stack<ScriptPoint> {
  // Leaves one table on the Lua stack and returns that count. Each setfield pops the number just
  // pushed, so the table is back on top for the next key.
  static int Push(lua_State* L, const ScriptPoint& p) {
    lua_createtable(L, 0, 3);
    const char* keys[] = {"x", "y", "z"};
    for (int i = 0; i < (p.is3d ? 3 : 2); ++i) {
      lua_pushnumber(L, static_cast<lua_Number>(p.v[i]));
      lua_setfield(L, -2, keys[i]);
    }
    return 1;
  }
};

void TextPic::SetVerticesDirty() {
  Text::SetVerticesDirty();
  // Text set while a template is built: the child images may not stand yet; the enable step places them.
  if (Awoken()) UpdateQuadImage();
}

// Callers must ask for tags in rising order from 0, since at most one image is added per call.
// Destroyed images are dropped first. An empty pool then adopts the images on active children, so
// images that came with a template are used before new ones are made.
engine::Image* TextPic::PoolImage(size_t tag) {
  std::erase_if(m_ImagesPool, [](const engine::Ref<engine::Image>& image) { return !image; });
  if (m_ImagesPool.empty())
    for (engine::GameObject* child : GetGameObject().Children())
      if (auto* image = child->GetComponent<engine::Image>(); image && child->ActiveSelf())
        m_ImagesPool.push_back(image);
  if (tag >= m_ImagesPool.size()) {
    engine::GameObject* o = GetEngine().CreateObject("Image", &GetGameObject());
    o->SetLayer(GetGameObject().Layer());
    engine::RectTransform::Ensure(*o)->SetAnchoredPosition3D(engine::Vector3(0.f));
    m_ImagesPool.push_back(o->AddComponent<engine::Image>());
  }
  return m_ImagesPool[tag].Get();
}

void TextPic::UpdateQuadImage() {
  // The tags are searched in the reduced text and not in the source, because that is the string
  // laid out later and the indices must fit its quads.
  m_OutputText = Hrefs::ReduceLinks(text16(), m_HrefInfos);
  m_ImagesVertexIndex.clear();
  size_t tags = 0;
  for (const TextPattern::Match& m : QuadPattern().Matches(m_OutputText)) {
    // The layout has four vertices per UTF-16 unit, so this is the last vertex of the quad at the
    // tag's first character. A tag at index 5 has vertices 20 to 23 and stores 23.
    m_ImagesVertexIndex.push_back(static_cast<int>(m.index) * 4 + 3);
    engine::Image* image = PoolImage(tags++);
    std::u16string_view out(m_OutputText);
    std::string name = engine::ToUtf8(out.substr(m.groups[0].index, m.groups[0].length));
    // A sprite that already has the name is kept, so marking the text dirty again does not load it
    // anew.
    if (!image->sprite() || image->sprite()->name != name) {
      UIManager* ui = UIManager::GetInst();
      if (const UIABConfigClass* entry = ui ? ui->GetUIConfig(Trimmed(name)) : nullptr) {
        // The load may end after the image is destroyed, so the callback holds a Ref and checks
        // it.
        engine::Ref<engine::Image> target(image);
        UITools::LoadSpriteAsync(
            static_cast<int>(UIConfigTypeEnum::Icon), entry->ID(),
            [target](engine::SpritePtr sprite) {
              if (target && sprite) target->SetSprite(std::move(sprite));
            },
            true);
      }
    }
    std::string size = engine::ToUtf8(out.substr(m.groups[1].index, m.groups[1].length));
    float side = 0;
    auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), side);
    // The number must use up the whole string: "24" gives a side of 24, while "50%" stops at the
    // percent sign and takes the font size.
    if (error != std::errc() || end != size.data() + size.size()) side = static_cast<float>(fontSize());  // "50%"
    image->rectTransform().SetSizeDelta({side, side});
    image->SetEnabled(true);
  }
  // Surplus images are only disabled and stay in the pool for a later text with more tags.
  for (size_t i = tags; i < m_ImagesPool.size(); ++i)
    if (engine::Image* image = m_ImagesPool[i].Get()) image->SetEnabled(false);
}

void TextPic::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  generator().Populate(m_OutputText, GetGenerationSettings(rectTransform().rect().Size()));
  AddGeneratedQuads(vh);
  for (size_t k = 0; k < m_ImagesVertexIndex.size() && k < m_ImagesPool.size(); ++k) {
    int v = m_ImagesVertexIndex[k];
    engine::Image* image = m_ImagesPool[k].Get();
    if (!image || v >= vh.currentVertCount()) continue;  // cut off: the image stays where it was
    engine::UIVertex corner, first;
    vh.PopulateUIVertex(corner, v);
    vh.PopulateUIVertex(first, v - 3);
    float w = image->rectTransform().rect().width;
    // With a width of 24 the image goes 12 + 3 = 15 to the right of the corner and 10 up.
    image->rectTransform().SetAnchoredPosition({corner.position.x + 0.5f * w + 0.125f * w, corner.position.y + 10});
    // The tag's placeholder quad collapses to a point.
    engine::UIVertex collapsed = corner;
    collapsed.position = first.position;
    // Three vertices move onto the first one, v - 3, which leaves the quad no area and hides the
    // tag's placeholder glyph.
    for (int i : {v, v - 1, v - 2}) vh.SetUIVertex(collapsed, i);
  }
  m_ImagesVertexIndex.clear();
  // The boxes are measured from the vertices in vh, so this has to follow the adding of the quads.
  Hrefs::FillBoxes(m_HrefInfos, vh, {});
}

// The local point decides which link is hit, while the world point is only passed on to the
// script. Listeners run before the script function, and a click outside the link boxes reaches
// neither.
void TextPic::OnPointerClick(engine::PointerEventData& eventData) {
  GetMesh();  // the boxes of the current text and layout
  engine::Vector2 local;
  engine::Vector3 world;
  const engine::RectTransform& r = rectTransform();
  if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(r, eventData.position, eventData.pressEventCamera,
                                                                 local))
    return;
  engine::RectTransform::ScreenPointToWorldPointInRectangle(r, eventData.position, eventData.pressEventCamera, world);
  engine::Rect box;
  const HrefInfo* link = Hrefs::Hit(m_HrefInfos, local, &box);
  if (!link) return;
  std::string name = link->name;  // a listener may change the text
  m_OnHrefClick.Invoke(name);
  if (m_luaFunction)
    m_luaFunction.Call(name, ScriptPoint{engine::Vector3(box.Center(), 0.f), false}, ScriptPoint{world, true},
                       ScriptPoint{engine::Vector3(r.rect().Center(), 0.f), false});
}

void testHref::Awake() { textPic = GetGameObject().GetComponent<TextPic>(); }

void testHref::OnEnable() {
  if (!textPic) return;
  // The id is kept for OnDisable, which sets it back to 0 so that a listener is removed only once.
  listener_ = textPic->onHrefClick().AddListener([](const std::string& name) { engine::Log("点击了 " + name); });
}

void testHref::OnDisable() {
  if (textPic && listener_) textPic->onHrefClick().RemoveListener(listener_);
  listener_ = 0;
}
