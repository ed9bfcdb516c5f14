#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>

class ConfigTable;

// The developer scene that plays one dialogue without the game flow: it starts the frame, then plays
// `DialogueID` with an actor or partner picked from the unit or partner table through the script
// `GL_DialogueCtrl.CustomPlayStage`. Its debug buttons ("Reload", "Pre", "Next", screen rectangles from the
// top-left corner) are pressed by a click of the primary pointer inside them.
class DialogueSceneTest : public engine::Component {
 public:
  int DialogueID = 0;
  bool PeltoMode = false;
  int ActorID = 0;
  int PeltoID = 0;
  engine::Vector3 ActorPos{0.f};
  int ActorScale = 100;
  int ActorIDMin = 101;
  int ActorIDMax = 10000;
  int ActorIndex = 0;
  int PeltoIndex = 0;
  engine::Vector2 RawImageSize{1200, 1200};
  engine::Vector2 RawImageAnchoredPosition{0, 200};
  float RenderTextureSizeRatio = 1;
  engine::Vector3 ModelPosToCamera{0, -0.86f, 2.65f};
  float ModelRotate = 160;
  int antiAliasing = 1;
  std::string SceneName;
  std::string Comment;

  // The buttons: "Reload" plays again, "Pre" and "Next" step the current mode's index and play.
  void Press(const std::string& button);
  void Play();

  DialogueSceneTest();
  ~DialogueSceneTest() override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  int PickId(const char* table, int& index, bool partner);

  std::unique_ptr<ConfigTable> Origin_ConfigList;  // the table loaded first serves both lookups
  bool m_InitOk = false;
};
