#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Component.h"

namespace engine {

class Graphic;
class RectTransform;

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;
};

struct SpriteState {
  SpritePtr highlightedSprite;
  SpritePtr pressedSprite;
  SpritePtr selectedSprite;
  SpritePtr disabledSprite;
};

// A UI element with interaction states. Pointer enter, exit, down, up, select and deselect move it between
// Normal, Highlighted, Pressed, Selected and Disabled; each change runs DoStateTransition, which tints the
// target graphic or swaps its sprite. Changes are instant (no fading headless).
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;

  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  // The target graphic when it is an image; null otherwise.
  Image* image() const;
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, enabled and active.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  void Select();

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect(PointerEventData& data) override;
  void OnDeselect(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override { EvaluateAndTransition(); }
  void OnDisable() override;
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransition();

 private:
  ObjectId target_;
  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
};

// Calls `onClick` when clicked with the left button while interactable.
class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& data) override;
  // A submit (sent to the button, as the keyboard's or a pass-through would) clicks it too.
  void OnSubmit(PointerEventData& data) override;
};

class Toggle;

// Keeps at most one toggle of its group on (none only when `allowSwitchOff`).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void NotifyToggleOn(Toggle* toggle);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  bool AnyTogglesOn() const { return AnyOtherTogglesOn(nullptr); }
  bool AnyOtherTogglesOn(const Toggle* except) const;
  void SetAllTogglesOff();

 private:
  std::vector<ObjectId> toggles_;
};

// An on/off switch; a click flips it. Its `graphic` (the check mark) is shown while on.
class Toggle : public Selectable, public PointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  Graphic* graphic() const;
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* g);
  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  ObjectId graphic_;
  ObjectId group_;
};

// A value between a minimum and a maximum, set by dragging along its handle area; the fill and handle
// rectangles follow the value through their anchors.
class Slider : public Selectable, public DragHandler, public InitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  UIEvent<float> onValueChanged;
  Direction direction = Direction::LeftToRight;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool on);
  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float v);
  RectTransform* fillRect() const;
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* r);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& data);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  ObjectId fill_;
  ObjectId handle_;
};

}  // namespace engine
