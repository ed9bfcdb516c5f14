#pragma once

#include "net/transport/RC4.h"

#include <span>

// The two keystreams of one connection: one for what it sends, one for what it receives.
class Crypt {
 public:
  // Keys both directions from the same key and puts both keystreams back to their start.
  void SetKey(std::span<const uint8_t> key);
  // Enciphers in place with the outgoing keystream.
  void Encrypt(std::span<uint8_t> data) { _rc4_enc.Crypt(data.data(), 0, data.size()); }
  // Deciphers in place with the incoming keystream.
  void Decrpty(std::span<uint8_t> data) { _rc4_dec.Crypt(data.data(), 0, data.size()); }

 private:
  RC4 _rc4_enc;
  RC4 _rc4_dec;
};
