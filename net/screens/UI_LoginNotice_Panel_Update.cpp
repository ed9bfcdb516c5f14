/*
 * Fills a notice panel with a title, a body and one button, and handles clicks on the button and
 * on links in the text. ShowByNoticeInfo reduces a notice to plain texts, and ShowByCustom writes
 * them into the parts that FindParts has looked up by name. When the template has a list, the body
 * text is hidden and only measures the paragraphs, and the list calls OnInitContentItem to fill
 * its rows. Callbacks hold a Ref to the panel and check it before use, as they may outlive it.
 */
#include "net/screens/UI_LoginNotice_Panel_Update.h"

#include "delivery/config/Client.h"
#include "delivery/config/ServerListConfig.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/device/Browser.h"
#include "frame/PanelManager.h"
#include "frame/Util.h"
#include "net/screens/PanelClick.h"
#include "services/StringConst.h"
#include "ui/TextPic.h"
#include "ui/UIDiffSizeWarpContent.h"

#include <algorithm>

namespace {

using V = NoticeInfoValueEnum;

// A missing launcher text becomes an empty string, which for the button text means a hidden
// button.
std::string launcherText(int id) { return StringConst::GetText(id).value_or(""); }

}  // namespace

const std::array<std::string, 1> UI_LoginNotice_Panel_Update::m_kSplitStrs = {"\n|"};

std::vector<std::string> UI_LoginNotice_Panel_Update::SplitParagraphs(const std::string& content) {
  std::vector<std::string> pieces;
  const std::string& separator = m_kSplitStrs[0];
  size_t from = 0;
  while (true) {
    // A search from the very end of the text is still valid, so a trailing separator gives one
    // last empty piece, which is dropped: "a\n|b\n|" yields "a" and "b".
    size_t at = content.find(separator, from);
    std::string piece = content.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (!piece.empty()) pieces.push_back(std::move(piece));
    if (at == std::string::npos) break;
    from = at + separator.size();
  }
  return pieces;
}

void UI_LoginNotice_Panel_Update::FindParts() {
  if (m_partsFound) return;
  engine::GameObject* panel = &GetGameObject();
  // The null pointer argument serves only to name the part's type, from which T is deduced.
  auto find = [panel]<class T>(const char* name, T*) {
    engine::GameObject* o = Lumbra::Util::FindInChildren(panel, name);
    return engine::Ref<T>(o ? o->GetComponent<T>() : nullptr);
  };
  m_TextTitle = find("m_TextTitle", static_cast<engine::Text*>(nullptr));
  m_TextContent = find("m_TextContent", static_cast<TextPic*>(nullptr));
  m_TextBtn = find("m_TextBtn", static_cast<engine::Text*>(nullptr));
  m_ButtonGoto = find("m_ButtonGoto", static_cast<engine::Button*>(nullptr));
  m_ContentWarp = find("m_ContentWarp", static_cast<UIDiffSizeWarpContent*>(nullptr));
  // Found before the template's children exist, the panel looks again at its next use.
  m_partsFound = m_TextContent && m_ButtonGoto;
  // Only the body and the button decide whether the search is complete; the title, the button's
  // label and the list may be absent from a template.
  if (!m_partsFound) return;
  // Paragraph rows take the body's width; it stays 0 when the body has no RectTransform.
  if (auto* rect = m_TextContent->GetGameObject().GetComponent<engine::RectTransform>())
    rowWidth_ = rect->sizeDelta().x;
  if (UIDiffSizeWarpContent* list = m_ContentWarp.Get()) {
    engine::Ref<UI_LoginNotice_Panel_Update> self(this);
    list->onInitializeItem = [self](engine::GameObject* row, int idx) {
      if (UI_LoginNotice_Panel_Update* p = self.Get()) p->OnInitContentItem(row, idx);
    };
  }
  ForwardLinks(m_TextContent.Get());
}

void UI_LoginNotice_Panel_Update::ForwardLinks(TextPic* text) {
  // Rows whose text is no TextPic arrive here as null. A row can be filled more than once, and a
  // second listener on the same text would open each link twice.
  if (!text || std::ranges::any_of(linkTexts_, [text](const engine::Ref<TextPic>& t) { return t.Get() == text; }))
    return;
  // Refs of destroyed texts test false; dropping them keeps the list from growing as rows come and
  // go.
  std::erase_if(linkTexts_, [](const engine::Ref<TextPic>& t) { return !t; });
  linkTexts_.emplace_back(text);
  engine::Ref<UI_LoginNotice_Panel_Update> self(this);
  text->onHrefClick().AddListener([self](const std::string& href) {
    if (UI_LoginNotice_Panel_Update* p = self.Get(); p && p->IsActiveAndEnabled()) p->OnHrefClick(href);
  });
}

