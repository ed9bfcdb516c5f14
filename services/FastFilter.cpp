/*
 * Collects words in a trie and searches text with an automaton compiled from it. AddKey changes
 * just the trie and marks the tables stale; the next query rebuilds them. HasBadWord stops at the
 * first match, while Replace, FindOne and FindAll share Scan, which decides which of several
 * overlapping words to take. The const queries may write the mutable tables, so a first query
 * after AddKey must not run at the same time as another query.
 */
#include "services/FastFilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

void FastFilter::AddKey(std::u16string_view word) {
  // Both the 16 bits of an outMask_ entry and the 16 slots in Scan depend on this limit.
  if (word.size() > kMaxWordLength) throw std::length_error("参数最大16个字符");
  if (word.empty() || !m_hashSet.Add(word)) return;
  maxWordLength = std::max(maxWordLength, static_cast<int>(word.size()));
  int32_t node = 0;
  for (char16_t unit : word) {
    auto& children = trie_[node].children;
    auto it = std::find_if(children.begin(), children.end(), [unit](const auto& c) { return c.first == unit; });
    if (it != children.end()) {
      node = it->second;
      continue;
    }
    // The index is taken and stored in the parent before the trie grows, because growing may
    // reallocate the nodes and leave the children reference dangling.
    const auto child = static_cast<int32_t>(trie_.size());
    children.emplace_back(unit, child);
    trie_.emplace_back();
    node = child;
  }
  trie_[node].wordLength = static_cast<uint8_t>(word.size());
  compiled_ = false;
}

void FastFilter::Compile() const {
  const size_t count = trie_.size();
  usedUnits_.assign(CharCount / 64, 0);
  rootNext_.assign(CharCount, 0);
  edgeStart_.assign(count + 1, 0);
  edgeUnit_.clear();
  edgeTarget_.clear();
  fail_.assign(count, 0);
  outMask_.assign(count, 0);

  for (size_t n = 0; n < count; ++n) {
    // Sorts a copy, leaving the trie as it is; Next needs sorted edges for its binary search.
    auto children = trie_[n].children;
    std::sort(children.begin(), children.end());
    edgeStart_[n] = static_cast<uint32_t>(edgeUnit_.size());
    for (const auto& [unit, child] : children) {
      edgeUnit_.push_back(unit);
      edgeTarget_.push_back(child);
      // The upper bits pick the 64-bit word and the lower six the bit: unit 65 sets bit 1 of word
      // 1.
      usedUnits_[unit >> 6] |= uint64_t{1} << (unit & 63);
    }
  }
  // End marker, so that the last node's edge range also has an upper bound.
  edgeStart_[count] = static_cast<uint32_t>(edgeUnit_.size());
  for (const auto& [unit, child] : trie_[0].children) rootNext_[unit] = child;

  // Breadth first, so a node's failure target (always shallower) is complete before the node is reached.
  std::vector<int32_t> queue;
  queue.reserve(count);
  // Depth-one nodes keep failure target 0, the root.
  for (const auto& child : trie_[0].children) queue.push_back(child.second);
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t node = queue[head];
    const uint8_t length = trie_[node].wordLength;
    // Adds the words that end here as suffixes. With "abc" and "bc", the node for "abc" gets 4 for
    // length 3 plus 2 from its failure target "bc", giving 6.
    outMask_[node] = static_cast<uint16_t>((length ? 1u << (length - 1) : 0u) | outMask_[fail_[node]]);
    for (const auto& [unit, child] : trie_[node].children) {
      fail_[child] = Next(fail_[node], unit);
      queue.push_back(child);
    }
  }
  compiled_ = true;
}

int32_t FastFilter::Next(int32_t state, char16_t unit) const {
  // A unit found in no word breaks every partial match, so the walk along the failure links can be
  // skipped.
  if (!(usedUnits_[unit >> 6] & (uint64_t{1} << (unit & 63)))) return 0;
  while (state != 0) {
    const auto first = edgeUnit_.begin() + edgeStart_[state];
    const auto last = edgeUnit_.begin() + edgeStart_[state + 1];
    const auto it = std::lower_bound(first, last, unit);
    if (it != last && *it == unit) return edgeTarget_[it - edgeUnit_.begin()];
    // Falls back to the longest shorter suffix that is still the beginning of some word; the root
    // ends the loop and answers from its full table.
    state = fail_[state];
  }
  return rootNext_[unit];
}

// Calls onHit(start, length) for each word taken; onHit returns false to stop. A start position is settled
// once the scan is maxWordLength units past it, when every word starting there has been seen.
template <class OnHit>
void FastFilter::Scan(std::u16string_view text, OnHit&& onHit) const {
  if (maxWordLength == 0) return;
  if (!compiled_) Compile();
  const size_t lag = static_cast<size_t>(maxWordLength);
  std::array<uint8_t, kMaxWordLength> shortest{};  // by start position mod 16; 0 when no word starts there
  size_t resume = 0;
  auto settle = [&](size_t start) {
    uint8_t& length = shortest[start % kMaxWordLength];
    const uint8_t found = length;
    length = 0;
    // Skips starts inside a word already taken. With words "ab" and "bcd", the text "abcd" yields
    // "ab" and resumes at 2, so "bcd" at 1 is dropped.
    if (found == 0 || start < resume) return true;
    resume = start + found;
    return onHit(start, static_cast<size_t>(found));
  };
  int32_t state = 0;
  for (size_t end = 0; end < text.size(); ++end) {
    // Has to precede the recording below: with a lag of 16, the start being settled shares its
    // slot with the one that begins at this unit.
    if (end >= lag && !settle(end - lag)) return;
    state = Next(state, text[end]);
    // Each round handles the lowest set bit and clears it. A word of length 3 ending at index 4
    // starts at 4 + 1 - 3 = 2.
    for (unsigned mask = outMask_[state]; mask != 0; mask &= mask - 1) {
      const size_t length = static_cast<size_t>(std::countr_zero(mask)) + 1;
      uint8_t& slot = shortest[(end + 1 - length) % kMaxWordLength];
      // Shorter words from the same start end earlier in the text, so the first length recorded is
      // the shortest.
      if (slot == 0) slot = static_cast<uint8_t>(length);
    }
  }
  // Settles the last starts, which the loop above did not get far enough past.
  for (size_t start = text.size() > lag ? text.size() - lag : 0; start < text.size(); ++start) {
    if (!settle(start)) return;
  }
}

bool FastFilter::HasBadWord(std::u16string_view text) const {
  // Without words the tables may not have been built, so they must not be read.
  if (maxWordLength == 0) return false;
  if (!compiled_) Compile();
  int32_t state = 0;
  for (char16_t unit : text) {
    state = Next(state, unit);
    if (outMask_[state] != 0) return true;
  }
  return false;
}

std::u16string FastFilter::Replace(std::u16string text, char16_t maskChar) const {
  Scan(text, [&](size_t start, size_t length) {
    // Writes into the text that Scan is still reading. This works because a word is reported after
    // the scan has read all its units, and the length stays the same.
    std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(start), length, maskChar);
    return true;
  });
  return text;
}

std::u16string FastFilter::FindOne(std::u16string_view text) const {
  std::u16string found;
  Scan(text, [&](size_t start, size_t length) {
    found = text.substr(start, length);
    // Stops the scan at the first word taken.
    return false;
  });
  return found;
}

std::vector<std::u16string> FastFilter::FindAll(std::u16string_view text) const {
  std::vector<std::u16string> found;
  Scan(text, [&](size_t start, size_t length) {
    found.emplace_back(text.substr(start, length));
    return true;
  });
  return found;
}
