/*
 * Registers text, input field, rich text and gradient classes with Lua, along with the conversions
 * they need for vertices and colours. Vertices and gradient colours cross as plain tables that are
 * copied each way, while a mesh builder crosses as a shared object that keeps its state between
 * calls. A script makes a VertexHelper, adds vertices, joins them with triangles, and then passes
 * it to Gradient.ModifyMesh, which works on that same mesh. The Stack specialisations must stand
 * before BindTexts, since C++ requires them to be declared before their first use.
 */
#include "ui/bind/TextBind.h"

#include "engine/canvas/Text.h"
#include "engine/canvas/VertexHelper.h"
#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "ui/EmojiText.h"
#include "ui/ReInputField.h"
#include "ui/TextEffects.h"
#include "ui/TextPic.h"
#include "ui/UIImageText.h"
#include "ui/bind/EventProperty.h"
#include "ui/bind/PointerEventValues.h"
#include "engine/canvas/InputField.h"

using engine::script::Class;

namespace {

// A gradient colour crosses the binding as a table {r, g, b, a}; a missing field reads 0 (a reads 1).
struct ColorTable {
  // The wrapper gives gradient colours a type of their own, so they use the conversion below
  // rather than Stack<engine::Color>, which the vertex conversion uses.
  engine::Color c;
};

// A mesh builder a script makes, to build a mesh and hand it to a mesh modifier (Gradient.ModifyMesh); it
// lives while the script (or a holder) keeps it.
class ScriptVertexHelper : public engine::Object, public std::enable_shared_from_this<ScriptVertexHelper> {
 public:
  const char* TypeName() const override { return "VertexHelper"; }
  // Held by value, so the mesh data lives exactly as long as this script object.
  engine::VertexHelper vh;
};

}  // namespace

// A vertex crosses the binding as a table {position = {x, y, z}, color = {r, g, b, a}, uv0 = {x, y},
// uv1 = {x, y}}; a missing part reads as a new vertex's.
template <>
struct engine::script::Stack<engine::UIVertex> {
  // Each Push leaves one value above the table, and the lua_setfield after it pops that value, so
  // the table is back on top before the next part.
  static int Push(lua_State* L, const engine::UIVertex& v) {
    lua_createtable(L, 0, 4);
    Stack<engine::Vector3>::Push(L, v.position);
    lua_setfield(L, -2, "position");
    Stack<engine::Color>::Push(L, v.color);
    lua_setfield(L, -2, "color");
    Stack<engine::Vector2>::Push(L, v.uv0);
    lua_setfield(L, -2, "uv0");
    Stack<engine::Vector2>::Push(L, v.uv1);
    lua_setfield(L, -2, "uv1");
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static engine::UIVertex Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "vertex table {position, color, uv0, uv1}");
    // Part pushes onto the stack, so a relative index must be made absolute first: with three
    // values on the stack, -1 becomes 3.
    if (i < 0) i = lua_gettop(L) + i + 1;
    // Starts from a default vertex; Part overwrites just the members whose key holds a table,
    // which is how missing parts keep their defaults.
    engine::UIVertex v;
    Part(L, i, "position", v.position);
    Part(L, i, "color", v.color);
    Part(L, i, "uv0", v.uv0);
    Part(L, i, "uv1", v.uv1);
    return v;
  }

 private:
  template <class P>
  static void Part(lua_State* L, int table, const char* key, P& part) {
    lua_getfield(L, table, key);
    // A value that is not a table, such as a number under "color", is ignored rather than reported
    // as an error.
    if (lua_istable(L, -1)) part = Stack<P>::Get(L, -1);
    lua_pop(L, 1);
  }
};

