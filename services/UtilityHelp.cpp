/*
 * Collects helpers for scene trees, hashes, time texts, dates, UTF-8 text, files and web posts,
 * and the replace operations of StringJoiner. Small local functions carry the shared work of
 * walking children, splitting text and parsing numbers strictly. Failures take two forms: many
 * helpers log and return a fallback, while a date with an unusable part throws
 * std::invalid_argument. The helpers keep no changing state of their own, so they need no set
 * order of calls.
 */
#include "services/UtilityHelp.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/web/WebRequest.h"
#include "services/JsonManager.h"
#include "services/LocalClock.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace {

using namespace std::chrono;

// Depth first, without testing the parent itself. A match deep below the first child is found
// before a direct second child of the same name.
engine::GameObject* FindIn(engine::GameObject& parent, std::string_view name) {
  for (engine::GameObject* child : parent.Children()) {
    if (child->Name() == name) return child;
    if (engine::GameObject* found = FindIn(*child, name)) return found;
  }
  return nullptr;
}

// The object itself comes first, then its descendants. Since the children are read after its
// handler ran, children added by that handler are visited too.
void Walk(engine::GameObject& object, const UtilityHelp::EventHandler& handler) {
  if (handler) handler(object);
  // A copy: the handler may change the children.
  std::vector<engine::GameObject*> children = object.Children();
  for (engine::GameObject* child : children) Walk(*child, handler);
}

std::string Two(int v) { return *engine::FormatValue(static_cast<int64_t>(v), "00"); }

// Gives at least one part, so "" yields one empty part and "1::2" yields three. The parts are
// views into `text`, which must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// Accepts blanks around the number and one leading plus, so " +7 " gives 7. Empty text, trailing
// characters and values beyond int throw, with the untrimmed part quoted in the message.
int Number(std::string_view part) {
  std::string_view digits = part;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw std::invalid_argument("\"" + std::string(part) + "\" is not a number");
  return v;
}

// Passes the value through or throws. The calendar test knows month lengths and leap years:
// 2023-02-29 is refused, 2024-02-29 is not.
engine::CivilTime Checked(engine::CivilTime t) {
  bool ok = year_month_day(std::chrono::year(t.year), std::chrono::month(t.month), std::chrono::day(t.day)).ok() &&
            t.year >= 1 && t.year <= 9999 && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
            t.second >= 0 && t.second < 60;
  if (!ok) throw std::invalid_argument("the date or time does not exist");
  return t;
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts code points.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The byte offset of code point `count` (or the end).
size_t Utf8Offset(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the first byte of a code point can be returned, so cutting at the offset never splits a
    // character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) return i;
      ++seen;
    }
  }
  return text.size();
}

}  // namespace

// A value-initialised system_clock time point is 1970-01-01 00:00 UTC.
const system_clock::time_point UtilityHelp::dt_origin{};

void UtilityHelp::Assert(bool condition) {
  if (!condition) throw std::logic_error("Assertion failed");
}

engine::Transform* UtilityHelp::FindInChildren(engine::GameObject* parent, std::string_view name) {
  // Shares the search with FindObjectInChildren, so a null parent and an unknown name both give
  // null.
  engine::GameObject* found = FindObjectInChildren(parent, name);
  return found ? &found->GetTransform() : nullptr;
}

engine::GameObject* UtilityHelp::FindObjectInChildren(engine::GameObject* parent, std::string_view name) {
  return parent ? FindIn(*parent, name) : nullptr;
}

void UtilityHelp::ForeachChildDo(engine::GameObject* object, const EventHandler& handler) {
  if (!object) {
    engine::LogError("ForeachChildDo");
    return;
  }
  Walk(*object, handler);
}

void UtilityHelp::SetChildrenActive(engine::GameObject* object, bool active) {
  if (!object) {
    engine::LogError("SetChildrenActive");
    return;
  }
  // The object itself is switched as well, not just its descendants.
  Walk(*object, [active](engine::GameObject& o) { o.SetActive(active); });
}