void UI_LoginNotice_Panel_Update::ShowByNoticeInfo(const NoticeInfo& _kInfo, Action _kFunc, const std::string& _sBtnStr,
                                                   const std::string& _sBtnUrl) {
  m_eShowType = static_cast<NoticeInfoType>(_kInfo.GetInt(V::type));
  std::string title = _kInfo.GetString(V::title);
  std::string content = _kInfo.GetString(V::content);
  // A given argument wins over the notice's own field. For a ForceUpdateNotice with stringconst 0,
  // the launcher texts below then replace title, content and button text, while the address stays
  // as chosen here.
  std::string btnText = _sBtnStr.empty() ? _kInfo.GetString(V::btntext) : _sBtnStr;
  std::string btnUrl = _sBtnUrl.empty() ? _kInfo.GetString(V::url) : _sBtnUrl;
  bool skip = _kInfo.GetInt(V::skip) != 0;
  if (m_eShowType == NoticeInfoType::ForceUpdateNotice && _kInfo.GetInt(V::stringconst) == 0) {
    const ServerListConfig& servers = ServerListConfig::Instance();
    title = launcherText(302);
    std::string format = launcherText(303);
    std::vector<engine::FormatArg> args{Client::Version(), servers.GetServerMinVersoin(),
                                        servers.GetServerMaxVersoin()};
    std::string error;
    // A format that cannot be filled is shown as it stands, so the panel still has a body, and the
    // error is logged.
    content = engine::FormatText(format, args, &error).value_or(format);
    if (!error.empty()) engine::LogError("[UI_LoginNotice_Panel_Update] launcher text 303 is no format: {}", error);
    btnText = launcherText(304);
  }
  ShowByCustom(title, content, btnText, btnUrl, std::move(_kFunc), skip);
}

void UI_LoginNotice_Panel_Update::ShowByCustom(const std::string& _sTitle, const std::string& _sContent,
                                               const std::string& _sBtnStr, const std::string& _sBtnUrl, Action _kFunc,
                                               bool _bSkip) {
  FindParts();
  TextPic* body = m_TextContent.Get();
  if (UIDiffSizeWarpContent* list = m_ContentWarp.Get(); list && body) {
    body->GetGameObject().SetActive(false);
    // OnInitContentItem reads this vector by item index, so it is replaced before the items are
    // added, and each item takes its paragraph's index.
    m_SplitedContents = SplitParagraphs(_sContent);
    list->ClearItems();
    for (size_t i = 0; i < m_SplitedContents.size(); ++i) {
      // The hidden body serves as a ruler: it takes each paragraph in turn, and its preferred
      // height becomes the height of that row.
      body->SetText(m_SplitedContents[i]);
      list->AddItem(static_cast<int>(i), engine::Vector2(rowWidth_, body->preferredHeight()));
    }
  } else if (body) {
    body->GetGameObject().SetActive(true);
    body->SetText(_sContent);
  }
  m_bSkip = _bSkip;
  if (engine::Text* title = m_TextTitle.Get()) title->SetText(_sTitle);
  if (engine::Text* label = m_TextBtn.Get()) label->SetText(_sBtnStr);
  engine::Button* button = m_ButtonGoto.Get();
  if (button) button->GetGameObject().SetActive(!_sBtnStr.empty());
  m_sBtnUrl = _sBtnUrl;
  if (!button) return;
  engine::Ref<UI_LoginNotice_Panel_Update> self(this);
  // A given action runs first and may destroy the panel, so the Ref is looked up again before the
  // skip flag is read. Without an action ButtonFunc does the work.
  BindPanelClick(GetGameObject(), &button->GetGameObject(), [self, func = std::move(_kFunc)](engine::GameObject* go) {
    if (func) {
      func(go);
      if (UI_LoginNotice_Panel_Update* p = self.Get(); p && p->m_bSkip) p->CloseUI();
    } else if (UI_LoginNotice_Panel_Update* p = self.Get()) {
      p->ButtonFunc(go);
    }
  });
}

void UI_LoginNotice_Panel_Update::ButtonFunc(engine::GameObject* /*go*/) {
  // Outside a frame the close destroys the panel at once.
  std::string url = m_sBtnUrl;
  if (m_bSkip) CloseUI();
  if (!url.empty()) engine::Browser::OpenWebURL(url);
}

void UI_LoginNotice_Panel_Update::CloseUI() { PanelManager::ClosePanelUI(&GetGameObject(), true); }

void UI_LoginNotice_Panel_Update::OnInitContentItem(engine::GameObject* go, int idx) {
  // An index outside the current paragraphs leaves the row as it is.
  if (!go || idx < 0 || idx >= static_cast<int>(m_SplitedContents.size())) return;
  // The row takes the size measured for its paragraph.
  if (UIDiffSizeWarpContent* list = m_ContentWarp.Get(); list && idx < static_cast<int>(list->Entries().size()))
    if (auto* rect = go->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(list->Entries()[idx].itemSize);
  if (auto* text = go->GetComponentInChildren<engine::Text>(true)) {
    text->SetText(m_SplitedContents[idx]);
    // A paragraph's links open like the body's: the rows are what the player sees and taps.
    ForwardLinks(dynamic_cast<TextPic*>(text));
  }
}

void UI_LoginNotice_Panel_Update::OnHrefClick(const std::string& hrefName) { engine::Browser::OpenWebURL(hrefName); }

void LoginNoticePanelView::ShowByNoticeInfo(engine::GameObject* panel, const NoticeInfo& notice, NoticeAction action,
                                            const std::string& btnStr, const std::string& btnUrl) {
  auto* view = panel ? panel->GetComponent<UI_LoginNotice_Panel_Update>() : nullptr;
  if (!view) {
    engine::LogError("[LoginNoticePanelView] the notice panel {} has no UI_LoginNotice_Panel_Update",
                     panel ? panel->Name() : std::string("(none)"));
    return;
  }
  view->ShowByNoticeInfo(notice, std::move(action), btnStr, btnUrl);
}

void LoginNoticePanelView::CloseUI(engine::GameObject* panel) {
  // A panel without the component is still closed, directly through the panel manager; a null
  // panel is ignored.
  if (auto* view = panel ? panel->GetComponent<UI_LoginNotice_Panel_Update>() : nullptr) view->CloseUI();
  else if (panel) PanelManager::ClosePanelUI(panel, true);
}
