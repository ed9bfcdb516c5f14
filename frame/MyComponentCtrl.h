#pragma once

#include "engine/core/Engine.h"

#include <map>
#include <string>

// Named holder objects on which singleton components live ("_ResourceManager", "_PanelManager",
// "_UIManager", "_BundleLoadManager", "_DialogueMgr").
class MyComponentCtrl : public engine::Component {
 public:
  // Puts a T on the holder and returns it:
  // - `_bIsNewObj`: the holder is the object named `_sComponentName`, made when there is none (as a child of
  //   `_MainObj` when given and `_bIsSubObj`); a found object is not moved;
  // - otherwise the holder is `_MainObj`, or a new object of that name when `_MainObj` is null.
  // The holder's existing T is reused. With `_bDontDestoryOnLoad` the holder survives scene loads. The
  // name is registered against the holder unless already registered.
  template <class T>
  static T* Attach(const std::string& _sComponentName, bool _bIsNewObj, engine::GameObject* _MainObj = nullptr,
                   bool _bIsSubObj = true, bool _bDontDestoryOnLoad = false) {
    engine::GameObject* holder = Holder(_sComponentName, _bIsNewObj, _MainObj, _bIsSubObj);
    T* component = holder->GetComponent<T>();
    if (!component) component = holder->AddComponent<T>();
    Register(_sComponentName, holder, _bDontDestoryOnLoad);
    return component;
  }
  template <class T>
  static T* Attach(const std::string& _sComponentName) {
    return Attach<T>(_sComponentName, true);
  }

  // Destroys the holder registered under `name` and drops the entry; unknown names do nothing.
  static void DestoryObj(const std::string& name);
  // Destroys every registered holder that still exists and empties the registry.
  static void DestoryAllObj();
  // The holder registered under `name`, or null.
  static engine::GameObject* GetHolder(const std::string& name);
  // Whether `object` is one of the registered holders.
  static bool IsHolder(const engine::GameObject* object);

 private:
  static engine::GameObject* Holder(const std::string& name, bool isNewObj, engine::GameObject* mainObj, bool isSubObj);
  static void Register(const std::string& name, engine::GameObject* holder, bool dontDestroyOnLoad);

  static std::map<std::string, engine::Ref<engine::GameObject>> ComponentObjDic;
};
