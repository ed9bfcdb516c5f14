/*
 * Drives JSON config tables from raw text or bytes to typed cells. JsonManager parses an object of
 * column arrays into a table, the table finds a row by id or by index, and the row's getters
 * convert or refuse each cell. Rows are handed out as pointers to one shared row that the next
 * lookup refills, so a test reads what it needs before it asks for another. Failures surface in
 * three ways, as an empty result, a log line or a ConfigError, and the tests pin down which one
 * applies where.
 */
#include "services/ConfigSource.h"
#include "services/JsonManager.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tests/services/fuzz/ExerciseTable.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using nlohmann::json;

class ConfigTableTest : public ::testing::Test {
 protected:
  // log_ is a member, so it is already capturing when this body runs. Each test gets a new fixture
  // object and with it a new capture, which the exact log counts below rely on.
  ConfigTableTest() { engine::Logger::SetConsole(false); }
  engine::LogCapture log_;
};

// Tables are stored by column: row i is made of element i of each array. Here the id is always the
// index plus one, so index 6 is id 7, with 2147483648 in "v" and "x" in "s".
const char* kCells = R"({"id":[1,2,3,4,5,6,7,8],
  "v":[null,"12",2.5,3.5,true," -7 ",2147483648,-2.5],
  "s":["a",7,null,"",[1],{"k":1},"x","y"]})";

// Duplicate ids resolve to the last row; a pass keeps file order.
TEST_F(ConfigTableTest, LooksUpLastRowOfAnIdAndPassesInFileOrder) {
  auto table = JsonManager::Parse2Table(R"({"id":[3,1,3],"name":["a","b","c"]})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Count(), 3);
  // Id 3 stands at indexes 0 and 2; the later one wins, hence "c" and not "a".
  EXPECT_EQ(table->UseRow(3)->Get<std::string>("name"), "c");
  EXPECT_EQ(table->IndexOf(1), 1);
  EXPECT_EQ(table->IndexOf(9), -1);
  EXPECT_EQ(table->UseRow(9), nullptr);
  std::vector<std::string> names;
  for (ConfigRow& row : table->Iterate()) names.push_back(row.Get<std::string>("name"));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(table->GetRowByIndex(1).at("name"), "b");
  // Index 3 is one past the last row and gives an empty row instead of an error.
  EXPECT_TRUE(table->GetRowByIndex(3).empty());
}

// GetInt's conversions, including banker's rounding and the errors it raises.
TEST_F(ConfigTableTest, GetIntConvertsCells) {
  auto table = JsonManager::Parse2Table(kCells);
  ASSERT_TRUE(table);
  struct Case {
    int index;
    int expected;
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Null counts as 0,
  // true as 1, and blanks around a number in a text are ignored. Index 6 is left out because it
  // throws, as checked below.
  for (Case c : {Case{0, 0}, {1, 12}, {2, 2}, {3, 4}, {4, 1}, {5, -7}, {7, -2}})
    EXPECT_EQ(table->UseRowByIndex(c.index)->GetInt("v"), c.expected) << c.index;
  EXPECT_EQ(table->UseRowByIndex(0)->GetInt("missing"), 0);
  EXPECT_THROW(table->UseRowByIndex(6)->GetInt("v"), ConfigError);  // beyond 32 bits
  // These cells are "a", an empty text, an array and an object. An empty text is thus an error,
  // unlike a null cell or a missing column, which read as 0.
  for (int i : {0, 3, 4, 5}) EXPECT_THROW(table->UseRowByIndex(i)->GetInt("s"), ConfigError) << i;
}

// Typed getters: the empty value for missing columns and null cells, an error for a cell of another kind.
TEST_F(ConfigTableTest, TypedGettersRefuseOtherKinds) {
  auto table = JsonManager::Parse2Table(kCells);
  ConfigRow* row = table->UseRowByIndex(1);
  EXPECT_THROW(row->Get<std::string>("s"), ConfigError);  // 7 asked for as a text
  EXPECT_EQ(row->Get<std::string>("missing"), "");
  EXPECT_EQ(table->UseRowByIndex(2)->Get<std::string>("s"), "");
  // Contains asks about the column, not the cell: "s" is null in this row and still counts as
  // present.
  EXPECT_TRUE(table->UseRowByIndex(2)->Contains("s"));
  EXPECT_FALSE(table->UseRowByIndex(2)->Contains("t"));
  EXPECT_DOUBLE_EQ(table->UseRowByIndex(3)->Get<double>("v"), 3.5);
  // The same cell that GetInt refuses fits here, since the limit comes from the requested type.
  EXPECT_EQ(table->UseRowByIndex(6)->Get<int64_t>("v"), 2147483648LL);
  EXPECT_TRUE(table->UseRowByIndex(4)->Get<bool>("v"));
  EXPECT_THROW(table->UseRowByIndex(1)->Get<bool>("v"), ConfigError);
  EXPECT_EQ(table->UseRowByIndex(5)->Get<json>("s"), json({{"k", 1}}));
  EXPECT_EQ((*table->UseRowByIndex(0))["s"], "a");
}

// Three outcomes are kept apart: a missing column gives no list and one error line, a null cell
// gives no list, and a cell of another kind throws.
TEST_F(ConfigTableTest, GetListCopiesArraysAndLogsMissingOnes) {
  auto table = JsonManager::Parse2Table(R"({"id":[1,2],"l":[[1,2.5,"x",null,[3]],null]})");
  auto list = table->UseRow(1)->GetList("l");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<json>{1, 2.5, "x", nullptr, json::array({3})}));
  EXPECT_FALSE(table->UseRow(1)->GetList("nope"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "nope Can't convert to array."), 1);
  EXPECT_FALSE(table->UseRow(2)->GetList("l"));
  // The unnamed table lives until the end of the full expression, so the row pointer taken from it
  // is still valid when GetList runs.
  EXPECT_THROW(JsonManager::Parse2Table(R"({"id":[1],"l":["x"]})")->UseRow(1)->GetList("l"), ConfigError);
}

