/*
 * Keeps words in one slot array, with chains of slot indices hanging off a bucket array. A lookup
 * hashes the word, picks a bucket and follows the next links. Add fills a freed slot first, then
 * an unused one, and calls Grow when neither is left. Bucket values are index + 1, so zero-filled
 * buckets are empty, while next holds a plain index with -1 as the end.
 */
#include "services/HashStringSet.h"

#include "services/HashHelpers.h"

int HashStringSet::Hash(std::u16string_view units) {
  uint32_t h = 0;
  // Unsigned arithmetic makes the wrap well defined. For "ab": 97 * 31 + 98 = 3105.
  for (char16_t unit : units) h = h * 31u + unit;
  // Clearing the top bit keeps the result non-negative, so % gives a valid bucket and no hash
  // equals the free mark -1.
  return static_cast<int>(h & 0x7FFFFFFFu);
}

int HashStringSet::Find(std::u16string_view word, int hashCode) const {
  if (m_buckets.empty()) return -1;
  for (int i = m_buckets[hashCode % static_cast<int>(m_buckets.size())] - 1; i >= 0; i = m_slots[i].next) {
    if (m_slots[i].hashCode == hashCode && m_slots[i].value == word) return i;
  }
  return -1;
}

bool HashStringSet::Contains(std::u16string_view word) const { return Find(word, Hash(word)) >= 0; }

bool HashStringSet::Contains(std::u16string_view text, size_t offset, size_t length) const {
  // Subtracting avoids the overflow that offset + length could have.
  if (offset > text.size() || length > text.size() - offset) return false;
  return Contains(text.substr(offset, length));
}

void HashStringSet::Grow() {
  // Add gets here only with an empty free list, so all slots are in use: 3 words ask for at least
  // 6 and get 7.
  const int size = HashHelpers::GetPrime(2 * m_count);
  m_slots.resize(size);
  m_buckets.assign(size, 0);
  // A bucket depends on the table size, so every chain is relinked, using the stored hashes.
  for (int i = 0; i < m_lastIndex; ++i) {
    const int bucket = m_slots[i].hashCode % size;
    m_slots[i].next = m_buckets[bucket] - 1;
    m_buckets[bucket] = i + 1;
  }
}

bool HashStringSet::Add(std::u16string_view word) {
  if (m_buckets.empty()) {
    const int size = HashHelpers::GetPrime(0);
    m_buckets.assign(size, 0);
    m_slots.resize(size);
  }
  const int hashCode = Hash(word);
  if (Find(word, hashCode) >= 0) return false;
  int index;
  if (m_freeList >= 0) {
    index = m_freeList;
    // Take the next free index now, since the slot is overwritten below.
    m_freeList = m_slots[index].next;
  } else {
    if (m_lastIndex == static_cast<int>(m_slots.size())) Grow();
    index = m_lastIndex++;
  }
  // Computed after Grow, which may have changed the bucket count.
  const int bucket = hashCode % static_cast<int>(m_buckets.size());
  m_slots[index] = Slot{hashCode, std::u16string(word), m_buckets[bucket] - 1};
  m_buckets[bucket] = index + 1;
  ++m_count;
  return true;
}

bool HashStringSet::Remove(std::u16string_view word) {
  if (m_buckets.empty()) return false;
  const int hashCode = Hash(word);
  const int bucket = hashCode % static_cast<int>(m_buckets.size());
  int previous = -1;
  for (int i = m_buckets[bucket] - 1; i >= 0; previous = i, i = m_slots[i].next) {
    if (m_slots[i].hashCode != hashCode || m_slots[i].value != word) continue;
    if (previous < 0) {
      m_buckets[bucket] = m_slots[i].next + 1;
    } else {
      m_slots[previous].next = m_slots[i].next;
    }
    // The slot has left its chain, so next can now link the free list.
    m_slots[i] = Slot{-1, {}, m_freeList};
    m_freeList = i;
    --m_count;
    return true;
  }
  return false;
}

void HashStringSet::Clear() {
  m_buckets.clear();
  m_slots.clear();
  m_count = 0;
  m_freeList = -1;
  m_lastIndex = 0;
}
