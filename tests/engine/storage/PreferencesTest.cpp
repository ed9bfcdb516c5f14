#include "engine/storage/Preferences.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DiskSync.h"
#include "engine/storage/Files.h"
#include "tests/support/TempDir.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::Files;
using engine::Preferences;

TEST(PreferencesTest, TypedValuesSurviveSaveAndReload) {
  testing_support::TempDir dir;
  {
    Preferences p(dir.File("prefs.json"));
    p.SetString("Account", "player");
    p.SetInt("LastServer", 7);
    p.SetFloat("Volume", 0.5f);
    ASSERT_TRUE(p.Save());
  }
  Preferences p(dir.File("prefs.json"));
  EXPECT_EQ(p.GetString("Account"), "player");
  EXPECT_EQ(p.GetInt("LastServer"), 7);
  EXPECT_FLOAT_EQ(p.GetFloat("Volume"), 0.5f);
  // A getter of another type than the stored one gives its default.
  EXPECT_EQ(p.GetInt("Account", -1), -1);
  EXPECT_EQ(p.GetString("LastServer", "none"), "none");
  p.DeleteKey("Account");
  EXPECT_FALSE(p.HasKey("Account"));
}

TEST(PreferencesTest, UnsavedChangesAreSavedOnDestruction) {
  testing_support::TempDir dir;
  { Preferences(dir.File("p.json")).SetInt("k", 1); }
  EXPECT_EQ(Preferences(dir.File("p.json")).GetInt("k"), 1);
}

// A corrupt file (a crash of an old writer, a hand edit) must not stop the client: it starts empty.
TEST(PreferencesTest, CorruptFileStartsEmpty) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Files::WriteText(dir.File("p.json"), "{\"k\": "));
  Preferences p(dir.File("p.json"));
  EXPECT_FALSE(p.HasKey("k"));
}

// The write goes through a temporary file: no stray temporary stays, the old content is replaced whole.
TEST(PreferencesTest, AtomicWriteLeavesNoTemporary) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Files::WriteAtomic(dir.File("a/b.txt"), "one"));
  ASSERT_TRUE(Files::WriteAtomic(dir.File("a/b.txt"), "two"));
  EXPECT_EQ(*Files::ReadText(dir.File("a/b.txt")), "two");
  EXPECT_FALSE(Files::Exists(dir.File("a/b.txt.tmp")));
}

// Guards against a save that throws from the destructor on a key that is not UTF-8: the process would
// abort and every preference of the session would be lost.
TEST(PreferencesTest, BrokenUtf8IsSavedWithReplacement) {
  testing_support::TempDir dir;
  {
    Preferences p(dir.File("p.json"));
    p.SetString("name\xff", "text\xc3");
    p.SetInt("kept", 5);
  }  // the destructor saves
  Preferences p(dir.File("p.json"));
  EXPECT_EQ(p.GetInt("kept"), 5);
  EXPECT_EQ(p.GetString("name\xef\xbf\xbd"), "text\xef\xbf\xbd");
}

// Guards against a hostile or damaged file that stops every start (deep nesting overflowed the stack) or
// feeds the getters values they cannot return: such values are logged and ignored, the rest is kept.
TEST(PreferencesTest, ValuesNoGetterReturnsAreIgnored) {
  engine::Logger::SetConsole(false);
  engine::LogCapture log;
  testing_support::TempDir dir;
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  ASSERT_TRUE(Files::WriteText(dir.File("p.json"), R"({"text":"x","deep":)" + deep +
                                                       R"(,"n":3,"flag":true,"none":null,"obj":{"a":1},)"
                                                       R"("f":0.25,"huge":4294967296,"far":1e300,"n2":-4})"));
  Preferences p(dir.File("p.json"));
  EXPECT_EQ(p.GetString("text"), "x");
  EXPECT_EQ(p.GetInt("n"), 3);
  EXPECT_EQ(p.GetInt("n2"), -4);
  EXPECT_FLOAT_EQ(p.GetFloat("f"), 0.25f);
  for (const char* key : {"deep", "flag", "none", "obj", "huge", "far"}) {
    EXPECT_FALSE(p.HasKey(key)) << key;
    EXPECT_TRUE(log.Contains(std::string("the value of \"") + key + "\" is corrupt")) << key;
  }

  struct Case {
    const char* name;
    std::string text;
  };
  const Case whole[] = {
      {"a deep top-level array", deep},
      {"a top-level text", R"("prefs")"},
      {"cut short", R"({"text":"x",)"},
  };
  for (const Case& c : whole) {
    log.Clear();
    ASSERT_TRUE(Files::WriteText(dir.File("w.json"), c.text));
    Preferences bad(dir.File("w.json"));
    EXPECT_FALSE(bad.HasKey("text")) << c.name;
    EXPECT_TRUE(log.Contains("starting with empty preferences")) << c.name;
    // The damaged file is kept, not overwritten by the next save.
    EXPECT_EQ(Files::ReadText(dir.File("w.json.corrupt")), c.text) << c.name;
  }
}

