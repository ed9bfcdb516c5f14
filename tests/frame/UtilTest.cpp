/*
 * Checks the static helpers of Util from C++ and then again from Lua. The plain tests compare
 * version, digest, text, number and file results with fixed values, using a temporary folder where
 * files are needed. The scene tests build small object trees in the fixture's engine. The script
 * test also starts the frame, runs one chunk in the Lua manager's state and reads its results back
 * through Lua globals. AppConst::UserId is static state that outlives a test, so the test that
 * sets it also clears it.
 */
#include "frame/AppConst.h"
#include "frame/LuaManager.h"
#include "frame/Util.h"
#include "engine/script/Bind.h"
#include "engine/storage/Files.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

using Lumbra::Util;
using testing::HasSubstr;

namespace {

// The third argument limits how many dot-separated parts are compared. Parts compare as numbers,
// so 10 beats 9 and 2 loses to 10, and a version that runs out of parts first is the lower one:
// "1.2" is below "1.2.0". Comparison stops at the first difference, which is why "1.2.x" against
// "1.3.0" gives -1 without reading the x, while "1.x" against "1.2" reaches it and throws.
TEST(UtilTest, VersionCompare) {
  struct Case {
    const char *a, *b;
    int num, result;
  };
  for (const Case& c : {Case{"1.2.10", "1.2.9", 3, 1}, Case{"1.2", "1.2.0", 3, -1}, Case{"1.2.0", "1.2", 3, 1},
                        Case{"1.3", "1.2.5", 2, 1}, Case{"1.2.3", "1.2.3", 3, 0}, Case{"2.0", "10.0", 2, -1},
                        Case{"1.2.x", "1.3.0", 3, -1}})
    EXPECT_EQ(Util::VersionCompare(c.a, c.b, c.num), c.result) << c.a << " vs " << c.b;
  EXPECT_THROW(Util::VersionCompare("1.x", "1.2", 2), std::invalid_argument);
}

TEST(UtilTest, DigestsAndScrambler) {
  // These are the well-known MD5 values for "abc" and for empty input. The block-edge test
  // compares md5file with md5, so it relies on md5 being pinned here.
  EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  testing_support::TempDir dir;
  engine::Files::WriteText(dir.Path() + "/f.bin", "abc");
  int64_t size = -1;
  EXPECT_EQ(Util::md5file(dir.Path() + "/f.bin", size), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(size, 3);
  try {
    Util::md5file(dir.Path() + "/missing", size);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), testing::StartsWith("md5file() fail, error:"));
  }
  EXPECT_TRUE(Util::EncryptBuff({}, Lumbra::AppConst::ClientCode).empty());
  engine::Bytes data{0, 1, 0xff, 0x5a};
  // Only the low byte of the key, 0x5a, takes part: each byte is XORed with it, so 0x01 becomes
  // 0x5b, 0xff becomes 0xa5 and 0x5a becomes 0. Applying the same key again restores the data.
  engine::Bytes once = Util::EncryptBuff(data, 0x15a);
  EXPECT_EQ(once, (engine::Bytes{0x5a, 0x5b, 0xa5, 0}));
  EXPECT_EQ(Util::EncryptBuff(once, 0x15a), data);
}

// Guards the streamed file digest at the edges of its read blocks and on what cannot be read: every size
// gives the digest of the whole content and its length, a folder and a missing file raise.
TEST(UtilTest, FileDigestAtBlockEdgesAndFailures) {
  testing_support::TempDir dir;
  // The sizes sit just below, on and just above 65536, and 200000 is three such blocks plus 3392
  // bytes.
  for (size_t length : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{200000}}) {
    SCOPED_TRACE(length);
    std::string content(length, '\0');
    // i * 31 alone repeats every 256 bytes, which would make all 65536-byte blocks identical and
    // hide a block read twice or out of order. The i / 251 term shifts the pattern from block to
    // block.
    for (size_t i = 0; i < length; ++i) content[i] = static_cast<char>(i * 31 + i / 251);
    ASSERT_TRUE(engine::Files::WriteText(dir.File("f.bin"), content));
    int64_t size = -1;
    EXPECT_EQ(Util::md5file(dir.File("f.bin"), size), Util::md5(content));
    EXPECT_EQ(size, static_cast<int64_t>(length));
  }
  ASSERT_TRUE(engine::Files::CreateDirectories(dir.File("folder")));
  for (const char* path : {"folder", "missing"}) {
    SCOPED_TRACE(path);
    int64_t size = -1;
    try {
      Util::md5file(dir.File(path), size);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), testing::StartsWith("md5file() fail, error:"));
    }
    EXPECT_EQ(size, -1) << "the length is left alone on a failure";
  }
}

