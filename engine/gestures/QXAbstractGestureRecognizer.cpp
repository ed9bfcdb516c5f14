/*
 * Holds the part common to all recognizers: which touches are tracked, the state machine and the
 * sorting of a frame's touches into began, moved and ended calls. The manager calls
 * recognizeTouches, which picks the touches that concern this recognizer and calls the subclass
 * hooks; these change _trackingTouches and report through setState, which fires the event and
 * resets. The touch list is shared by all recognizers of a pass, and removing from it hides a
 * touch from those that follow.
 */
#include "engine/gestures/QXAbstractGestureRecognizer.h"

#include "engine/core/ProcessState.h"
#include "engine/gestures/Gestra.h"

#include <fmt/format.h>

#include <algorithm>

std::vector<std::string> QXAbstractGestureRecognizer::excludeUIModuleList;

// Takes design units and stores screen units: with a scale of (4, 4), the rectangle (10, 20, 100,
// 50) becomes (40, 80, 400, 200). Asking for the scale may create the manager. Later scale changes
// do not reach rectangles already made.
QXRect::QXRect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {
  Gestra* manager = Gestra::instance();
  engine::Vector2 scale = manager ? manager->runtimeScaleModifier : engine::Vector2(1.f);
  x *= scale.x;
  width *= scale.x;
  y *= scale.y;
  height *= scale.y;
}

// The centre is in design units too, since the other constructor scales the result: 100 x 50
// around (160, 90) starts at (110, 65) before scaling.
QXRect::QXRect(float width_, float height_, engine::Vector2 c)
    : QXRect(c.x - width_ / 2, c.y - height_ / 2, width_, height_) {}

void QXAbstractGestureRecognizer::AddExcludeUIModuleList(const std::string& _sModuleName) {
  // The static makes the cleanup register once, on the first call, however many names are added.
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { excludeUIModuleList.clear(); });
  if (std::find(excludeUIModuleList.begin(), excludeUIModuleList.end(), _sModuleName) == excludeUIModuleList.end())
    excludeUIModuleList.push_back(_sModuleName);
}

void QXAbstractGestureRecognizer::setState(QXGestureRecognizerState value) {
  _state = value;
  // The event fires before the reset, so a handler can still read the tracked touches and their
  // location. RecognizedAndStillRecognizing skips the reset and keeps tracking.
  if (value == QXGestureRecognizerState::RecognizedAndStillRecognizing || value == QXGestureRecognizerState::Recognized)
    fireRecognizedEvent();
  if (value == QXGestureRecognizerState::FailedOrEnded || value == QXGestureRecognizerState::Recognized) reset();
}

void QXAbstractGestureRecognizer::reset() {
  _state = QXGestureRecognizerState::Possible;
  _trackingTouches.clear();
}

// setState normally resets the two finished states to Possible at once, so this state test counts
// where a subclass writes _state itself or overrides reset.
bool QXAbstractGestureRecognizer::shouldAttemptToRecognize() const {
  return enabled && _state != QXGestureRecognizerState::FailedOrEnded && _state != QXGestureRecognizerState::Recognized;
}

bool QXAbstractGestureRecognizer::isTrackingTouch(const QXTouch* t) const {
  return std::find(_trackingTouches.begin(), _trackingTouches.end(), t) != _trackingTouches.end();
}

bool QXAbstractGestureRecognizer::isTrackingAnyTouch(const std::vector<QXTouch*>& touches) const {
  return std::any_of(touches.begin(), touches.end(), [this](const QXTouch* t) { return isTrackingTouch(t); });
}

std::vector<QXTouch*> QXAbstractGestureRecognizer::TrackedAmong(const std::vector<QXTouch*>& touches) const {
  std::vector<QXTouch*> out;
  for (QXTouch* t : touches)
    if (isTrackingTouch(t)) out.push_back(t);
  return out;
}

// Touches at (10, 20) and (30, 40) give (20, 30). The empty case returns early to avoid dividing
// by zero.
engine::Vector2 QXAbstractGestureRecognizer::touchLocation() const {
  if (_trackingTouches.empty()) return engine::Vector2(0.f);
  engine::Vector2 sum(0.f);
  for (const QXTouch* t : _trackingTouches) sum += t->position;
  return sum / static_cast<float>(_trackingTouches.size());
}

engine::Vector2 QXAbstractGestureRecognizer::startTouchLocation() const {
  if (_trackingTouches.empty()) return engine::Vector2(0.f);
  engine::Vector2 sum(0.f);
  for (const QXTouch* t : _trackingTouches) sum += t->startPosition;
  return sum / static_cast<float>(_trackingTouches.size());
}

bool QXAbstractGestureRecognizer::touchesBegan(std::vector<QXTouch*>&) { return false; }