// The one shared row is overwritten by the next use: a caller that keeps a row sees the new cells.
TEST_F(ConfigTableTest, SharedRowIsRefilled) {
  auto table = JsonManager::Parse2Table(R"({"id":[1,2],"name":["one","two"]})");
  ConfigRow* kept = table->UseRow(1);
  table->UseRow(2);
  EXPECT_EQ(kept->Get<std::string>("name"), "two");
  // An index just below or just above the valid range gives id 0, so a caller can't tell it from a
  // row whose id really is 0.
  EXPECT_EQ(table->GetId(-1), 0);
  EXPECT_EQ(table->GetId(table->Count()), 0);
  EXPECT_EQ(table->GetId(1), 2);
  EXPECT_EQ(table->UseRowByIndex(2), nullptr);
}

// Ids beyond 32 bits are kept exact and never match a 32-bit request; 64-bit cells read back exactly.
TEST_F(ConfigTableTest, KeepsSixtyFourBitIntegersExact) {
  // The ids are chosen so that cutting them to 32 bits would show: 4294967297 is 2^32 + 1 and
  // would become 1, and the largest 64-bit value would become -1 and, as the last row, take the
  // match from index 1. The first "big" cell is 2^53 + 1, which a double can't hold.
  auto table = JsonManager::Parse2Table(
      R"({"id":[4294967297,-1,9223372036854775807],"big":[9007199254740993,-9223372036854775808,1]})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->IndexOf(1), -1);
  EXPECT_EQ(table->IndexOf(-1), 1);
  EXPECT_EQ(table->UseRowByIndex(0)->Get<int64_t>("big"), 9007199254740993LL);
  EXPECT_EQ(table->UseRowByIndex(1)->Get<int64_t>("big"), INT64_MIN);
  EXPECT_EQ(JsonManager::Serialize(JsonManager::Deserialize("[9007199254740993,-9223372036854775808,1.5]")),
            "[9007199254740993,-9223372036854775808,1.5]");
}

// Bad tables give a clear result and a log line instead of a crash.
TEST_F(ConfigTableTest, BadTablesAreRefusedWithALogLine) {
  struct Case {
    const char* text;
    bool table;  // a table without rows (true) or none
    const char* log;
  };
  const Case cases[] = {
      {"{}", true, "数据表中没有id列！！"},
      {R"({"name":["a"]})", true, "数据表中没有id列！！"},
      {R"({"id":[1,"2"]})", true, "not an integer"},
      {R"({"id":[1,2.5]})", true, "not an integer"},
      {"{\"id\":[1],", false, "Parse2Table"},
      {R"({"id":[1],"name":"a"})", false, "the column name is not an array"},
      {"[1,2]", false, "not a JSON object"},
      {"null", false, "Json.Deserialize出错，得到null，请检查配置格式！！"},
      {"", false, "Parse2Table"},
  };
  for (const Case& c : cases) {
    // Without this, a line logged by an earlier case could satisfy the check for the current one.
    log_.Clear();
    auto table = JsonManager::Parse2Table(c.text);
    EXPECT_EQ(table != nullptr, c.table) << c.text;
    if (table) {
      EXPECT_EQ(table->Count(), 0) << c.text;
      // Id 1 is not found even where it precedes the bad id, as in [1,"2"]: one bad id drops all
      // rows, not just its own.
      EXPECT_EQ(table->IndexOf(1), -1) << c.text;
    }
    EXPECT_TRUE(log_.Contains(c.log)) << c.text;
  }
  log_.Clear();
  EXPECT_EQ(JsonManager::Parse2Table(std::optional<Bytes>()), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1);
}

// A column shorter than "id" keeps the table: only reading one of its missing cells is an error, and the
// other columns of that row still read.
TEST_F(ConfigTableTest, ShortColumnFailsOnlyTheReadsPastItsEnd) {
  auto table = JsonManager::Parse2Table(R"({"id":[1,2,3],"name":["a","b"],"n":[10,20,30]})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Count(), 3);
  EXPECT_EQ(table->UseRow(2)->Get<std::string>("name"), "b");
  ConfigRow* last = table->UseRow(3);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->GetInt("n"), 30);
  // The column exists, so Contains is true although this row has no cell in it; it is no guard
  // against the throws that follow.
  EXPECT_TRUE(last->Contains("name"));
  EXPECT_THROW(last->Get<std::string>("name"), ConfigError);
  EXPECT_THROW(last->GetInt("name"), ConfigError);
  EXPECT_THROW(last->GetList("name"), ConfigError);
  EXPECT_EQ(table->GetRowByIndex(1).at("name"), "b");
  // Reading a whole row touches the short column as well, so index 2 fails where a single read of
  // "n" succeeds.
  EXPECT_THROW(table->GetRowByIndex(2), ConfigError);
  std::vector<int> ns;
  for (ConfigRow& row : table->Iterate()) ns.push_back(row.GetInt("n"));
  EXPECT_EQ(ns, (std::vector<int>{10, 20, 30}));

  // New data replaces the id index too.
  ASSERT_TRUE(table->ResetData(json::parse(R"({"id":[7,3]})")));
  // Id 1 is gone and id 3 has moved from index 2 to index 1; a stale index would still give the
  // old positions.
  EXPECT_EQ(table->IndexOf(1), -1);
  EXPECT_EQ(table->IndexOf(3), 1);
  EXPECT_EQ(table->IndexOf(7), 0);
}

// The byte-order marks of UTF-8 and UTF-16 files are accepted.
TEST_F(ConfigTableTest, AcceptsByteOrderMarks) {
  std::string utf8 = "\xEF\xBB\xBF{\"id\":[1],\"s\":[\"\xE7\xA1\xAE\xE5\xAE\x9A\"]}";
  auto table = JsonManager::Parse2Table(utf8);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->UseRow(1)->Get<std::string>("s"), "确定");
  std::u16string text = u"{\"id\":[1],\"s\":[\"确定😀\"]}";
  Bytes le = {0xFF, 0xFE};
  // Each UTF-16 unit is written low byte first, matching the FF FE mark: '{' becomes 7B 00. The
  // emoji takes two units, a surrogate pair, which must come back as one four-byte UTF-8
  // character.
  for (char16_t c : text) {
    le.push_back(c & 0xFF);
    le.push_back(c >> 8);
  }
  table = JsonManager::Parse2Table(le);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->UseRow(1)->Get<std::string>("s"), "确定\xF0\x9F\x98\x80");
}

