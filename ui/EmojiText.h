#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Text.h"
#include "engine/script/LuaFunction.h"
#include "ui/HrefInfo.h"

#include <map>
#include <string>
#include <vector>

// One emoji: its square in the emoji atlas (second texture coordinates) and, per occurrence, the length of
// its code in the text.
struct EmojiInfo {
  float x = 0;
  float y = 0;
  float size = 0;
  int len = 0;
};

// The emoji table from the config "ui/UIEmojiConfig" (a JSON array of {"Key", "X", "Y", "Size"}), keyed by
// the whole code with its brackets ("[12]"), exact and case-sensitive. Loaded once on first use; a bad row
// stops the load with an error logged and the rows before it stay. Main thread only.
class EmojiConfigUtils {
 public:
  static const std::map<std::string, EmojiInfo, std::less<>>& EmojiIndex();
  // Drops the table; the next read loads it again.
  static void Clear();
};

// A text that draws emoji codes ("[12]") as squares of the emoji atlas and, with link handling on, link tags
// as their labels, a click on a label calling `HrefClickAction(name)`. Emoji vertices carry the atlas square
// in their second texture coordinate; glyph vertices keep the generated attributes.
class EmojiText : public engine::Text, public engine::PointerClickHandler, public engine::RaycastFilter {
 public:
  engine::LuaFunction HrefClickAction;
  // Takes effect at the next text change.
  bool IsHandleHref = false;

  // Marks the mesh dirty, then recomputes the output text.
  void SetVerticesDirty() override;
  // The text with link tags reduced to their labels when link handling is on (refilling the links), else the
  // text unchanged.
  std::u16string GetOutputText();
  const std::u16string& outputText() const { return m_OutputText; }
  const std::u16string& laidOutText() const override { return m_OutputText; }
  // An emoji's square draws no glyph (-1).
  int QuadCharacter(int quad) const override;
  const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
  // Measured on the output text.
  float preferredWidth() override;
  float preferredHeight() override;
  // Calls HrefClickAction with the name of the first link whose box holds the click. The boxes follow the
  // laid-out text: a text or layout change since the last fill lays the text out again first.
  void OnPointerClick(engine::PointerEventData& data) override;
  // Clicks reach the text only with link handling on.
  bool IsRaycastLocationValid(const engine::Vector2&, const engine::Camera*) override { return IsHandleHref; }

 protected:
  void OnDestroy() override { HrefClickAction.Release(); }
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  // Draws the generated quads, codes of the emoji table as one square each; fills quadOfCharacter_.
  void AddEmojiQuads(engine::VertexHelper& vh, const std::map<int, EmojiInfo>& emojis);

  std::vector<HrefInfo> m_HrefInfos;
  std::u16string m_OutputText;
  std::vector<int> quadOfCharacter_;  // per output character, its mesh quad (-1: none), from the last fill
  std::vector<int> characterOfQuad_;  // per mesh quad, its output character (-1: an emoji), from the last fill
};
