#include "engine/assets/ZipArchive.h"

#include "engine/assets/BundleWriter.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RawZip.h"

#include <string>
#include <vector>

namespace {

using engine::ZipArchive;
using testing_support::RawZip;
using testing_support::RawZipEntry;

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

class ZipArchiveTest : public testing_support::EngineFixture {};

// Guards the reads of empty entries: an empty file in a packed bundle (an empty script) must read as empty
// in both methods, as it does unpacked, while damage of an empty entry is still refused.
TEST_F(ZipArchiveTest, EmptyEntriesReadAsEmpty) {
  struct Case {
    const char* why;
    RawZipEntry entry;
    std::optional<std::string> read;  // none: refused
  };
  const Case cases[] = {
      {"stored, empty", {"e", 0, {}}, ""},
      {"deflated, empty", {"e", 8, {}}, ""},
      {"stored, one byte", {"e", 0, bytesOf("x")}, "x"},
      {"deflated, some bytes", {"e", 8, bytesOf("some text some text")}, "some text some text"},
      {"stored, empty, wrong CRC", {"e", 0, {}, true}, std::nullopt},
      {"deflated, empty, wrong CRC", {"e", 8, {}, true}, std::nullopt},
  };
  for (const Case& c : cases) {
    log_.Clear();
    auto archive = ZipArchive::Open(RawZip({c.entry}), "test archive");
    ASSERT_TRUE(archive) << c.why;
    auto got = archive->Read("e", 1024);
    ASSERT_EQ(got.has_value(), c.read.has_value()) << c.why;
    if (got) {
      EXPECT_EQ(std::string(got->begin(), got->end()), *c.read) << c.why;
      EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << c.why;
    } else {
      EXPECT_TRUE(log_.Contains("entry \"e\" is damaged")) << c.why;
    }
  }

  // The same through the archive writer the packer uses.
  auto written = engine::WriteZip({{"empty", {}}, {"full", bytesOf("full")}});
  ASSERT_TRUE(written);
  auto archive = ZipArchive::Open(*written, "written archive");
  ASSERT_TRUE(archive);
  auto empty = archive->Read("empty", 1024);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(archive->Read("full", 1024), bytesOf("full"));
}

}  // namespace
