#include "services/FastFilter.h"
#include "services/HashHelpers.h"
#include "services/HashStringSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

FastFilter Make(const std::vector<std::u16string>& words) {
  FastFilter filter;
  for (const auto& word : words) filter.AddKey(word);
  return filter;
}

struct MatchCase {
  const char* name;
  std::vector<std::u16string> words;
  std::u16string text;
  std::u16string masked;
  std::vector<std::u16string> found;
};

// Guards the matcher's results: every word seen (also one starting inside a failed longer match), the
// shortest word at a start taken, the scan resuming after a taken word, masking keeping the length.
TEST(FastFilterTest, MatchesTable) {
  const std::vector<MatchCase> cases = {
      {"start", {u"ab"}, u"abxy", u"**xy", {u"ab"}},
      {"middle", {u"cd"}, u"abcdef", u"ab**ef", {u"cd"}},
      {"end", {u"ef"}, u"abcdef", u"abcd**", {u"ef"}},
      {"whole text", {u"abc"}, u"abc", u"***", {u"abc"}},
      {"single unit", {u"x"}, u"axbx", u"a*b*", {u"x", u"x"}},
      {"inside a failed match", {u"abc", u"bd"}, u"abd", u"a**", {u"bd"}},
      {"suffix of a failed match", {u"abcd", u"bce"}, u"abce", u"a***", {u"bce"}},
      {"shorter word wins at a start", {u"ab", u"abc"}, u"abcd", u"**cd", {u"ab"}},
      {"longer first added", {u"abc", u"ab"}, u"abcd", u"**cd", {u"ab"}},
      {"overlap resumes after the hit", {u"ab", u"bc"}, u"abc", u"**c", {u"ab"}},
      {"overlap found when apart", {u"ab", u"bc"}, u"ab bc", u"** **", {u"ab", u"bc"}},
      {"nested word inside a longer one", {u"abcd", u"bc"}, u"abcd", u"****", {u"abcd"}},
      {"nested word when the longer fails", {u"abcd", u"bc"}, u"abce", u"a**e", {u"bc"}},
      {"repeated", {u"aa"}, u"aaaaa", u"****a", {u"aa", u"aa"}},
      {"case sensitive", {u"Ab"}, u"ab", u"ab", {}},
      {"full width is another unit", {u"\uFF21"}, u"A", u"A", {}},
      {"chinese", {u"坏词", u"骂"}, u"你好坏词不要骂人", u"你好**不要*人", {u"坏词", u"骂"}},
      {"surrogate pair word", {u"\U0001F600"}, u"a\U0001F600b", u"a**b", {u"\U0001F600"}},
      {"sixteen units", {u"abcdefghijklmnop"}, u"xabcdefghijklmnopx", u"x****************x", {u"abcdefghijklmnop"}},
      {"empty text", {u"ab"}, u"", u"", {}},
      {"no words", {}, u"anything", u"anything", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FastFilter filter = Make(c.words);
    EXPECT_EQ(filter.HasBadWord(c.text), !c.found.empty());
    const std::u16string masked = filter.Replace(c.text, u'*');
    EXPECT_EQ(masked, c.masked);
    EXPECT_EQ(masked.size(), c.text.size());
    EXPECT_EQ(filter.FindAll(c.text), c.found);
    EXPECT_EQ(filter.FindOne(c.text), c.found.empty() ? std::u16string() : c.found.front());
  }
}

// Guards the automaton against a plain reference (every start in order, the shortest word there, resume
// after it) on random words and texts over a small alphabet, where overlaps are everywhere.
TEST(FastFilterTest, AgreesWithPlainScanOnRandomTexts) {
  std::mt19937 random(7);
  auto randomText = [&](int maxLength) {
    std::u16string text(std::uniform_int_distribution<int>(1, maxLength)(random), u'a');
    for (auto& unit : text) unit = static_cast<char16_t>(u'a' + std::uniform_int_distribution<int>(0, 2)(random));
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    std::set<std::u16string> words;
    for (int i = 0; i < 6; ++i) words.insert(randomText(5));
    FastFilter filter;
    for (const auto& w : words) filter.AddKey(w);
    const std::u16string text = randomText(40);

    std::vector<std::u16string> expected;
    std::u16string masked = text;
    for (size_t start = 0; start < text.size();) {
      size_t length = 1;
      while (start + length <= text.size() && !words.count(text.substr(start, length))) ++length;
      if (start + length > text.size()) {
        ++start;
        continue;
      }
      expected.push_back(text.substr(start, length));
      std::fill_n(masked.begin() + static_cast<std::ptrdiff_t>(start), length, u'*');
      start += length;
    }
    ASSERT_EQ(filter.FindAll(text), expected) << round;
    ASSERT_EQ(filter.Replace(text, u'*'), masked) << round;
    ASSERT_EQ(filter.HasBadWord(text), !expected.empty()) << round;
  }
}

// Guards the length limit: 16 code units load, 17 are refused with the fixed message.
TEST(FastFilterTest, RefusesWordsOverSixteenUnits) {
  FastFilter filter;
  EXPECT_NO_THROW(filter.AddKey(u"abcdefghijklmnop"));
  try {
    filter.AddKey(u"abcdefghijklmnopq");
    FAIL() << "a 17-unit word was taken";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "参数最大16个字符");
  }
  EXPECT_EQ(filter.maxWordLength, 16);
  EXPECT_TRUE(filter.HasBadWord(u"abcdefghijklmnopq"));
}

