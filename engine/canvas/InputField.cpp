/*
 * Edits a UTF-16 text by keyboard while the field is focused and shows it through a Text label.
 * The selection runs between anchor_ and focus_, both unit offsets into text_; when they are equal
 * they are the caret. Selecting the object activates the field, and OnUpdateSelected then feeds
 * queued key events to KeyPressed, which calls the editing and movement methods. Edits finish in
 * SendOnValueChangedAndUpdateLabel, and leaving the field sends onEndEdit. Up and down movement
 * reads the label's laid-out lines, so it relies on the label matching the text.
 */
#include "engine/canvas/InputField.h"

#include "engine/canvas/Text.h"
#include "engine/canvas/UIString.h"
#include "engine/core/Engine.h"
#include "engine/input/Clipboard.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::u16string_view kSeparators = u" .,\t\r\n";
}  // namespace

std::string InputField::text() const { return ToUtf8(text_); }

void InputField::SetText(const std::string& utf8) { SetText16(ToUtf16(utf8)); }

// The limit counts UTF-16 units, so a character outside the basic plane uses two. With limit 3,
// "ab" plus such a pair is cut to "ab". An unchanged value sends no event.
void InputField::SetText16(std::u16string value) {
  if (characterLimit_ > 0 && value.size() > static_cast<size_t>(characterLimit_)) {
    size_t cut = static_cast<size_t>(characterLimit_);
    if (IsLowSurrogate(value[cut]) && IsHighSurrogate(value[cut - 1])) --cut;  // keep the pair whole
    value.resize(cut);
  }
  if (value == text_) return;
  text_ = std::move(value);
  // The offsets are clamped to the new text before the event goes out, so a handler sees a valid
  // selection.
  anchor_ = Clamp(anchor_);
  focus_ = Clamp(focus_);
  SendOnValueChangedAndUpdateLabel();
}

// Replaces the whole text rather than inserting at the caret.
bool InputField::Type(const std::string& utf8) {
  if (readOnly_) return false;
  SetText(utf8);
  return true;
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  UpdateLabel();
}

// Looks the label up by path on first need and keeps it; while none is found, each call searches
// again. A label set directly wins over the path.
Text* InputField::textComponent() const {
  if (!label_ && !labelPath_.empty())
    if (GameObject* child = GetGameObject().FindChild(labelPath_)) label_ = child->GetComponent<Text>();
  return label_.Get();
}

void InputField::SetTextComponent(Text* text) {
  label_ = text;
  UpdateLabel();
}

void InputField::SetTextComponentPath(std::string path) {
  labelPath_ = std::move(path);
  // Without the reset the label found by the old path would stay in use.
  label_.Reset();
  UpdateLabel();
}

int InputField::Clamp(int position) const { return std::clamp(position, 0, static_cast<int>(text_.size())); }

void InputField::SetCaretPosition(int position) { anchor_ = focus_ = Clamp(position); }

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  wasCanceled_ = false;
  // Kept so that Escape can bring the text back.
  originalText_ = text_;
  SetCaretPosition(static_cast<int>(text_.size()));
  UpdateLabel();
}

// focused_ is cleared first, so a handler that calls this again returns at once. After a cancel
// the old text goes back through SetText16, so onValueChanged, if the text differs, comes before
// onEndEdit.
void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  if (wasCanceled_) SetText16(originalText_);
  anchor_ = focus_;
  UpdateLabel();
  onEndEdit.Invoke(text());
}

void InputField::OnSelect(PointerEventData& data) {
  Selectable::OnSelect(data);
  ActivateInputField();
}

void InputField::OnDeselect(PointerEventData& data) {
  // Does nothing when Return or Escape already ended the editing, so onEndEdit is not sent twice.
  DeactivateInputField();
  Selectable::OnDeselect(data);
}

void InputField::OnUpdateSelected(PointerEventData& data) {
  Input* input = Input::Current();
  if (!focused_ || !input) return;
  bool handled = false;
  KeyEvent e;
  while (input->PopKeyEvent(e)) {
    handled = true;
    if (e.type == KeyEvent::Type::KeyDown) {
      if (KeyPressed(e) == EditState::Finish) {
        DeactivateInputField();
        // Events after the finishing key are not read here, as the field no longer has the focus.
        break;
      }
    } else if (e.commandName == "SelectAll") {
      SelectAll();
    }
  }
  if (handled) UpdateLabel();
  data.Use();
}

