#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/TextFormat.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small shared helpers: scene-object searches, hashing, colours, duration texts, dates and files.
namespace engine {
class WebRequest;
}

class UtilityHelp {
 public:
  using EventHandler = std::function<void(engine::GameObject&)>;
  using OnPostWWWFinish = std::function<void(engine::WebRequest&)>;
  // 1970-01-01 00:00:00 UTC.
  static const std::chrono::system_clock::time_point dt_origin;

  // Throws std::logic_error when false.
  static void Assert(bool condition);
  // Depth-first, pre-order search of the descendants by exact name; null when none (or no parent).
  static engine::Transform* FindInChildren(engine::GameObject* parent, std::string_view name);
  static engine::GameObject* FindObjectInChildren(engine::GameObject* parent, std::string_view name);
  // `handler` on the object, then on every descendant in pre-order; a null object logs "ForeachChildDo".
  static void ForeachChildDo(engine::GameObject* object, const EventHandler& handler);
  // The object and every descendant; a null object logs "SetChildrenActive".
  static void SetChildrenActive(engine::GameObject* object, bool active);
  // 32 lower-case hexadecimal digits of the MD5 of the text; the text itself (logged) when hashing fails.
  static std::string GetMd5Hash(std::string_view text);
  static engine::Color RGBColor(int R, int G, int B);
  // Upper-case hexadecimal without leading zeros per component: (255, 0, 16) gives "FF010".
  static std::string RGB16Str(int R, int G, int B);
  // dt_origin plus `sec` seconds, in local time.
  static engine::CivilTime GetLocalDTBySec(double sec);

  // "1d01h02m05s" (or "1:01:02:05"): days when there are any, two-digit hours when any, then minutes and seconds.
  static std::string GetDetailTimeSringWithDHMS_colon(int sec, bool needTimeWord);
  // "1d1h2m5s": as above without leading zeros.
  static std::string GetDetailTimeSringWithDHMS(int sec);
  // "1h", "59s", "": as above, minutes and seconds only when not zero.
  static std::string GetDetailTimeSringWithChineseDHMS(int sec);
  // At most two units: "1d1h", "1h2m", "2m5s", "45s", "0". Without time words the units read "h:mm".
  static std::string GetDetailTimeSringWithHMS(int sec, bool needTimeWord);

  // "yyyy-M-d" and "H:m:s". The current UTC time (logged) when either has not three parts; throws
  // std::invalid_argument for a part that is no number or a date that does not exist.
  static engine::CivilTime ConvertDateTime(std::string_view date, std::string_view time);
  // The day of `now` at "H:m:s"; `now` (logged) when the time has not three parts. Throws as above.
  static engine::CivilTime ConvertDateTime(const engine::CivilTime& now, std::string_view time);
  // The largest element; 0 (logged) for an empty list.
  static int GetMaxValueFromList(const std::vector<int>& valueList);
  // The number of characters (code points) of UTF-8 text.
  static int GetStringByteLen(std::string_view text);
  // The first maxLen / 3 characters when the text is longer, else the text.
  static void GetStringByteLenWithMaxLen(std::string_view text, int maxLen, std::string& out);
  // "2h" 7200, "3d", "5m", "90" 90, "--" 0; 0 (logged "GetPeriodSeconds:…") for anything else.
  static int GetPeriodSeconds(std::string_view text);
  // present / max capped at 1; 0 unless both are above 0.
  static float GetPercent(int present, int max);
  static float GetPercent(float present, float max);
  // The file as UTF-8 text bytes (a byte-order mark dropped); nullopt when it cannot be read.
  static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
  // The file's raw bytes; nullopt when it cannot be read.
  static std::optional<std::vector<uint8_t>> ReadAllBytes2(const std::string& path);
  static bool CheckFileExists(const std::string& path);
  // A routine for the caller to start: posts the fields as a web form, logs "error is :…" or
  // "request result :…", then hands the finished request to `onFinish`.
  static engine::Routine PostWWW(std::string url, std::map<std::string, std::string> postData,
                                 OnPostWWWFinish onFinish);
  // The object's T, or a new one added to it; null for a null object.
  template <class T>
  static T* GetOrAddComponent(engine::GameObject* object) {
    if (!object) return nullptr;
    if (T* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
  }
};

// A text built in place: + appends to this same joiner.
class StringJoiner {
 public:
  StringJoiner() = default;
  StringJoiner(std::string text) : Builder(std::move(text)) {}

  StringJoiner& operator+(std::string_view text) {
    Builder += text;
    return *this;
  }
  template <class T>
  requires std::is_arithmetic_v<T> StringJoiner& operator+(T value) {
    Builder += *engine::FormatValue(engine::ToFormatArg(value), "");
    return *this;
  }
  StringJoiner& Replace(char from, char to);
  StringJoiner& Replace(std::string_view from, std::string_view to);
  StringJoiner& Replace(char from, char to, size_t start, size_t count);
  StringJoiner& Replace(std::string_view from, std::string_view to, size_t start, size_t count);
  // A new joiner with the text in lower case (ASCII letters); this one is unchanged.
  StringJoiner ToLower() const;
  size_t Length() const { return Builder.size(); }
  const std::string& ToString() const { return Builder; }
  operator const std::string&() const { return Builder; }

  std::string Builder;
};

class StringBuilderExtension {
 public:
  // Empties the builder and drops its buffer.
  static void Clear(std::string& builder);
};
