#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/UIString.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Clipboard.h"
#include "tests/support/InputFieldFixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace engine;
using InputFieldTest = testing_support::InputFieldFixture<InputField>;

// Guards the editing keys and caret moves on plain text, a surrogate pair always taken whole.
TEST_F(InputFieldTest, KeysEditAndMoveByCharacter) {
  struct Case {
    std::u16string text;
    int anchor, focus;
    int key;
    bool control, shift;
    std::u16string after;
    int caret;
  };
  const std::u16string pair = u"a\U0001F600b";  // the emoji takes indices 1 and 2
  const Case cases[] = {
      {u"abc", 3, 3, Key::Backspace, false, false, u"ab", 2},
      {u"abc", 0, 0, Key::Backspace, false, false, u"abc", 0},
      {u"abc", 1, 1, Key::Delete, false, false, u"ac", 1},
      {u"abc", 3, 3, Key::Delete, false, false, u"abc", 3},
      {u"abcd", 1, 3, Key::Backspace, false, false, u"ad", 1},
      {u"abc", 2, 2, Key::LeftArrow, false, false, u"abc", 1},
      {u"abc", 0, 2, Key::LeftArrow, false, false, u"abc", 0},  // collapses the selection
      {u"abc", 0, 2, Key::RightArrow, false, false, u"abc", 2},
      {u"ab cd.ef", 8, 8, Key::LeftArrow, true, false, u"ab cd.ef", 6},
      {u"ab cd.ef", 0, 0, Key::RightArrow, true, false, u"ab cd.ef", 3},
      {u"abc", 2, 2, Key::Home, false, false, u"abc", 0},
      {u"abc", 1, 1, Key::End, false, false, u"abc", 3},
      {pair, 3, 3, Key::Backspace, false, false, u"ab", 1},
      {pair, 1, 1, Key::Delete, false, false, u"ab", 1},
      {pair, 3, 3, Key::LeftArrow, false, false, pair, 1},
      {pair, 1, 1, Key::RightArrow, false, false, pair, 3},
  };
  for (const Case& c : cases) {
    Edit(c.text, c.anchor, c.focus);
    Press(c.key, c.control, c.shift);
    EXPECT_EQ(ToUtf8(field_->text16()), ToUtf8(c.after)) << ToUtf8(c.text) << " key " << c.key;
    EXPECT_EQ(field_->caretPosition(), c.caret) << ToUtf8(c.text) << " key " << c.key;
    EXPECT_EQ(Shown(), c.after);
  }
  // Shift extends the selection from the anchor.
  Edit(u"abc", 1);
  Press(Key::RightArrow, false, true);
  Press(Key::End, false, true);
  EXPECT_EQ(field_->selectionAnchorPosition(), 1);
  EXPECT_EQ(field_->selectionFocusPosition(), 3);
}

// Guards typing: characters go in at the caret in place of the selection; the limit counts code units and
// refuses a pair that does not fit whole; single-line fields take no line breaks or tabs; glyph-less and
// 127 are refused.
TEST_F(InputFieldTest, TypedTextIsValidatedAndLimited) {
  Edit(u"ad", 1);
  Type("bc");
  EXPECT_EQ(field_->text(), "abcd");
  EXPECT_EQ(field_->caretPosition(), 3);
  Edit(u"abcd", 1, 3);
  Type("X\t\x7f");
  EXPECT_EQ(field_->text(), "aXd");
  field_->SetCharacterLimit(3);
  Edit(u"ab", 2);
  Type("\xF0\x9F\x98\x80");
  EXPECT_EQ(field_->text(), "ab");
  field_->SetText("a\xF0\x9F\x98\x80");
  EXPECT_EQ(field_->text(), "a\xF0\x9F\x98\x80");
  field_->SetCharacterLimit(2);
  field_->SetText("b\xF0\x9F\x98\x80");
  EXPECT_EQ(field_->text(), "b");  // never half a pair
}

// Guards the clipboard keys: copy and cut take the selection (a password field copies nothing), cut
// without a selection empties the clipboard and keeps the text, paste types the clipboard at the caret,
// control-only A selects all, and the "SelectAll" command does too.
TEST_F(InputFieldTest, ClipboardAndSelectAll) {
  Edit(u"hello", 1, 3);
  Press('c', true);
  EXPECT_EQ(Clipboard::Text(), "el");
  Press('x', true);
  EXPECT_EQ(field_->text(), "hlo");
  Press('x', true);
  EXPECT_EQ(Clipboard::Text(), "");
  EXPECT_EQ(field_->text(), "hlo");
  Clipboard::SetText("EL");
  Press('v', true);
  EXPECT_EQ(field_->text(), "hELlo");
  Press('a', true);
  EXPECT_EQ(field_->selectionAnchorPosition(), 0);
  EXPECT_EQ(field_->selectionFocusPosition(), 5);
  Press('a', false, false, U'a');  // without control it is typed
  EXPECT_EQ(field_->text(), "a");
  KeyEvent command;
  command.type = KeyEvent::Type::ExecuteCommand;
  command.commandName = "SelectAll";
  input_.SendKeyEvent(command);
  Step();
  EXPECT_EQ(field_->selectionFocusPosition(), 1);
  EXPECT_EQ(field_->selectionAnchorPosition(), 0);
  field_->SetContentType(InputField::ContentType::Password);
  Edit(u"secret", 0, 6);
  EXPECT_EQ(Shown(), u"******");
  Press('c', true);
  EXPECT_EQ(Clipboard::Text(), "");
}

