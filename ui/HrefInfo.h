#pragma once

#include "engine/canvas/VertexHelper.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

// One link of a rich text's output text: the label's mesh vertex range (4 per character of the output text)
// and its clickable boxes in the component's local space, one per line the label occupies.
class HrefInfo {
 public:
  int startIndex = 0;
  int endIndex = 0;
  std::string name;
  std::vector<engine::Rect> boxes;
};

// The links of UI texts: `<a href=name>label</a>` is drawn as its label; a click on the label names the link.
namespace Hrefs {

// `text` with every link tag reduced to its label (single-line matching: a label may span lines; the
// shortest label wins), and the links in text order. A tag that does not match stays as written.
std::u16string ReduceLinks(const std::u16string& text, std::vector<HrefInfo>& links);

// Refills every link's boxes from the mesh in `vh`. `quadOfCharacter` gives, per character of the output
// text, the index of the mesh quad that draws it (-1 for none); empty means quad k draws character k.
void FillBoxes(std::vector<HrefInfo>& links, const engine::VertexHelper& vh, const std::vector<int>& quadOfCharacter);

// The first link whose box holds `local` (left and bottom edges inside, right and top outside), with that
// box; null when none.
const HrefInfo* Hit(const std::vector<HrefInfo>& links, const engine::Vector2& local, engine::Rect* box = nullptr);

}  // namespace Hrefs
