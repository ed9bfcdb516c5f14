#pragma once

#include "engine/canvas/Selectable.h"
#include "engine/input/Input.h"

#include <string>
#include <string_view>

namespace engine {

class Text;

// A text entry field over a Text component that shows its text. It edits while it is selected and focused:
// selecting it activates it (keeping the text at activation), deselecting it or a finishing key deactivates
// it and raises onEndEdit. The keyboard's events of each frame are taken through KeyPressed. Carets are
// code-unit indices into the UTF-16 text (see UIString.h): the anchor and the moving end, equal when
// nothing is selected; a surrogate pair is always moved over, deleted and cut as one character.
class InputField : public Selectable, public UpdateSelectedHandler {
 public:
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  enum class ContentType { Standard = 0, Password = 7 };
  enum class EditState { Continue, Finish };

  // The new text (UTF-8) after every change.
  UIEvent<const std::string&> onValueChanged;
  // The text when editing ends.
  UIEvent<const std::string&> onEndEdit;

  LineType lineType = LineType::SingleLine;
  char32_t asteriskChar = U'*';

  std::string text() const;
  const std::u16string& text16() const { return text_; }
  // Sets the text, cut to the character limit, carets kept within it; a text equal to the current one changes
  // nothing and fires nothing, otherwise onValueChanged fires.
  void SetText(const std::string& utf8);
  void SetText16(std::u16string text);
  // A whole text typed by the player (a host or test without a keyboard): replaces the text unless the field
  // is read-only. False when refused.
  bool Type(const std::string& utf8);
  // A read-only field keeps its text against the keyboard; code may still set it.
  bool readOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  // A password field shows one asterisk per character and copies nothing.
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type);
  // The label that shows the text; null when none is set or it is gone.
  Text* textComponent() const;
  void SetTextComponent(Text* text);
  // The label as the object at `path` below the field's object, looked up when first needed (a template's
  // children are made after its components).
  void SetTextComponentPath(std::string path);
  bool multiLine() const { return lineType != LineType::SingleLine; }
  // 0 means no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit) { characterLimit_ = limit < 0 ? 0 : limit; }

  // The moving end; setting it moves the anchor too (clamped to the text).
  int caretPosition() const { return focus_; }
  void SetCaretPosition(int position);
  int selectionAnchorPosition() const { return anchor_; }
  void SetSelectionAnchorPosition(int position) { anchor_ = Clamp(position); }
  int selectionFocusPosition() const { return focus_; }
  void SetSelectionFocusPosition(int position) { focus_ = Clamp(position); }
  bool hasSelection() const { return anchor_ != focus_; }

  bool isFocused() const { return focused_; }
  bool wasCanceled() const { return wasCanceled_; }
  // The text when editing last began.
  const std::u16string& originalText() const { return originalText_; }
  void ActivateInputField();
  // Ends editing: a cancelled edit puts the text at activation back; onEndEdit fires. Nothing when not editing.
  void DeactivateInputField();

  // Types `c` at the caret, replacing the selection: nothing in a read-only field, for 0, or when the
  // character does not fit the limit.
  void Append(char32_t c);
  // Types each character of `text` that is printable or a tab or line break.
  void Append(std::u16string_view text);

  void OnSelect(PointerEventData& data) override;
  void OnDeselect(PointerEventData& data) override;
  void OnUpdateSelected(PointerEventData& data) override;

 protected:
  void Start() override { UpdateLabel(); }
  // One key-down; Finish ends editing. The keys: Backspace, Delete, Return and keypad Enter, Escape,
  // control-only A, C, V, X (Command instead of Ctrl on macOS), the arrows, Home, End; any other key types
  // its character. A read-only field ignores the editing keys.
  virtual EditState KeyPressed(const KeyEvent& e);
  // Deletes the selection, else the character before (Backspace) or after (ForwardSpace) the caret.
  virtual void Backspace();
  virtual void ForwardSpace();
  // The characters that end words for control-arrow moves.
  virtual std::u16string_view WordSeparators() const;
  // False for character 127 and for characters the field's font lacks; tab and line feed pass.
  bool IsValidChar(char32_t c) const;
  void SelectAll();
  // Removes the selection; false when there was none.
  bool DeleteSelection();
  // Removes [from, to), puts both carets at `from`, announces the change and refreshes the display.
  void RemoveRange(int from, int to);
  void SendOnValueChangedAndUpdateLabel();
  // Shows the text (asterisks in a password field, the input method's composition at the caret) on the
  // text component.
  void UpdateLabel();
  int Clamp(int position) const;

 private:
  void MoveLeft(bool shift, bool control);
  void MoveRight(bool shift, bool control);
  void MoveUp(bool shift);
  void MoveDown(bool shift);
  void MoveTo(int position, bool shift);
  int PreviousWordStart() const;
  int NextWordStart() const;
  int LineUpPosition(int position) const;
  int LineDownPosition(int position) const;
  std::u16string SelectedText() const;

  std::u16string text_;
  std::u16string originalText_;
  mutable Ref<Text> label_;
  std::string labelPath_;
  bool readOnly_ = false;
  ContentType contentType_ = ContentType::Standard;
  int characterLimit_ = 0;
  int anchor_ = 0;
  int focus_ = 0;
  bool focused_ = false;
  bool wasCanceled_ = false;
};

}  // namespace engine