// Guards the macOS control key: Command there, Ctrl elsewhere.
TEST_F(InputFieldTest, CommandIsTheControlKeyOnMacOS) {
  E().App().platform = "OSXPlayer";
  Edit(u"abc", 0);
  Press('a', true);
  EXPECT_EQ(field_->selectionFocusPosition(), 0);
  Press('a', false, false, 0, true);
  EXPECT_EQ(field_->selectionFocusPosition(), 3);
}

// Guards the end of editing: Escape puts the text at activation back, Return keeps the edit in a
// single-line field and types a line break in a multi-line one; each end raises onEndEdit once.
TEST_F(InputFieldTest, EscapeRestoresAndReturnFinishes) {
  Edit(u"old", 3);
  Type("er");
  Press(Key::Escape);
  EXPECT_EQ(field_->text(), "old");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_TRUE(field_->wasCanceled());
  Type("zz");  // no longer editing
  EXPECT_EQ(field_->text(), "old");
  Edit(u"new", 3);
  Press(Key::Return, false, false, '\n');
  EXPECT_EQ(field_->text(), "new");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, (std::vector<std::string>{"old", "new"}));
  field_->lineType = InputField::LineType::MultiLineNewline;
  Edit(u"ab", 1);
  Press(Key::Return, false, false, '\n');
  EXPECT_EQ(field_->text(), "a\nb");
  EXPECT_TRUE(field_->isFocused());
  Press(Key::UpArrow);
  EXPECT_EQ(field_->caretPosition(), 0);
  Edit(u"ab\ncd", 1);
  Press(Key::DownArrow);
  EXPECT_EQ(field_->caretPosition(), 4);
}

// Guards the read-only mend: the editing keys change nothing; copy, select-all and caret moves still work.
TEST_F(InputFieldTest, ReadOnlyIgnoresEditingKeys) {
  field_->SetReadOnly(true);
  Clipboard::SetText("pasted");
  struct Case {
    int key;
    bool control;
    char32_t character;
  };
  const Case edits[] = {{Key::Backspace, false, 0}, {Key::Delete, false, 0},   {'v', true, 0}, {'x', true, 0},
                        {0, false, U'q'},           {Key::Return, false, '\n'}};
  field_->lineType = InputField::LineType::MultiLineNewline;
  for (const Case& c : edits) {
    Edit(u"abcd", 1, 3);
    Press(c.key, c.control, false, c.character);
    EXPECT_EQ(field_->text(), "abcd") << c.key;
    EXPECT_EQ(changes_, 0) << c.key;
  }
  Edit(u"abcd", 1, 3);
  Press('c', true);
  EXPECT_EQ(Clipboard::Text(), "bc");
  Press('a', true);
  EXPECT_EQ(field_->selectionFocusPosition(), 4);
  Press(Key::LeftArrow);
  EXPECT_EQ(field_->caretPosition(), 0);
}

// Guards against a password shown in clear, or typing that gets past a read-only field.
TEST_F(InputFieldTest, MasksPasswordsAndRefusesTypingWhenReadOnly) {
  RegisterCanvasComponentTypes();
  auto description = nlohmann::json::parse(R"({"name": "Pwd", "components": [
      {"type": "InputField", "contentType": "Password", "textComponent": "Label"}],
      "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
  GameObject* o = SceneFile::BuildObject(E(), description, nullptr);
  ASSERT_NE(o, nullptr);
  auto* field = o->GetComponent<InputField>();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->Type("pässw"));
  EXPECT_EQ(field->text(), "pässw");
  EXPECT_EQ(o->FindChild("Label")->GetComponent<Text>()->text(), "*****");
  field->SetReadOnly(true);
  EXPECT_FALSE(field->Type("other"));
  field->SetText("set by code");
  EXPECT_EQ(field->text(), "set by code");
  field->SetContentType(InputField::ContentType::Standard);
  EXPECT_EQ(field->textComponent()->text(), "set by code");
}

}  // namespace
