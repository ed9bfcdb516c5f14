#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// One RC4 keystream (the standard cipher, nothing discarded at the start).
class RC4 {
 public:
  struct KEY {
    uint8_t state[256];
    int x;
    int y;
  };

  RC4();
  // Runs the key schedule; an empty key leaves the identity state.
  void SetKey(std::span<const uint8_t> key);
  // Combines `size` bytes from `offset` in place with the keystream and keeps its position for the next call.
  void Crypt(uint8_t* data, size_t offset, size_t size);
  static void Swap(uint8_t& a, uint8_t& b);

 private:
  KEY key_;
};
