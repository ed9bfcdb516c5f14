/*
 * Keys two separate RC4 states alike, so each direction advances independently.
 */
#include "net/transport/Crypt.h"

void Crypt::SetKey(std::span<const uint8_t> key) {
  _rc4_enc.SetKey(key);
  _rc4_dec.SetKey(key);
}
