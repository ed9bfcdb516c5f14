#include "services/JsonSerialization.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The bit order of the flags text: highest bit first, bit 0 last.
TEST(JsonSerializationTest, BitArrayFlagsReadHighestBitFirst) {
  JsonSerializationBitArray bits({true, false, true});
  bits.OnBeforeSerialize();
  EXPECT_EQ(bits.flags, "101");
  JsonSerializationBitArray one({true, false, false});
  one.OnBeforeSerialize();
  EXPECT_EQ(json(one), json({{"flags", "001"}}));
  auto back = json({{"flags", "001"}}).get<JsonSerializationBitArray>();
  back.OnAfterDeserialize();
  EXPECT_EQ(back.ToBitArray(), (std::vector<bool>{true, false, false}));
}

// A dictionary goes through parallel key and value lists; unequal lists pair up to the shorter one.
TEST(JsonSerializationTest, DictionaryRoundTripsThroughTwoLists) {
  JsonSerialization<std::string, int> map(std::map<std::string, int>{{"a", 1}, {"b", 2}});
  map.OnBeforeSerialize();
  json text = map;
  EXPECT_EQ(text, json::parse(R"({"keys":["a","b"],"values":[1,2]})"));
  auto back = json::parse(R"({"keys":["a","b","c"],"values":[1,2]})").get<JsonSerialization<std::string, int>>();
  back.OnAfterDeserialize();
  EXPECT_EQ(back.ToDictionary(), (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  JsonSerialization<int> list(std::vector<int>{3, 4});
  EXPECT_EQ(json(list), json::parse(R"({"list":[3,4]})"));
}

}  // namespace
