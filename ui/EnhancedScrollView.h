#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/script/LuaFunction.h"

#include <memory>
#include <string>
#include <vector>

class QXPanRecognizer;
class QXTapRecognizer;

enum class SlideType { Left = 0, Right = 1, Up = 2, Down = 3 };

// One item of the scene carousel: it moves into the pose of a neighbour (world position, rotation and the
// "_EmissionColor" of its renderer's own material) over three linear 0.3 s tweens.
class ScrollViewItem : public engine::Component {
 public:
  struct Neighbor {
    engine::Ref<engine::GameObject> left, right;
  };
  Neighbor neighbor;
  engine::Ref<engine::GameObject> desObj;
  bool startMove = false;

  // Left and Right pick that neighbour; Up and Down keep the last destination (none: no move). Nothing
  // while a move runs.
  void StartMove(SlideType type);
};

// A ring of named scene objects turned by swipes: every item takes its neighbour's pose at once, the item
// nearest the main camera is the centre, and scripts hear the centre leave and arrive and a tap on it.
class EnhancedScrollView : public engine::Component {
 public:
  float dragOffset = 3;  // cm a pan must cover
  std::vector<engine::Ref<ScrollViewItem>> scrollViewItems;
  bool canSlide = false;
  bool startSlide = false;
  float playTime = 0.3f;
  int centerIndex = -1;
  float usedTime = 0;
  engine::LuaFunction CenterFunc;  // (centre object, arrived, centre index)
  engine::LuaFunction ClickFunc;   // (centre object)
  float TapMaxDuration = 0.5f;
  float TapMaxDeltaMovement = 5;
  bool isDragBegin = false;

  EnhancedScrollView();
  ~EnhancedScrollView() override;

  // Builds (or keeps, for the same names in the same order) the ring of the named direct children and
  // turns it so that item `defaultIndex` is the centre. A name without a child stops it, sliding refused.
  void InitScroll(const std::vector<std::string>& childNames, int defaultIndex);
  void StartSliding(SlideType type);
  void ShowColliders() { SetColliders(true); }
  void HideColliders() { SetColliders(false); }
  // The centre item's object, recomputed; null when there is none.
  engine::GameObject* GetCenterObj();
  void SetPageGrayState(const std::string& _sPageName, bool _bSetGray);
  // Turns the ring at once so that item `index` takes the centre pose; no callback.
  void SetDefault(int index);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  int GetCenterObjIndex();
  void SetColliders(bool enabled);
  void OnTap(QXTapRecognizer& r);
  void OnPan();
  void OnPanComplete(QXPanRecognizer& r);
  template <class... A>
  void Call(const engine::LuaFunction& f, const A&... args);

  std::unique_ptr<QXTapRecognizer> tap_;
  std::unique_ptr<QXPanRecognizer> pan_;
};
