/*
 * Runs the share manager on a manually stepped engine whose bundle loads wait in a queue, so a
 * test decides when the share object appears and when a frame ends. Requests go in through the
 * manager, menus show up in the SDK component's record, and callbacks report through a Lua event
 * list. AnswerAll finishes the load and Step ends the frame, so the order of these two calls picks
 * the case under test. The last two tests do without the loaded object and call the result handler
 * and the Java utility code directly.
 */
#include "services/VoskShareManager.h"

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/device/DesktopChannelSdk.h"
#include "engine/device/DeviceMessages.h"
#include "engine/device/ShareSdk.h"
#include "engine/script/LuaState.h"
#include "engine/storage/Files.h"
#include "frame/ResourceManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/QueuedBundles.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <png.h>

namespace {

using engine::Files;

class VoskShareManagerTest : public testing_support::EngineFixture {
 protected:
  // The data path lies in the temporary folder so that the screenshot lands there, and 64 by 36 is
  // the picture size the first test expects.
  VoskShareManagerTest() {
    engine::RegisterDeviceComponentTypes();
    E().App().persistentDataPath = dir_.File("data");
    E().App().screenWidth = 64;
    E().App().screenHeight = 36;
    auto owned = std::make_unique<testing_support::QueuedBundles>();
    // Install takes the ownership, so the raw pointer has to be taken before the move.
    bundles_ = owned.get();
    // With answerState 3 the SDK answers each menu with the result that the manager logs as
    // cancelled, which the first test counts.
    bundles_->templates[VoskShareManager::kTemplate] = std::make_shared<engine::GameObjectTemplate>(
        VoskShareManager::kTemplate,
        nlohmann::json{{"name", "ShareManager"}, {"components", {{{"type", "ShareSdk"}, {"answerState", 3}}}}});
    BundleLoader::Install(std::move(owned));
    ResourceManager::Reset();
    lua_.DoString(
        "events = {}\n"
        "function on_start() events[#events + 1] = 'start' end\n"
        "function on_end() events[#events + 1] = 'end' end");
  }
  // The engine lives in the base class and would otherwise be destroyed after lua_, while its
  // components can still hold Lua callbacks. Resetting it first also lets them go while the bundle
  // loader is still installed.
  ~VoskShareManagerTest() override {
    engine_.reset();
    BundleLoader::Install(nullptr);
    ResourceManager::Reset();
  }
  VoskShareManager* Make() { return E().CreateObject("Share")->AddComponent<VoskShareManager>(); }
  engine::LuaFunction Fn(const char* name) {
    lua_getglobal(lua_.L(), name);
    engine::LuaRef ref(lua_.L(), -1);
    lua_pop(lua_.L(), 1);
    return engine::LuaFunction(ref);
  }
  // Joins the events and empties the list, so each call reports only what ran since the one
  // before.
  std::string Events() {
    lua_.DoString("out = table.concat(events, ' '); events = {}");
    lua_getglobal(lua_.L(), "out");
    // The copy is made before the pop because the pointer from lua_tostring is only good while Lua
    // still holds the value.
    std::string s = lua_tostring(lua_.L(), -1);
    lua_pop(lua_.L(), 1);
    return s;
  }

  testing_support::TempDir dir_;
  testing_support::QueuedBundles* bundles_ = nullptr;
  engine::LuaState lua_;
};

// A share opens the menu at once with the request's fixed parts; the picture is written at the end of the
// frame, once for two requests, as 24-bit RGB at the screen's size; the end callback runs after it.
TEST_F(VoskShareManagerTest, SharesWithAScreenshotAtTheEndOfTheFrame) {
  VoskShareManager* share = Make();
  bundles_->AnswerAll();
  ASSERT_NE(share->Sdk(), nullptr);
  EXPECT_EQ(share->Sdk()->GetGameObject().Name(), VoskShareManager::kShareObjectName);
  // A null platform list means no share: no menu opens and neither callback runs. An empty list,
  // as in the next call, is a real request.
  share->OpenSomeChange(std::nullopt, "none", Fn("on_start"), Fn("on_end"));
  EXPECT_TRUE(share->Sdk()->Menus().empty());
  share->OpenSomeChange(std::vector<int>{}, "all", Fn("on_start"), Fn("on_end"));
  // Without a start callback the share still goes ahead, so it adds a menu and an end but no
  // start.
  share->OpenSomeChange(std::vector<int>{4, 22}, "some", {}, Fn("on_end"));
  EXPECT_EQ(Events(), "start");
  EXPECT_FALSE(Files::Exists(VoskShareManager::ScreenShotPath()));
  ASSERT_EQ(share->Sdk()->Menus().size(), 2u);
  const auto& first = share->Sdk()->Menus()[0];
  EXPECT_FALSE(first.platforms.has_value());
  EXPECT_EQ(first.request.text, "all");
  EXPECT_EQ(first.request.contentType, 2);
  EXPECT_EQ(first.request.imagePath, dir_.File("data") + "/ScreenShot.png");
  EXPECT_EQ(first.x, 100);
  EXPECT_EQ(first.y, 100);
  EXPECT_EQ(share->Sdk()->Menus()[1].request.hiddenPlatforms, (std::vector<std::string>{"4", "22"}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "隐藏的平台id为:"), 2);
  Step();
  EXPECT_EQ(Events(), "end end");
  // Only the header is read here. libpng wants the version set before the call, and since no
  // finishing read follows, png_image_free has to release the read state.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, VoskShareManager::ScreenShotPath().c_str()));
  EXPECT_EQ(png.width, 64u);
  EXPECT_EQ(png.height, 36u);
  EXPECT_EQ(png.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
  png_image_free(&png);
  Step();
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "分享操作被取消"), 2);
}

