#include "services/FileCacheManager.h"
#include "services/FriendChatTools.h"
#include "services/bind/ServicesBind.h"

#include "engine/core/GameObject.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Files;

class FileCachesTest : public testing_support::ScriptFixture {
 protected:
  FileCachesTest() {
    E().App().persistentDataPath = dir_.Path();
    BindServices(L());
  }
  testing_support::TempDir dir_;
};

// Reads join lines with nothing between them, whatever the terminator; the path members never truncate.
TEST_F(FileCachesTest, ChatFilesJoinLinesAndKeepContent) {
  const std::string path = FriendChatTools::GetChatFileName("c.txt", "friend", "p1");
  EXPECT_EQ(path, dir_.Path() + "/chatcache/p1/friend/c.txt");
  EXPECT_EQ(FriendChatTools::ReadChatHistory(path), "");
  FriendChatTools::WriteChatHistory(path, "a\nb\r\nc\rd\n");
  EXPECT_EQ(FriendChatTools::ReadChatHistory(path), "abcd");
  EXPECT_EQ(FriendChatTools::GetChatFileName("c.txt", "friend", "p1"), path);
  EXPECT_EQ(*Files::ReadText(path), "a\nb\r\nc\rd\n");
  EXPECT_EQ(FriendChatTools::GetListFileName("p1"), dir_.Path() + "/chatcache/p1/listcache.txt");
  EXPECT_EQ(FriendChatTools::GetGmFilePath("gm.json"), dir_.Path() + "/gm/Config/gm.json");
  EXPECT_TRUE(Files::Exists(dir_.Path() + "/gm/Config/gm.json"));
}

// A name deletes only its own player's folder; "all" deletes the whole chat cache; a missing one is ignored.
TEST_F(FileCachesTest, DeleteFolderByNameRemovesOneOrAll) {
  EXPECT_FALSE(FriendChatTools::GetAllChatFolder().has_value());
  FriendChatTools::GetChatFileName("c.txt", "friend", "p1");
  FriendChatTools::GetListFileName("p2");
  FriendChatTools::GetListFileName("p3");
  FriendChatTools::DeleteFolderByName("p1");
  FriendChatTools::DeleteFolderByName("nobody");
  std::vector<std::string> left = FriendChatTools::GetAllChatFolder().value();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"p2", "p3"}));
  FriendChatTools::DeleteFolderByName("all");
  EXPECT_FALSE(Files::Exists(dir_.Path() + "/chatcache"));
  EXPECT_FALSE(FriendChatTools::GetAllChatFolder().has_value());
}

// Names reach the file system as path parts: a player folder from server data must not climb out of the
// chat cache or name an absolute place, and reads and writes stay below the data folder. Nor do scripts
// read a write in flight or make a file that the start would take for the temporary of a killed write.
TEST_F(FileCachesTest, RefusesNamesAndPathsOutsideTheDataFolder) {
  Files::WriteText(dir_.Path() + "/keep.txt", "kept");
  const std::vector<std::string> bads = {"../x", "a/b", "a\\b", "/etc", "..", "", "f.txt.~tmp12-abcdef"};
  for (const std::string& bad : bads) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(FriendChatTools::GetChatFileName("f", "g", bad), "");
    EXPECT_EQ(FriendChatTools::GetChatFileName(bad, "g", "p"), "");
    EXPECT_EQ(FriendChatTools::GetChatFileName("f", bad, "p"), "");
    EXPECT_EQ(FriendChatTools::GetListFileName(bad), "");
    EXPECT_EQ(FileCacheManager::Instance().GetFilePath(bad, "f"), "");
    EXPECT_EQ(FileCacheManager::Instance().GetFilePath("c", bad), "");
    FriendChatTools::DeleteFolderByName(bad);
    FileCacheManager::Instance().DeleteFolder(bad);
  }
  EXPECT_EQ(*Files::ReadText(dir_.Path() + "/keep.txt"), "kept");
  EXPECT_GE(log_.Count(engine::LogLevel::Error, "refused"), static_cast<int>(bads.size()) * 8);

  testing_support::TempDir outside;
  Files::WriteText(outside.File("o.txt"), "outside");
  const std::string temporary = dir_.Path() + "/keep.txt.~tmp12-abcdef";
  Files::WriteText(temporary, "in flight");
  for (const std::string& path : {outside.File("o.txt"), dir_.Path() + "/../o.txt", dir_.Path(), temporary,
                                  dir_.Path() + "/new.txt.~tmp12-abcdef"}) {
    SCOPED_TRACE(path);
    FriendChatTools::WriteChatHistory(path, "x");
    FileCacheManager::Instance().WriteContent(path, "x");
    EXPECT_EQ(FriendChatTools::ReadChatHistory(path), "");
    EXPECT_EQ(FileCacheManager::Instance().GetContent(path), "");
  }
  EXPECT_EQ(*Files::ReadText(outside.File("o.txt")), "outside");
  EXPECT_EQ(*Files::ReadText(temporary), "in flight");
  EXPECT_FALSE(Files::Exists(dir_.Path() + "/new.txt.~tmp12-abcdef"));
}