// Guards against reads that throw on a folder (a folder named like the file, --input on a folder) and a
// save that loses the folder in the way.
TEST(PreferencesTest, FolderInPlaceOfTheFileIsRefused) {
  engine::Logger::SetConsole(false);
  engine::LogCapture log;
  testing_support::TempDir dir;
  ASSERT_TRUE(Files::CreateDirectories(dir.File("prefs.json/inner")));
  EXPECT_FALSE(Files::ReadText(dir.File("prefs.json")));
  EXPECT_FALSE(Files::ReadBytes(dir.File("prefs.json")));
  {
    Preferences p(dir.File("prefs.json"));
    EXPECT_TRUE(log.Contains("cannot be read"));
    p.SetInt("k", 1);
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(log.Contains("preferences could not be saved"));
    EXPECT_EQ(p.GetInt("k"), 1);
  }
  EXPECT_TRUE(Files::IsDirectory(dir.File("prefs.json/inner")));
  // Nothing but the folder is left behind: no temporary from the failed saves.
  EXPECT_EQ(Files::ListFiles(dir.Path()).size(), 0u);
}

// A failed write keeps the old file whole and leaves no temporary; writers of one file never share one.
TEST(PreferencesTest, FailedAtomicWriteKeepsTheOldFile) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Files::WriteText(dir.File("blocker"), "a file, not a folder"));
  EXPECT_FALSE(Files::WriteAtomic(dir.File("blocker/x.txt"), "new"));
  EXPECT_EQ(*Files::ReadText(dir.File("blocker")), "a file, not a folder");
  ASSERT_TRUE(Files::WriteBytes(dir.File("data.bin"), "\x01\x02", 2));
  EXPECT_EQ(Files::ReadBytes(dir.File("data.bin")), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Files::ListFiles(dir.Path()).size(), 2u);
}

// A file written in pieces appears only on commit: dropped half-written, the old file stays whole.
TEST(PreferencesTest, PieceByPieceWriteAppearsOnlyOnCommit) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Files::WriteText(dir.File("list.txt"), "old"));
  {
    engine::AtomicFile file(dir.File("list.txt"));
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Write("ne", 2));
  }
  EXPECT_EQ(Files::ReadText(dir.File("list.txt")), "old");
  EXPECT_EQ(Files::ListFiles(dir.Path()).size(), 1u);
  engine::AtomicFile file(dir.File("list.txt"));
  ASSERT_TRUE(file.Write("ne", 2) && file.Write("w", 1));
  EXPECT_EQ(Files::ReadText(dir.File("list.txt")), "old");
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Files::ReadText(dir.File("list.txt")), "new");
  EXPECT_EQ(Files::ListFiles(dir.Path()).size(), 1u);
}

// Guards against settings that live only in memory until the run ends (a kill lost them): a change is in
// the file after the end of its frame, or of the first frame a second after the save before, never more
// often; the durable sync of each save goes to the sync thread.
TEST(PreferencesTest, ChangesAreSavedAtTheFrameEndAtMostOnceASecond) {
  testing_support::TempDir dir;
  engine::DiskSync sync;
  Preferences p(dir.File("p.json"), &sync);
  struct Step {
    double now;         // the frame's end, in seconds
    const char* value;  // set during the frame, or null
    const char* saved;  // the value in the file after the frame's end, or null when there is no file
  };
  const Step steps[] = {
      {0.00, nullptr, nullptr},                        // nothing changed, nothing written
      {0.10, "a", "a"},                                // the first change is saved at its frame's end
      {0.50, "b", "a"},                                // 0.4 s after that save: waits
      {1.05, nullptr, "a"},     {1.10, nullptr, "b"},  // a second after the save before
      {1.20, nullptr, "b"},     {5.00, "c", "c"},      // long after: at once
      {5.30, "d", "c"},         {5.40, "e", "c"},     {6.00, nullptr, "e"},  // the latest of the waiting changes
  };
  int saves = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.now);
    if (step.value) p.SetString("k", step.value);
    std::optional<std::string> before = Files::ReadText(dir.File("p.json"));
    EXPECT_TRUE(p.SaveChanges(step.now));
    std::optional<std::string> after = Files::ReadText(dir.File("p.json"));
    saves += before != after;
    if (!step.saved) {
      EXPECT_FALSE(after.has_value());
      continue;
    }
    EXPECT_EQ(Preferences(dir.File("p.json")).GetString("k"), step.saved);
  }
  EXPECT_EQ(saves, 4);
  EXPECT_EQ(sync.LastTicket(), 4u) << "each save's sync went to the thread";
  sync.Wait(sync.LastTicket());
  EXPECT_FALSE(sync.Failed(0, sync.LastTicket()));
}

}  // namespace
