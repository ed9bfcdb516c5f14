#include "engine/assets/ZipArchive.h"

#include "engine/assets/BundleWriter.h"
#include "tests/support/EngineFixture.h"

#include <zlib.h>

#include <string>
#include <vector>

namespace {

using engine::ZipArchive;

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// Raw deflate of `data`, as zip entries carry it (no zlib header).
std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& data) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())) + 16);
  Bytef none = 0;
  zs.next_in = data.empty() ? &none : const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// One entry written by hand, so the test chooses its method and CRC exactly.
struct RawEntry {
  std::string name;
  uint16_t method;  // 0 stored, 8 deflated
  std::vector<uint8_t> content;
  bool badCrc = false;
};

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

std::vector<uint8_t> zipOf(const std::vector<RawEntry>& entries) {
  std::vector<uint8_t> out, central;
  for (const RawEntry& e : entries) {
    std::vector<uint8_t> data = e.method == 8 ? deflateRaw(e.content) : e.content;
    uint32_t crc = static_cast<uint32_t>(crc32(0, e.content.data(), static_cast<uInt>(e.content.size())));
    if (e.badCrc) crc ^= 0x1234;
    uint32_t offset = static_cast<uint32_t>(out.size());
    auto header = [&](std::vector<uint8_t>& b, bool isCentral) {
      put32(b, isCentral ? 0x02014b50 : 0x04034b50);
      if (isCentral) put16(b, 20);
      put16(b, 20);
      put16(b, 0);
      put16(b, e.method);
      put32(b, 0);
      put32(b, crc);
      put32(b, static_cast<uint32_t>(data.size()));
      put32(b, static_cast<uint32_t>(e.content.size()));
      put16(b, static_cast<uint32_t>(e.name.size()));
      put16(b, 0);
      if (isCentral) {
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        put32(b, 0);
        put32(b, offset);
      }
      b.insert(b.end(), e.name.begin(), e.name.end());
    };
    header(out, false);
    out.insert(out.end(), data.begin(), data.end());
    header(central, true);
  }
  uint32_t centralOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(entries.size()));
  put16(out, static_cast<uint32_t>(entries.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

class ZipArchiveTest : public testing_support::EngineFixture {};

// Guards the reads of empty entries: an empty file in a packed bundle (an empty script) must read as empty
// in both methods, as it does unpacked, while damage of an empty entry is still refused.
TEST_F(ZipArchiveTest, EmptyEntriesReadAsEmpty) {
  struct Case {
    const char* why;
    RawEntry entry;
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
    auto archive = ZipArchive::Open(zipOf({c.entry}), "test archive");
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