// Passes share one table and one row; bad bytes fail the first step; a table without ids yields nothing.
TEST_F(ConfigTableTest, ParseConfigRowsPassesOnce) {
  // The values are copied out during the pass because the row is refilled at each step; kept row
  // references would all show the same cells.
  std::vector<std::pair<int, std::string>> rows;
  for (ConfigRow& row : JsonManager::ParseConfigRows(R"({"id":[3,1,3],"s":["a","b","c"]})"))
    rows.emplace_back(row.GetInt("id"), row.Get<std::string>("s"));
  EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{{3, "a"}, {1, "b"}, {3, "c"}}));

  int steps = 0;
  for ([[maybe_unused]] ConfigRow& row : JsonManager::ParseConfigRows("{}")) ++steps;
  EXPECT_EQ(steps, 0);
  EXPECT_TRUE(log_.Contains("数据表中没有id列！！"));

  // Parsing errors wait until begin(). The call itself stands outside EXPECT_THROW, so a throw at
  // this point would fail the test.
  auto bad = JsonManager::ParseConfigRows("{oops");
  EXPECT_THROW(bad.begin(), ConfigError);
  auto missing = JsonManager::ParseConfigRows(std::optional<Bytes>());
  EXPECT_THROW(missing.begin(), ConfigError);
  auto null = JsonManager::ParseConfigRows("null");
  EXPECT_THROW(null.begin(), ConfigError);
}

