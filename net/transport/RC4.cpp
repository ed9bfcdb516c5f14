/*
 * XORs data with a keystream drawn from a permuted 256-byte state, so one operation both enciphers
 * and deciphers. Both ends must process the same bytes in the same order to stay in step.
 */
#include "net/transport/RC4.h"

RC4::RC4() { SetKey({}); }

void RC4::SetKey(std::span<const uint8_t> key) {
  for (int i = 0; i < 256; ++i) key_.state[i] = static_cast<uint8_t>(i);
  key_.x = 0;
  key_.y = 0;
  if (key.empty()) return;
  unsigned j = 0;
  for (size_t i = 0; i < 256; ++i) {
    j = (j + key_.state[i] + key[i % key.size()]) & 0xFF;
    Swap(key_.state[i], key_.state[j]);
  }
}

void RC4::Crypt(uint8_t* data, size_t offset, size_t size) {
  uint8_t* state = key_.state;
  unsigned x = static_cast<unsigned>(key_.x);
  unsigned y = static_cast<unsigned>(key_.y);
  for (uint8_t *p = data + offset, *end = p + size; p != end; ++p) {
    x = (x + 1) & 0xFF;
    y = (y + state[x]) & 0xFF;
    Swap(state[x], state[y]);
    *p ^= state[(state[x] + state[y]) & 0xFF];
  }
  key_.x = static_cast<int>(x);
  key_.y = static_cast<int>(y);
}

// The temporary keeps the value intact when both references name the same element.
void RC4::Swap(uint8_t& a, uint8_t& b) {
  uint8_t t = a;
  a = b;
  b = t;
}