TEST(UtilTest, TextsAndConversions) {
  EXPECT_EQ(Util::GetFileExtName("a.b.txt"), "txt");
  EXPECT_EQ(Util::GetFileExtName("noext"), "");
  EXPECT_EQ(Util::Uid("role_12_345"), "345");
  EXPECT_EQ(Util::Uid("345"), "345");
  // At most the two largest units are shown and the rest is dropped: 3725 s is 1 h 2 min 5 s and
  // gives "01H02M".
  for (auto [seconds, text] : {std::pair{59, "59S"}, {90000, "01D01H"}, {3725, "01H02M"}, {61, "01M01S"}, {0, "00S"}})
    EXPECT_EQ(Util::ConvertSecondToString(seconds, false), text) << seconds;
  // HH is the hour within the day, so the whole day in 86400 + 3725 vanishes from the result.
  EXPECT_EQ(Util::ConvertSecondToFormatString("{0:HH:mm:ss}", 86400 + 3725), "01:02:05");
  EXPECT_EQ(Util::ConvertSecondToFormatString("at {0:H}h {{x}}", 7200), "at 2h {x}");
  EXPECT_THROW(Util::ConvertSecondToFormatString("{1}", 0), std::invalid_argument);
  // Halves round to the even neighbour: 2.5 goes down to 2, 3.5 up to 4.
  EXPECT_EQ(Util::Int(2.5), 2);
  EXPECT_EQ(Util::Int(3.5), 4);
  EXPECT_EQ(Util::Int(std::string(" -12 ")), -12);
  EXPECT_EQ(Util::Int(true), 1);
  EXPECT_THROW(Util::Int(std::string("1.5")), std::invalid_argument);
  EXPECT_THROW(Util::Int(5e10), std::out_of_range);
  EXPECT_EQ(Util::Long(5e10), 50000000000);
  // Float rounds to two decimals.
  EXPECT_FLOAT_EQ(Util::Float(1.005), 1.0f);
  EXPECT_FLOAT_EQ(Util::Float(std::string("2.346")), 2.35f);
  for (int i = 0; i < 50; ++i) {
    // The integer range excludes its upper bound, so 5 must not appear.
    int n = Util::Random(3, 5);
    EXPECT_TRUE(n == 3 || n == 4);
    float x = Util::Random(0.5f, 0.75f);
    EXPECT_TRUE(x >= 0.5f && x <= 0.75f);
  }
}

class UtilSceneTest : public testing_support::FrameFixture {};

// Scene-tree operations: relative paths, peers, depth-first search, layers, paths, creation by path.
TEST_F(UtilSceneTest, SceneTree) {
  engine::GameObject* root = E().CreateObject("Root");
  engine::GameObject* a = E().CreateObject("A", root);
  engine::GameObject* a1 = E().CreateObject("Target", a);
  // This second "Target" is a direct child of the root, so a breadth-first search would return it
  // instead of the deeper one under A.
  engine::GameObject* b = E().CreateObject("Target", root);
  EXPECT_EQ(Util::Child(root, "A/Target"), a1);
  EXPECT_EQ(Util::Child(root, "Nope"), nullptr);
  EXPECT_EQ(Util::Peer(a, "Target"), b);
  // Each child is tested before its own children, in order: A, then A/Target.
  EXPECT_EQ(Util::FindInChildren(root, "Target"), a1);
  EXPECT_EQ(Util::FindObjectInChildren(root, "Missing"), nullptr);
  Util::SetLayer(root, 5);
  EXPECT_EQ(a1->Layer(), 5);
  EXPECT_EQ(Util::GetGameObjectNodePath(a1), "Root/A/Target");
  EXPECT_EQ(Util::GetGameObjectNodePath(nullptr), "");
  // Root and A exist already; only New and Leaf have to be made.
  engine::GameObject* made = Util::GetOrCreateObjByPath("Root/A/New/Leaf");
  EXPECT_EQ(Util::GetGameObjectNodePath(made), "Root/A/New/Leaf");
  EXPECT_EQ(Util::GetOrCreateObjByPath("Root/A/New/Leaf"), made);
  Util::ClearChild(a);
  // The count is read after a step, so the test does not require the children to be gone as soon
  // as ClearChild returns.
  Step();
  EXPECT_EQ(a->ChildCount(), 0u);
}

