/*
 * Turns a ring of 3D scene objects by handing poses round: an item tweens to the position,
 * rotation and emission colour of its neighbour. InitScroll must run first, since it links the
 * neighbours and sets canSlide. A finished pan then goes to StartSliding, which reports the
 * outgoing centre and starts the items, and Update reports the new centre once playTime has
 * passed. The centre is not carried along with the ring but measured by distance to the main
 * camera, and centerIndex holds the last result. A tap goes by raycast to ClickFunc.
 */
#include "ui/EnhancedScrollView.h"

#include "engine/anim/ValueTween.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gestures/Gestra.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "engine/world/Renderer.h"
#include "frame/DelayLuaFun.h"

#include <algorithm>

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kMoveSeconds = 0.3f;
constexpr float kTapRange = 1000;
const char* const kEmission = "_EmissionColor";

struct Pose {
  Vector3 position{0.f};
  Quaternion rotation = engine::math::Identity();
  Color color = Color::White();
};

engine::Material* OwnMaterialOf(GameObject& o) {
  auto* renderer = o.GetComponent<engine::Renderer>();
  return renderer ? renderer->OwnMaterial() : nullptr;
}

Pose PoseOf(GameObject& o) {
  Pose p{o.GetTransform().Position(), o.GetTransform().Rotation()};
  if (engine::Material* m = OwnMaterialOf(o)) p.color = m->GetColor(kEmission);
  return p;
}

void Apply(GameObject& o, const Pose& p) {
  o.GetTransform().SetPosition(p.position);
  o.GetTransform().SetRotation(p.rotation);
  if (engine::Material* m = OwnMaterialOf(o)) m->SetColor(kEmission, p.color);
}

}  // namespace

// Copies the neighbour's pose into target before its own tweens start, so the destination stays
// fixed although the neighbour moves away during the same slide. startMove is cleared by the tween
// that ends the move; until then further calls return at once.
void ScrollViewItem::StartMove(SlideType type) {
  if (startMove) return;
  if (type == SlideType::Right) desObj = neighbor.right.Get();
  else if (type == SlideType::Left) desObj = neighbor.left.Get();
  GameObject* to = desObj.Get();
  if (!to) return;
  const Pose target = PoseOf(*to);
  GameObject& self = GetGameObject();
  engine::Transform& t = self.GetTransform();
  startMove = true;
  engine::Ref<ScrollViewItem> me(this);
  auto done = [me] {
    if (ScrollViewItem* item = me.Get()) item->startMove = false;
  };
  engine::Material* material = OwnMaterialOf(self);
  // With a material the colour tween reports completion, without one this tween does, so done is
  // attached to just one of them.
  engine::Vector3Tween::To(
      self, [&t] { return t.Position(); }, [&t](const Vector3& p) { t.SetPosition(p); }, target.position, kMoveSeconds,
      material ? std::function<void()>() : done);
  engine::RotationTween::To(
      self, [&t] { return t.Rotation(); }, [&t](const Quaternion& q) { t.SetRotation(q); }, target.rotation,
      kMoveSeconds);
  // Without a material there is no colour to tween: the move ends with the position.
  if (material) {
    engine::Ref<engine::Renderer> renderer(self.GetComponent<engine::Renderer>());
    engine::ColorTween::To(
        self,
        [renderer] {
          engine::Renderer* r = renderer.Get();
          return r && r->material() ? r->material()->GetColor(kEmission) : Color::White();
        },
        [renderer](const Color& c) {
          if (engine::Renderer* r = renderer.Get())
            if (engine::Material* m = r->OwnMaterial()) m->SetColor(kEmission, c);
        },
        target.color, kMoveSeconds, done);
  }
}

EnhancedScrollView::EnhancedScrollView() = default;
EnhancedScrollView::~EnhancedScrollView() {
  if (tap_) Gestra::removeGestureRecognizer(tap_.get());
  if (pan_) Gestra::removeGestureRecognizer(pan_.get());
}

template <class... A>
void EnhancedScrollView::Call(const engine::LuaFunction& f, const A&... args) {
  if (f) f.Call(args...);
}