std::string UtilityHelp::GetMd5Hash(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    engine::LogError("GetMd5Hash Error:{}", "the digest failed");
    // On failure the input comes back unhashed, so the result is not certain to be 32 hex digits.
    return std::string(text);
  }
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

// Channels run from 0 to 255 and are scaled to 0 to 1 without clamping; the colour is opaque.
engine::Color UtilityHelp::RGBColor(int R, int G, int B) { return {R / 255.f, G / 255.f, B / 255.f, 1.f}; }

std::string UtilityHelp::RGB16Str(int R, int G, int B) { return fmt::format("{:X}{:X}{:X}", R, G, B); }

engine::CivilTime UtilityHelp::GetLocalDTBySec(double sec) {
  // `sec` counts from the epoch in UTC and may have a fraction; the cast cuts off what is finer
  // than the clock's tick.
  auto utc = dt_origin + duration_cast<system_clock::duration>(duration<double>(sec));
  return engine::CivilTime::FromTimePoint(LocalClock::ToLocal(utc));
}

// 90061 seconds give "1d01h01m01s", or "1:01:01:01" without unit letters. Days and hours appear
// only when not zero, minutes and seconds in every case.
std::string UtilityHelp::GetDetailTimeSringWithDHMS_colon(int sec, bool needTimeWord) {
  std::string out;
  if (std::abs(sec) >= 86400) out += std::to_string(sec / 86400) + (needTimeWord ? "d" : ":");
  int rest = sec % 86400;
  if (std::abs(rest) >= 3600) out += Two(rest / 3600) + (needTimeWord ? "h" : ":");
  rest %= 3600;
  out += Two(rest / 60) + (needTimeWord ? "m" : ":");
  out += Two(rest % 60) + (needTimeWord ? "s" : "");
  return out;
}

// Like the colon form but without zero padding: 3725 gives "1h2m5s" and 3600 gives "1h0m0s".
std::string UtilityHelp::GetDetailTimeSringWithDHMS(int sec) {
  std::string out;
  if (std::abs(sec) >= 86400) out += std::to_string(sec / 86400) + "d";
  int rest = sec % 86400;
  if (std::abs(rest) >= 3600) out += std::to_string(rest / 3600) + "h";
  rest %= 3600;
  return out + std::to_string(rest / 60) + "m" + std::to_string(rest % 60) + "s";
}

// Leaves out every zero part: 3600 gives "1h", and 0 gives an empty text.
std::string UtilityHelp::GetDetailTimeSringWithChineseDHMS(int sec) {
  std::string out;
  if (std::abs(sec) >= 86400) out += std::to_string(sec / 86400) + "d";
  int rest = sec % 86400;
  if (std::abs(rest) >= 3600) out += std::to_string(rest / 3600) + "h";
  rest %= 3600;
  if (std::abs(rest) >= 60) out += std::to_string(rest / 60) + "m";
  if (rest % 60 > 0) out += std::to_string(rest % 60) + "s";
  return out;
}

// Shows the two largest units only and cuts off the rest: 90000 gives "1d1h", or "1:01" without
// unit letters. Below a minute there is one number, and zero or less gives "0".
std::string UtilityHelp::GetDetailTimeSringWithHMS(int sec, bool needTimeWord) {
  int first, second;
  const char *unit1, *unit2;
  if (sec > 86399) {
    first = sec / 86400, second = sec % 86400 / 3600, unit1 = "d", unit2 = "h";
  } else if (sec >= 3600) {
    first = sec / 3600, second = sec % 3600 / 60, unit1 = "h", unit2 = "m";
  } else if (sec < 60) {
    return sec > 0 ? std::to_string(sec) + (needTimeWord ? "s" : "") : "0";
  } else {
    first = sec / 60, second = sec % 60, unit1 = "m", unit2 = "s";
  }
  if (!needTimeWord) return std::to_string(first) + ":" + Two(second);
  std::string out = std::to_string(first) + unit1;
  // Zero hours after days are dropped, so 86400 gives "1d", but 3600 keeps its minutes as "1h0m".
  if (second != 0 || unit1[0] != 'd') out += std::to_string(second) + unit2;
  return out;
}

