#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: a name and its root objects in order. Its objects belong to it until they are moved to
// the kept-across-loads scene or destroyed with it.
class Scene {
 public:
  Scene(int handle, std::string name) : handle_(handle), name_(std::move(name)) {}

  int Handle() const { return handle_; }
  const std::string& Name() const { return name_; }
  bool IsLoaded() const { return loaded_; }
  const std::vector<GameObject*>& RootObjects() const { return roots_; }

 private:
  friend class Engine;
  friend class GameObject;

  int handle_;
  std::string name_;
  bool loaded_ = true;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