// Guards the device's stores against the scripts' file calls (a script printed the stored password, another
// overwrote the preferences): the stores lie outside the data folder, so paths into them are refused, and
// the names older versions kept them under in the data folder are refused too, so nothing is read from or
// planted where the next start would take it for a store.
TEST_F(FileCachesTest, ScriptsDoNotReachTheDeviceStores) {
  testing_support::TempDir device;
  engine::Storage storage(dir_.Path(), dir_.Path(), device.Path());
  ASSERT_TRUE(engine::CredentialStore::Current()->Set("publisher_password", "hunter2"));
  storage.Prefs().SetString("Account", "player");
  ASSERT_TRUE(storage.Prefs().Save());
  const std::string prefs = *Files::ReadText(device.File("prefs.json"));
  Run("P = '" + dir_.Path() + "/'\nD = '" + device.Path() +
      "/'\n"
      "local f = FileCacheManager.Instance\n"
      "read = {}\n"
      "for i, path in ipairs({P .. 'credentials/publisher_password', D .. 'credentials/publisher_password',\n"
      "                       P .. 'chatcache/../credentials/publisher_password', D .. 'prefs.json',\n"
      "                       P .. 'prefs.json'}) do\n"
      "  read[i] = f:GetContent(path) .. FriendChatTools.ReadChatHistory(path)\n"
      "  f:WriteContent(path, 'overwritten')\n"
      "  FriendChatTools.WriteChatHistory(path, 'overwritten')\n"
      "end\n"
      "made = f:GetFilePath('credentials', 'publisher_password') .. f:GetFilePath('prefs.json', 'x')\n"
      "listed = tostring(f:GetChildFolders('credentials'))\n"
      "f:DeleteFolder('credentials')\n"
      "f:DeleteFile('credentials', 'publisher_password')\n"
      "read = table.concat(read)");
  EXPECT_EQ(String("read"), "");
  EXPECT_EQ(String("made"), "");
  EXPECT_EQ(String("listed"), "nil");
  EXPECT_EQ(engine::CredentialStore::Current()->Get("publisher_password"), "hunter2");
  EXPECT_EQ(Files::ReadText(device.File("prefs.json")), prefs);
  for (const char* planted : {"prefs.json", "credentials"}) EXPECT_FALSE(Files::Exists(dir_.File(planted))) << planted;
  EXPECT_GE(log_.Count(engine::LogLevel::Error, "a store of the device"), 4);
  EXPECT_GE(log_.Count(engine::LogLevel::Error, "not below the data folder"), 6);
  EXPECT_FALSE(log_.Contains("hunter2"));
}

// The text cache's paths, deletes and listing; a missing file read is the script's error, not a crash.
TEST_F(FileCachesTest, FileCacheFromScripts) {
  Run("p = FileCacheManager.Instance:GetFilePath('cache', 'list')\n"
      "FileCacheManager.Instance:WriteContent(p, 'x\\ny')\n"
      "got = FileCacheManager.Instance:GetContent(p)\n"
      "none = tostring(FileCacheManager.Instance:GetChildFolders('nothing'))\n"
      "chats = tostring(FriendChatTools.GetAllChatFolder())");
  EXPECT_EQ(String("p"), dir_.Path() + "/cache/list.txt");
  EXPECT_EQ(String("got"), "xy");
  EXPECT_EQ(String("none"), "nil");
  EXPECT_EQ(String("chats"), "nil");
  FileCacheManager::Instance().DeleteFile("cache", "list");
  EXPECT_FALSE(Files::Exists(dir_.Path() + "/cache/list.txt"));
  EXPECT_NE(RunError("FileCacheManager.Instance:GetContent('" + dir_.Path() + "/cache/none.txt')"), "");
  FileCacheManager::Instance().DeleteFolder("cache");
  EXPECT_FALSE(Files::Exists(dir_.Path() + "/cache"));
}

// Clearing a container destroys its children and leaves the container.
TEST_F(FileCachesTest, DeleteAllChildsDestroysChildrenOnly) {
  engine::GameObject* parent = E().CreateObject("parent");
  for (const char* n : {"a", "b"}) E().CreateObject(n, parent);
  FriendChatTools::DeleteAllChilds(parent);
  FriendChatTools::DeleteAllChilds(nullptr);
  Step();
  EXPECT_TRUE(parent->Children().empty());
}

}  // namespace
