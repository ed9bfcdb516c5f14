/*
 * Gives scripts one place to change UI elements, with most of its logic in asynchronous sprite
 * loading. A setter records its request in a static map, asks the bundle loader for the asset, and
 * applies the reply only if the map still holds the same request, so replies may arrive in any
 * order. The remaining helpers act at once: they grey images and buttons, find children and
 * components, capture the screen and switch the UI's camera and input.
 */
#include "ui/UITools.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/CanvasRenderer.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "frame/BundleLoader.h"
#include "frame/Util.h"
#include "ui/UIManager.h"

bool UITools::IsPassedEvent = false;
std::map<int64_t, ImageData> UITools::_imagesCache;
std::map<std::pair<int64_t, int>, ImageData> UITools::_btnsCache;

namespace {

constexpr const char* kGrayMaterial = "Material/DefaultGray";

engine::MaterialPtr GrayMaterial() {
  static engine::MaterialPtr m_kGrayMat;
  // Only a successful load is remembered, so a missing material is looked up again at the next
  // call. Once made, the one material is shared by the images that are greyed.
  if (!m_kGrayMat && engine::Resources::Load(kGrayMaterial, engine::AssetType::Material))
    m_kGrayMat = std::make_shared<engine::Material>(kGrayMaterial);
  return m_kGrayMat;
}

}  // namespace

engine::SpritePtr UITools::ToSprite(engine::SpriteAsset* asset) {
  if (!asset) return nullptr;
  auto texture = std::make_shared<engine::Texture>();
  texture->name = asset->Name();
  texture->width = asset->Width();
  texture->height = asset->Height();
  texture->pixels = asset->Pixels();
  return engine::Sprite::Create(std::move(texture), {}, engine::Vector2(0.5f), 100.f, asset->Name());
}

void UITools::LoadSpriteAsync(int _kType, int _iID, SpriteCallback _CallBack, bool _bUnloadMode) {
  BundleLoader::Get().LoadSprite(
      _kType, _iID,
      [cb = std::move(_CallBack)](engine::SpriteAsset* asset) {
        if (cb) cb(ToSprite(asset));
      },
      _bUnloadMode);
}

void UITools::SetImageSpriteWithCallback(engine::Image* _image, int _iType, int _iID,
                                         std::function<void()> _kCallback) {
  if (!_image) {
    engine::LogError("ChangeImageSprite error: image is null");
    return;
  }
  const int64_t key = _image->InstanceId();
  const ImageData request(_iType, _iID);
  // A static local registers the hook once, at the first call. After a reset a late reply finds no
  // entry and is dropped.
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { _imagesCache.clear(); });
  // Recorded before the load starts, so that a reply arriving during the call would find it. If
  // (1, 10) and then (1, 11) are requested for one image, the reply for 10 finds 11 here and
  // changes nothing; the reply for 11 is applied and removes the entry.
  _imagesCache.insert_or_assign(key, request);
  engine::Ref<engine::Image> image(_image);
  LoadSpriteAsync(
      _iType, _iID,
      [image, key, request, cb = std::move(_kCallback)](engine::SpritePtr sprite) {
        // The image may have been destroyed while the load ran. The callback runs neither in that
        // case nor for a failed or outdated load.
        if (!image || !sprite) return;
        auto it = _imagesCache.find(key);
        if (it == _imagesCache.end() || !(it->second == request)) return;  // a newer request owns it
        image->SetSprite(std::move(sprite));
        // Erased before the callback, which may start a new request for the same image; erasing
        // afterwards would remove that newer entry.
        _imagesCache.erase(it);
        if (cb) cb();
      },
      true);
}

void UITools::SetImageSprite(engine::Image* _image, int _iType, int _iID, int) {
  SetImageSpriteWithCallback(_image, _iType, _iID, nullptr);
}

