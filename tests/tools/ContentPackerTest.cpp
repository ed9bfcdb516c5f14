/*
 * Runs PackContent on a small source tree in a temporary folder and checks what it writes. The
 * fixture lays out the tree and points the options at it, and a test may then change an option or
 * add a file before it packs. Results are read back from disk, and the manifest through the
 * engine's own bundle loader, so the checks cover what a reader of the output would get.
 */
#include "tools/packer/ContentPacker.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::Files;

std::string md5(const std::vector<uint8_t>& b) { return engine::Hash128::Md5(b.data(), b.size()).ToString(); }

class ContentPackerTest : public ::testing::Test {
 protected:
  ContentPackerTest() {
    engine::Logger::SetConsole(false);
    Files::WriteText(dir_.File("src/lua/Base/Game_C.lua"), "Game = {}");
    Files::WriteText(dir_.File("src/config/client/client.json"), R"({"id":[1]})");
    Files::WriteText(dir_.File("src/bundles/ui_a/UI_A.prefab"), R"({"name":"UI_A"})");
    // Gives ui_a its one dependency, which the bundle mode test expects back from the manifest.
    Files::WriteText(dir_.File("src/bundles/ui_a/deps.txt"), "lua_base\n");
    Files::WriteText(dir_.File("src/package/UIPrefab/UI_Logo.prefab"), R"({"name":"UI_Logo"})");
    options_.content = dir_.File("src");
    options_.out = dir_.File("out");
  }
  testing_support::TempDir dir_;
  PackOptions options_;
};

// The lists must describe the bundle files exactly: the hot update checks every byte against them.
TEST_F(ContentPackerTest, BundleModeListsMatchTheFiles) {
  ASSERT_TRUE(PackContent(options_));
  std::string platform = dir_.File("out/Android/");
  EXPECT_EQ(Files::ReadText(platform + "zipinfo.txt"), "0\n");
  EXPECT_TRUE(Files::Exists(dir_.File("out/Resources/UIPrefab/UI_Logo.prefab")));
  auto list = *Files::ReadBytes(platform + "files.txt");
  // The sum covers the raw bytes of the list; the newline ending files.md5 is not part of it.
  EXPECT_EQ(Files::ReadText(platform + "files.md5"), md5(list) + "\n");
  std::istringstream lines(std::string(list.begin(), list.end()));
  int entries = 0;
  for (std::string line; std::getline(lines, line); ++entries) {
    // Each line is name|size|md5, so rebuilding it from the file's bytes catches a wrong size or
    // hash.
    std::string name = line.substr(0, line.find('|'));
    auto bytes = *Files::ReadBytes(platform + name);
    EXPECT_EQ(line, name + "|" + std::to_string(bytes.size()) + "|" + md5(bytes));
  }
  // The loop checks only bundles that are listed; this count catches one left out.
  EXPECT_EQ(entries, 4) << "three bundles and the manifest bundle";

  auto manifestBundle = engine::AssetBundle::LoadFromFile(platform + "Android");
  ASSERT_TRUE(manifestBundle);
  // The file is named Android, but the bundle inside carries the lower-case name.
  EXPECT_EQ(manifestBundle->name(), "android");
  auto* manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GetDirectDependencies("ui_a"), std::vector<std::string>{"lua_base"});
  auto bytes = *Files::ReadBytes(platform + "ui_a");
  EXPECT_EQ(manifest->GetAssetBundleHash("ui_a"), engine::Hash128::Md5(bytes.data(), bytes.size()));
}

// Zip mode keeps only the client configuration beside one zip that holds everything else.
TEST_F(ContentPackerTest, ZipModePacksEverythingIntoTheZip) {
  options_.zipMode = true;
  ASSERT_TRUE(PackContent(options_));
  std::string platform = dir_.File("out/Android/");
  // Only the first line is compared, and a missing file becomes an empty string that fails the
  // check.
  EXPECT_EQ(Files::ReadText(platform + "zipinfo.txt").value_or("").substr(0, 2), "6\n");
  EXPECT_TRUE(Files::Exists(platform + "lua_config_client"));
  EXPECT_FALSE(Files::Exists(platform + "ui_a"));
  EXPECT_TRUE(Files::Exists(platform + "content.zip"));
}

// A tree that breaks the layout is refused as a whole.
TEST_F(ContentPackerTest, RefusesABundleNamedLikeTheManifest) {
  // The manifest bundle already has the name android, so a source bundle of that name would
  // collide with it.
  Files::WriteText(dir_.File("src/bundles/android/x.txt"), "x");
  EXPECT_FALSE(PackContent(options_));
}

}  // namespace