// Returns Finish when the key ends the editing. A case that breaks instead of returning goes on to
// the typing code below, so a plain 'a', 'c', 'v' or 'x' is entered as text.
InputField::EditState InputField::KeyPressed(const KeyEvent& e) {
  bool mac = GetEngine().App().IsMacOS();
  bool control = mac ? e.command : e.control;
  bool controlOnly = control && !e.shift && !e.alt;
  switch (e.keyCode) {
    case Key::Backspace:
      if (!readOnly_) Backspace();
      return EditState::Continue;
    case Key::Delete:
      if (!readOnly_) ForwardSpace();
      return EditState::Continue;
    case Key::Home:
      MoveTo(0, e.shift);
      return EditState::Continue;
    case Key::End:
      MoveTo(static_cast<int>(text_.size()), e.shift);
      return EditState::Continue;
    case Key::LeftArrow:
      MoveLeft(e.shift, control);
      return EditState::Continue;
    case Key::RightArrow:
      MoveRight(e.shift, control);
      return EditState::Continue;
    case Key::UpArrow:
      MoveUp(e.shift);
      return EditState::Continue;
    case Key::DownArrow:
      MoveDown(e.shift);
      return EditState::Continue;
    case Key::Return:
    case Key::KeypadEnter:
      // MultiLineNewline alone takes Return as text; the other line types finish.
      if (lineType != LineType::MultiLineNewline) return EditState::Finish;
      break;  // a line break, typed below
    case Key::Escape:
      wasCanceled_ = true;
      return EditState::Finish;
    case 'a':
      if (!controlOnly) break;
      SelectAll();
      return EditState::Continue;
    case 'c':
    case 'x':
      if (!controlOnly) break;
      // A password field copies an empty text, so the hidden characters do not reach the
      // clipboard. A cut still deletes them below.
      Clipboard::SetText(contentType_ == ContentType::Password ? std::string() : ToUtf8(SelectedText()));
      // DeleteSelection sends no event itself, and none is due when nothing was selected.
      if (e.keyCode == 'x' && !readOnly_ && DeleteSelection()) SendOnValueChangedAndUpdateLabel();
      return EditState::Continue;
    case 'v':
      if (!controlOnly) break;
      // The converted string is a temporary that lives until the call ends, which is long enough
      // for the view.
      if (!readOnly_) Append(std::u16string_view(ToUtf16(Clipboard::Text())));
      return EditState::Continue;
    default:
      break;
  }
  if (readOnly_) return EditState::Continue;
  char32_t c = e.character;
  // In a single-line field, tabs and line breaks from the keyboard are dropped.
  if (!multiLine() && (c == '\t' || c == '\r' || c == '\n')) return EditState::Continue;
  if (c == 3 || (multiLine() && c == '\r')) c = '\n';
  if (c != 0 && IsValidChar(c)) Append(c);
  if (c == 0 && Input::Current() && !Input::Current()->compositionString().empty()) UpdateLabel();
  return EditState::Continue;
}

// Without a label or its font nothing but tab and newline passes, since the font decides about the
// rest.
bool InputField::IsValidChar(char32_t c) const {
  if (c == 127) return false;
  if (c == '\t' || c == '\n') return true;
  Text* t = textComponent();
  return t && t->font() && t->font()->HasCharacter(c);
}

void InputField::Append(char32_t c) {
  if (readOnly_ || c == 0 || !IsInteractable()) return;
  std::u16string unit;
  AppendUtf16(unit, c);
  // Removing the selection first makes typing replace it and frees its units for the limit check.
  DeleteSelection();
  // A pair needs room for both units: with limit 5 and 4 units present it is refused. The event is
  // sent all the same, because the selection may just have been deleted.
  if (characterLimit_ > 0 && text_.size() + unit.size() > static_cast<size_t>(characterLimit_)) {
    SendOnValueChangedAndUpdateLabel();
    return;
  }
  text_.insert(static_cast<size_t>(focus_), unit);
  anchor_ = focus_ += static_cast<int>(unit.size());
  SendOnValueChangedAndUpdateLabel();
}

