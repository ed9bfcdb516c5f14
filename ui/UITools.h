#pragma once

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace engine {
class Button;
class Camera;
class SpriteAsset;
}  // namespace engine

// The kind and id of a pending image request.
struct ImageData {
  ImageData(int type_, int id_) : type(type_), id(id_) {}
  int type;
  int id;
  bool operator==(const ImageData&) const = default;
};

enum class ButtonSpriteState { Highlighted = 0, Pressed = 1, Disabled = 2 };

// What SetButtonGray remembers of a button: its first sprite and its disabled sprite.
class UIButtonHelper : public engine::Component {
 public:
  engine::SpritePtr normal;
  engine::SpritePtr gray;
};

// Static UI utilities for scripts and frame components: images by UI asset kind and id, loaded
// asynchronously, where only the latest request per element (and per button sprite slot) is applied; grey
// images and buttons; child look-ups; tints and sizes; the UI's input and camera switches. Main thread only.
class UITools {
 public:
  using SpriteCallback = std::function<void(engine::SpritePtr)>;

  // Loads image (kind, id) onto `_image`; a late reply for an older request is dropped. Logs
  // "ChangeImageSprite error: image is null" for a missing image. `_iIndex` is not used.
  static void SetImageSprite(engine::Image* _image, int _iType, int _iID, int _iIndex = 0);
  // The same, then `_kCallback` once the image has been applied.
  static void SetImageSpriteWithCallback(engine::Image* _image, int _iType, int _iID, std::function<void()> _kCallback);
  // The same on the image of `go`, or of its child at `sub_path` when that is not empty.
  static void SetImageSpriteGo(engine::GameObject* go, int _iType, int _iID, int _iIndex, const std::string& sub_path);
  // Sets a sprite now; false (logged) for a missing image.
  static bool SetImageSprite(engine::Image* _image, engine::SpritePtr _sprite);
  // Sprite (kind, id), or null when it failed, to `_CallBack`; never called for an unknown entry.
  static void LoadSpriteAsync(int _kType, int _iID, SpriteCallback _CallBack, bool _bUnloadMode);
  // Loads sprite (kind, id) into the button's sprite slot `_iState` (a ButtonSpriteState).
  static void SetButtonSpriteState(engine::GameObject* _btnObj, int _iType, int _iID, int _iState);
  // The button's disabled sprite (grey) or its first sprite; logged and unchanged when either is missing.
  static void SetButtonGray(engine::GameObject* _buttonObj, bool _bIsSetGray);
  // The grey material "Material/DefaultGray" (true when it exists), or the default material (false).
  static bool SetGrayImageType(engine::Image* _image, bool _bIsSetGray);
  static void SetGrayImageGo(engine::GameObject* go, bool bIsSetGray, const std::string& sub_path);

  // Draws the screen, keeps the rectangle `rect` (screen pixels from the bottom left) and writes it as a
  // 24-bit PNG "/ScreenShot.png" in the application's data folder, replacing an earlier one; the texture of
  // the picture (null when it is empty). The same with `c`: only the canvases that camera draws.
  static engine::TexturePtr CaptureScreen(const engine::Rect& rect);
  static engine::TexturePtr CaptureScreen(const engine::Camera* c, const engine::Rect& rect);

  // The child of `_kTrans` at `_sPath`; without `_kTrans`, the object of that name or path anywhere; null
  // when none.
  static engine::GameObject* GetObjByFindChild(engine::GameObject* _kTrans, const std::string& _sPath);
  static engine::GameObject* GetObjByFindChild(engine::GameObject* _kTrans, const std::string& _sPath, bool isActive);
  // The component of that type name on the found child; null when none.
  static engine::Component* GetComponentByFindChild(engine::GameObject* _kTrans, const std::string& _sPath,
                                                    const std::string& _sComponentName);
  // The first active component of that type name on the object or below; null for a missing object.
  static engine::Component* GetComponentInChildren(engine::GameObject* _kObj, const std::string& _kType);
  // Colours every active image at or below `go`.
  static void SetImagesColorInChildren(engine::GameObject* go, float r, float g, float b, float a);
  // Width and height, anchors kept; nothing without a UI rectangle.
  static void SetRectSize(engine::GameObject* widget, float width, float height);
  // Enables or disables the event system the UI root made; nothing when it made none.
  static void SetEnableUIEvent(bool enable);
  // The UI camera off (and the UI events off) for true, both on for false; nothing without a UI camera.
  static void HideAllUI(bool isHide);

  // Set by the click relay while a click is passed on to the element below.
  static bool IsPassedEvent;
  // Requests waiting for their reply (for tests and diagnostics).
  static size_t PendingImageRequests() { return _imagesCache.size(); }
  static size_t PendingButtonRequests() { return _btnsCache.size(); }
  // A decoded picture as a sprite (pivot at the centre, 100 pixels per unit); null for null.
  static engine::SpritePtr ToSprite(engine::SpriteAsset* asset);

 private:
  static engine::Image* ImageOf(engine::GameObject* go, const std::string& sub_path);

  static std::map<int64_t, ImageData> _imagesCache;                // by the image's instance id
  static std::map<std::pair<int64_t, int>, ImageData> _btnsCache;  // by (button, state)
};
