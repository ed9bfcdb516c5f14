#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::AtomicFile;
using engine::Files;
namespace fs = std::filesystem;

// The temporaries in `folder` and below (folders left out).
std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory() && AtomicFile::IsTemporaryName(entry.path().filename().string()))
      out.push_back(entry.path().string());
  return out;
}

// A write in a child process that is killed before its commit, as a crash or the system would end it;
// the temporary stays behind.
std::string KilledWriteLeavesTemporary(const std::string& target) {
  int ready[2];
  EXPECT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    AtomicFile file(target);
    file.Write("half of it", 10);
    char go = 1;
    if (::write(ready[1], &go, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char go = 0;
  EXPECT_EQ(::read(ready[0], &go, 1), 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  std::vector<std::string> left = TemporariesIn(fs::path(target).parent_path().string());
  EXPECT_EQ(left.size(), 1u);
  return left.empty() ? "" : left.front();
}

// Guards the name form that the start's clean-up relies on: the temporaries' own names and nothing else.
TEST(AtomicFileTest, TemporariesHaveARecognisableName) {
  struct Case {
    std::string name;
    bool temporary;
  };
  const Case cases[] = {
      {"prefs.json.~tmp1234-aB3xZ9", true},
      {"ui/b.orvo3d.~tmp7-000000", true},
      {"a.~tmp1234-aB3xZ", false},          // five letters
      {"a.~tmp1234-aB3xZ9q", false},        // seven letters
      {"a.~tmp-aB3xZ9", false},             // no process id
      {"a.~tmpx12-aB3xZ9", false},          // not a number
      {"a.~tmp12-aB3x.9", false},           // not a letter or digit
      {".~tmp12-aB3xZ9", false},            // no target name
      {"a.~tmp99999999999-aB3xZ9", false},  // beyond any process id
      {"prefs.json.XXXXXX", false},
      {"prefs.json", false},
      {"listcache.txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AtomicFile::IsTemporaryName(fs::path(c.name).filename().string()), c.temporary) << c.name;

  testing_support::TempDir dir;
  AtomicFile open(dir.File("x.txt"));
  ASSERT_TRUE(open.IsOpen());
  std::vector<std::string> made = TemporariesIn(dir.Path());
  ASSERT_EQ(made.size(), 1u) << "the writer's own temporary has the form";
  EXPECT_NE(made.front().find(".~tmp" + std::to_string(::getpid()) + "-"), std::string::npos);
}

// Guards against temporaries of killed writes that stay for good (each one a whole download's size), and
// against a clean-up that touches anything else: a start removes the temporaries whose writer has ended,
// in the data folder and every folder below it (the cache), and keeps every other file, a write still in
// flight in this process, look-alikes, folders and symbolic links. A killed run whose process id this one
// has again (a container starts the client under the same one each time) left its temporaries too.
TEST(AtomicFileTest, AStartRemovesTemporariesOfKilledWritesOnly) {
  testing_support::TempDir dir;
  const std::string data = dir.File("data");
  const std::string cache = data + "/dadez/assets/Android";
  ASSERT_TRUE(Files::WriteText(data + "/notes.txt", "{}"));
  ASSERT_TRUE(Files::WriteText(cache + "/ui_a", "bundle"));
  const std::string top = KilledWriteLeavesTemporary(data + "/notes.txt");
  const std::string deep = KilledWriteLeavesTemporary(cache + "/ui_b");
  ASSERT_FALSE(top.empty());
  ASSERT_FALSE(deep.empty());
  const std::vector<std::string> kept = {data + "/a.~tmp1234-aB3xZ", data + "/notes.~tmpx-aB3xZ9",
                                         data + "/notes.txt.XXXXXX", data + "/chatcache/p/f/h.txt", cache + "/ui_a"};
  for (const std::string& path : kept) {
    if (!Files::Exists(path)) {
      ASSERT_TRUE(Files::WriteText(path, "keep"));
    }
  }
  const std::string folderLookAlike = data + "/d.~tmp" + std::to_string(::getpid() + 100000) + "-abcdef";
  ASSERT_TRUE(Files::CreateDirectories(folderLookAlike));
  const std::string link = fs::path(top).parent_path().string() + "/l.~tmp" + top.substr(top.rfind("~tmp") + 4);
  fs::create_symlink(data + "/notes.txt", link);
  AtomicFile inFlight(data + "/in_flight.txt");
  ASSERT_TRUE(inFlight.IsOpen());
  const std::string samePid = cache + "/ui_c.~tmp" + std::to_string(::getpid()) + "-q1w2e3";
  ASSERT_TRUE(Files::WriteText(samePid, "left"));

  engine::LogCapture log;
  engine::Storage storage(data, dir.File("pkg"), dir.File("device"));
  EXPECT_FALSE(Files::Exists(top));
  EXPECT_FALSE(Files::Exists(deep));
  EXPECT_FALSE(Files::Exists(samePid));
  EXPECT_TRUE(log.Contains("[Storage] removed 3 temporaries of writes cut short (24 bytes)"));
  for (const std::string& path : kept) EXPECT_TRUE(Files::Exists(path)) << path;
  EXPECT_EQ(Files::ReadText(data + "/notes.txt"), "{}");
  EXPECT_TRUE(Files::IsDirectory(folderLookAlike));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(TemporariesIn(data).size(), 2u) << "the link and the write in flight";
  ASSERT_TRUE(inFlight.Write("done", 4));
  EXPECT_TRUE(inFlight.Commit());
  EXPECT_EQ(Files::ReadText(data + "/in_flight.txt"), "done");
}

}  // namespace
