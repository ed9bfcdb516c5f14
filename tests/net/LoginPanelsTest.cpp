#include "delivery/config/Client.h"
#include "delivery/config/NoticeConfig.h"
#include "delivery/config/ServerListConfig.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/SceneFile.h"
#include "engine/device/Browser.h"
#include "engine/storage/Files.h"
#include "engine/core/TextFormat.h"
#include "frame/Util.h"
#include "net/NetComponentTypes.h"
#include "net/screens/UI_LoginNotice_Panel_Update.h"
#include "net/screens/UI_LoginQueue_Panel_Update.h"
#include "services/StringConst.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/TextPic.h"
#include "ui/UIDiffSizeWarpContent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Notice = UI_LoginNotice_Panel_Update;

// The queue and notice panels from the content's own templates over the frame with its overlays.
class LoginPanelsTest : public testing_support::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    RegisterNetComponentTypes();
    engine::Browser::Reset();
  }
  void TearDown() override {
    engine::Browser::Reset();
    ServerListConfig::Instance().Clear();
    OverlayFixture::TearDown();
  }
  engine::GameObject* Build(const char* file) {
    auto text = engine::Files::ReadText(file);
    EXPECT_TRUE(text) << file;
    if (!text) return nullptr;
    engine::GameObject* o =
        engine::SceneFile::BuildObject(E(), nlohmann::json::parse(*text), E().Find("GUIRoot", true));
    Step();
    return o;
  }
  engine::GameObject* Part(engine::GameObject* panel, const char* name) {
    return Lumbra::Util::FindInChildren(panel, name);
  }
  std::string TextOf(engine::GameObject* panel, const char* name) {
    engine::GameObject* o = Part(panel, name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "";
  }
  void Click(engine::GameObject* panel, const char* name) {
    Part(panel, name)->GetComponent<engine::Button>()->onClick.Invoke();
  }
  // A click outside a frame may destroy the panel at once: hold it before the click.
  bool Gone(const engine::Ref<engine::GameObject>& panel) {
    Step();
    return !panel;
  }
  static NoticeInfo Info(const char* json) { return NoticeInfo(nlohmann::json::parse(json)); }
};

// Queue panel: showing it again with another callback leaves only that one; a null callback closes the panel.
TEST_F(LoginPanelsTest, QueueButtonCallsOnlyTheLatestCallback) {
  engine::GameObject* panel = Build("content/bundles/ui_loginqueue_panel/UI_LoginQueue_Panel.prefab");
  engine::Ref<engine::GameObject> held(panel);
  auto* queue = panel->GetComponent<UI_LoginQueue_Panel_Update>();
  std::vector<std::string> calls;
  queue->ShowContent("place 3", [&](engine::GameObject*) { calls.push_back("first"); });
  queue->ShowContent("place 2", [&](engine::GameObject* go) { calls.push_back("second " + go->Name()); });
  EXPECT_EQ(TextOf(panel, "TextContent"), "place 2");
  Click(panel, "Btn");
  EXPECT_EQ(calls, std::vector<std::string>{"second Btn"});
  queue->UpdateContent("place 1");
  EXPECT_EQ(TextOf(panel, "TextContent"), "place 1");
  EXPECT_FALSE(Gone(held));
  queue->ShowContent("place 1", nullptr);
  Click(panel, "Btn");
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(Gone(held));
}