// A null result is passed on as it is: SetImageSpriteWithCallback logs it, SetGrayImageType
// returns false.
engine::Image* UITools::ImageOf(engine::GameObject* go, const std::string& sub_path) {
  if (!go) return nullptr;
  engine::GameObject* target = sub_path.empty() ? go : go->FindChild(sub_path);
  return target ? target->GetComponent<engine::Image>() : nullptr;
}

void UITools::SetImageSpriteGo(engine::GameObject* go, int _iType, int _iID, int, const std::string& sub_path) {
  SetImageSpriteWithCallback(ImageOf(go, sub_path), _iType, _iID, nullptr);
}

bool UITools::SetImageSprite(engine::Image* _image, engine::SpritePtr _sprite) {
  if (!_image) {
    engine::LogError("ChangeImageSprite error: image is null");
    return false;
  }
  _image->SetSprite(std::move(_sprite));
  return true;
}

void UITools::SetButtonSpriteState(engine::GameObject* _btnObj, int _iType, int _iID, int _iState) {
  if (!_btnObj) {
    engine::LogError("SetButtonSpriteState error: button gameobject is null");
    return;
  }
  auto* button = _btnObj->GetComponent<engine::Button>();
  if (!button || button->transition != engine::Selectable::Transition::SpriteSwap) {
    engine::LogError("SetButtonSpriteState error: button component is null or transition error");
    return;
  }
  // The state is part of the key, so loading the pressed sprite does not cancel a pending
  // highlighted one on the same button.
  const auto key = std::make_pair(button->InstanceId(), _iState);
  const ImageData request(_iType, _iID);
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { _btnsCache.clear(); });
  _btnsCache.insert_or_assign(key, request);
  engine::Ref<engine::Button> target(button);
  LoadSpriteAsync(
      _iType, _iID,
      [target, key, request, state = _iState](engine::SpritePtr sprite) {
        auto it = _btnsCache.find(key);
        if (!sprite || it == _btnsCache.end() || !(it->second == request)) return;
        if (target) {
          // The whole state is copied, one slot changed and the copy written back, which keeps the
          // other sprites. A state outside the enum changes no slot.
          engine::SpriteState sprites = target->spriteState;
          switch (static_cast<ButtonSpriteState>(state)) {
            case ButtonSpriteState::Highlighted:
              sprites.highlightedSprite = sprite;
              break;
            case ButtonSpriteState::Pressed:
              sprites.pressedSprite = sprite;
              break;
            case ButtonSpriteState::Disabled:
              sprites.disabledSprite = sprite;
              break;
          }
          target->spriteState = sprites;
        }
        // Also done when the button is gone, so that its entry does not stay behind.
        _btnsCache.erase(it);
      },
      true);
}

void UITools::SetButtonGray(engine::GameObject* _buttonObj, bool _bIsSetGray) {
  if (!_buttonObj) return;
  auto* image = _buttonObj->GetComponent<engine::Image>();
  auto* button = _buttonObj->GetComponent<engine::Button>();
  if (!image || !button) return;
  auto* helper = _buttonObj->GetComponent<UIButtonHelper>();
  if (!helper) {
    if (!image->sprite()) {
      engine::LogError("Please Set Source Image for " + _buttonObj->Name());
      return;
    }
    if (!button->spriteState.disabledSprite) {
      engine::LogError("Please Set Disabled Sprite for " + _buttonObj->Name());
      return;
    }
    // The first call stores both sprites, even when it asks for the normal look, because SetSprite
    // below overwrites the image's own sprite and nothing else would remember it. That first call
    // must therefore come while the image shows its normal sprite; later calls read only the
    // helper.
    helper = _buttonObj->AddComponent<UIButtonHelper>();
    helper->normal = image->sprite();
    helper->gray = button->spriteState.disabledSprite;
  }
  image->SetSprite(_bIsSetGray ? helper->gray : helper->normal);
}

