#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// An argument of a Java call: texts, booleans, ints and longs.
using JavaArg = std::variant<std::string, bool, int32_t, int64_t>;

// An object on the Java side of the platform bridge (the game's activity).
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  // Calls the method; its text result, or "" for a method that returns nothing or is unknown.
  virtual std::string Call(const std::string& method, const std::vector<JavaArg>& args) = 0;
};

// What the Java side throws: an unknown class, a constructor or method that fails.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The platform's Java bridge. A desktop has no Java side: the host installs a stand-in (or none, and every
// look-up yields null).
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // The object in a static field of a Java class, e.g. ("…PlayerActivity", "currentActivity"); null when none.
  virtual JavaObject* GetStaticObject(const std::string& className, const std::string& field) = 0;
  // A new object of a Java class made by its constructor with `args`; the caller owns it. Throws
  // JavaException when there is no such class or its constructor throws.
  virtual std::unique_ptr<JavaObject> NewObject(const std::string& className, const std::vector<JavaArg>& args) = 0;

  // The installed bridge; null when none is installed.
  static JavaBridge* Installed();
  // Installs `bridge` (null removes it); the caller keeps it alive until it is removed.
  static void Install(JavaBridge* bridge);
};

// The engine's Java player class, whose static field "currentActivity" holds the game's activity.
inline constexpr const char* kJavaPlayerClass = "com.trivvets.engine.PlayerActivity";
// The share SDK's Java utility class: made with the name of the scene object its callbacks address and the
// suffix of their method names.
inline constexpr const char* kShareSdkUtilsClass = "com.trivvets.share.ShareSdkUtils";

}  // namespace engine
