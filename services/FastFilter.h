#pragma once

#include "services/HashStringSet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Finds forbidden words in UTF-16 text, exactly and ordinally. The words go into an Aho–Corasick automaton
// over code units, so every occurrence is seen, also one that starts inside a longer partial match.
// Hits are taken in text order: the leftmost start first, the shortest word at that start, and the scan
// resumes after the word it took.
class FastFilter {
 public:
  static constexpr int CharCount = 65536;
  static constexpr int kMaxWordLength = 16;

  // Throws std::length_error ("参数最大16个字符") for a word longer than 16 code units. The empty word, which no
  // text can hold, and a word already added are ignored.
  void AddKey(std::u16string_view word);
  bool HasBadWord(std::u16string_view text) const;
  // The text with every word it takes masked unit by unit; as long as the input.
  std::u16string Replace(std::u16string text, char16_t maskChar) const;
  // The first word taken, or the empty string.
  std::u16string FindOne(std::u16string_view text) const;
  // The words taken, in text order.
  std::vector<std::u16string> FindAll(std::u16string_view text) const;

  int maxWordLength = 0;

 private:
  struct TrieNode {
    std::vector<std::pair<char16_t, int32_t>> children;
    uint8_t wordLength = 0;  // the depth, when a word ends here
  };

  void Compile() const;
  int32_t Next(int32_t state, char16_t unit) const;
  template <class OnHit>
  void Scan(std::u16string_view text, OnHit&& onHit) const;

  HashStringSet m_hashSet;
  std::vector<TrieNode> trie_{1};

  // The automaton, rebuilt from the trie at the first query after a word was added.
  mutable bool compiled_ = true;
  mutable std::vector<uint64_t> usedUnits_;  // one bit per code unit that occurs in some word
  mutable std::vector<int32_t> rootNext_;    // the root's transitions, one per code unit (0 stays at the root)
  mutable std::vector<uint32_t> edgeStart_;  // edges of node n: [edgeStart_[n], edgeStart_[n + 1])
  mutable std::vector<char16_t> edgeUnit_;   // sorted within a node
  mutable std::vector<int32_t> edgeTarget_;
  mutable std::vector<int32_t> fail_;
  mutable std::vector<uint16_t> outMask_;  // bit L-1: a word of length L ends at this node
};