template <>
struct engine::script::Stack<ColorTable> {
  static int Push(lua_State* L, const ColorTable& v) {
    lua_createtable(L, 0, 4);
    // The keys and their order match those in Get, so a colour that is pushed and read back keeps
    // its channels.
    const std::pair<const char*, float> fields[] = {{"r", v.c.r}, {"g", v.c.g}, {"b", v.c.b}, {"a", v.c.a}};
    for (auto [key, value] : fields) {
      lua_pushnumber(L, static_cast<lua_Number>(value));
      lua_setfield(L, -2, key);
    }
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static ColorTable Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {r, g, b, a}");
    if (i < 0) i = lua_gettop(L) + i + 1;
    ColorTable out;
    // Pointers and keys run in parallel, so entry k of one must belong to entry k of the other;
    // index 3 has to stay alpha because the default below depends on it.
    float* fields[] = {&out.c.r, &out.c.g, &out.c.b, &out.c.a};
    const char* keys[] = {"r", "g", "b", "a"};
    for (int k = 0; k < 4; ++k) {
      // For {r = 0.5} the loop gives 0.5, 0, 0 and, at k = 3, alpha 1: a colour without "a" is
      // opaque.
      lua_getfield(L, i, keys[k]);
      *fields[k] = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : (k == 3 ? 1.f : 0.f);
      lua_pop(L, 1);
    }
    return out;
  }
};

