/*
 * Keeps the sorting layer list and fits root canvases to the screen or to their camera's view. A
 * canvas joins a process-wide list when enabled and leaves it when disabled; ForceUpdateCanvases
 * walks that list, and LateUpdate reaches the same UpdateRootLayout. That method first lets an
 * enabled scaler on the object refresh the scale factor, then derives size, position and scale
 * from it. Sorting and the event camera are found by climbing through the enabled parent canvases.
 */
#include "engine/canvas/Canvas.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<std::string>& layers() {
  static std::vector<std::string> list{"Default"};
  return list;
}

// The active and enabled canvases, so that updating them visits no other component.
std::vector<Canvas*>& enabledCanvases() {
  static std::vector<Canvas*> list;
  return list;
}

Canvas* ParentCanvas(const GameObject& object) {
  // Starts at the parent, so a canvas does not find itself; disabled canvases are passed over, so
  // one beneath only disabled canvases counts as a root.
  for (GameObject* o = object.Parent(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) return c;
  return nullptr;
}

}  // namespace

void SortingLayer::SetLayers(std::vector<std::string> names) {
  // {"UI"} becomes {"Default", "UI"}, while {"UI", "Default"} keeps its order.
  // GetLayerValueFromName relies on the entry being there for its fallback.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  layers() = std::move(names);
}

const std::vector<std::string>& SortingLayer::Layers() { return layers(); }

int SortingLayer::GetLayerValueFromName(const std::string& name) {
  auto& list = layers();
  auto it = std::find(list.begin(), list.end(), name);
  if (it == list.end()) it = std::find(list.begin(), list.end(), "Default");
  return static_cast<int>(it - list.begin());
}

void Canvas::Awake() { rect_ = RectTransform::Ensure(GetGameObject()); }

void Canvas::OnEnable() { enabledCanvases().push_back(this); }

void Canvas::OnDisable() { std::erase(enabledCanvases(), this); }

RectTransform& Canvas::Rect() const { return *rect_; }

// The cast is unchecked; it holds because only SetWorldCamera writes camera_.
Camera* Canvas::worldCamera() const { return static_cast<Camera*>(Object::Resolve(camera_)); }
void Canvas::SetWorldCamera(Camera* camera) { camera_ = camera ? camera->Id() : ObjectId{}; }

void Canvas::SetScaleFactor(float factor) {
  if (factor > 0) scaleFactor_ = factor;
}

bool Canvas::isRootCanvas() const { return ParentCanvas(GetGameObject()) == nullptr; }

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* parent = ParentCanvas(c->GetGameObject())) c = parent;
  return const_cast<Canvas*>(c);
}

const Canvas& Canvas::SortingCanvas() const {
  const Canvas* c = this;
  // Climbs until a canvas overrides or has no enabled parent canvas, so a plain canvas inside an
  // overriding one stops there and does not reach the root.
  while (!c->overrideSorting)
    if (Canvas* parent = ParentCanvas(c->GetGameObject())) c = parent;
    else break;
  return *c;
}

Camera* Canvas::EventCamera() const {
  const Canvas* root = rootCanvas();
  // The root's render mode and camera decide; those of a nested canvas are not looked at.
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  return root->worldCamera();
}

void Canvas::UpdateRootLayout() {
  if (!rect_ || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  // Must run before the size is computed, or the layout would use the previous scale factor.
  if (auto* scaler = GetGameObject().GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) scaler->Handle();
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
  const Application& app = GetEngine().App();
  engine::Rect screen =
      cam ? cam->pixelRect()
          : engine::Rect{0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
  // In canvas units: a 1920 × 1080 screen at factor 2 gives 960 × 540, and the scale set below
  // brings it back to 1920 × 1080.
  Vector2 size = screen.Size() / scaleFactor_;
  rect_->SetAnchorMin(Vector2(0.f));
  rect_->SetAnchorMax(Vector2(0.f));
  rect_->SetPivot(Vector2(0.5f));
  rect_->SetSizeDelta(size);

  Transform& t = GetTransform();
  if (!cam) {
    Vector2 c = screen.Center();
    t.SetPosition({c.x, c.y, 0.f});
    t.SetRotation(math::Identity());
    t.SetLocalScale(Vector3(scaleFactor_));
    return;
  }
  const Transform& camT = cam->GetTransform();
  // The world height the camera sees at the plane distance: orthographic size 5 gives 10, a 60
  // degree field of view at distance 100 about 115.5. Divided by the canvas height it is the world
  // size of one canvas unit.
  float viewHeight = cam->orthographic ? 2.f * cam->orthographicSize
                                       : 2.f * planeDistance * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
  float k = size.y > 0 ? viewHeight / size.y : 1.f;
  Transform* parent = t.Parent();
  Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.f);
  auto div = [](float a, float b) { return b == 0.f ? a : a / b; };
  t.SetLocalScale({div(k, parentScale.x), div(k, parentScale.y), div(k, parentScale.z)});
  // Moving the canvas would carry its camera along, and each update would push both another plane
  // distance forward.
  if (cam->GetGameObject().IsChildOf(GetGameObject())) return;
  t.SetRotation(camT.Rotation());
  t.SetPosition(camT.Position() + camT.Forward() * planeDistance);
}

void Canvas::ForceUpdateCanvases() {
  if (Engine* engine = Engine::Current()) ForceUpdateCanvases(*engine);
}

void Canvas::ForceUpdateCanvases(Engine& engine) {
  auto& list = enabledCanvases();
  // The list holds the canvases of every engine in the process, hence the engine check.
  for (size_t i = 0; i < list.size(); ++i)
    if (Canvas* c = list[i]; &c->GetEngine() == &engine && c->isRootCanvas()) c->UpdateRootLayout();
}

float CanvasScaler::ComputeScaleFactor(float width, float height) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
  float logW = std::log2(width / referenceResolution.x);
  float logH = std::log2(height / referenceResolution.y);
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(width / referenceResolution.x, height / referenceResolution.y);
    case ScreenMatchMode::Shrink:
      return std::max(width / referenceResolution.x, height / referenceResolution.y);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending logarithms treats doubling and halving alike. 1600 × 600 against 800 × 600 gives logs
  // 1 and 0: match 0 yields factor 2, match 1 yields 1, match 0.5 yields about 1.41. For the same
  // screen Expand takes 1 and Shrink 2.
  float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  return std::exp2(logW + (logH - logW) * match);
}

void CanvasScaler::Handle() {
  auto* canvas = GetGameObject().GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas()) return;
  const Application& app = GetEngine().App();
  Camera* cam = canvas->renderMode == RenderMode::ScreenSpaceCamera ? canvas->worldCamera() : nullptr;
  engine::Rect screen =
      cam ? cam->pixelRect()
          : engine::Rect{0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
  canvas->SetScaleFactor(ComputeScaleFactor(screen.width, screen.height));
  canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

}  // namespace engine

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { engine::layers() = {"Default"}; });
}  // namespace
