#pragma once

#include "engine/canvas/Image.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

#include <array>
#include <string>
#include <vector>

enum class UIResUpdateStateEnum {
  None = 0,
  ConnectServer = 1,
  FirstRunUnzip = 2,
  VerifyFiles = 3,
  ResTryUpdate = 4,
  ResUpdating = 5,
  ForceUpdate = 6,
  CloseServer = 7,
  LoadResource = 8
};

// The resource update screen from the logo to the login: a description line, a progress bar, a file-name
// line or a speed line by state, a slideshow of the package's loading pictures, a clear-cache button and
// two jump buttons that open web pages. Made from the package template "UIPrefab/UI_ResUpdate_Panel".
class UI_ResUpdate_Panel_Update : public engine::Component {
 public:
  static constexpr const char* TemplatePath = "UIPrefab/UI_ResUpdate_Panel";
  static constexpr const char* LoadingImgFolder = "LoadingImg";

  // The creation step, once the template's objects exist: finds the references among the screen's objects
  // by their field names ("Text_LoadingDescribe", "Button_Jump_0", ...), sets the clear-cache caption and
  // hides the picture node. Missing objects are left unset.
  void OnCreate();

  void ChangeState(UIResUpdateStateEnum _eState);
  UIResUpdateStateEnum State() const { return m_UI_State; }
  // By state: ConnectServer sets the description only, ResUpdating the description and the speed line,
  // ForceUpdate nothing, the others the description and the file-name line. `_sBtnText` is not used.
  void SetText(const std::string& _sText1, const std::string& _sText2, const std::string& _sBtnText);
  void SetProcessBar(float _fValue);
  void SetProcessBarShow(bool value, bool isForce);

  void StartPlayLoadingImage(bool _bIsImmediately);
  void PausePlayLoadingImage();
  // Nothing when the order is empty or the slideshow is stopped.
  void ShowNextLoadingImage();
  void ShowFirstLoadingImage();
  void SetLoadingImageState(int type, const std::string& url_1, const std::string& url_2, float next_show_time);
  bool IsPlayingLoadingImage() const { return m_CanShowLoadingImg; }

  // Nothing with jump-button kind 0.
  void SetShowJumpButton(bool _bIsShow);
  void LoadOtherUI();
  // The click of the picture, clear-cache or a jump button.
  void ButtonFunc(engine::GameObject* go);
  void CloseUI();

  // --- the launch driver
  // The marker file directly in the persistent data folder that suppresses the close-server notice.
  static constexpr const char* kMarkerFile = "/kz.tmp";
  // Starts a new run of the launch (an older run of this screen ends first) and returns at once.
  void StartConnectServer();
  // Starts the version decision and update alone, then the frame's root object; no consent wait, no login.
  void StartReDownload();

  // The slideshow of pictures named "<prefix>_<n>", in listed order: n <= 0 makes the first picture (a later
  // one wins), n = 1 goes to the front, n >= 2 is appended; names without an integer are skipped.
  struct Slideshow {
    int first = -1;
    std::vector<int> order;
  };
  static Slideshow OrderLoadingImages(const std::vector<std::string>& names);

  engine::Ref<engine::Text> Text_LoadingDescribe, Text_LoadingSpeed, Text_LoadingFileName, Text_ResetCache;
  engine::Ref<engine::Slider> Slider_ProcessBar;
  engine::Ref<engine::GameObject> m_ObjProcessBar, Node_LoadingImg, Button_ResetCache, Button_LoadingImg;
  engine::Ref<engine::Image> Image_Loading;
  std::vector<engine::Ref<engine::GameObject>> Button_Jump;
  std::vector<engine::Ref<engine::Text>> Text_Jump;
  std::vector<int> Sprite_Loading_Index;
  int m_FirstLoadingSpriteIndex = -1;
  std::vector<engine::SpritePtr> m_SpriteArray;
  size_t m_NowShowImgIndex = 0;
  float m_ShowNextLoadingImgTime = 2;
  double m_LastShowLoadingImgTime = 0;
  std::array<std::string, 2> m_JumpButtonUrl;
  std::array<int, 2> m_TextJumpID = {209, 210};
  int m_ShowImageType = 0;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ShowPicture(int index);
  double Now() const;
  void StartDriver(engine::Routine routine);
  engine::Routine DoConnectServerAndDownload();
  engine::Routine DoStartReDownLoad();
  engine::Routine Connect();
  engine::Routine Download();
  engine::Routine ShowLogin();
  // The step after the version decision: the frame's root object "GameManager" with Main.
  void CreateGameManager();
  engine::Routine AnimateBar(float to, float seconds, std::shared_ptr<bool> finished);
  void PreloadManifest();

  engine::RoutineId m_Driver = 0;

  UIResUpdateStateEnum m_UI_State = UIResUpdateStateEnum::None;
  bool m_CanShowLoadingImg = false;
};