engine::CivilTime UtilityHelp::ConvertDateTime(std::string_view date, std::string_view time) {
  std::vector<std::string_view> d = SplitAt(date, '-');
  std::vector<std::string_view> t = SplitAt(time, ':');
  // Only a wrong number of parts is logged and answered with the current UTC time. Three parts
  // that are no number or no existing date throw below.
  if (d.size() != 3 || t.size() != 3) {
    engine::LogError("ConvertDateTime : {}  {}", date, time);
    return engine::CivilTime::FromTimePoint(LocalClock::UtcNow());
  }
  return Checked({Number(d[0]), Number(d[1]), Number(d[2]), Number(t[0]), Number(t[1]), Number(t[2])});
}

// Puts a time of day onto the date of `now`. A text without three parts returns `now` unchanged;
// an unusable part throws.
engine::CivilTime UtilityHelp::ConvertDateTime(const engine::CivilTime& now, std::string_view time) {
  std::vector<std::string_view> t = SplitAt(time, ':');
  if (t.size() != 3) {
    engine::LogError("ConvertDateTime : {}", time);
    return now;
  }
  return Checked({now.year, now.month, now.day, Number(t[0]), Number(t[1]), Number(t[2])});
}

int UtilityHelp::GetMaxValueFromList(const std::vector<int>& valueList) {
  if (valueList.empty()) {
    engine::LogError("GetMaxValueFromList Error: valueList == null or valueList.Count == 0");
    // An empty list cannot be told from one whose largest value is 0.
    return 0;
  }
  return *std::max_element(valueList.begin(), valueList.end());
}

// The result counts code points, not bytes: "é" takes two bytes and counts as 1.
int UtilityHelp::GetStringByteLen(std::string_view text) { return static_cast<int>(Utf8Length(text)); }

void UtilityHelp::GetStringByteLenWithMaxLen(std::string_view text, int maxLen, std::string& out) {
  // Each kept character is charged as three: maxLen 10 keeps 10 / 3 = 3 code points. Zero or less
  // keeps none.
  size_t keep = maxLen > 0 ? static_cast<size_t>(maxLen / 3) : 0;
  out = Utf8Length(text) > keep ? std::string(text.substr(0, Utf8Offset(text, keep))) : std::string(text);
}

int UtilityHelp::GetPeriodSeconds(std::string_view text) {
  if (text == "--") return 0;
  int64_t factor = 1;
  std::string_view number = text;
  if (!text.empty()) {
    switch (text.back()) {
      case 'd':
      case 'D':
        factor = 86400;
        break;
      case 'h':
      case 'H':
        factor = 3600;
        break;
      case 'm':
      case 'M':
        factor = 60;
        break;
      default:
        break;
    }
    // A factor other than 1 means that a unit letter was recognised, and it must go before Number
    // sees the text.
    if (factor != 1) number.remove_suffix(1);
  }
  try {
    // The product is formed in 64 bits, where any int times 86400 fits, and then checked against
    // int. "2h" gives 7200; a text that fails is logged and gives 0.
    int64_t seconds = static_cast<int64_t>(Number(number)) * factor;
    if (seconds < INT_MIN || seconds > INT_MAX) throw std::invalid_argument("the value is too large");
    return static_cast<int>(seconds);
  } catch (const std::invalid_argument& e) {
    engine::LogError("GetPeriodSeconds:{}", e.what());
    return 0;
  }
}

float UtilityHelp::GetPercent(int present, int max) {
  // Converted first, since integer division would turn 1 of 4 into 0 instead of 0.25.
  return GetPercent(static_cast<float>(present), static_cast<float>(max));
}