// The body splits at "\n|" with empty pieces dropped: two separators in a row give two rows, not three.
TEST_F(LoginPanelsTest, ParagraphsSplitAtTheSeparator) {
  EXPECT_EQ(Notice::SplitParagraphs("one\n|\n|two"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Notice::SplitParagraphs("\n|a\nb|c\n|"), (std::vector<std::string>{"a\nb|c"}));
  EXPECT_TRUE(Notice::SplitParagraphs("").empty());

  engine::GameObject* panel = Build("content/bundles/ui_servernotice2_panel/UI_ServerNotice2_Panel.prefab");
  auto* notice = panel->GetComponent<Notice>();
  notice->ShowByCustom("News", "first line\n|\n|second line", "OK", "", nullptr, false);
  Step();
  auto* list = Part(panel, "m_ContentWarp")->GetComponent<UIDiffSizeWarpContent>();
  ASSERT_EQ(list->Entries().size(), 2u);
  EXPECT_EQ(list->Entries()[0].itemSize.x, 680.f);
  EXPECT_GT(list->Entries()[0].itemSize.y, 0.f);
  EXPECT_FALSE(Part(panel, "m_TextContent")->ActiveSelf());
  std::vector<std::string> rows;
  for (TextPic* row : Part(panel, "Content")->GetComponentsInChildren<TextPic>()) rows.push_back(row->text());
  EXPECT_EQ(rows, (std::vector<std::string>{"first line", "second line"}));
  // Filling the open panel again replaces its rows.
  notice->ShowByCustom("News", "only", "OK", "", nullptr, false);
  EXPECT_EQ(list->Entries().size(), 1u);
}

// Without a paragraph list the body is one text; an empty button text hides the button.
TEST_F(LoginPanelsTest, WholeBodyAndHiddenButton) {
  engine::GameObject* panel = Build("content/package/UIPrefab/UI_ServerNotice_Panel.prefab");
  auto* notice = panel->GetComponent<Notice>();
  notice->ShowByCustom("Closed", "a\n|b", "", "https://x.example/", nullptr, true);
  EXPECT_EQ(TextOf(panel, "m_TextTitle"), "Closed");
  EXPECT_EQ(Part(panel, "m_TextContent")->GetComponent<TextPic>()->text(), "a\n|b");
  EXPECT_FALSE(Part(panel, "m_ButtonGoto")->ActiveSelf());
  notice->ShowByCustom("Closed", "a", "Go", "", nullptr, true);
  EXPECT_TRUE(Part(panel, "m_ButtonGoto")->ActiveSelf());
  EXPECT_EQ(TextOf(panel, "m_TextBtn"), "Go");
}

// A forced-update notice with "stringconst" 0 shows launcher texts 302 to 304 with the version window,
// whatever its own texts say; with 1 its own. Empty button text and address take the notice's own.
TEST_F(LoginPanelsTest, ForcedUpdateNoticeTakesTheLauncherTexts) {
  engine::Files::WriteText(package_.File("server_list.json"),
                           R"({"id": 1, "name": "n", "version_min": "1.1.0", "version_max": "1.4.0", "servers": []})");
  ASSERT_TRUE(ServerListConfig::Instance().Load(package_.File("server_list.json")));
  Client::SetVersion("1.0.0");
  engine::GameObject* panel = Build("content/package/UIPrefab/UI_ServerNotice_Panel.prefab");
  auto* notice = panel->GetComponent<Notice>();
  notice->ShowByNoticeInfo(
      Info(R"({"type": 4, "title": "T", "content": "C", "btntext": "B", "url": "https://store.example/",
                                   "skip": 0, "stringconst": 0})"),
      nullptr, "", "");
  EXPECT_EQ(notice->ShownType(), NoticeInfoType::ForceUpdateNotice);
  EXPECT_EQ(TextOf(panel, "m_TextTitle"), StringConst::GetText(302).value());
  std::vector<engine::FormatArg> args{std::string("1.0.0"), std::string("1.1.0"), std::string("1.4.0")};
  EXPECT_EQ(Part(panel, "m_TextContent")->GetComponent<TextPic>()->text(),
            engine::FormatText(StringConst::GetText(303).value(), args).value());
  EXPECT_EQ(TextOf(panel, "m_TextBtn"), StringConst::GetText(304).value());
  EXPECT_EQ(notice->ButtonUrl(), "https://store.example/");
  EXPECT_FALSE(notice->Skip());
  notice->ShowByNoticeInfo(Info(R"({"type": 4, "title": "T", "content": "C", "btntext": "B", "url": "u",
                                   "skip": 1, "stringconst": 1})"),
                           nullptr, "Mine", "https://mine.example/");
  EXPECT_EQ(TextOf(panel, "m_TextTitle"), "T");
  EXPECT_EQ(TextOf(panel, "m_TextBtn"), "Mine");
  EXPECT_EQ(notice->ButtonUrl(), "https://mine.example/");
  EXPECT_TRUE(notice->Skip());
}

// The default button with skip and an address closes the panel first, then opens the address; with a
// callback the callback runs and skip closes. Only http and https addresses are opened, logged by scheme.
TEST_F(LoginPanelsTest, ButtonActionsAndTheBrowserMend) {
  engine::GameObject* panel = Build("content/package/UIPrefab/UI_ServerNotice_Panel.prefab");
  engine::Ref<engine::GameObject> held(panel);
  auto* notice = panel->GetComponent<Notice>();
  notice->ShowByCustom("T", "C", "Go", "https://news.example/?t=secret", nullptr, true);
  Click(panel, "m_ButtonGoto");
  EXPECT_EQ(engine::Browser::Opened(), std::vector<std::string>{"https://news.example/?t=secret"});
  EXPECT_TRUE(Gone(held));

  panel = Build("content/package/UIPrefab/UI_ServerNotice_Panel.prefab");
  held = panel;
  notice = panel->GetComponent<Notice>();
  int called = 0;
  notice->ShowByCustom(
      "T", "C", "Go", "https://not.opened/", [&](engine::GameObject*) { ++called; }, false);
  Click(panel, "m_ButtonGoto");
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(Gone(held));
  EXPECT_EQ(engine::Browser::Opened().size(), 1u);

  notice->ShowByCustom("T", "C", "Go", "javascript:alert('secret')", nullptr, false);
  Click(panel, "m_ButtonGoto");
  EXPECT_EQ(engine::Browser::Opened().size(), 1u);
  EXPECT_TRUE(log_.Contains("not opened: an address of scheme \"javascript\""));
  EXPECT_FALSE(log_.Contains("secret"));
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {{"HTTP://a.example/", true}, {"file:///etc/passwd", false}, {"no scheme", false}, {":x", false}};
  for (const Case& c : cases) EXPECT_EQ(engine::Browser::OpenWebURL(c.url), c.opened) << c.url;
}

