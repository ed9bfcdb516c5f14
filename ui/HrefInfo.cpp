#include "ui/HrefInfo.h"

#include "engine/canvas/UIString.h"
#include "ui/TextPattern.h"

#include <algorithm>

namespace Hrefs {

namespace {

const TextPattern& LinkPattern() {
  static const TextPattern pattern(u"<a href=([^>\\n\\s]+)>(.*?)(</a>)", TextPattern::DotAll);
  return pattern;
}

// The mesh vertex standing for vertex `v` of the output text's quads (4 per character).
int MeshVertex(int v, const std::vector<int>& quadOfCharacter) {
  if (quadOfCharacter.empty()) return v;
  size_t c = static_cast<size_t>(v / 4);
  if (c >= quadOfCharacter.size() || quadOfCharacter[c] < 0) return -1;
  return 4 * quadOfCharacter[c] + v % 4;
}

}  // namespace

std::u16string ReduceLinks(const std::u16string& text, std::vector<HrefInfo>& links) {
  static std::u16string builder;  // shared by every text: the output is built in one buffer
  builder.clear();
  links.clear();
  size_t last = 0;
  for (const TextPattern::Match& m : LinkPattern().Matches(text)) {
    builder.append(text, last, m.index - last);
    const TextPattern::Group& name = m.groups[0];
    const TextPattern::Group& label = m.groups[1];
    HrefInfo link;
    link.startIndex = static_cast<int>(builder.size()) * 4;
    link.endIndex = static_cast<int>(builder.size() + label.length) * 4 - 1;
    link.name = engine::ToUtf8(std::u16string_view(text).substr(name.index, name.length));
    links.push_back(std::move(link));
    builder.append(text, label.index, label.length);
    last = m.index + m.length;
  }
  builder.append(text, last, std::u16string::npos);
  return builder;
}

void FillBoxes(std::vector<HrefInfo>& links, const engine::VertexHelper& vh, const std::vector<int>& quadOfCharacter) {
  int count = vh.currentVertCount();
  for (HrefInfo& link : links) {
    link.boxes.clear();
    int start = MeshVertex(link.startIndex, quadOfCharacter);
    // The end maps through its own character, so a range over emoji quads stays on the label's quads.
    int end = link.endIndex < link.startIndex ? start : MeshVertex(link.endIndex, quadOfCharacter);
    if (end < 0) end = count;
    if (start < 0 || start >= count) continue;
    engine::UIVertex v;
    vh.PopulateUIVertex(v, start);
    engine::Vector2 lo(v.position), hi(v.position);
    for (int i = start; i < end && i < count; ++i) {
      vh.PopulateUIVertex(v, i);
      engine::Vector2 p(v.position);
      if (p.x < lo.x) {  // the label goes on on a new line
        link.boxes.push_back(engine::Rect::MinMax(lo, hi));
        lo = hi = p;
      } else {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
    link.boxes.push_back(engine::Rect::MinMax(lo, hi));
  }
}

const HrefInfo* Hit(const std::vector<HrefInfo>& links, const engine::Vector2& p, engine::Rect* box) {
  for (const HrefInfo& link : links)
    for (const engine::Rect& r : link.boxes)
      if (r.Contains(p)) {
        if (box) *box = r;
        return &link;
      }
  return nullptr;
}

}  // namespace Hrefs