// Guards words added after a query: the automaton must be rebuilt, not kept stale.
TEST(FastFilterTest, WordsAddedAfterAQueryCount) {
  FastFilter filter = Make({u"ab"});
  EXPECT_FALSE(filter.HasBadWord(u"xyz"));
  filter.AddKey(u"yz");
  filter.AddKey(u"");
  EXPECT_TRUE(filter.HasBadWord(u"xyz"));
  EXPECT_EQ(filter.Replace(u"xyzab", u'#'), u"x####");
}

// Guards the word set's hashing, slice lookup, growth and reuse of removed slots.
TEST(HashStringSetTest, AddContainsRemove) {
  EXPECT_EQ(HashStringSet::Hash(u""), 0);
  EXPECT_EQ(HashStringSet::Hash(u"ab"), 97 * 31 + 98);
  EXPECT_GE(HashStringSet::Hash(u"zzzzzzzzzzzzzzzz"), 0);  // wraps past 32 bits; the top bit is cleared

  HashStringSet set;
  EXPECT_FALSE(set.Contains(u"a"));
  EXPECT_FALSE(set.Remove(u"a"));
  std::vector<std::u16string> words;
  for (int i = 0; i < 200; ++i) words.push_back({u'w', static_cast<char16_t>(u'0' + i)});
  for (const auto& w : words) EXPECT_TRUE(set.Add(w));
  EXPECT_FALSE(set.Add(words[5]));
  EXPECT_EQ(set.Count(), 200);
  for (const auto& w : words) EXPECT_TRUE(set.Contains(w));

  std::u16string text = u"xx";
  text += words[7];
  text += u"yy";
  EXPECT_TRUE(set.Contains(text, 2, 2));
  EXPECT_FALSE(set.Contains(text, 1, 2));
  EXPECT_FALSE(set.Contains(text, 5, 2));
  EXPECT_FALSE(set.Contains(text, 7, 1));

  EXPECT_TRUE(set.Remove(words[3]));
  EXPECT_FALSE(set.Contains(words[3]));
  EXPECT_TRUE(set.Contains(words[4]));
  EXPECT_TRUE(set.Add(u"new"));
  EXPECT_EQ(set.Count(), 200);
  set.Clear();
  EXPECT_FALSE(set.Contains(words[4]));
  EXPECT_TRUE(set.Add(words[4]));
}

// Guards the bucket sizes: tabled primes first, trial division past the table.
TEST(HashHelpersTest, GetPrime) {
  struct Case {
    int min;
    int prime;
  };
  for (const Case& c :
       {Case{0, 3}, Case{3, 3}, Case{4, 7}, Case{38, 79}, Case{1437356741, 1437356741}, Case{1437356742, 1437356747}}) {
    EXPECT_EQ(HashHelpers::GetPrime(c.min), c.prime) << c.min;
  }
  EXPECT_TRUE(HashHelpers::IsPrime(2));
  EXPECT_FALSE(HashHelpers::IsPrime(1));
  EXPECT_FALSE(HashHelpers::IsPrime(91));
}

}  // namespace
