#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Object;

// A slot in the process-wide object table. The generation changes when the slot's object dies, so a stale
// handle resolves to nothing instead of to a freed or reused object. Main thread only.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectId&) const = default;
};

namespace detail {
// The object table, in the header so that resolving a handle (on every handle read) is inlined.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};
struct ObjectTable {
  std::vector<ObjectSlot> slots{ObjectSlot{}};  // slot 0 is never used, so a zero id is always empty
  uint32_t freeHead = 0;
};
// Made with the first object and never destroyed: objects held by other statics (asset caches) retire
// during exit. Null before; constant-initialised, so it reads right at any time of start-up.
inline ObjectTable* objectTable = nullptr;
}  // namespace detail

// Base of everything a handle can name: scene objects and components (later also pools, panels, timers).
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  // A stable number for this object's lifetime, unique in the process.
  int64_t InstanceId() const { return (static_cast<int64_t>(id_.generation) << 32) | id_.index; }
  // The type's class name (namespaces dropped), as logs show it.
  virtual const char* TypeName() const;

  // Null when the object named by `id` is gone.
  static Object* Resolve(ObjectId id) {
    const detail::ObjectTable* t = detail::objectTable;
    if (id.generation == 0 || !t || id.index >= t->slots.size()) return nullptr;
    const detail::ObjectSlot& slot = t->slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }

 protected:
  // Makes every handle to this object read as empty from now on; the destructor does it too.
  void Retire();

 private:
  friend class Engine;

  ObjectId id_;
};

// A non-owning handle that turns empty when its target dies.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}

  T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

  // Two handles are equal when they name the same object (both empty counts as the same).
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  ObjectId id_;
};

}  // namespace engine
