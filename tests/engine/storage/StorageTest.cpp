#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "tests/support/KillAtLine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using engine::Files;
namespace fs = std::filesystem;

const std::map<std::string, std::string> kSecrets = {
    {"publisher_password", "hunter2"}, {"channel_token", "t0ken"}, {"second_account", "pw2"}};
constexpr const char* kPrefs = R"({"GameSetting":"{\"GraphicLevel\":1}","LoginRecord":"[3]"})";

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

// The data folder as an older version left it: its preferences, the copy of a damaged file, and the
// credential store's folder with three owner-only secrets.
void WriteOlderLayout(const std::string& data) {
  ASSERT_TRUE(Files::WriteText(data + "/prefs.json", kPrefs));
  ASSERT_TRUE(Files::WriteText(data + "/prefs.json.corrupt", "{\"cut"));
  ASSERT_TRUE(Files::WriteText(data + "/chatcache/p1/listcache.txt", "chat"));
  engine::FileCredentialStore old(data + "/credentials");
  for (const auto& [name, secret] : kSecrets) ASSERT_TRUE(old.Set(name, secret));
}

// Everything the older layout held is reachable where the client now reads it, once, and the data folder
// holds none of it; what belongs to the data folder stays there.
void ExpectNothingLost(const std::string& data, const std::string& device) {
  engine::Storage storage(data, data, device);
  EXPECT_EQ(storage.Prefs().GetString("GameSetting"), "{\"GraphicLevel\":1}");
  EXPECT_EQ(storage.Prefs().GetString("LoginRecord"), "[3]");
  EXPECT_EQ(Files::ReadText(device + "/prefs.json.corrupt"), "{\"cut");
  engine::CredentialStore* store = engine::CredentialStore::Current();
  ASSERT_NE(store, nullptr);
  for (const auto& [name, secret] : kSecrets) {
    EXPECT_EQ(store->Get(name), secret) << name;
    EXPECT_EQ(ModeOf(device + "/credentials/" + name), 0600u) << name;
  }
  EXPECT_EQ(ModeOf(device + "/credentials"), 0700u);
  for (const char* gone : {"prefs.json", "prefs.json.corrupt", "credentials"})
    EXPECT_FALSE(Files::Exists(data + "/" + gone)) << gone;
  EXPECT_EQ(Files::ReadText(data + "/chatcache/p1/listcache.txt"), "chat");
  for (const std::string& folder : {data, device})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      EXPECT_FALSE(engine::AtomicFile::IsTemporaryName(entry.path().filename().string())) << entry.path();
}

// Runs the start in a child killed at its `stopAt`-th log line; false when it ran to its end.
bool StartKilledAt(int stopAt, const std::string& data, const std::string& device) {
  pid_t child = ::fork();
  if (child == 0) {
    testing_support::KillAtLine killer(stopAt);
    engine::Storage storage(data, data, device);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A folder for the device's stores on another file system than the data folder, when the machine has one
// (a move is then a copy and a delete); removed with everything in it.
class OtherFileSystemDir {
 public:
  OtherFileSystemDir(const std::string& near) {
    struct stat a {
    }, b{};
    if (::stat(near.c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev) return;
    char pattern[] = "/dev/shm/trivvets-stores-XXXXXX";
    if (::mkdtemp(pattern)) path_ = pattern;
  }
  ~OtherFileSystemDir() {
    if (!path_.empty()) Files::DeleteRecursive(path_);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Guards the upgrade that takes the device's stores out of the scripts' reach against losing a setting or a
// sign-in: an older version's data folder is moved out at the first start, file by file; a start killed at
// any step of the move leaves every file in one place or the other, and the next start finishes the move.
// Both with the stores on the data folder's file system (renames) and on another one (copies).
TEST(StorageTest, AnUpgradeMovesTheDeviceStoresOutOnceLosingNothing) {
  engine::Logger::SetConsole(false);
  testing_support::TempDir dir;
  OtherFileSystemDir other(dir.Path());
  struct Case {
    const char* name;
    std::string device;
  };
  std::vector<Case> cases = {{"same file system", dir.File("device")}};
  if (!other.Path().empty()) cases.push_back({"another file system", other.Path() + "/device"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = dir.File("data");
    int stopAt = 1;
    for (; stopAt < 50; ++stopAt) {
      SCOPED_TRACE("killed at line " + std::to_string(stopAt));
      Files::DeleteRecursive(data);
      Files::DeleteRecursive(c.device);
      WriteOlderLayout(data);
      if (!StartKilledAt(stopAt, data, c.device)) break;
      ExpectNothingLost(data, c.device);
      if (HasFailure()) return;
    }
    EXPECT_GE(stopAt, 6) << "a line for each moved file";
    EXPECT_LT(stopAt, 50) << "the start ran to its end once no kill came";
    // Moved once: a later start neither moves nor changes anything.
    engine::LogCapture log;
    { engine::Storage again(data, data, c.device); }
    EXPECT_FALSE(log.Contains("moved"));
    ExpectNothingLost(data, c.device);
  }
}

// Guards a data folder that an older version wrote into again after the move (a downgrade): what it holds
// there is the newer, and it replaces the store's copy.
TEST(StorageTest, StoresAnOlderVersionWroteAgainReplaceTheMovedOnes) {
  testing_support::TempDir dir;
  const std::string data = dir.File("data"), device = dir.File("device");
  ASSERT_TRUE(Files::WriteText(device + "/prefs.json", R"({"LastServer":"1"})"));
  ASSERT_TRUE(Files::WriteText(data + "/prefs.json", R"({"LastServer":"7"})"));
  engine::Storage storage(data, data, device);
  EXPECT_EQ(storage.Prefs().GetString("LastServer"), "7");
  EXPECT_FALSE(Files::Exists(data + "/prefs.json"));
}

}  // namespace