// The recognizers take TapMaxDuration, TapMaxDeltaMovement and dragOffset as they are now, so a
// later change to these fields needs a disable and enable. The callbacks hold a handle and do
// nothing once the component is gone.
void EnhancedScrollView::OnEnable() {
  isDragBegin = false;
  engine::Ref<EnhancedScrollView> self(this);
  if (!tap_) {
    tap_ = std::make_unique<QXTapRecognizer>(TapMaxDuration, TapMaxDeltaMovement);
    tap_->gestureRecognizedEvent.Add([self](QXTapRecognizer& r) {
      if (EnhancedScrollView* v = self.Get()) v->OnTap(r);
    });
    Gestra::addGestureRecognizer(tap_.get());
  }
  if (!pan_) {
    pan_ = std::make_unique<QXPanRecognizer>(0.5f);
    pan_->setMinDistanceToPanCm(dragOffset);
    pan_->gestureRecognizedEvent.Add([self](QXPanRecognizer&) {
      if (EnhancedScrollView* v = self.Get()) v->OnPan();
    });
    pan_->gestureCompleteEvent.Add([self](QXPanRecognizer& r) {
      if (EnhancedScrollView* v = self.Get()) v->OnPanComplete(r);
    });
    Gestra::addGestureRecognizer(pan_.get());
  }
}

void EnhancedScrollView::OnDisable() {
  isDragBegin = false;
  if (tap_) Gestra::removeGestureRecognizer(tap_.get());
  if (pan_) Gestra::removeGestureRecognizer(pan_.get());
  tap_.reset();
  pan_.reset();
}

void EnhancedScrollView::OnDestroy() {
  canSlide = false;
  scrollViewItems.clear();
}

// Measures anew and stores the result in centerIndex. On equal distances the lower index wins
// because the comparison is strict; without a main camera or a live item the result is -1.
int EnhancedScrollView::GetCenterObjIndex() {
  centerIndex = -1;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return centerIndex;
  const Vector3 eye = camera->GetTransform().Position();
  float best = 0;
  for (size_t i = 0; i < scrollViewItems.size(); ++i) {
    ScrollViewItem* item = scrollViewItems[i].Get();
    if (!item) continue;
    float d = glm::distance(item->GetTransform().Position(), eye);
    if (centerIndex < 0 || d < best) {
      centerIndex = static_cast<int>(i);
      best = d;
    }
  }
  return centerIndex;
}

GameObject* EnhancedScrollView::GetCenterObj() {
  int i = GetCenterObjIndex();
  ScrollViewItem* item = i < 0 ? nullptr : scrollViewItems[static_cast<size_t>(i)].Get();
  return item ? &item->GetGameObject() : nullptr;
}

// canSlide drops first and comes back at the end, so a missing child leaves sliding refused and
// the list partly filled. That list is shorter than the names, so calling again with the same
// names rebuilds it.
void EnhancedScrollView::InitScroll(const std::vector<std::string>& childNames, int defaultIndex) {
  canSlide = false;
  bool same = scrollViewItems.size() == childNames.size();
  for (size_t i = 0; same && i < childNames.size(); ++i) {
    ScrollViewItem* item = scrollViewItems[i].Get();
    same = item && item->GetGameObject().Name() == childNames[i];
  }
  if (!same) {
    scrollViewItems.clear();
    for (const std::string& name : childNames) {
      GameObject* child = nullptr;
      for (GameObject* c : GetGameObject().Children())
        if (c->Name() == name) {
          child = c;
          break;
        }
      if (!child) return;
      ScrollViewItem* item = child->GetComponent<ScrollViewItem>();
      scrollViewItems.emplace_back(item ? item : child->AddComponent<ScrollViewItem>());
    }
  }
  const size_t n = scrollViewItems.size();
  for (size_t i = 0; i < n; ++i) {
    ScrollViewItem* item = scrollViewItems[i].Get();
    // Adding n first keeps the unsigned index from wrapping below zero: with n = 5, item 0 gets (0
    // + 5 - 1) % 5 = 4 on its left, and item 4 gets 5 % 5 = 0 on its right.
    item->neighbor.left = &scrollViewItems[(i + n - 1) % n]->GetGameObject();
    item->neighbor.right = &scrollViewItems[(i + 1) % n]->GetGameObject();
  }
  canSlide = true;
  SetDefault(defaultIndex);
}