// Before the template has loaded a share still takes the screenshot; a destroyed manager's late load gives
// the bundle back once and makes nothing.
TEST_F(VoskShareManagerTest, DestroyedWhileLoadingGivesTheBundleBackOnce) {
  VoskShareManager* share = Make();
  share->OpenSomeChange(std::vector<int>{}, "early", {}, Fn("on_end"));
  Step();
  EXPECT_EQ(Events(), "end");
  E().Destroy(&share->GetGameObject());
  Step();
  bundles_->AnswerAll();
  EXPECT_EQ(std::count(bundles_->released.begin(), bundles_->released.end(), "ShareManager"), 1);
  EXPECT_EQ(E().Find(VoskShareManager::kShareObjectName, true), nullptr);
}

// The result states of the share SDK and the ones it ignores.
TEST_F(VoskShareManagerTest, ResultsAreOnlyLogged) {
  for (int state : {1, 2, 3, 0, 4}) VoskShareManager::OnShareResultHandler(1, state, 0, "");
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "分享成功"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "分享失败"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "分享操作被取消"), 1);
  // Three lines in total show that states 0 and 4 logged nothing.
  EXPECT_EQ(log_.Lines().size(), 3u);
}

// Guards against the share SDK's Java utility object made for another object or callback suffix, and against a
// failure to make it (no Java side, no object, a throwing constructor) escaping instead of being logged.
TEST_F(VoskShareManagerTest, EditorImplMakesTheJavaUtilityObjectOrLogsWhy) {
  engine::DeviceMessages messages(E());
  engine::DesktopChannelSdk bridge(messages);
  engine::GameObject* target = E().CreateObject("ShareTarget");
  struct Case {
    const char* name;
    bool installed;
    nlohmann::json script;
    bool withObject;
    const char* logged;  // null: made
  };
  const Case cases[] = {
      {"made", true, nlohmann::json::object(), true, nullptr},
      {"no Java side", false, nlohmann::json::object(), true, "no Java side Exception caught."},
      {"no object", true, nlohmann::json::object(), false, "no object Exception caught."},
      {"constructor throws",
       true,
       {{"share_utils_error", "java.lang.UnsatisfiedLinkError: libshare"}},
       true,
       "java.lang.UnsatisfiedLinkError: libshare Exception caught."},
  };
  VoskShareManager* share = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bridge.SetScript(c.script);
    engine::JavaBridge::Install(c.installed ? &bridge : nullptr);
    // The bridge is shared by the cases and keeps its list, so each case compares with the count
    // at its start.
    const size_t made = bridge.Made().size();
    log_.Clear();
    share->EditorImpl(c.withObject ? target : nullptr);
    if (c.logged) {
      EXPECT_EQ(bridge.Made().size(), made);
      EXPECT_EQ(log_.Count(engine::LogLevel::Log, c.logged), 1);
    } else {
      ASSERT_EQ(bridge.Made().size(), made + 1);
      const auto& object = bridge.Made().back();
      EXPECT_EQ(object.method, engine::kShareSdkUtilsClass);
      EXPECT_EQ(object.args, (std::vector<engine::JavaArg>{std::string("ShareTarget"), std::string("_Callback")}));
      EXPECT_FALSE(log_.Contains("Exception caught."));
    }
  }
  // The bridge is a local, so the global pointer to it is cleared before it goes out of scope.
  engine::JavaBridge::Install(nullptr);
}

}  // namespace
