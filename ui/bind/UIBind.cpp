/*
 * Entry point that registers the UI classes with a Lua state, calling this file's helpers first
 * and then the binders for lists, drag aids, scroll aids, texts, effects and widgets. Materials,
 * textures and sprites are shared values rather than script objects, so they travel inside
 * ValueHandle: getters wrap them with Of, and setters and calls unwrap them with ValueOf. Screen
 * rectangles come in as tables through a Stack specialisation. Sprite loading reports back through
 * SpriteTo, which turns a script function into a C++ callback that delivers a handle.
 */
#include "ui/bind/UIBind.h"

#include "engine/canvas/Image.h"
#include "engine/world/Camera.h"
#include "engine/core/Log.h"
#include "engine/script/Bind.h"
#include "frame/LuaHelper.h"
#include "ui/SortingLayerController.h"
#include "ui/UIScreenAdapter.h"
#include "ui/UITools.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_MaskScreenSwitch_Update.h"
#include "ui/UI_MessageInfo_Update.h"
#include "ui/UI_SwitchScreen_Update.h"
#include "ui/UI_Waiting_Panel_Manager.h"
#include "ui/bind/DragAidsBind.h"
#include "ui/bind/EffectsBind.h"
#include "ui/bind/ListBind.h"
#include "ui/bind/ScrollAidsBind.h"
#include "ui/bind/TextBind.h"
#include "ui/bind/WidgetsBind.h"

#include <fmt/format.h>

#include <memory>
#include <type_traits>

using engine::script::Class;
using engine::script::Enum;

namespace {

// A material or texture as scripts hold it: a shared handle around the shared value, so a script can read
// one from a component and write it to another (each read makes a new handle to the same value).
template <class V>
class ValueHandle final : public engine::Object, public std::enable_shared_from_this<ValueHandle<V>> {
 public:
  explicit ValueHandle(std::shared_ptr<V> v) : value(std::move(v)) {}
  // The last branch answers for any type that is neither a material nor a sprite, so a handle for
  // a new value type needs its own branch or it will call itself "Texture".
  const char* TypeName() const override {
    if constexpr (std::is_same_v<V, engine::Material>) return "Material";
    else if constexpr (std::is_same_v<V, engine::Sprite>) return "Sprite";
    else return "Texture";
  }
  // A null value gives a null handle instead of an empty one. The name, shader and size getters
  // below read through value without a check, and they depend on this.
  static std::shared_ptr<ValueHandle> Of(std::shared_ptr<V> v) {
    return v ? std::make_shared<ValueHandle>(std::move(v)) : nullptr;
  }
  // The reverse of Of: a null handle gives a null value, which lets a script clear a material or
  // texture by assigning nil.
  static std::shared_ptr<V> ValueOf(const std::shared_ptr<ValueHandle>& h) { return h ? h->value : nullptr; }
  // Shares ownership, so the value stays alive while a script holds the handle, even after the
  // component it came from has let it go.
  std::shared_ptr<V> value;
};
using MaterialHandle = ValueHandle<engine::Material>;
using TextureHandle = ValueHandle<engine::Texture>;
using SpriteHandle = ValueHandle<engine::Sprite>;

// A screen rectangle as scripts pass it: a table {x, y, width, height}; a missing field reads 0.
struct RectArg {
  // A type of its own, so that the table conversion below applies to these arguments and not to
  // engine::Rect everywhere.
  engine::Rect rect;
};

}  // namespace