// A link inside the body opens its href, whether or not the notice has a button address, also where the body
// is shown as paragraph rows (the rows are what the player taps; only the hidden body text listened once);
// while the panel is inactive it does not listen, and filling the panel again opens a link once.
TEST_F(LoginPanelsTest, BodyLinksOpenTheirHref) {
  struct Case {
    const char* file;
    const char* content;
    const char* text;  // the text that shows the link, below the panel
  };
  const Case cases[] = {
      {"content/package/UIPrefab/UI_ServerNotice_Panel.prefab", "see <a href=https://news.example/>news</a>",
       "m_TextContent"},
      {"content/bundles/ui_servernotice2_panel/UI_ServerNotice2_Panel.prefab",
       "first\n|see <a href=https://news.example/>news</a>", "Content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    engine::Browser::Reset();
    engine::GameObject* panel = Build(c.file);
    auto* notice = panel->GetComponent<Notice>();
    notice->ShowByCustom("T", c.content, "", "", nullptr, false);
    Step();
    notice->ShowByCustom("T", c.content, "", "", nullptr, false);
    Step();
    TextPic* shown = nullptr;
    for (TextPic* text : Part(panel, c.text)->GetComponentsInChildren<TextPic>())
      if (text->text().find("<a href") != std::string::npos) shown = text;
    ASSERT_NE(shown, nullptr);
    shown->onHrefClick().Invoke("https://news.example/");
    EXPECT_EQ(engine::Browser::Opened(), std::vector<std::string>{"https://news.example/"});
    shown->onHrefClick().Invoke("javascript:void(0)");
    EXPECT_EQ(engine::Browser::Opened().size(), 1u);
    panel->SetActive(false);
    shown->onHrefClick().Invoke("https://other.example/");
    EXPECT_EQ(engine::Browser::Opened().size(), 1u);
    panel->SetActive(true);
    shown->onHrefClick().Invoke("https://other.example/");
    EXPECT_EQ(engine::Browser::Opened().size(), 2u);
    E().Destroy(panel);
    Step();
  }
}

// The notices fill their panel through the login screens' view: the login notice's bundle template.
TEST_F(LoginPanelsTest, NoticesFillThePanelThroughTheView) {
  auto text = engine::Files::ReadText("content/bundles/ui_servernotice2_panel/UI_ServerNotice2_Panel.prefab");
  ASSERT_TRUE(text);
  bundles_->templates["UI_ServerNotice2_Panel"] = Template(text->c_str());
  NoticeConfig::SetPanelView(std::make_shared<LoginNoticePanelView>());
  engine::Files::WriteText(
      package_.File("notice.json"),
      R"([{"type": 3, "show": 1, "skip": 1, "title": "News", "content": "a\n|b", "btntext": "Got it",
                                "onceoneday": 0, "messagebox": 0, "stringconst": 0}])");
  NoticeConfig& notices = NoticeConfig::Instance();
  ASSERT_TRUE(notices.Load(package_.File("notice.json")));
  int called = 0;
  notices.ShowNoticeUI(
      NoticeInfoType::LoginNotice, [&](engine::GameObject*) { ++called; }, "", "", true);
  bundles_->AnswerAll();
  Step();
  engine::GameObject* panel = notices.OpenPanel();
  ASSERT_NE(panel, nullptr);
  engine::Ref<engine::GameObject> held(panel);
  EXPECT_EQ(TextOf(panel, "m_TextTitle"), "News");
  EXPECT_EQ(TextOf(panel, "m_TextBtn"), "Got it");
  Click(panel, "m_ButtonGoto");
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(Gone(held));
  notices.CloseNoticeUI();
  notices.Clear();
  NoticeConfig::SetPanelView(nullptr);
}

}  // namespace
