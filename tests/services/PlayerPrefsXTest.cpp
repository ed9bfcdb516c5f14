#include "services/DailyFlag.h"
#include "services/PlayerPrefsX.h"

#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using nlohmann::json;

class PlayerPrefsXTest : public testing_support::EngineFixture {
 protected:
  PlayerPrefsXTest() : storage_(dir_.Path(), dir_.Path(), dir_.File("device")) {
    wall_.SetOffset(hours(8));
    SetLocal({2026, 3, 7, 12, 0, 0});
  }
  // Sets the wall clock so that the local time reads `local`.
  void SetLocal(engine::CivilTime local) { wall_.Set(local.ToTimePoint() - hours(8)); }
  engine::Preferences& Prefs() { return storage_.Prefs(); }

  testing_support::TempDir dir_;
  engine::Storage storage_;
};

// Values go in as JSON text and come back decoded, 64-bit integers exact.
TEST_F(PlayerPrefsXTest, StoresJsonText) {
  PlayerPrefsX::Set("s", "abc");
  EXPECT_EQ(Prefs().GetString("s"), "\"abc\"");
  EXPECT_EQ(PlayerPrefsX::Get("s"), "abc");
  PlayerPrefsX::Set("n", 5);
  EXPECT_TRUE(PlayerPrefsX::Get("n").is_number_integer());
  EXPECT_EQ(PlayerPrefsX::Get("n"), 5);
  PlayerPrefsX::Set("big", int64_t(9007199254740993));
  EXPECT_EQ(PlayerPrefsX::Get("big").get<int64_t>(), 9007199254740993);
  // The scripts' "GameSetting": an object's JSON text stored as a JSON string, decoded twice by its readers.
  PlayerPrefsX::Set("GameSetting", json({{"GraphicLevel", 1}}).dump());
  EXPECT_EQ(json::parse(PlayerPrefsX::Get("GameSetting").get<std::string>())["GraphicLevel"], 1);
  EXPECT_TRUE(PlayerPrefsX::Get("missing").is_null());
  EXPECT_FALSE(PlayerPrefsX::HasKey("missing"));
  PlayerPrefsX::DeleteKey("s");
  EXPECT_FALSE(PlayerPrefsX::HasKey("s"));
}

// A preference holding text that is not JSON reads as missing, with a log line, instead of failing.
TEST_F(PlayerPrefsXTest, TextThatIsNotJsonReadsNull) {
  Prefs().SetString("bad", "abc");
  EXPECT_TRUE(PlayerPrefsX::Get("bad").is_null());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "bad"), 1);
}

// The once-a-day check turns true only after the next local midnight.
TEST_F(PlayerPrefsXTest, NewDayStartsAfterMidnight) {
  EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("notice"));
  PlayerPrefsX::SaveNowTickByKey("notice");
  EXPECT_FALSE(PlayerPrefsX::ChecIsNewDayByKey("notice"));
  const std::pair<engine::CivilTime, bool> cases[] = {
      {{2026, 3, 7, 23, 59, 59}, false},
      {{2026, 3, 8, 0, 0, 0}, false},
      {{2026, 3, 8, 0, 0, 1}, true},
      {{2027, 1, 1, 0, 0, 0}, true},
  };
  for (auto [local, expected] : cases) {
    SetLocal(local);
    EXPECT_EQ(PlayerPrefsX::ChecIsNewDayByKey("notice"), expected) << local.day << " " << local.second;
  }
  // The stamp counts 100 ns units since 0001-01-01 in local time.
  SetLocal({2026, 3, 7, 12, 0, 0});
  PlayerPrefsX::SaveNowTickByKey("t");
  EXPECT_EQ(Prefs().GetString("t"), "639084816000000000");
  for (const char* text : {"abc", "12x", "99999999999999999999"}) {
    Prefs().SetString("odd", text);
    EXPECT_FALSE(PlayerPrefsX::ChecIsNewDayByKey("odd")) << text;
  }
  Prefs().SetString("far", "9223372036854775807");
  EXPECT_FALSE(PlayerPrefsX::ChecIsNewDayByKey("far"));
  Prefs().SetString("neg", "-9223372036854775807");
  EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("neg"));
}

// A flag set on the same day of an earlier year must not count as set today.
TEST_F(PlayerPrefsXTest, DailyFlagComparesTheWholeDate) {
  DailyFlag::SetFlag("gift");
  EXPECT_EQ(Prefs().GetString("gift"), "2026-03-07");
  EXPECT_TRUE(DailyFlag::HasFlag("gift"));
  SetLocal({2027, 3, 7, 12, 0, 0});
  EXPECT_FALSE(DailyFlag::HasFlag("gift"));
  SetLocal({2026, 3, 8, 0, 0, 0});
  EXPECT_FALSE(DailyFlag::HasFlag("gift"));
  Prefs().SetString("gift", "abc");
  EXPECT_FALSE(DailyFlag::HasFlag("gift"));
  Prefs().SetString("gift", "2026-02-30");
  EXPECT_FALSE(DailyFlag::HasFlag("gift"));
  EXPECT_FALSE(DailyFlag::HasFlag("none"));
  SetLocal({2026, 3, 7, 23, 59, 30});
  EXPECT_EQ(DailyFlag::ZeroClickRemained(), 30u);
  EXPECT_EQ(DailyFlag::BeginTime, (engine::CivilTime{1970, 1, 1}));
}

}  // namespace
