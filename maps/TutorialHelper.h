#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/script/LuaFunction.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class EventForward;
class HollowOutMask;

enum class ElementSide {
  Top = 0,
  RightTop = 1,
  Right = 2,
  RightBottom = 3,
  Bottom = 4,
  LeftBottom = 5,
  Left = 6,
  LeftTop = 7
};

// Reports completed taps from per-frame pointer states: a press is seen in one frame, its release in a
// later one (a release in the press's own frame is not looked at).
class AnyTapDetector {
 public:
  // True when this frame completes a tap.
  bool Step(bool pressedThisFrame, bool releasedThisFrame);
  bool Awaiting() const { return m_detect; }
  void Reset() { m_detect = false; }

 private:
  bool m_detect = false;
};

// The tutorial overlay's native side: finds a target by its path, fits the hollow mask's hole over it
// (2D targets under the overlay's own root, 3D ones through the main camera), keeps it fitted, points the
// arrow at it from one of eight sides, forwards a tap on the hole to a target, reports every tap, copies
// decorations into the overlay and runs delayed script calls.
class TutorialHelper : public engine::Component {
 public:
  engine::LuaFunction FindAction;
  engine::LuaFunction AnyClickAction;
  engine::LuaFunction EventAction;

  // The overlay's parts (from its template).
  engine::Ref<engine::RectTransform> m_transProxy;
  engine::Ref<engine::RectTransform> m_transBlock;
  engine::Ref<HollowOutMask> m_hollowMask;
  engine::Ref<EventForward> m_forward;
  engine::Ref<engine::GameObject> m_arrowParent;
  engine::Vector2 m_arrowOffset{35, 25};

  // Polls for the active object at `path` every 0.025 s (scene loads waited out), then calls FindAction
  // with it after `waitTime`; a positive `timeOut` (counted down by 0.025 per poll) ends in FindAction
  // without argument. Nothing without FindAction or for an empty path.
  void FindGameObject(const std::string& path, float waitTime, float timeOut, bool ignoreActive);
  // Fits the hole over `target` now and once a second from then on; `hollowEvent` lets taps in the hole
  // through. Nothing for null.
  void SetTarget(engine::RectTransform* target, bool hollowEvent);
  // Puts the arrow on `side` of the hole and keeps hole and arrow on the moving target each frame.
  void ArrowFollow(int side);
  void ReleaseFollow();
  // Taps on the hole go to `target`; the first one it handles calls EventAction. Nothing for null.
  void ForwardEvent(engine::GameObject* target);
  // Puts a new instance of each active object at `paths` under `parent`, with the source's world pose and
  // local scale. Paths that name no active object are skipped.
  void CoypBatch(const std::vector<std::string>& paths, engine::GameObject* parent);
  // Calls `fn` once after `seconds`.
  void Wait(float seconds, engine::LuaFunction fn);

  // The arrow's local position for `side` around the proxy.
  engine::Vector3 ArrowPosition(int side) const;
  engine::RectTransform* FollowTarget() const { return m_followTarget.Get(); }
  bool Is2D() const { return m_is2D; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Search(std::string path, float waitTime, float timeOut, bool ignoreActive);
  engine::Routine RunWait(float seconds, engine::LuaFunction fn);
  engine::Routine RefitEverySecond();
  void Fit(bool positionOnly);
  void Fit2D(bool positionOnly);
  void Fit3D(bool positionOnly);
  static bool PressedThisFrame();
  static bool ReleasedThisFrame();

  float m_Interval = 0.025f;
  std::string m_targetPath;
  bool m_is2D = false;
  ElementSide m_arrowSide = ElementSide::Top;
  engine::Ref<engine::RectTransform> m_followTarget;
  bool m_needFollow = false;
  AnyTapDetector m_tap;
  engine::RoutineId m_refit = 0;
};
