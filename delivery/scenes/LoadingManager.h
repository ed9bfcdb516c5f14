#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

#include <memory>

enum class DisplayLoadingType { Scene = 0, Fade = 1 };

// What covers the screen during one scene switch: the Scene display (an empty temporary scene "Loading"
// and the script-driven panel "UI_Loading_Panel") or the Fade display (the screen faded to black and back).
class LoadingManager : public std::enable_shared_from_this<LoadingManager> {
 public:
  static constexpr const char* LOADING_SCENENAME = "Loading";
  static constexpr const char* PanelPath = "UI_Loading_Panel";
  // How long the Scene display waits for its panel before it goes on without one.
  static constexpr double kPanelWaitSeconds = 10;

  // Shows the display; ends when it is up.
  engine::Routine Start();
  // Removes the display.
  engine::Routine Complete();
  // Closes the loading panel at once when one is open.
  static void Abort();
  static engine::GameObject* LoadingObject() { return uLoadingObject.Get(); }

  DisplayLoadingType LoadingType = DisplayLoadingType::Scene;
  float FadeDuration = 0.5f;

 private:
  static engine::Ref<engine::GameObject> uLoadingObject;
};

// The loading panel's component: hands each frame and the closing to the panel's script module.
class UI_Loading_Update : public engine::Component {
 public:
  const char* TypeName() const override { return "UI_Loading_Update"; }

 protected:
  void Update() override;
  void OnDisable() override;
};