bool UITools::SetGrayImageType(engine::Image* _image, bool _bIsSetGray) {
  if (!_image) return false;
  if (!_bIsSetGray) {
    _image->SetMaterial(nullptr);
    return false;
  }
  engine::MaterialPtr gray = GrayMaterial();
  // Without the material the image keeps the one it has.
  if (!gray) return false;
  _image->SetMaterial(std::move(gray));
  return true;
}

void UITools::SetGrayImageGo(engine::GameObject* go, bool bIsSetGray, const std::string& sub_path) {
  if (!go) {
    engine::LogError("Go为空");
    return;
  }
  SetGrayImageType(ImageOf(go, sub_path), bIsSetGray);
}

engine::TexturePtr UITools::CaptureScreen(const engine::Rect& rect) { return CaptureScreen(nullptr, rect); }

engine::TexturePtr UITools::CaptureScreen(const engine::Camera* c, const engine::Rect& rect) {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  const engine::Application& app = engine->App();
  // The casts drop fractions, so a rectangle at x = 10.9 starts at pixel 10.
  engine::RgbaImage shot =
      engine::Crop(engine::RenderCanvases(*engine, app.screenWidth, app.screenHeight, c), static_cast<int>(rect.x),
                   static_cast<int>(rect.y), static_cast<int>(rect.width), static_cast<int>(rect.height));
  if (shot.width == 0 || shot.height == 0) return nullptr;
  // Must come before the pixels are moved into the texture below. An empty crop has already
  // returned, so it leaves an earlier file untouched.
  engine::WritePng(shot, Lumbra::Util::EngineDataPath() + "/ScreenShot.png", false);
  auto texture = std::make_shared<engine::Texture>();
  texture->name = "ScreenShot";
  texture->width = shot.width;
  texture->height = shot.height;
  texture->pixels = std::move(shot.pixels);
  return texture;
}

engine::GameObject* UITools::GetObjByFindChild(engine::GameObject* _kTrans, const std::string& _sPath) {
  if (_kTrans) return _kTrans->FindChild(_sPath);
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->Find(_sPath) : nullptr;
}

engine::GameObject* UITools::GetObjByFindChild(engine::GameObject* _kTrans, const std::string& _sPath, bool isActive) {
  engine::GameObject* found = GetObjByFindChild(_kTrans, _sPath);
  if (found) found->SetActive(isActive);
  return found;
}

engine::Component* UITools::GetComponentByFindChild(engine::GameObject* _kTrans, const std::string& _sPath,
                                                    const std::string& _sComponentName) {
  engine::GameObject* found = GetObjByFindChild(_kTrans, _sPath);
  if (!found) return nullptr;
  // Compares the exact type name, so asking for a base class does not find a component that
  // reports a derived name.
  for (engine::Component* c : found->Components())
    if (_sComponentName == c->TypeName()) return c;
  return nullptr;
}

engine::Component* UITools::GetComponentInChildren(engine::GameObject* _kObj, const std::string& _kType) {
  if (!_kObj) return nullptr;
  // Disabled or inactive components are passed over, and the search goes on to the next match.
  for (engine::Component* c : _kObj->GetComponentsInChildren<engine::Component>())
    if (_kType == c->TypeName() && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

void UITools::SetImagesColorInChildren(engine::GameObject* go, float r, float g, float b, float a) {
  if (!go) return;
  for (engine::Image* image : go->GetComponentsInChildren<engine::Image>()) image->SetColor({r, g, b, a});
}

void UITools::SetRectSize(engine::GameObject* widget, float width, float height) {
  auto* rect = widget ? widget->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void UITools::SetEnableUIEvent(bool enable) {
  if (engine::EventSystem* events = UIManager::UIEventSystem()) events->SetEnabled(enable);
}

void UITools::HideAllUI(bool isHide) {
  engine::Camera* camera = Lumbra::Util::GetUICamera();
  // Without a UI camera the event system is left alone too, so input is never switched off while
  // the UI stays visible.
  if (!camera) return;
  camera->SetEnabled(!isHide);
  SetEnableUIEvent(!isHide);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { UITools::IsPassedEvent = false; });
}  // namespace
