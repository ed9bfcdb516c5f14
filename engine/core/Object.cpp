/*
 * Gives each object a table slot on construction and takes it back in Retire, with a new
 * generation so that ids handed out before stop resolving. Free slots form a list linked by index,
 * and the last one freed is the first reused.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
namespace {

detail::ObjectTable& TheTable() {
  if (!detail::objectTable) detail::objectTable = new detail::ObjectTable;
  return *detail::objectTable;
}

}  // namespace

Object::Object() {
  detail::ObjectTable& t = TheTable();
  uint32_t index;
  if (t.freeHead != 0) {
    index = t.freeHead;
    t.freeHead = t.slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
}

Object::~Object() { Retire(); }

void Object::Retire() {
  // Already retired: a second pass would put the slot on the free list twice.
  if (id_.generation == 0) return;
  detail::ObjectTable& t = TheTable();
  detail::ObjectSlot& slot = t.slots[id_.index];
  slot.object = nullptr;
  // Ids {5, 1} go stale once slot 5 reaches generation 2; a wrap skips 0, which means empty.
  if (++slot.generation == 0) slot.generation = 1;
  slot.nextFree = t.freeHead;
  t.freeHead = id_.index;
  id_.generation = 0;
}

const char* Object::TypeName() const {
  static std::map<std::type_index, std::string> names;
  std::type_index type(typeid(*this));
  auto it = names.find(type);
  if (it == names.end()) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    it = names.emplace(type, std::move(name)).first;
  }
  // Map nodes never move, so the pointer survives later insertions.
  return it->second.c_str();
}

}  // namespace engine
