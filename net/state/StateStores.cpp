/*
 * Looks keys up with find, so reading an absent key gives 0 without inserting it.
 */
#include "net/state/StateStores.h"

int64_t ValueStore::GetValue(uint32_t key) const {
  auto it = _values.find(key);
  return it == _values.end() ? 0 : it->second;
}

int64_t VarStore::GetVar(uint32_t group, uint32_t id) const {
  auto it = _vars.find(Key(group, id));
  return it == _vars.end() ? 0 : it->second;
}