class Marker : public engine::Component {};

// Scripts pass bound component classes as types; the script sees the same utilities.
TEST_F(UtilSceneTest, ScriptFacingUtilities) {
  // StartFrame registers the managers, so the lookup below must follow it.
  StartFrame();
  LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
  lua->InitStart();
  lua_State* L = lua->lua->L();
  // Must precede the chunk, which names Marker as a global.
  engine::script::Class<Marker, engine::Component>(L, "Marker");
  engine::GameObject* holder = E().CreateObject("Holder");
  engine::GameObject* inner = E().CreateObject("Inner", holder);
  inner->AddComponent<Marker>();
  // Results go into globals because locals end with the chunk. GetOrAddComponent is given the
  // object first and its name second, and both must yield one component. pcall turns the thrown
  // parse error into ok = false, so the later lines still run. Random(1, 2) can only give 1.
  lua->DoString(R"(
    local holder = GameObject.FindByName("Holder")
    local m = Lumbra.Util.GetOrAddComponent(holder, Marker)
    same = rawequal(m, Lumbra.Util.GetOrAddComponent("Holder", Marker))
    Lumbra.Util.SetAllSubNodeComponentsState(holder, false, Marker)
    digest = Lumbra.Util.md5("abc")
    cmp = Lumbra.Util.VersionCompare("1.2.10", "1.2.9", 3)
    ok, err = pcall(Lumbra.Util.VersionCompare, "1.a", "1.2", 2)
    pick = Lumbra.Util.Random(1, 2)
    ext = Lumbra.Util.GetFileExtName("x.lua")
    Lumbra.AppConst.UserId = "u42"
    app = Lumbra.AppConst.AppName .. Lumbra.AppConst.Offline .. tostring(Lumbra.AppConst.LuaBundleMode)
    data = Lumbra.Util.DataPath
  )");
  // Numbers come back as text; booleans have no string form in lua_tostring, so they are spelled
  // out, and nil reads as "false". The text is copied before the pop, since Lua guarantees the
  // pointer only while the value is on the stack.
  auto global = [&](const char* name) {
    lua_getglobal(L, name);
    std::string v = lua_tostring(L, -1) ? lua_tostring(L, -1) : (lua_toboolean(L, -1) ? "true" : "false");
    lua_pop(L, 1);
    return v;
  };
  EXPECT_EQ(global("same"), "true");
  EXPECT_EQ(holder->GetComponents<Marker>().size(), 1u);
  // The state change covers the holder itself as well as its child.
  EXPECT_FALSE(holder->GetComponent<Marker>()->Enabled());
  EXPECT_FALSE(inner->GetComponent<Marker>()->Enabled());
  EXPECT_EQ(global("digest"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(global("cmp"), "1");
  EXPECT_EQ(global("ok"), "false");
  EXPECT_EQ(global("pick"), "1");
  EXPECT_EQ(global("ext"), "lua");
  EXPECT_EQ(Lumbra::AppConst::UserId, "u42");
  EXPECT_EQ(global("app"), "DADez2true");
  EXPECT_THAT(global("data"), testing::EndsWith("/dadez/"));
  Lumbra::AppConst::UserId.clear();
}

// Only the files directly in the folder go; its sub-folders stay.
TEST(UtilFilesTest, DeleteFilesInFolder) {
  testing_support::TempDir dir;
  engine::Files::WriteText(dir.Path() + "/a.txt", "a");
  engine::Files::WriteText(dir.Path() + "/noext", "b");
  engine::Files::WriteText(dir.Path() + "/sub/c.txt", "c");
  Util::CheckAndDeleteAllFilesInDir(dir.Path());
  EXPECT_FALSE(engine::Files::Exists(dir.Path() + "/a.txt"));
  EXPECT_FALSE(engine::Files::Exists(dir.Path() + "/noext"));
  EXPECT_TRUE(engine::Files::Exists(dir.Path() + "/sub/c.txt"));
  EXPECT_THROW(Util::GetFileText(dir.Path() + "/a.txt"), std::runtime_error);
  EXPECT_EQ(Util::GetFileText(dir.Path() + "/sub/c.txt"), "c");
  // A folder that does not exist is accepted quietly.
  EXPECT_NO_THROW(Util::CheckAndDeleteAllFilesInDir(dir.Path() + "/none"));
}

}  // namespace