// A pass takes the row count once; a second pass started mid-way ends the first instead of reading past it.
TEST_F(ConfigTableTest, InterleavedPassEndsSafely) {
  auto first = JsonManager::ParseConfigRows(R"({"id":[1,2,3]})");
  auto it = first.begin();
  EXPECT_EQ(it->GetInt("id"), 1);
  auto second = JsonManager::ParseConfigRows(R"({"id":[9]})");
  EXPECT_EQ(second.begin()->GetInt("id"), 9);
  // The first pass counted three rows, but the shared table now holds only id 9. Index 1 is past
  // its end, so the step must land on end().
  ++it;
  EXPECT_TRUE(it == first.end());
}

// The file readers log and return null or an empty result, while Deserialize throws on bad text. A
// null from DeserializeFile therefore doesn't say whether the file was absent or malformed; the
// log does.
TEST_F(ConfigTableTest, DeserializeFileLogsMissingAndBadFiles) {
  testing_support::TempDir dir;
  EXPECT_TRUE(JsonManager::DeserializeFile(dir.File("none.json")).is_null());
  EXPECT_TRUE(log_.Contains(dir.File("none.json")));
  engine::Files::WriteText(dir.File("bad.json"), "{\"a\":");
  log_.Clear();
  EXPECT_TRUE(JsonManager::DeserializeFile(dir.File("bad.json")).is_null());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 2);
  engine::Files::WriteText(dir.File("ok.json"), "\xEF\xBB\xBF{\"a\":[1,2]}");
  EXPECT_EQ(JsonManager::DeserializeFile(dir.File("ok.json"))["a"][1], 2);
  using Columns = std::map<std::string, std::vector<int>>;
  EXPECT_EQ(JsonManager::DeserializeFileAs<Columns>(dir.File("ok.json"))->at("a"), (std::vector<int>{1, 2}));
  // The file is valid JSON, but an object can't fill a vector, so the typed read comes back empty.
  EXPECT_FALSE(JsonManager::DeserializeFileAs<std::vector<int>>(dir.File("ok.json")));
  EXPECT_THROW(JsonManager::Deserialize("{x}"), ConfigError);
  log_.Clear();
  EXPECT_TRUE(JsonManager::Deserialize("null").is_null());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Json.Deserialize出错，得到null，请检查配置格式！！"), 1);
}

// The two loaders are independent: the first serves the multi-version names, the second the
// multi-language ones. Names carry no extension; the folder loader finds "ui/AudioConfig" in
// ui/AudioConfig.json.
TEST_F(ConfigTableTest, SourcesServeTablesByName) {
  testing_support::TempDir dir;
  engine::Files::WriteText(dir.File("ui/AudioConfig.json"), R"({"id":[1]})");
  ConfigSource::SetLoaders(ConfigSource::FromFolder(dir.Path()), ConfigSource::FromMemory({{"string/a", "{}"}}));
  EXPECT_TRUE(JsonManager::Parse2Table(ConfigSource::LoadMultiVersionConfigBytes("ui/AudioConfig")));
  EXPECT_FALSE(ConfigSource::LoadMultiVersionConfigBytes("ui/Missing"));
  EXPECT_TRUE(ConfigSource::LoadMultiLngConfigBytes("string/a"));
  EXPECT_FALSE(ConfigSource::LoadMultiLngConfigBytes("string/b"));
  // The loaders belong to no object and would outlive this test, so they are cleared; a lookup
  // without a loader then gives nothing.
  ConfigSource::SetLoaders(nullptr, nullptr);
  EXPECT_FALSE(ConfigSource::LoadMultiVersionConfigBytes("ui/AudioConfig"));
}

// Mutated tables (a cheap stand-in for a fuzzer) never crash the loader or the getters.
TEST_F(ConfigTableTest, MutatedTablesNeverCrash) {
  const std::string seed = R"({"id":[1,2,3],"a":[1.5,"x",null],"b":[[1],{"k":true},-9],"c":["1","2","3"]})";
  // The fixed seed produces the same 3000 texts on each run, so a failing round can be repeated.
  std::mt19937 rng(7);
  // JSON punctuation, digits, the letters of true, false and null, and the byte-order mark bytes
  // keep many edits close to valid JSON, so they get past the first character of the parser.
  const std::string alphabet = "{}[],:\"0123456789.-eEtrufalsn \\\xEF\xBB\xBF";
  for (int round = 0; round < 3000; ++round) {
    std::string text = seed;
    int edits = 1 + rng() % 4;
    for (int e = 0; e < edits; ++e) {
      // The extra one allows an insert at the very end and keeps the divisor above zero for an
      // empty text. Erase and replace need an existing character, hence their bounds checks.
      size_t at = rng() % (text.size() + 1);
      switch (rng() % 3) {
        case 0:
          text.insert(at, 1, alphabet[rng() % alphabet.size()]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1);
          break;
        default:
          if (at < text.size()) text[at] = alphabet[rng() % alphabet.size()];
          break;
      }
    }
    testing_support::ExerciseTable(text);
  }
}

}  // namespace
