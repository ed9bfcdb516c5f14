#pragma once

#include "engine/canvas/InputField.h"
#include "engine/core/Component.h"

#include <string>

// Emoji codes as the input fields see them: a "[" and the next "]" after it with at most three characters
// between them.
namespace EmojiCodes {
// True when `caret` stands inside a code: a "]" at caret + i (i = 0, 1, 2, the first found) and a "[" at
// caret − 1 − j (j = 0, 1, 2, the nearest), not both 2. The code then runs from caret − 1 − j to caret + i.
bool CaretInside(const std::u16string& text, int caret, int& i, int& j);
}  // namespace EmojiCodes

// An input field whose keyboard deletion takes an emoji code as one unit: Backspace after a "]" removes back
// to the nearest "[", and Backspace or Delete with the caret inside a code removes the whole code. Word
// moves stop at space, "." and ",".
class ReInputField : public engine::InputField {
 public:
  static constexpr std::u16string_view kSeparators = u" .,";

 protected:
  void Backspace() override;
  void ForwardSpace() override;
  std::u16string_view WordSeparators() const override { return kSeparators; }
};

// Beside an input field: keeps the caret out of emoji codes while the field has focus, remembers where it
// was when the field lost focus (so a script can insert a code there), and passes every change of the text
// through the script function Str.DeleteInvalidChar.
class CaretPosRecorder : public engine::Component {
 public:
  int caretPosition = 0;

  // `inputStr` with `emojiStr` inserted at caretPosition (appended when that is at or beyond the end).
  std::string GetEmojiString(const std::string& inputStr, const std::string& emojiStr) const;
  engine::InputField* input();

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnTextChanged(const std::string& text);
  engine::Ref<engine::InputField> input_;
  engine::Ref<engine::InputField> listened_;
  int listener_ = 0;
  int textLen = 0;
  int savedLen = 0;
};

// Beside an input field: cuts the text to CharLimit characters (0 or less: no limit) when editing ends.
class UICharLimit : public engine::Component {
 public:
  int CharLimit = 0;
  engine::Ref<engine::InputField> _input;

  // Sets CharLimit and raises the field's own limit to it when that is lower.
  void SetCharLimit(int limit);
  // Attaches the end-of-edit listener, once, when there is a field.
  void OnEnable() override;
  void _OnSubmit(const std::string& val);

 protected:
  void Awake() override;

 private:
  bool _isInit = false;
};
