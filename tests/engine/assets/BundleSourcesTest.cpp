#include "engine/assets/BundleSources.h"
#include "engine/assets/BundleWriter.h"
#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace engine;

class BundleSourcesTest : public testing_support::EngineFixture {
 protected:
  // A bundle file `name` in `folder` whose one text asset "where.txt" says `text`.
  void WriteBundle(const std::string& folder, const std::string& name, const std::string& text) {
    BundleWriter writer(name, false);
    writer.Add("where.txt", AssetType::Text, std::vector<uint8_t>(text.begin(), text.end()));
    auto bytes = writer.Finish();
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(Files::WriteBytes(dir_.File(folder + "/" + name), bytes->data(), bytes->size()));
  }
  // The text of "where.txt" in the bundle the sources give for `name`; "none" when they give none.
  std::string Read(const BundleSources& sources, const std::string& name) {
    auto request = sources.OpenAsync(name);
    Step();
    auto bundle = request->assetBundle();
    auto* text = bundle ? bundle->LoadAsset<TextAsset>("where.txt") : nullptr;
    return text ? text->text() : "none";
  }

  testing_support::TempDir dir_;
};

// A bundle is read from the first source that has it: the cache hides the package's copy only for the
// names it serves, and a name no source has fails once with a line that names the sources searched.
TEST_F(BundleSourcesTest, FirstSourceThatHasTheBundleServesIt) {
  WriteBundle("cache", "shared", "cache");
  WriteBundle("cache", "unlisted", "cache");
  WriteBundle("package", "shared", "package");
  WriteBundle("package", "unlisted", "package");
  WriteBundle("package", "only_package", "package");
  BundleSources sources;
  sources.Mount(std::make_shared<BundleFolder>("cache", dir_.File("cache"),
                                               [](const std::string& name) { return name != "unlisted"; }));
  sources.Mount(std::make_shared<BundleFolder>("package", dir_.File("package")));

  struct Case {
    const char* name;
    const char* from;
  } cases[] = {{"shared", "cache"}, {"unlisted", "package"}, {"only_package", "package"}, {"missing", "none"}};
  for (const Case& c : cases) EXPECT_EQ(Read(sources, c.name), c.from) << c.name;
  EXPECT_EQ(log_.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log_.Contains("[AssetBundleLoad]no bundle source has:missing (searched: cache " + dir_.File("cache") +
                            ", package " + dir_.File("package") + ")"));
}

// A folder of the bundle's name is no bundle file, and an unsafe name opens nothing in any source.
TEST_F(BundleSourcesTest, FoldersAndUnsafeNamesAreNoBundles) {
  WriteBundle("package", "secret", "package");
  ASSERT_TRUE(Files::CreateDirectories(dir_.File("package/sub/dir")));
  BundleSources sources;
  sources.Mount(std::make_shared<BundleFolder>("package", dir_.File("package/sub")));
  EXPECT_EQ(Read(sources, "dir"), "none");
  EXPECT_EQ(Read(sources, "../secret"), "none");
  EXPECT_TRUE(log_.Contains("[AssetBundleLoad]refused a bundle name outside the bundle folder:../secret"));
}

}  // namespace
