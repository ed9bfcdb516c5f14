#pragma once

#include "delivery/config/NoticeConfig.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
}  // namespace engine
class TextPic;
class UIDiffSizeWarpContent;

// The notice panel of both notice templates ("UIPrefab/UI_ServerNotice_Panel", "UI_ServerNotice2_Panel"): a
// title, a body that may hold links, and one button with a text and an address. A template with a
// variable-size list shows the body as one row per paragraph. Parts are the panel's descendants named like
// the fields, found when first needed (a template's children are made after its components).
class UI_LoginNotice_Panel_Update : public engine::Component {
 public:
  using Action = NoticeAction;

  // Fills the panel from a notice; an empty `_sBtnStr` or `_sBtnUrl` takes the notice's own.
  void ShowByNoticeInfo(const NoticeInfo& _kInfo, Action _kFunc, const std::string& _sBtnStr,
                        const std::string& _sBtnUrl);
  // Fills the panel from given texts; the button is shown only with a text. Filling again replaces the rows
  // and the button's action.
  void ShowByCustom(const std::string& _sTitle, const std::string& _sContent, const std::string& _sBtnStr,
                    const std::string& _sBtnUrl, Action _kFunc, bool _bSkip);
  // The default button action: closes with skip, then opens the button's address (http and https only).
  void ButtonFunc(engine::GameObject* go);
  // Closes the panel as a local panel (no bundle is given back).
  void CloseUI();
  void OnInitContentItem(engine::GameObject* go, int idx);
  // A link of the body or of a paragraph row, while the panel is active: opened in the system browser when it
  // is an http or https address.
  void OnHrefClick(const std::string& hrefName);

  // The body's paragraphs: split at every "\n|", empty pieces dropped.
  static std::vector<std::string> SplitParagraphs(const std::string& content);

  NoticeInfoType ShownType() const { return m_eShowType; }
  const std::vector<std::string>& Paragraphs() const { return m_SplitedContents; }
  const std::string& ButtonUrl() const { return m_sBtnUrl; }
  bool Skip() const { return m_bSkip; }
  const char* TypeName() const override { return "UI_LoginNotice_Panel_Update"; }

  static const std::array<std::string, 1> m_kSplitStrs;

 protected:
  void OnEnable() override { FindParts(); }

 private:
  void FindParts();
  // Opens the text's links through OnHrefClick while the panel is active; once per text.
  void ForwardLinks(TextPic* text);

  bool m_partsFound = false;
  engine::Ref<engine::Text> m_TextTitle;
  engine::Ref<TextPic> m_TextContent;
  engine::Ref<engine::Text> m_TextBtn;
  engine::Ref<engine::Button> m_ButtonGoto;
  std::string m_sBtnUrl;
  bool m_bSkip = false;
  NoticeInfoType m_eShowType = NoticeInfoType::None;
  engine::Ref<UIDiffSizeWarpContent> m_ContentWarp;
  std::vector<std::string> m_SplitedContents;
  std::vector<engine::Ref<TextPic>> linkTexts_;  // the body and the paragraph rows whose links are forwarded
  float rowWidth_ = 0;
};

// The notice panels' view for the notices (delivery/): fills and closes panels through their component.
class LoginNoticePanelView : public NoticePanelView {
 public:
  void ShowByNoticeInfo(engine::GameObject* panel, const NoticeInfo& notice, NoticeAction action,
                        const std::string& btnStr, const std::string& btnUrl) override;
  void CloseUI(engine::GameObject* panel) override;
};
