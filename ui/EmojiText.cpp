/*
 * Draws text in which known bracketed codes are replaced by emoji quads, and reports clicks on
 * links. SetVerticesDirty derives m_OutputText, on which the preferred sizes and the mesh are
 * based. OnPopulateMesh finds the codes in it, looks them up in the process-wide emoji table and
 * has AddEmojiQuads merge them into one quad each, closing the gaps. The quad and character maps
 * filled on the way serve the link boxes computed afterwards, which OnPointerClick tests.
 */
#include "ui/EmojiText.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UIString.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "services/ConfigSource.h"
#include "ui/TextPattern.h"

#include <array>
#include <charconv>
#include <optional>

using engine::UIVertex;
using engine::Vector2;

namespace {

using EmojiTable = std::map<std::string, EmojiInfo, std::less<>>;

// Empty means not loaded yet. EmojiIndex creates the table before loading, so a failed load leaves
// it without rows and is not tried again until Clear or a process reset.
std::optional<EmojiTable>& Table() {
  static std::optional<EmojiTable> table;
  return table;
}
[[maybe_unused]] const bool kReset = engine::ProcessState::OnReset([] { Table().reset(); });

// A member's value as a decimal number, whether written as a number or as a text.
std::optional<float> Number(const nlohmann::json& row, const char* member) {
  auto it = row.find(member);
  if (it == row.end() || !(it->is_number() || it->is_string())) return std::nullopt;
  std::string text = it->is_string() ? it->get<std::string>() : it->dump();
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number: "12px" stops at the p and is refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Rows read before a bad or repeated one stay in the table, so those emojis still work.
void Load(EmojiTable& table) {
  std::optional<Bytes> bytes = ConfigSource::LoadMultiVersionConfigBytes("ui/UIEmojiConfig");
  if (!bytes) return;
  nlohmann::json rows;
  try {
    rows = JsonManager::Deserialize(std::span<const uint8_t>(*bytes));
  } catch (const std::exception& e) {
    engine::LogError("ui/UIEmojiConfig cannot be read: {}", e.what());
    return;
  }
  if (!rows.is_array()) {
    engine::LogError("ui/UIEmojiConfig is not an array of rows");
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& row = rows[i];
    auto key = row.is_object() ? row.find("Key") : row.end();
    std::optional<float> x, y, size;
    if (row.is_object()) {
      x = Number(row, "X");
      y = Number(row, "Y");
      size = Number(row, "Size");
    }
    if (!row.is_object() || key == row.end() || !key->is_string() || !x || !y || !size) {
      engine::LogError("ui/UIEmojiConfig row {} needs a text \"Key\" and numbers \"X\", \"Y\", \"Size\"; loading stops",
                       i);
      return;
    }
    if (!table.emplace(key->get<std::string>(), EmojiInfo{*x, *y, *size, 0}).second) {
      engine::LogError("ui/UIEmojiConfig row {} repeats the key {}; loading stops", i, key->get<std::string>());
      return;
    }
  }
}

const TextPattern& EmojiPattern() {
  // The match includes the brackets, and so must the "Key" of a row, with the same letter case.
  static const TextPattern pattern(u"\\[[a-z0-9A-Z]+\\]", TextPattern::None);
  return pattern;
}

}  // namespace

const EmojiTable& EmojiConfigUtils::EmojiIndex() {
  if (!Table()) {
    Table().emplace();
    Load(*Table());
  }
  return *Table();
}

void EmojiConfigUtils::Clear() { Table().reset(); }

void EmojiText::SetVerticesDirty() {
  Text::SetVerticesDirty();
  m_OutputText = GetOutputText();
}

std::u16string EmojiText::GetOutputText() {
  if (!IsHandleHref) return text16();
  return Hrefs::ReduceLinks(text16(), m_HrefInfos);
}

float EmojiText::preferredWidth() { return PreferredWidthOf(m_OutputText); }
float EmojiText::preferredHeight() { return PreferredHeightOf(m_OutputText); }

// Emoji quads yield -1. A quad outside the map is taken to be its own character number.
int EmojiText::QuadCharacter(int quad) const {
  return quad >= 0 && static_cast<size_t>(quad) < characterOfQuad_.size() ? characterOfQuad_[static_cast<size_t>(quad)]
                                                                          : quad;
}

void EmojiText::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  quadOfCharacter_.clear();
  characterOfQuad_.clear();
  if (!font()) return;
  std::map<int, EmojiInfo> emojis;  // by the character index of the code's "["
  if (supportRichText) {
    const EmojiTable& table = EmojiConfigUtils::EmojiIndex();
    for (const TextPattern::Match& m : EmojiPattern().Matches(m_OutputText)) {
      auto it = table.find(engine::ToUtf8(std::u16string_view(m_OutputText).substr(m.index, m.length)));
      if (it == table.end()) continue;
      EmojiInfo info = it->second;
      info.len = static_cast<int>(m.length);
      emojis[static_cast<int>(m.index)] = info;
    }
  }
  engine::Rect r = rectTransform().rect();
  generator().Populate(m_OutputText, GetGenerationSettings(r.Size()));
  Vector2 pivot = GetTextAnchorPivot(alignment);
  Vector2 reference{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
  Vector2 snap = PixelAdjustPoint(reference) - reference;
  // AddEmojiQuads leaves out the last four vertices, so there must be more than four.
  if (generator().vertexCount() >= 5) {
    if (snap == Vector2(0.f)) {
      AddEmojiQuads(vh, emojis);
    } else {  // off the pixel grid the codes show as their characters
      AddGeneratedQuads(vh);
      UIVertex v;
      for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        v.position += engine::Vector3(snap, 0.f);
        vh.SetUIVertex(v, i);
      }
    }
  }
  // Comes after the quads, as the boxes are built from the mesh and the character map.
  if (IsHandleHref) Hrefs::FillBoxes(m_HrefInfos, vh, quadOfCharacter_);
}