float UtilityHelp::GetPercent(float present, float max) {
  // Written as a negation so that NaN also gives 0; it also keeps a zero `max` out of the
  // division.
  if (!(present > 0 && max > 0)) return 0;
  return std::min(present / max, 1.f);
}

std::optional<std::vector<uint8_t>> UtilityHelp::ReadAllBytes(const std::string& path) {
  std::optional<std::vector<uint8_t>> raw = engine::Files::ReadBytes(path);
  if (!raw) return std::nullopt;
  // The bytes returned are those of the decoded text and may differ from the file's; ReadAllBytes2
  // gives them unchanged.
  std::string text = JsonManager::DecodeText(*raw);
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<std::vector<uint8_t>> UtilityHelp::ReadAllBytes2(const std::string& path) {
  return engine::Files::ReadBytes(path);
}

bool UtilityHelp::CheckFileExists(const std::string& path) {
  return engine::Files::Exists(path) && !engine::Files::IsDirectory(path);
}

// A coroutine: the parameters are taken by value because it may go on long after the caller's own
// variables are gone.
engine::Routine UtilityHelp::PostWWW(std::string url, std::map<std::string, std::string> postData,
                                     OnPostWWWFinish onFinish) {
  engine::WebRequest::Form form(postData.begin(), postData.end());
  std::unique_ptr<engine::WebRequest> request = engine::WebRequest::PostForm(url, form);
  if (request->Send()) {
    // The plain pointer stays valid while waiting, as the owning unique_ptr lives in the
    // coroutine's frame.
    engine::WebRequest* pending = request.get();
    co_await engine::WaitUntil([pending] { return pending->IsDone(); });
  }
  if (!request->Error().empty()) engine::Log("error is :{}", request->Error());
  else engine::Log("request result :{}", request->Text());
  // Called after failures too, even when Send() refused, so the handler has to look at Error().
  // The request is destroyed when the routine ends, so its reference must not be kept.
  if (onFinish) onFinish(*request);
}

StringJoiner& StringJoiner::Replace(char from, char to) { return Replace(from, to, 0, Builder.size()); }

StringJoiner& StringJoiner::Replace(std::string_view from, std::string_view to) {
  return Replace(from, to, 0, Builder.size());
}

StringJoiner& StringJoiner::Replace(char from, char to, size_t start, size_t count) {
  // Limiting `count` first lets a caller pass npos for "to the end" without the sum wrapping
  // round.
  size_t end = std::min(Builder.size(), start + std::min(count, Builder.size()));
  for (size_t i = start; i < end; ++i)
    if (Builder[i] == from) Builder[i] = to;
  return *this;
}

StringJoiner& StringJoiner::Replace(std::string_view from, std::string_view to, size_t start, size_t count) {
  // An empty `from` would match everywhere without advancing the loop.
  if (from.empty() || start >= Builder.size()) return *this;
  size_t end = std::min(Builder.size(), start + std::min(count, Builder.size()));
  std::string out = Builder.substr(0, start);
  size_t i = start;
  while (i < end) {
    // A match must lie wholly inside the range. In "aaaa" with start 1 and count 2, replacing "aa"
    // by "b" gives "aba". Inserted text is not searched again.
    if (i + from.size() <= end && Builder.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += Builder[i++];
    }
  }
  out += Builder.substr(end);
  Builder = std::move(out);
  return *this;
}

StringJoiner StringJoiner::ToLower() const {
  std::string lower = Builder;
  // Only ASCII letters change, so the bytes of multi-byte characters stay intact. The joiner
  // itself is left as it was.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return StringJoiner(std::move(lower));
}

void StringBuilderExtension::Clear(std::string& builder) {
  builder.clear();
  // clear() alone keeps the memory; this asks for its release, which the standard library may
  // decline.
  builder.shrink_to_fit();
}