// Has Is and Get but no Push, so rectangles can be passed in from scripts but not returned to
// them. It must stand before BindUITools, whose CaptureScreen bindings use it.
template <>
struct engine::script::Stack<RectArg> {
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static RectArg Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {x, y, width, height}");
    // Fixes the position before lua_getfield pushes anything: with two values on the stack, -1
    // becomes 2.
    if (i < 0) i = lua_gettop(L) + i + 1;
    RectArg out;
    // Pairs each key with the member it fills, so adding a field means adding one entry here.
    const std::pair<const char*, float*> fields[] = {
        {"x", &out.rect.x}, {"y", &out.rect.y}, {"width", &out.rect.width}, {"height", &out.rect.height}};
    for (auto& [key, value] : fields) {
      lua_getfield(L, i, key);
      // A missing or non-numeric field leaves the member at its starting value. {width = 100,
      // height = 50} therefore sets just the size and leaves the corner as it was.
      if (lua_isnumber(L, -1)) *value = static_cast<float>(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    return out;
  }
};

namespace {

void BindTransitions(lua_State* L) {
  // Both properties have getters alone; scripts can identify a material but not edit it through
  // the handle.
  Class<MaterialHandle>(L, "Material")
      .Property(
          "name", +[](MaterialHandle& m) { return m.value->name; })
      .Property(
          "shader", +[](MaterialHandle& m) { return m.value->shader; });
  // Also read-only to scripts; the width and height are read from the shared texture at the time
  // of the call.
  Class<TextureHandle>(L, "Texture")
      .Property(
          "name", +[](TextureHandle& t) { return t.value->name; })
      .Property(
          "width", +[](TextureHandle& t) { return t.value->width; })
      .Property(
          "height", +[](TextureHandle& t) { return t.value->height; });
  using M = UI_MaskScreenSwitch_Update;
  // The handle types are unwrapped on assignment, so the component stores the shared material or
  // texture itself and never the script's handle. Step goes through SetStep when written, while
  // m_Material and m_tex are stored directly.
  Class<M, engine::Component>(L, "UI_MaskScreenSwitch_Update")
      .Method("TryPlay", &M::TryPlay)
      .Method("MakeTextureTransparent", &M::MakeTextureTransparent)
      .Property("Step", &M::Step, &M::SetStep)
      .Property(
          "m_Material", +[](M& m) { return MaterialHandle::Of(m.m_Material); },
          +[](M& m, std::shared_ptr<MaterialHandle> h) { m.m_Material = MaterialHandle::ValueOf(h); })
      .Property(
          "m_tex", +[](M& m) { return TextureHandle::Of(m.m_tex); },
          +[](M& m, std::shared_ptr<TextureHandle> h) { m.m_tex = TextureHandle::ValueOf(h); });

  // Cameras reach the scripts through go:GetComponent("Camera"), for the transition's capture list.
  Class<engine::Camera, engine::Component>(L, "Camera");
  using S = UI_SwitchScreen_Update;
  // Mixes two kinds of members: those bound as Static or StaticProperty are used on the class
  // table, and the rest need an object, such as the one Instance gives. Cameras passed to
  // AddCamera use the Camera class registered just above.
  Class<S, engine::Component>(L, "UI_SwitchScreen_Update")
      .StaticProperty("Instance", &S::Instance)
      .StaticProperty("m_RenderTextureFormat", &S::m_RenderTextureFormat)
      .Static("SetPrefabName", &S::SetPrefabName)
      .Static("ReleaseUI", &S::ReleaseUI)
      .Static("ReleaseAll", &S::ReleaseAll)
      .Method("AddCamera", &S::AddCamera)
      .Method("ClearCamera", &S::ClearCamera)
      .Method("SetSwitchScreenParam", &S::SetSwitchScreenParam)
      .Method("DoCaptureAndPlay", &S::DoCaptureAndPlay)
      .Method("SetBlackBGShow", &S::SetBlackBGShow)
      .Method("DelayCallLuaFunction", &S::DelayCallLuaFunction)
      .Field("offset", &S::offset);
}

void BindOverlays(lua_State* L) {
  Enum<FloatType>(L, "FloatType",
                  {{"NETCONNECTING", FloatType::NETCONNECTING}, {"NORMALWAITTING", FloatType::NORMALWAITTING}});
  // These are the values that _netConnectingState, bound below, can be compared with.
  Enum<NetConnectingState>(L, "NetConnectingState",
                           {{"NONE", NetConnectingState::NONE},
                            {"SHOW", NetConnectingState::SHOW},
                            {"HIDE", NetConnectingState::HIDE},
                            {"CLOSED", NetConnectingState::CLOSED}});
  using Waiting = UI_Waiting_Panel_Manager;
  // Registered without a component base; scripts obtain the object from GetInstance. ShowUI takes
  // its type as a plain int, and the lambdas separate the call with a delay from the one without,
  // which leaves the delay to the C++ side.
  Class<Waiting>(L, "UI_Waiting_Panel_Manager")
      .Static("GetInstance", &Waiting::GetInstance)
      .Method("ShowUI", engine::script::Overload(
                            +[](Waiting& w, int type) { w.ShowUI(type); },
                            +[](Waiting& w, int type, float delay) { w.ShowUI(type, delay); }))
      .Method("HideUI", &Waiting::HideUI)
      .Method("CheckAndHideFloatUI", &Waiting::CheckAndHideFloatUI)
      .Method("SetSilentMode", &Waiting::SetSilentMode)
      .Method("SetForceSilentMode", &Waiting::SetForceSilentMode)
      .Method("ShowImageBG", &Waiting::ShowImageBG)
      .Method("ClosedUI", &Waiting::ClosedUI)
      .Field("_netConnectingState", &Waiting::_netConnectingState);

  using Fade = UI_FadeInOut_Manager;
  // FadeIn and FadeOut each take two callbacks, a Lua function and a std::function. Both arrive by
  // value and are moved on, so the manager receives them without a further copy.
  Class<Fade>(L, "UI_FadeInOut_Manager")
      .Static("GetInst", &Fade::GetInst)
      .Static("IsExist", &Fade::IsExist)
      .Method(
          "FadeIn", +[](Fade& f, float time, engine::LuaFunction func,
                        std::function<void()> action) { f.FadeIn(time, std::move(func), std::move(action)); })
      .Method(
          "FadeOut", +[](Fade& f, float time, engine::LuaFunction func,
                         std::function<void()> action) { f.FadeOut(time, std::move(func), std::move(action)); })
      .Method("CloseUI", &Fade::CloseUI);

  Enum<CompleteEventTypeEnum>(L, "CompleteEventTypeEnum",
                              {{"None", CompleteEventTypeEnum::None},
                               {"Hide", CompleteEventTypeEnum::Hide},
                               {"Destory", CompleteEventTypeEnum::Destory}});
  using Toast = UI_MessageInfo_Update;
  // Update and FinishEvent are ordinary bound methods here, so a script can run either one
  // directly; m_CompleteType takes a value of the enum above.
  Class<Toast, engine::Component>(L, "UI_MessageInfo_Update")
      .Method("SetMessageInfoText", &Toast::SetMessageInfoText)
      .Method("SetMessageInfoIcon", &Toast::SetMessageInfoIcon)
      .Method("SetMessageTaskIcon", &Toast::SetMessageTaskIcon)
      .Method("SetMessageHeadIcon", &Toast::SetMessageHeadIcon)
      .Method("SetMessageButton", &Toast::SetMessageButton)
      .Method("SetCompleteFunc", &Toast::SetCompleteFunc)
      .Method("FinishEvent", &Toast::FinishEvent)
      .Method("Update", &Toast::Update)
      .Field("m_CompleteType", &Toast::m_CompleteType);

  // The facade's members that the UI toolkit serves.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static("GetFadeInOutControl", &Fade::GetInst)
      .Static("GetNetConnectingControl", &Waiting::GetInstance)
      .Static(
          "SetReconnectSilentModel",
          +[](bool silent) {
            // Goes to the same manager that GetNetConnectingControl returns, so both routes change
            // one shared state.
            Waiting::GetInstance()->SetSilentMode(silent);
            // The flag is spelled out by hand because fmt would print a bool in lower case, as
            // true or false.
            engine::Log(fmt::format("设置重连静默模式{}", silent ? "True" : "False"));
          })
      .Static(
          "SetReconnectForceSilentModel", +[](bool silent) { Waiting::GetInstance()->SetForceSilentMode(silent); });
}

// A script callback that receives the loaded sprite's handle (nil when the load failed); none for nil.
UITools::SpriteCallback SpriteTo(engine::LuaFunction callback) {
  // No script function gives an empty callback rather than a wrapper around nothing, so the
  // receiver can tell that nobody is waiting for the sprite.
  if (!callback) return {};
  // The script function is moved into the closure, so it stays alive until the loader drops the
  // callback, however late the load finishes. A failed load passes a null sprite, which Of turns
  // into nil.
  return [callback = std::move(callback)](engine::SpritePtr sprite) { callback.Call(SpriteHandle::Of(sprite)); };
}

void BindUITools(lua_State* L) {
  // Images reach the scripts through go:GetComponent("Image").
  Class<engine::Image, engine::Component>(L, "Image");
  // Sprites reach the scripts as opaque handles (their name), from LoadSpriteAsync to SetImageSprite.
  Class<SpriteHandle>(L, "Sprite")
      .Property(
          "name", +[](SpriteHandle& s) { return s.value->name; });
  // The overloads keep one script name for several C++ signatures. SetImageSprite can take a type
  // and id, the same with an index, or a loaded sprite's handle; the handle form is the one that
  // returns a result.
  Class<UITools>(L, "UITools")
      .Static("SetImageSprite",
              engine::script::Overload(
                  +[](engine::Image* image, int type, int id) { UITools::SetImageSprite(image, type, id); },
                  +[](engine::Image* image, int type, int id, int index) {
                    UITools::SetImageSprite(image, type, id, index);
                  },
                  +[](engine::Image* image, std::shared_ptr<SpriteHandle> sprite) {
                    // A nil handle unwraps to a null sprite, which is passed on, so what it does
                    // to the image is decided in UITools.
                    return UITools::SetImageSprite(image, SpriteHandle::ValueOf(sprite));
                  }))
      .Static("LoadSpriteAsync", engine::script::Overload(
                                     +[](int type, int id, engine::LuaFunction callback) {
                                       // The form without a fourth argument passes false for
                                       // unloadMode; scripts that want the other mode must say so.
                                       UITools::LoadSpriteAsync(type, id, SpriteTo(std::move(callback)), false);
                                     },
                                     +[](int type, int id, engine::LuaFunction callback, bool unloadMode) {
                                       UITools::LoadSpriteAsync(type, id, SpriteTo(std::move(callback)), unloadMode);
                                     }))
      .Static("SetImageSpriteWithCallback", &UITools::SetImageSpriteWithCallback)
      .Static("SetImageSpriteGo", &UITools::SetImageSpriteGo)
      .Static("SetButtonSpriteState", &UITools::SetButtonSpriteState)
      .Static("SetButtonGray", &UITools::SetButtonGray)
      .Static("SetGrayImageType", &UITools::SetGrayImageType)
      .Static("SetGrayImageGo", &UITools::SetGrayImageGo)
      .Static("GetObjByFindChild",
              engine::script::Overload(
                  +[](engine::GameObject* t, const std::string& path) { return UITools::GetObjByFindChild(t, path); },
                  +[](engine::GameObject* t, const std::string& path, bool active) {
                    return UITools::GetObjByFindChild(t, path, active);
                  }))
      .Static("GetComponentByFindChild", &UITools::GetComponentByFindChild)
      // The type as its name or as its class table.
      .Static("GetComponentInChildren",
              engine::script::Overload(
                  +[](engine::GameObject* obj, const std::string& type) {
                    // A type given as a string is resolved by UITools, whereas the class table
                    // form below does its own search.
                    return UITools::GetComponentInChildren(obj, type);
                  },
                  +[](engine::GameObject* obj, engine::script::TypeArg type) -> engine::Component* {
                    // A null object gives nil, the same answer as a search without a match.
                    if (!obj) return nullptr;
                    // Returns the first match in the order the engine lists the components. One
                    // whose C++ class has no script class is passed over, as is one that is
                    // inactive or disabled. With a disabled Image followed by an enabled one,
                    // asking for Image gives the second.
                    for (engine::Component* c : obj->GetComponentsInChildren<engine::Component>())
                      if (const engine::script::ClassInfo* cls = engine::script::ClassOfObject(*c);
                          cls && cls->IsA(type.info) && c->IsActiveAndEnabled())
                        return c;
                    return nullptr;
                  }))
      .Static("SetImagesColorInChildren", &UITools::SetImagesColorInChildren)
      .Static("SetRectSize", &UITools::SetRectSize)
      .Static("HideAllUI", &UITools::HideAllUI)
      .Static("CaptureScreen",
              engine::script::Overload(
                  +[](RectArg r) { return TextureHandle::Of(UITools::CaptureScreen(r.rect)); },
                  +[](engine::Camera* c, RectArg r) { return TextureHandle::Of(UITools::CaptureScreen(c, r.rect)); },
                  +[](float x, float y, float width, float height) {
                    // Packs the four numbers into a rectangle and makes the same call as the table
                    // form, so CaptureScreen(0, 0, 100, 50) equals passing {width = 100, height =
                    // 50}. A failed capture that yields a null texture reaches the script as nil.
                    return TextureHandle::Of(UITools::CaptureScreen(engine::Rect{x, y, width, height}));
                  }))
      .StaticProperty(
          "EnableUIEvent", +[] { return true; }, &UITools::SetEnableUIEvent)
      .StaticVariable("IsPassedEvent", &UITools::IsPassedEvent);
}

}  // namespace

// Every binder receives the same state, so the classes end up available together to the scripts
// that run in it. A new group of UI bindings needs its own call here to be registered.
void BindUI(lua_State* L) {
  engine::script::Class<UIScreenAdapter>(L, "UIScreenAdapter").Method("AdaptScreen", &UIScreenAdapter::AdaptScreen);
  engine::script::Class<SortingLayerController>(L, "SortingLayerController")
      .Method("SetLayerSelf", &SortingLayerController::SetLayerSelf);
  // These three are local to this file; the calls after them go to the binders declared in the
  // included bind headers.
  BindTransitions(L);
  BindOverlays(L);
  BindUITools(L);
  BindLists(L);
  BindDragAids(L);
  BindScrollAids(L);
  BindTexts(L);
  BindEffects(L);
  BindWidgets(L);
}
