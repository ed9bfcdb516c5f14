/*
 * Checks digests, archives and text encryption against results that don't come from the helper
 * itself: known MD5 values, archives read or built straight through libzip, and fixed ciphertexts.
 * Files are made in a temporary folder, packed, listed by Names and unpacked again, while Archive
 * builds one with entry names of the test's choosing. The cipher test sets its key first, as the
 * key is state the helper keeps between calls.
 */
#include "services/ZipHelper.h"

#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <set>

namespace {

using engine::Files;

class ZipHelperTest : public testing_support::EngineFixture {
 protected:
  // The entry names of an archive.
  std::set<std::string> Names(const std::string& archive) {
    std::set<std::string> names;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
    // An archive that can't be opened gives an empty set, so the comparison in the test fails
    // instead of a null handle being used.
    if (!za) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names.insert(zip_get_name(za, i, 0));
    zip_discard(za);
    return names;
  }
  // An archive with the given entries, written as they are (hostile names included).
  std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::string path = dir_.File("made.zip");
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    // libzip doesn't copy the buffers and reads them only in zip_close, so the loop binds by
    // reference to strings that the caller keeps alive until then.
    for (const auto& [name, text] : entries)
      zip_file_add(za, name.c_str(), zip_source_buffer(za, text.data(), text.size(), 0), 0);
    zip_close(za);
    return path;
  }
  testing_support::TempDir dir_;
};