void QXAbstractGestureRecognizer::CheckUI() {
  const UIHitTest* ui = Gestra::GetUIHitTest();
  if (!ui || !ui->HasEventSystem()) return;  // no event system: the flags keep their values
  // Cleared before looking, so a touch that begins off the UI does not inherit the result of an
  // earlier one.
  isOnOGUI = false;
  isOnOGUI_Obj = nullptr;
  engine::Input* input = engine::Input::Current();
  if (!input) return;
  std::optional<engine::Vector2> at;
  // On a touch device the first finger found over the UI decides, whichever finger began;
  // otherwise the mouse position stands in.
  if (input->TouchSupported()) {
    for (const engine::Touch& t : input->Touches()) {
      if (ui->IsPointerOverUI(t.position)) {
        at = t.position;
        break;
      }
    }
  } else if (ui->IsPointerOverUI(input->MousePosition())) {
    at = input->MousePosition();
  }
  if (!at) return;
  isOnOGUI = true;
  // A selected object wins over whatever lies under the pointer, and the exclusion list is not
  // consulted for it.
  if (engine::GameObject* selected = ui->Selected()) {
    isOnOGUI_Obj = selected;
    return;
  }
  std::vector<UIHitTest::Hit> hits = ui->RaycastAll(*at);
  if (hits.empty()) return;
  const auto& excluded = excludeUIModuleList;
  // Only the first hit is tested. If its raycaster is excluded, isOnOGUI stays true with no
  // element, and hits behind it are not tried.
  if (std::find(excluded.begin(), excluded.end(), hits.front().raycasterName) == excluded.end())
    isOnOGUI_Obj = hits.front().element;
}

void QXAbstractGestureRecognizer::recognizeTouches(std::vector<QXTouch*>& touches) {
  if (!shouldAttemptToRecognize()) return;
  // Each hook receives a whole list and not one touch, so these flags limit it to one call per
  // pass.
  _sentTouchesBegan = _sentTouchesMoved = _sentTouchesEnded = false;
  // Walks backwards by index because touches can be removed from the list during the walk.
  for (size_t i = touches.size(); i-- > 0;) {
    // A hook may have shortened the list below the current index.
    if (i >= touches.size()) continue;
    QXTouch* touch = touches[i];
    using engine::TouchPhase;
    switch (touch->phase) {
      case TouchPhase::Stationary:
        // Resting fingers are ignored unless the recognizer asks for them; then they count as
        // moves.
        if (!MoveIsCheckStationary) break;
        [[fallthrough]];
      case TouchPhase::Moved:
        if (!_sentTouchesMoved && (alwaysSendTouchesMoved || isTrackingAnyTouch(touches))) {
          // The hook gets a copy in either case, so erasing from it does not take touches away
          // from other recognizers.
          _subsetOfTouchesBeingTrackedApplicableToCurrentRecognizer =
              alwaysSendTouchesMoved ? touches : TrackedAmong(touches);
          touchesMoved(_subsetOfTouchesBeingTrackedApplicableToCurrentRecognizer);
          _sentTouchesMoved = true;
        }
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // Recognizers that track none of the listed touches hear nothing of the end, even with
        // alwaysSendTouchesMoved set.
        if (!_sentTouchesEnded && isTrackingAnyTouch(touches)) {
          _subsetOfTouchesBeingTrackedApplicableToCurrentRecognizer = TrackedAmong(touches);
          touchesEnded(_subsetOfTouchesBeingTrackedApplicableToCurrentRecognizer);
          _sentTouchesEnded = true;
        }
        break;
      case TouchPhase::Began:
        // The frame limits only where a gesture may begin; moves and ends are delivered wherever
        // the finger is.
        if (!_sentTouchesBegan && (!boundaryFrame || boundaryFrame->contains(touch->position))) {
          // Must come before touchesBegan, so the subclass can already read whether the touch
          // began over the UI.
          CheckUI();
          // Unlike the other hooks, this one gets the shared list. Returning true with a zIndex
          // above 0 claims the new touches: they are erased and recognizers later in the list
          // never see them begin.
          if (touchesBegan(touches) && zIndex > 0) {
            // Moves the index back by the entries erased before it, so none is skipped: with
            // Moved, Began, Began and i = 2, one earlier entry goes, i becomes 1 and the next turn
            // visits the Moved touch at 0.
            size_t removedBefore = 0;
            for (size_t j = 0; j < touches.size() && j < i; ++j)
              if (touches[j]->phase == TouchPhase::Began) ++removedBefore;
            std::erase_if(touches, [](QXTouch* t) { return t->phase == TouchPhase::Began; });
            i -= removedBefore;
          }
          _sentTouchesBegan = true;
        }
        break;
    }
  }
}

std::string QXAbstractGestureRecognizer::Text(engine::Vector2 v) { return fmt::format("({:.1f}, {:.1f})", v.x, v.y); }

const char* QXAbstractGestureRecognizer::StateName(QXGestureRecognizerState s) {
  switch (s) {
    case QXGestureRecognizerState::Possible:
      return "Possible";
    case QXGestureRecognizerState::Began:
      return "Began";
    case QXGestureRecognizerState::FailedOrEnded:
      return "FailedOrEnded";
    case QXGestureRecognizerState::RecognizedAndStillRecognizing:
      return "RecognizedAndStillRecognizing";
    case QXGestureRecognizerState::Recognized:
      return "Recognized";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

std::string QXAbstractGestureRecognizer::ToString() const {
  return fmt::format("[{}] state: {}, location: {}, zIndex: {}", ClassName(), StateName(_state), Text(touchLocation()),
                     zIndex);
}
