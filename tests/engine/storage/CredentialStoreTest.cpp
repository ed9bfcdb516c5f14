#include "engine/core/Log.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

// Guards against a secret readable by others, left in a half-written file, or written to the log.
TEST(CredentialStoreTest, SecretsAreOwnerOnlyFilesAndNeverLogged) {
  testing_support::TempDir dir;
  engine::LogCapture log;
  engine::FileCredentialStore store(dir.File("secrets"));
  ASSERT_TRUE(store.Set("publisher_password", "hunter2"));
  EXPECT_EQ(ModeOf(dir.File("secrets")), 0700u);
  EXPECT_EQ(ModeOf(dir.File("secrets/publisher_password")), 0600u);
  EXPECT_EQ(store.Get("publisher_password"), "hunter2");
  ASSERT_TRUE(store.Set("publisher_password", "second"));
  EXPECT_EQ(store.Get("publisher_password"), "second");
  EXPECT_EQ(engine::Files::ListFiles(dir.File("secrets")).size(), 1u) << "no temporary left beside it";
  EXPECT_TRUE(store.Delete("publisher_password"));
  EXPECT_FALSE(store.Get("publisher_password").has_value());
  EXPECT_TRUE(store.Delete("publisher_password")) << "a secret that is gone counts as deleted";
  EXPECT_FALSE(log.Contains("hunter2"));
  EXPECT_FALSE(log.Contains("second"));
}

// Guards against a secret name that walks out of the store's folder.
TEST(CredentialStoreTest, RefusesNamesThatAreNoPlainFileName) {
  testing_support::TempDir dir;
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  engine::FileCredentialStore store(dir.File("secrets"));
  for (const char* name : {"", "../escape", "a/b", ".hidden", "a b"}) {
    EXPECT_FALSE(store.Set(name, "x")) << name;
    EXPECT_FALSE(store.Get(name).has_value()) << name;
  }
  EXPECT_FALSE(engine::Files::Exists(dir.File("escape")));
}

// Guards against the desktop default landing in the data folder, where the scripts' file calls reach, or
// an installed store being ignored.
TEST(CredentialStoreTest, CurrentIsTheInstalledOneElseTheDeviceStores) {
  EXPECT_EQ(engine::CredentialStore::Current(), nullptr) << "no storage, no store";
  testing_support::TempDir data;
  engine::Storage storage(data.File("data"), data.Path(), data.File("device"));
  engine::CredentialStore* desktop = engine::CredentialStore::Current();
  ASSERT_NE(desktop, nullptr);
  ASSERT_TRUE(desktop->Set("k", "v"));
  EXPECT_TRUE(engine::Files::Exists(data.File("device/credentials/k")));
  EXPECT_FALSE(engine::Files::Exists(data.File("data/credentials")));
  engine::FileCredentialStore other(data.File("other"));
  engine::CredentialStore::Install(&other);
  EXPECT_EQ(engine::CredentialStore::Current(), &other);
  engine::CredentialStore::Install(nullptr);
  EXPECT_EQ(engine::CredentialStore::Current()->Get("k"), "v");
}

}  // namespace