void EmojiText::AddEmojiQuads(engine::VertexHelper& vh, const std::map<int, EmojiInfo>& emojis) {
  const std::vector<UIVertex>& verts = generator().verts();
  int generated = static_cast<int>(verts.size());
  int count = generated - 4;  // the closing quad is never drawn
  float s = 1.f / pixelsPerUnit();
  // -1 stands for a character without a quad. For "a[b1]c" with "[b1]" known, characters 1 to 4
  // share mesh quad 1, "c" (character 5) gets quad 2, and characterOfQuad_ becomes 0, -1, 5.
  quadOfCharacter_.assign(static_cast<size_t>(count / 4), -1);
  // Line bookkeeping in generator pixels: the bottom of the current line's first quad, how far the glyphs of
  // the current line move left (the room the emoji codes gave back), and what the next line starts with.
  float lineMark = count > 0 ? verts[3].position.y : 0.f;
  float lineShift = 0, nextLineShift = 0;
  auto newLine = [&](int quad) {
    // y grows upwards: a quad whose top lies under the mark has begun a new line, which starts
    // with the shift saved for it.
    if (verts[static_cast<size_t>(quad)].position.y < lineMark) {
      lineMark = verts[static_cast<size_t>(quad) + 3].position.y;
      lineShift = nextLineShift;
      nextLineShift = 0;
    }
  };
  std::array<UIVertex, 4> quad;
  for (int i = 0; i < count;) {
    auto emoji = emojis.find(i / 4);
    if (emoji == emojis.end()) {
      int corner = i % 4;
      if (corner == 0) {
        newLine(i);
        quadOfCharacter_[static_cast<size_t>(i / 4)] = vh.currentVertCount() / 4;
        characterOfQuad_.push_back(i / 4);
      }
      quad[static_cast<size_t>(corner)] = verts[static_cast<size_t>(i)];
      quad[static_cast<size_t>(corner)].position.x -= lineShift;
      quad[static_cast<size_t>(corner)].position *= s;
      if (corner == 3) vh.AddUIVertexQuad(quad);
      ++i;
      continue;
    }
    const EmojiInfo& e = emoji->second;
    UIVertex tl = verts[static_cast<size_t>(i)], tr = verts[static_cast<size_t>(i) + 1];
    UIVertex br = verts[static_cast<size_t>(i) + 2], bl = verts[static_cast<size_t>(i) + 3];
    // As tall as the "[" quad and square, from its left edge.
    float widen = tl.position.x + (tr.position.y - br.position.y) - tr.position.x;
    tr.position.x += widen;
    br.position.x += widen;
    newLine(i);
    // Taken before the loop below adds this code's own gap, which concerns the glyphs after the
    // emoji.
    float shift = lineShift;
    int wrappedStart = -1;
    // Searches backwards for the last character of the code on the emoji's line. If it ends at 58
    // and the widened emoji at 40, the following glyphs move 18 left. Characters found on a lower
    // line are passed over, and wrappedStart ends as the first of them.
    for (int j = e.len - 1; j >= 1; --j) {
      int k = i + 4 * j;
      if (k + 3 >= generated) continue;
      if (!(verts[static_cast<size_t>(k)].position.y < bl.position.y)) {  // on the emoji's line
        lineShift += verts[static_cast<size_t>(k) + 1].position.x - tr.position.x;
        break;
      }
      wrappedStart = k;
    }
    int after = i + 4 * e.len;
    // The code broke across lines: what follows it moves back to where its wrapped part began,
    // from the next line on.
    if (wrappedStart >= 0 && after + 3 < generated)
      nextLineShift =
          verts[static_cast<size_t>(after)].position.x - verts[static_cast<size_t>(wrappedStart)].position.x;
    // An inset of size / 64 keeps the coordinates inside the emoji's square rather than on its
    // border.
    float p = e.size * 0.03125f * 0.5f;
    for (UIVertex* v : {&tl, &tr, &br, &bl}) {
      v->position.x -= shift;
      v->position *= s;
    }
    bl.uv1 = {e.x + p, e.y + p};
    br.uv1 = {e.x + e.size - p, e.y + p};
    tr.uv1 = {e.x + e.size - p, e.y + e.size - p};
    tl.uv1 = {e.x + p, e.y + e.size - p};
    int meshQuad = vh.currentVertCount() / 4;
    // Capped because the code may reach past the characters that were generated.
    for (int c = i / 4; c < std::min(after, count) / 4; ++c) quadOfCharacter_[static_cast<size_t>(c)] = meshQuad;
    characterOfQuad_.push_back(-1);
    vh.AddUIVertexQuad({bl, br, tr, tl});
    i = after;
  }
}

void EmojiText::OnPointerClick(engine::PointerEventData& data) {
  GetMesh();  // the boxes of the current text and layout
  Vector2 local;
  if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(rectTransform(), data.position, data.pressEventCamera,
                                                                 local))
    return;
  // The boxes come from mesh positions, which are in the same local space as the converted
  // pointer.
  const HrefInfo* link = Hrefs::Hit(m_HrefInfos, local);
  if (link && HrefClickAction) HrefClickAction.Call(link->name);
}
