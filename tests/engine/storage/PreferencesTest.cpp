#include "engine/storage/Preferences.h"
#include "engine/storage/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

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

}  // namespace
