/*
 * Makes bracketed emoji codes behave as single units in text fields, and cleans and shortens what
 * is typed. Deletion and the per-frame caret correction use the same test for a caret inside a
 * code. The recorder follows the caret while the field has focus and keeps that position
 * afterwards, which is where GetEmojiString inserts. Positions and lengths count UTF-16 units, so
 * UTF-8 strings are converted before they are indexed.
 */
#include "ui/ReInputField.h"

#include "engine/canvas/UIString.h"
#include "engine/core/GameObject.h"
#include "frame/Util.h"

#include <fmt/format.h>

#include <algorithm>

namespace EmojiCodes {

// The code holds i + j characters between its brackets, so excluding i = j = 2 caps it at three.
// In "a[12]b" with the caret at 3, "]" is at 4 (i = 1) and "[" at 1 (j = 1), so the code spans 1
// to 4. When the result is false, i or j may be -1 and must not be used.
bool CaretInside(const std::u16string& text, int caret, int& i, int& j) {
  auto at = [&](int k, char16_t c) {
    return k >= 0 && k < static_cast<int>(text.size()) && text[static_cast<size_t>(k)] == c;
  };
  i = j = -1;
  for (int k = 0; k < 3 && i < 0; ++k)
    if (at(caret + k, u']')) i = k;
  for (int k = 0; k < 3 && j < 0; ++k)
    if (at(caret - 1 - k, u'[')) j = k;
  return i >= 0 && j >= 0 && !(i == 2 && j == 2);
}

}  // namespace EmojiCodes

void ReInputField::Backspace() {
  if (DeleteSelection()) {
    SendOnValueChangedAndUpdateLabel();
    return;
  }
  int caret = caretPosition();
  if (caret == 0) return;
  const std::u16string& t = text16();
  if (t[static_cast<size_t>(caret - 1)] == u']') {
    // The search starts before the "]" and has no length limit: in "hi[ab]" with the caret at 6 it
    // finds 2 and removes 2 up to 6. With no "[" only the "]" goes.
    size_t open = caret >= 2 ? t.rfind(u'[', static_cast<size_t>(caret - 2)) : std::u16string::npos;
    RemoveRange(open == std::u16string::npos ? caret - 1 : static_cast<int>(open), caret);
    return;
  }
  int i, j;
  if (EmojiCodes::CaretInside(t, caret, i, j)) {
    RemoveRange(caret - 1 - j, caret + i + 1);
    return;
  }
  InputField::Backspace();
}

void ReInputField::ForwardSpace() {
  int i, j;
  // A selection is left to the base class, so it is not widened to a whole code.
  if (!hasSelection() && EmojiCodes::CaretInside(text16(), caretPosition(), i, j)) {
    RemoveRange(caretPosition() - 1 - j, caretPosition() + i + 1);
    return;
  }
  InputField::ForwardSpace();
}

engine::InputField* CaretPosRecorder::input() {
  if (!input_) input_ = GetGameObject().GetComponent<engine::InputField>();
  return input_.Get();
}

void CaretPosRecorder::Start() {
  engine::InputField* field = input();
  if (!field) return;
  engine::Ref<CaretPosRecorder> self(this);
  listener_ = field->onValueChanged.AddListener([self](const std::string& text) {
    if (CaretPosRecorder* recorder = self.Get()) recorder->OnTextChanged(text);
  });
  listened_ = field;
}

void CaretPosRecorder::OnTextChanged(const std::string& text) {
  std::optional<engine::LuaValue> result = Lumbra::Util::CallMethodFirst("Str", "DeleteInvalidChar", text);
  if (!result || !listened_) return;
  // The text form of the first result; nil or a table leaves the text as it is.
  const engine::LuaValue& first = *result;
  if (auto* s = std::get_if<std::string>(&first)) listened_->SetText(*s);
  else if (auto* d = std::get_if<double>(&first)) listened_->SetText(fmt::format("{}", *d));
  else if (auto* b = std::get_if<bool>(&first)) listened_->SetText(*b ? "True" : "False");
}

void CaretPosRecorder::Update() {
  engine::InputField* field = input();
  if (!field) return;
  textLen = static_cast<int>(field->text16().size());
  // An empty field resets the remembered position, so text set later is counted from 0.
  if (textLen == 0) caretPosition = savedLen = 0;
  if (field->isFocused()) {
    savedLen = textLen;
    caretPosition = field->caretPosition();
    int i, j;
    if (EmojiCodes::CaretInside(field->text16(), caretPosition, i, j)) {
      // The caret leaves by the nearer end, and a tie goes right: in "[12]" caret 1 (i = 2, j = 0)
      // moves to 0, caret 2 (i = j = 1) moves to 4.
      field->SetCaretPosition(i > j ? caretPosition - 1 - j : caretPosition + i + 1);
      caretPosition = field->caretPosition();
    }
  }
  // Reached only without focus, since the focused branch has just made the lengths equal. The
  // caret moves on by the growth: 5 to 9 units with the caret at 2 puts it at 6.
  if (textLen > savedLen) {
    caretPosition += textLen - savedLen;
    field->SetCaretPosition(caretPosition);
    savedLen = textLen;
  }
}

std::string CaretPosRecorder::GetEmojiString(const std::string& inputStr, const std::string& emojiStr) const {
  std::u16string text = engine::ToUtf16(inputStr);
  size_t at = static_cast<size_t>(std::max(caretPosition, 0));
  if (at >= text.size()) return inputStr + emojiStr;
  text.insert(at, engine::ToUtf16(emojiStr));
  return engine::ToUtf8(text);
}

void UICharLimit::Awake() {
  if (!_input) _input = GetGameObject().GetComponent<engine::InputField>();
}

void UICharLimit::SetCharLimit(int limit) {
  CharLimit = limit;
  if (_input && _input->characterLimit() < limit) _input->SetCharacterLimit(limit);
}

void UICharLimit::OnEnable() {
  if (_isInit || !_input) return;
  engine::Ref<UICharLimit> self(this);
  _input->onEndEdit.AddListener([self](const std::string& val) {
    if (UICharLimit* limit = self.Get()) limit->_OnSubmit(val);
  });
  _isInit = true;
}

void UICharLimit::_OnSubmit(const std::string& val) {
  std::u16string text = engine::ToUtf16(val);
  if (CharLimit <= 0 || text.size() <= static_cast<size_t>(CharLimit) || !_input) return;
  size_t cut = static_cast<size_t>(CharLimit);
  // Both indices are valid, as the text is longer than the limit and the limit is at least 1. With
  // a limit of 5 and a surrogate pair at 4 and 5, the cut drops to 4.
  if (engine::IsLowSurrogate(text[cut]) && engine::IsHighSurrogate(text[cut - 1])) --cut;  // no half emoji
  _input->SetText16(text.substr(0, cut));
}
