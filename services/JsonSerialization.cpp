/*
 * Mirrors indices between a bit vector and its text, so writing and then reading restores the same
 * bits; empty stays empty.
 */
#include "services/JsonSerialization.h"

void JsonSerializationBitArray::OnBeforeSerialize() {
  flags.assign(target_.size(), '0');
  for (size_t i = 0; i < target_.size(); ++i)
    if (target_[i]) flags[target_.size() - 1 - i] = '1';
}

void JsonSerializationBitArray::OnAfterDeserialize() {
  target_.assign(flags.size(), false);
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i] == '1') target_[flags.size() - 1 - i] = true;
}