// Steps by whole characters, so a surrogate pair goes in as one. Other control characters are
// skipped. Each character passes through Append(char32_t), so a long paste sends a change event
// per character, and what exceeds the limit is left out.
void InputField::Append(std::u16string_view input) {
  if (readOnly_) return;
  for (size_t i = 0; i < input.size(); i += UnitsAt(input, i)) {
    char32_t c = CodePointAt(input, i);
    if (c >= ' ' || c == '\t' || c == '\r' || c == '\n') Append(c);
  }
}

void InputField::SelectAll() {
  anchor_ = 0;
  focus_ = static_cast<int>(text_.size());
}

std::u16string InputField::SelectedText() const {
  // The focus lies before the anchor after selecting to the left, so the two are put in order;
  // `to` is exclusive.
  int from = std::min(anchor_, focus_), to = std::max(anchor_, focus_);
  return text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// Leaves the caret where the selection began. It neither sends the change event nor updates the
// label; callers do that when it returns true.
bool InputField::DeleteSelection() {
  if (!hasSelection()) return false;
  int from = std::min(anchor_, focus_), to = std::max(anchor_, focus_);
  text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  anchor_ = focus_ = from;
  return true;
}

// Sends the change event even for an empty range, so callers check first that there is something
// to remove.
void InputField::RemoveRange(int from, int to) {
  from = Clamp(from);
  to = Clamp(to);
  if (to > from) text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  anchor_ = focus_ = from;
  SendOnValueChangedAndUpdateLabel();
}

void InputField::Backspace() {
  if (DeleteSelection()) {
    SendOnValueChangedAndUpdateLabel();
    return;
  }
  if (focus_ == 0) return;
  // UnitsBefore spans a whole character, so a surrogate pair goes in one step and no half is left.
  RemoveRange(focus_ - static_cast<int>(UnitsBefore(text_, static_cast<size_t>(focus_))), focus_);
}

void InputField::ForwardSpace() {
  if (DeleteSelection()) {
    SendOnValueChangedAndUpdateLabel();
    return;
  }
  if (focus_ >= static_cast<int>(text_.size())) return;
  RemoveRange(focus_, focus_ + static_cast<int>(UnitsAt(text_, static_cast<size_t>(focus_))));
}

// The label is updated after the event, so it shows the text as the handlers left it.
void InputField::SendOnValueChangedAndUpdateLabel() {
  onValueChanged.Invoke(text());
  UpdateLabel();
}

void InputField::UpdateLabel() {
  Text* t = textComponent();
  if (!t) return;
  std::u16string shown;
  if (contentType_ == ContentType::Password) {
    // One asterisk stands for one character, not one unit, so the shown text can be shorter than
    // text_.
    for (size_t i = 0; i < text_.size(); i += UnitsAt(text_, i)) AppendUtf16(shown, asteriskChar);
  } else {
    shown = text_;
  }
  Input* input = Input::Current();
  // Text still being composed by the input method is shown at the caret but not stored in text_,
  // so it triggers no change event and vanishes from the label if the composition is dropped.
  if (focused_ && input && !input->compositionString().empty() && contentType_ != ContentType::Password)
    shown.insert(static_cast<size_t>(std::min<int>(focus_, static_cast<int>(shown.size()))),
                 ToUtf16(input->compositionString()));
  t->SetText16(shown);
}

std::u16string_view InputField::WordSeparators() const { return kSeparators; }

// The search starts two units back to skip a separator right before the caret. In "ab cd" the
// caret goes from 5 to 3, and from 3 to 0.
int InputField::PreviousWordStart() const {
  if (focus_ - 2 < 0) return 0;
  size_t at = std::u16string_view(text_).find_last_of(WordSeparators(), static_cast<size_t>(focus_ - 2));
  return at == std::u16string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Lands just after the next separator: in "ab cd" from 0 to 3, and from 3 to the end at 5.
int InputField::NextWordStart() const {
  if (focus_ + 1 >= static_cast<int>(text_.size())) return static_cast<int>(text_.size());
  size_t at = std::u16string_view(text_).find_first_of(WordSeparators(), static_cast<size_t>(focus_ + 1));
  return at == std::u16string_view::npos ? static_cast<int>(text_.size()) : static_cast<int>(at) + 1;
}

// With shift the anchor stays and the selection grows or shrinks; without it both offsets move and
// the selection is gone.
void InputField::MoveTo(int position, bool shift) {
  if (shift) focus_ = Clamp(position);
  else SetCaretPosition(position);
}

void InputField::MoveLeft(bool shift, bool control) {
  // Without shift, an existing selection collapses to its left edge and the caret moves no
  // further.
  if (hasSelection() && !shift) {
    SetCaretPosition(std::min(anchor_, focus_));
    return;
  }
  MoveTo(control ? PreviousWordStart() : focus_ - static_cast<int>(UnitsBefore(text_, static_cast<size_t>(focus_))),
         shift);
}

void InputField::MoveRight(bool shift, bool control) {
  if (hasSelection() && !shift) {
    SetCaretPosition(std::max(anchor_, focus_));
    return;
  }
  MoveTo(control ? NextWordStart() : focus_ + static_cast<int>(UnitsAt(text_, static_cast<size_t>(focus_))), shift);
}

void InputField::MoveUp(bool shift) {
  // Unlike in MoveLeft, the collapse is just the starting point; the caret then still moves up
  // from that edge.
  if (hasSelection() && !shift) SetCaretPosition(std::min(anchor_, focus_));
  MoveTo(multiLine() ? LineUpPosition(focus_) : 0, shift);
}

void InputField::MoveDown(bool shift) {
  if (hasSelection() && !shift) SetCaretPosition(std::max(anchor_, focus_));
  MoveTo(multiLine() ? LineDownPosition(focus_) : static_cast<int>(text_.size()), shift);
}

namespace {
int LineOf(const TextGenerator& g, int position) {
  int line = 0;
  for (int l = 1; l < g.lineCount(); ++l)
    if (g.lines()[static_cast<size_t>(l)].startCharIdx <= position) line = l;
  return line;
}
}  // namespace

// The laid-out lines of the shown text: the first character of the neighbouring line at or right of the
// caret's x, else that line's last position.
int InputField::LineUpPosition(int position) const {
  Text* t = textComponent();
  if (!t) return 0;
  const TextGenerator& g = t->cachedTextGenerator();
  // Past the characters laid out there is no x to compare, so the caret goes to the start of the
  // text.
  if (position >= g.characterCountVisible()) return 0;
  float x = g.characters()[static_cast<size_t>(position)].cursorPos.x;
  int line = LineOf(g, position);
  if (line == 0) return 0;
  // The last position of the line above is one before this line's start: with starts 0 and 6 it is
  // 5.
  int end = g.lines()[static_cast<size_t>(line)].startCharIdx - 1;
  for (int i = g.lines()[static_cast<size_t>(line - 1)].startCharIdx; i < end; ++i)
    if (g.characters()[static_cast<size_t>(i)].cursorPos.x >= x) return i;
  return end;
}

// Mirrors LineUpPosition; without a label, a laid-out character or a line below, the caret goes to
// the end of the text.
int InputField::LineDownPosition(int position) const {
  Text* t = textComponent();
  int length = static_cast<int>(text_.size());
  if (!t) return length;
  const TextGenerator& g = t->cachedTextGenerator();
  if (position >= g.characterCountVisible()) return length;
  float x = g.characters()[static_cast<size_t>(position)].cursorPos.x;
  int line = LineOf(g, position);
  if (line + 1 >= g.lineCount()) return length;
  int end =
      line + 2 < g.lineCount() ? g.lines()[static_cast<size_t>(line + 2)].startCharIdx - 1 : g.characterCountVisible();
  for (int i = g.lines()[static_cast<size_t>(line + 1)].startCharIdx; i < end; ++i)
    if (g.characters()[static_cast<size_t>(i)].cursorPos.x >= x) return i;
  // The label may hold composition text that text_ lacks, so the result is held to the text's
  // length.
  return std::min(end, length);
}

}  // namespace engine
