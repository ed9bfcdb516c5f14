#pragma once

#include "engine/core/Component.h"
#include "scene/DollControl.h"

#include "engine/gestures/QXAnyTouchRecognizer.h"
#include "engine/gestures/QXPanRecognizer.h"

#include <memory>
#include <string>

// Shows one player-character model in a UI panel as a UI doll, replacing the one shown before.
class ShowCharacterModel : public engine::Object {
 public:
  const char* TypeName() const override { return "ShowCharacterModel"; }
  static ShowCharacterModel* GetInst();
  static void Forget();

  // Nothing when that model is shown already.
  void ShowPlayerModel(const std::string& modelName, int scalePercent, const std::string& nodeName,
                       engine::GameObject* parent);
  void HidePlayerModel();
  DollControl* Doll() const { return dcModel.Get(); }

 private:
  engine::Ref<DollControl> dcModel;
  std::string lastModelName;
};

// Spins `rotateGameObject` about its up axis while the player drags over it (as the main camera sees it, or
// through the UI camera over its render-texture image with `CanUICamera`): -0.4 degrees per unit to the right.
// Whether a touch is on the model is decided where the first finger lands.
class TrivvetRotateController : public engine::Component {
 public:
  const char* TypeName() const override { return "TrivvetRotateController"; }
  ~TrivvetRotateController() override;

  engine::Ref<engine::GameObject> rotateGameObject;
  engine::Ref<engine::GameObject> RTTextureObj;
  bool CanUICamera = false;

  QXPanRecognizer* Pan() const { return mPanRecognizer.get(); }
  QXAnyTouchRecognizer* AnyTouch() const { return anyTouch.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HitTest(engine::Vector2 screen);
  void Rotate(QXPanRecognizer& pan);
  void Unregister();

  std::unique_ptr<QXPanRecognizer> mPanRecognizer;
  std::unique_ptr<QXAnyTouchRecognizer> anyTouch;
  bool onModel_ = false;
};
