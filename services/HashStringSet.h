#pragma once

#include <string>
#include <string_view>
#include <vector>

// A chained hash set of UTF-16 words that can test a slice of a longer text without copying it.
class HashStringSet {
 public:
  // False when the word is present already.
  bool Add(std::u16string_view word);
  bool Contains(std::u16string_view word) const;
  // Membership of text[offset, offset + length); false when the slice does not lie inside the text.
  bool Contains(std::u16string_view text, size_t offset, size_t length) const;
  // False when the word is not present.
  bool Remove(std::u16string_view word);
  void Clear();
  int Count() const { return m_count; }

  // h = h * 31 + unit over the code units, wrapping at 32 bits, with the top bit cleared.
  static int Hash(std::u16string_view units);

 private:
  struct Slot {
    int hashCode = -1;  // -1 marks a free slot
    std::u16string value;
    int next = -1;
  };

  int Find(std::u16string_view word, int hashCode) const;
  void Grow();

  std::vector<int> m_buckets;  // slot index + 1 of each chain head, 0 when empty
  std::vector<Slot> m_slots;
  int m_count = 0;
  int m_freeList = -1;
  int m_lastIndex = 0;
};
