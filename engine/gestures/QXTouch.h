#pragma once

#include "engine/input/Input.h"
#include "engine/math/Math.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
}

// One finger slot of the gesture manager, reused from frame to frame.
struct QXTouch {
  int fingerId = 0;
  engine::Vector2 position{0.f};
  engine::Vector2 startPosition{0.f};
  engine::Vector2 deltaPosition{0.f};
  float deltaTime = 0;
  int tapCount = 0;
  engine::TouchPhase phase = engine::TouchPhase::Ended;
  engine::Vector2 previousPosition() const { return position - deltaPosition; }
};

// A screen rectangle in pixels. Both constructors scale x/width by the manager's runtime scale x and
// y/height by its scale y.
struct QXRect {
  float x = 0, y = 0, width = 0, height = 0;
  QXRect() = default;
  QXRect(float x, float y, float width, float height);
  QXRect(float width, float height, engine::Vector2 center);
  float xMin() const { return x; }
  float xMax() const { return x + width; }
  float yMin() const { return y; }
  float yMax() const { return y + height; }
  engine::Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included.
  bool contains(engine::Vector2 p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }
};

enum class QXGestureRecognizerState {
  Possible = 0,
  Began = 1,
  FailedOrEnded = 2,
  RecognizedAndStillRecognizing = 3,
  Recognized = 4
};

// A multicast event: handlers get the recogniser; a token removes a handler.
template <class T>
class GestureEvent {
 public:
  int Add(std::function<void(T&)> handler) {
    handlers_.emplace_back(++nextToken_, std::move(handler));
    return nextToken_;
  }
  void Remove(int token) {
    std::erase_if(handlers_, [token](auto& h) { return h.first == token; });
  }
  bool Empty() const { return handlers_.empty(); }
  // Handlers may add or remove handlers while it fires; the ones present at the start run.
  void Fire(T& sender) {
    auto handlers = handlers_;
    for (auto& [token, handler] : handlers) handler(sender);
  }

 private:
  std::vector<std::pair<int, std::function<void(T&)>>> handlers_;
  int nextToken_ = 0;
};

// What the gesture library asks of the UI event system when a gesture begins; the UI layer installs one.
class UIHitTest {
 public:
  struct Hit {
    engine::GameObject* element;
    std::string raycasterName;  // the object name of the raycaster that produced the hit
  };
  virtual ~UIHitTest() = default;
  // False when the scene has no UI event system: the gesture's UI flags then keep their values.
  virtual bool HasEventSystem() const { return true; }
  virtual bool IsPointerOverUI(engine::Vector2 screen) const = 0;
  // The element the event system has selected, or null.
  virtual engine::GameObject* Selected() const = 0;
  // Every raycaster's hits at the point, nearest first.
  virtual std::vector<Hit> RaycastAll(engine::Vector2 screen) const = 0;
};