TEST_F(ZipHelperTest, Md5DigestsAsLowerHex) {
  EXPECT_EQ(ZipHelper::GetMD5HashFromFile({}), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ZipHelper::GetMD5HashFromFile({'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
}

// The entry is named after the last separator of either kind, so no archive holds an absolute entry name.
TEST_F(ZipHelperTest, ZipFileNamesTheEntryAfterTheLastSeparator) {
  Files::CreateDirectories(dir_.File("a"));
  Files::WriteText(dir_.File("a/b.txt"), "bee");
  // On a POSIX system the backslash is part of the file name, so this makes one file called
  // x\c.txt and no folder x.
  Files::WriteText(dir_.File("x\\c.txt"), "sea");
  ZipHelper::ZipFile(dir_.File("a/b.txt"), dir_.File("one.zip"));
  EXPECT_EQ(Names(dir_.File("one.zip")), std::set<std::string>{"b.txt"});
  ZipHelper::ZipFile(dir_.File("x\\c.txt"), dir_.File("two.zip"), 9, 1);
  EXPECT_EQ(Names(dir_.File("two.zip")), std::set<std::string>{"c.txt"});
  ZipHelper::UnZip(dir_.File("two.zip"), dir_.File("out"), false);
  EXPECT_EQ(*Files::ReadText(dir_.File("out/c.txt")), "sea");
  try {
    ZipHelper::ZipFile(dir_.File("none.txt"), dir_.File("three.zip"));
    FAIL() << "a missing file zipped";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "指定要压缩的文件: " + dir_.File("none.txt") + " 不存在!");
  }
}

// Progress comes once per file in order; the scrambler applies when asked; folders zip with "\" names that
// unpack into folders.
TEST_F(ZipHelperTest, ZipFilesAndFoldersRoundTrip) {
  std::vector<std::string> files;
  for (const char* n : {"1.txt", "2.txt", "3.txt"}) {
    Files::WriteText(dir_.File(std::string("in/") + n), n);
    files.push_back(dir_.File(std::string("in/") + n));
  }
  std::vector<int> progress;
  ZipHelper::ZipFiles(
      files, dir_.File("files.zip"), [&](int i) { progress.push_back(i); }, 0);
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Names(dir_.File("files.zip")), (std::set<std::string>{"1.txt", "2.txt", "3.txt"}));
  ZipHelper::ZipFiles({files[0]}, dir_.File("scrambled.zip"), nullptr, 1);
  ZipHelper::UnZip(dir_.File("scrambled.zip"), dir_.File("s"), false);
  // The scrambler flips the lowest bit of each byte, and unpacking doesn't undo it: 1.txt is 31 2E
  // 74 78 74 in hex and becomes 30 2F 75 79 75, which reads 0/uyu.
  EXPECT_EQ(*Files::ReadText(dir_.File("s/1.txt")), std::string("0/uyu"));

  Files::WriteText(dir_.File("tree/sub/deep.txt"), "deep");
  Files::WriteText(dir_.File("tree/top.txt"), "top");
  ZipHelper::ZipFileDirectory(dir_.File("tree"), dir_.File("tree.zip"));
  EXPECT_EQ(Names(dir_.File("tree.zip")), (std::set<std::string>{"sub\\deep.txt", "top.txt"}));
  ZipHelper::UnZip(*Files::ReadBytes(dir_.File("tree.zip")), dir_.File("copy"), false);
  EXPECT_EQ(*Files::ReadText(dir_.File("copy/sub/deep.txt")), "deep");
  EXPECT_EQ(*Files::ReadText(dir_.File("copy/top.txt")), "top");
}

// An existing file survives an unpack without overWrite; entries that lead outside the target are skipped.
TEST_F(ZipHelperTest, UnZipKeepsFilesAndStaysInTheTarget) {
  Files::WriteText(dir_.File("t/keep.txt"), "old");
  // The target is t, so an entry that climbs one level would land beside it in dir_. The name
  // d/../../escape3.txt enters d, returns to t and only then leaves, so the start of a name is not
  // enough to judge it by.
  const std::string archive = Archive({{"keep.txt", "new"},
                                       {"../escape.txt", "x"},
                                       {"..\\escape2.txt", "x"},
                                       {"/tmp/abs.txt", "x"},
                                       {"d/../../escape3.txt", "x"},
                                       {"d\\in.txt", "in"}});
  ZipHelper::UnZip(archive, dir_.File("t"), false);
  EXPECT_EQ(*Files::ReadText(dir_.File("t/keep.txt")), "old");
  EXPECT_EQ(*Files::ReadText(dir_.File("t/d/in.txt")), "in");
  for (const char* n : {"escape.txt", "escape2.txt", "escape3.txt"}) EXPECT_FALSE(Files::Exists(dir_.File(n))) << n;
  EXPECT_FALSE(Files::Exists(dir_.File("t/tmp/abs.txt")));
  // One error for each skipped entry. Skipping doesn't end the unpack, as d\in.txt comes last in
  // the archive and is still written.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "leads outside"), 4);
  ZipHelper::UnZip(archive, dir_.File("t"), true);
  EXPECT_EQ(*Files::ReadText(dir_.File("t/keep.txt")), "new");
}

// DES-CBC with PKCS#7 padding matches a reference cipher, both ways, and refuses damaged text.
TEST_F(ZipHelperTest, DesCipherMatchesTheReference) {
  ASSERT_TRUE(ZipHelper::SetKeyMaterial(ZipHelper::kDefaultKey, ZipHelper::kDefaultIV));
  // The 5 bytes of hello get three bytes of padding to fill an 8-byte block, which makes 12 Base64
  // characters.
  EXPECT_EQ(ZipHelper::EncryptString("hello"), "eYycCKBQ3wE=");
  EXPECT_EQ(ZipHelper::EncryptString(""), "FQxe/yeQgwA=");
  EXPECT_EQ(ZipHelper::DecryptString("eYycCKBQ3wE="), "hello");
  // Twenty bytes in UTF-8, padded to 24, so the round trip runs over three chained blocks.
  const std::string text = "密码 twelve+ bytes";
  EXPECT_EQ(ZipHelper::DecryptString(ZipHelper::EncryptString(text)), text);
  // The third text decodes to 7 bytes, which is no whole block, and the fourth is a whole block
  // whose padding doesn't check out.
  for (const char* bad : {"", "not base64!", "eYycCKBQ3w==", "AAAAAAAAAAA="})
    EXPECT_THROW(ZipHelper::DecryptString(bad), std::runtime_error) << bad;
  EXPECT_FALSE(ZipHelper::SetKeyMaterial("AQEBAQEBAQE=", ZipHelper::kDefaultIV));  // a weak key
  EXPECT_FALSE(ZipHelper::SetKeyMaterial("abc", ZipHelper::kDefaultIV));
  // A refused key leaves the one in force unchanged, so the ciphertext is the same as before.
  EXPECT_EQ(ZipHelper::EncryptString("hello"), "eYycCKBQ3wE=");
}

}  // namespace