void BindTexts(lua_State* L) {
  // Bound before EmojiText, TextPic and ShrinkText, which name it as their base. Assigning text or
  // fontSize goes through the setter methods, while the two preferred sizes have getters alone and
  // are asked for on each read.
  Class<engine::Text, engine::Component>(L, "Text")
      .Property("text", &engine::Text::text, &engine::Text::SetText)
      .Property("fontSize", &engine::Text::fontSize, &engine::Text::SetFontSize)
      .Property(
          "preferredWidth", +[](engine::Text& t) { return t.preferredWidth(); })
      .Property(
          "preferredHeight", +[](engine::Text& t) { return t.preferredHeight(); });
  // A link's name reaches the script only as the argument of HrefClickAction.
  Class<EmojiText, engine::Text>(L, "EmojiText")
      .Field("HrefClickAction", &EmojiText::HrefClickAction)
      .Field("IsHandleHref", &EmojiText::IsHandleHref);

  using engine::InputField;
  // isFocused has no setter; scripts change focus through ActivateInputField and
  // DeactivateInputField.
  Class<InputField, engine::Component>(L, "InputField")
      .Property("text", &InputField::text, &InputField::SetText)
      .Property("caretPosition", &InputField::caretPosition, &InputField::SetCaretPosition)
      .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
      .Property("isFocused", &InputField::isFocused)
      .Property("readOnly", &InputField::readOnly, &InputField::SetReadOnly)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
  // Adds no members of its own; the class is registered with InputField as its base.
  Class<ReInputField, InputField>(L, "ReInputField");
  // caretPosition is a plain field here, so writing it stores a number and runs no setter, unlike
  // InputField's property of the same name.
  Class<CaretPosRecorder, engine::Component>(L, "CaretPosRecorder")
      .Field("caretPosition", &CaretPosRecorder::caretPosition)
      .Method("GetEmojiString", &CaretPosRecorder::GetEmojiString);
  // Writing the CharLimit field bypasses SetCharLimit, so any work done in that method happens
  // just when a script calls it.
  Class<UICharLimit, engine::Component>(L, "UICharLimit")
      .Field("CharLimit", &UICharLimit::CharLimit)
      .Method("SetCharLimit", &UICharLimit::SetCharLimit)
      .Method("OnEnable", &UICharLimit::OnEnable);

  Class<UIImageText, engine::Component>(L, "UIImageText")
      .Method("SetValue", engine::script::Overload(
                              +[](UIImageText& t, int value) { t.SetValue(value); },
                              +[](UIImageText& t, const std::string& value) { t.SetValue(value); }))
      .Method("SetSprite", &UIImageText::SetSprite)
      .Field("RawImg", &UIImageText::RawImg);
  // The click event is for components; scripts hold luaFunction.
  Class<TextPic, engine::Text>(L, "TextPic")
      .Method(
          "SetVerticesDirty", +[](TextPic& t) { t.SetVerticesDirty(); })
      .Method(
          "OnPointerClick", +[](TextPic& t, engine::PointerEventData data) { t.OnPointerClick(data); })
      .Field("luaFunction", &TextPic::m_luaFunction)
      .Property("onHrefClick", &EventProperty<TextPic, &TextPic::onHrefClick>::Get,
                &EventProperty<TextPic, &TextPic::onHrefClick>::Set);
  engine::script::Enum<GradientMode>(L, "GradientMode",
                                     {{"Global", GradientMode::Global}, {"Local", GradientMode::Local}});
  engine::script::Enum<GradientDir>(L, "GradientDir",
                                    {{"Vertical", GradientDir::Vertical},
                                     {"Horizontal", GradientDir::Horizontal},
                                     {"DiagonalLeftToRight", GradientDir::DiagonalLeftToRight},
                                     {"DiagonalRightToLeft", GradientDir::DiagonalRightToLeft}});
  using VH = ScriptVertexHelper;
  // The constructor returns a shared pointer, so Lua and C++ holders can share one builder.
  Class<VH>(L, "VertexHelper")
      .Constructor(+[] { return std::make_shared<VH>(); })
      .Property(
          "currentVertCount", +[](VH& m) { return m.vh.currentVertCount(); })
      .Property(
          "currentIndexCount", +[](VH& m) { return m.vh.currentIndexCount(); })
      .Method(
          "Clear", +[](VH& m) { m.vh.Clear(); })
      .Method(
          "AddVert", +[](VH& m, engine::Vector3 position, engine::Color color,
                         engine::Vector2 uv0) { m.vh.AddVert(position, color, uv0); })
      // A triangle names vertices already added.
      .Method(
          "AddTriangle",
          +[](VH& m, int a, int b, int c) {
            // All three corners are checked before AddTriangle runs, so a bad index leaves the
            // mesh without a partial triangle. With four vertices the valid corners are 0 to 3.
            const int corners[] = {a, b, c};
            for (int k = 0; k < 3; ++k)
              if (corners[k] < 0 || corners[k] >= m.vh.currentVertCount())
                throw engine::script::ArgError(2 + k, "no such vertex");
            m.vh.AddTriangle(a, b, c);
          })
      // vh:PopulateUIVertex(v, i) gives vertex i (v unchanged when i is out of range), as the out parameter
      // of the toolkit's call.
      .Method(
          "PopulateUIVertex",
          +[](VH& m, engine::UIVertex v, int i) {
            // v is a copy made from the script's table, so the table passed in stays as it was and
            // the script has to use the returned one.
            m.vh.PopulateUIVertex(v, i);
            return v;
          })
      .Method(
          "SetUIVertex", +[](VH& m, engine::UIVertex v, int i) { m.vh.SetUIVertex(v, i); });
  // vertex1 and vertex2 are copied on each read, so changing a field of the returned table does
  // not alter the gradient; a script must assign a whole table. Assigning {r = 1} replaces every
  // channel and gives red with alpha 1.
  Class<Gradient, engine::Component>(L, "Gradient")
      .Method(
          "ModifyMesh",
          +[](Gradient& g, VH* m) {
            // A null builder makes the call do nothing.
            if (m) g.ModifyMesh(m->vh);
          })
      .Field("gradientMode", &Gradient::gradientMode)
      .Field("gradientDir", &Gradient::gradientDir)
      .Field("overwriteAllColor", &Gradient::overwriteAllColor)
      .Property(
          "vertex1", +[](Gradient& g) { return ColorTable{g.vertex1}; },
          +[](Gradient& g, ColorTable c) { g.vertex1 = c.c; })
      .Property(
          "vertex2", +[](Gradient& g) { return ColorTable{g.vertex2}; },
          +[](Gradient& g, ColorTable c) { g.vertex2 = c.c; });
  Class<ShrinkText, engine::Text>(L, "ShrinkText").Property("VisibleLines", &ShrinkText::VisibleLines);
}