// Item i takes the pose now held by item i + d. With five items, the centre at 3 and index 1, d is
// 2: item 1 takes the pose of item 3, and item 4 that of 6 - 5 = 1. d stays within n - 1 either
// way, so one correction by n is enough.
void EnhancedScrollView::SetDefault(int index) {
  if (GetCenterObjIndex() == -1) return;
  const int n = static_cast<int>(scrollViewItems.size());
  if (index < 0 || index >= n) return;
  const int d = centerIndex - index;
  // All poses are read before the first is applied; otherwise an item would copy a pose already
  // overwritten.
  std::vector<Pose> poses;
  for (int i = 0; i < n; ++i) {
    int j = i + d;
    if (j > n - 1) j -= n;
    if (j < 0) j += n;
    poses.push_back(PoseOf(scrollViewItems[static_cast<size_t>(j)]->GetGameObject()));
  }
  for (int i = 0; i < n; ++i)
    Apply(scrollViewItems[static_cast<size_t>(i)]->GetGameObject(), poses[static_cast<size_t>(i)]);
}

void EnhancedScrollView::StartSliding(SlideType type) {
  if (!canSlide || startSlide) return;
  usedTime = 0;
  if (CenterFunc) {
    // GetCenterObj refreshes centerIndex as a side effect, so it has to run before the call's
    // arguments are read.
    GameObject* centre = GetCenterObj();
    Call(CenterFunc, centre, false, centerIndex);
  }
  for (const auto& ref : scrollViewItems)
    if (ScrollViewItem* item = ref.Get()) item->StartMove(type);
  startSlide = true;
}

// Counts unscaled time on its own, apart from the tweens' completion. The arriving centre is
// measured from where the items stand at that moment, so playTime has to cover the tweens' 0.3 s.
void EnhancedScrollView::Update() {
  if (!startSlide) return;
  usedTime += static_cast<float>(GetEngine().Time().unscaledDeltaTime);
  if (usedTime <= playTime) return;
  startSlide = false;
  if (CenterFunc) {
    GameObject* centre = GetCenterObj();
    Call(CenterFunc, centre, true, centerIndex);
  }
}

void EnhancedScrollView::SetColliders(bool enabled) {
  for (const auto& ref : scrollViewItems)
    if (ScrollViewItem* item = ref.Get())
      if (auto* collider = item->GetGameObject().GetComponent<engine::Collider>()) collider->SetEnabled(enabled);
}

// Writes to the shared material, whereas the emission colour goes to the renderer's own. The first
// child of that name ends the search even without a renderer.
void EnhancedScrollView::SetPageGrayState(const std::string& _sPageName, bool _bSetGray) {
  for (GameObject* c : GetGameObject().Children()) {
    if (c->Name() != _sPageName) continue;
    if (auto* renderer = c->GetComponent<engine::Renderer>())
      if (engine::Material* m = renderer->sharedMaterial()) m->SetFloat("_Gray", _bSetGray ? 1.f : 0.f);
    return;
  }
}

void EnhancedScrollView::OnPan() { isDragBegin = true; }

// The horizontal difference alone decides, and zero counts as Left. On Right the items take their
// right neighbour's pose, so with the centre at 2, item 1 becomes the new centre.
void EnhancedScrollView::OnPanComplete(QXPanRecognizer& r) {
  isDragBegin = false;
  if (r.isOnOGUI) return;
  StartSliding(r.endPoint().x - r.startPoint().x > 0 ? SlideType::Right : SlideType::Left);
}

void EnhancedScrollView::OnTap(QXTapRecognizer& r) {
  if (DelayLuaFun::IsInCountDown()) return;
  // Called before the remaining checks, so a tap they drop has been recorded as well.
  DelayLuaFun::SetNow();
  if (r.isOnOGUI || isDragBegin) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector2 at = r.touchLocation();
  std::vector<engine::RaycastHit> hits =
      engine::Physics::RaycastAll(camera->ScreenPointToRay(Vector3(at.x, at.y, 0)), kTapRange);
  if (hits.empty()) return;
  std::stable_sort(hits.begin(), hits.end(),
                   [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
  GameObject* centre = GetCenterObj();
  if (!centre) return;
  // Just the nearest hit is compared, by name, so another object in front of the centre swallows
  // the tap.
  if (hits.front().collider->GetGameObject().Name() == centre->Name()) Call(ClickFunc, centre);
}
