/*
 * Gives the game and its scripts one set of static helpers for number conversion, file digests,
 * version checks, time texts and scene-tree edits. File-local functions do the shared work:
 * ParseInteger serves the integer conversions, the version compare and the format index, and Hex
 * finishes both digest routes. Bad input is reported by standard exceptions, while a missing
 * engine, camera or object gives null, false or a fallback. Little lives between calls: the cached
 * script-manager handle, one random generator and one digest context per thread. The current
 * engine or storage is looked up anew on each use.
 */
#include "frame/Util.h"

#include "engine/core/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "frame/ScriptExtensions.h"
#include "frame/UIRootAccess.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>

namespace Lumbra {
namespace {

std::string Lower(std::string s) {
  // The cast matters for bytes above 0x7F: where char is signed they are negative, and
  // std::tolower is undefined for negative values other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Each byte becomes two characters, high half first, so 0xAF gives "af". n counts bytes, and a
// 16-byte MD5 gives 32 characters.
std::string Hex(const unsigned char* digest, unsigned int n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (unsigned int i = 0; i < n; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
  return out;
}

// One digest context per thread, made once: a file check hashes thousands of small files in a row.
EVP_MD_CTX* Md5Context() {
  // The context is freed when its thread ends. EVP_MD_CTX_new may return null, so the pointer has
  // to be tested before use, as Md5OfOpenFile does.
  thread_local std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  return ctx.get();
}

// Hashes a block that is already in memory in one call, with no context to keep. Files go through
// Md5OfOpenFile instead, which feeds the digest piece by piece.
std::string Md5Of(const void* data, size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!EVP_Digest(data, size, digest, &n, EVP_md5(), nullptr)) throw std::runtime_error("MD5 is not available");
  return Hex(digest, n);
}

// A decimal integer with optional surrounding blanks and sign, as the version parts and Int() accept.
template <class T>
T ParseInteger(const std::string& text) {
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  // Empty and all-blank text both end here, before any pointer is formed from the failed search.
  if (b == std::string::npos) throw std::invalid_argument("'" + text + "' is not a decimal integer");
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  // std::from_chars takes a leading minus but not a leading plus, so the plus is stepped over by
  // hand.
  if (*first == '+') ++first;
  T value{};
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("'" + text + "' is out of range");
  // Requiring the parse to end exactly at the last non-blank character rejects "12a", "1.5" and "1
  // 2", which from_chars alone would accept up to the first bad character.
  if (ec != std::errc() || end != last) throw std::invalid_argument("'" + text + "' is not a decimal integer");
  return value;
}

// nearbyint follows the current rounding mode, so the mode is set first: 2.5 gives 2 and 3.5 gives
// 4. The mode stays set on the calling thread afterwards.
double HalfEven(double v) {
  std::fesetround(FE_TONEAREST);
  return std::nearbyint(v);
}

template <class T>
T ToInteger(const engine::LuaValue& o) {
  // The index is the kind of value: 0 nil, 1 boolean, 2 number, 3 string. Reordering the
  // alternatives of LuaValue would break this switch and the one in Float.
  switch (o.index()) {
    case 0:
      return 0;
    case 1:
      return std::get<bool>(o) ? 1 : 0;
    case 2: {
      double r = HalfEven(std::get<double>(o));
      // The test is written as a negated "in range" so that NaN, for which both comparisons are
      // false, throws too. It looks at the rounded value: for 32 bits 2147483647.4 passes as
      // 2147483647, while 2147483647.5 rounds up to 2147483648 and throws.
      if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
            r <= static_cast<double>(std::numeric_limits<T>::max())))
        throw std::out_of_range("value was either too large or too small");
      return static_cast<T>(r);
    }
    case 3:
      // Strings are parsed strictly as integers and not rounded: the number 3.7 gives 4, but the
      // string "3.7" throws.
      return ParseInteger<T>(std::get<std::string>(o));
    default:
      throw std::invalid_argument("the value cannot be converted to a number");
  }
}

// Seeded once, on first use, and shared by both Random overloads, so their draws come from one
// sequence.
std::mt19937& Rng() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

engine::Engine* TheEngine() { return engine::Engine::Current(); }

void Collect(engine::GameObject* go, const engine::script::ClassInfo* type, bool enabled) {
  // An inactive object ends the walk for its whole subtree, so components below it keep their
  // state even if their own object is switched on.
  if (!go->ActiveInHierarchy()) return;
  for (engine::Component* c : go->Components())
    if (const engine::script::ClassInfo* cls = engine::script::ClassOfObject(*c); cls && cls->IsA(type))
      c->SetEnabled(enabled);
  for (engine::GameObject* child : go->Children()) Collect(child, type, enabled);
}

}  // namespace

// n separators give n + 1 parts, so the result holds at least one element: an empty text gives a
// single empty part.
std::vector<std::string> SplitText(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    // After a trailing separator start equals the length of s. The next find fails and substr at
    // that position gives the final empty part instead of throwing.
    start = at + 1;
  }
}

// The slow path of RegisteredLuaManager. A null result is stored as well, which makes the next
// call search the facade again, so a manager registered later is still picked up.
LuaManager* Util::FindLuaManager() {
  registeredLua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
  return registeredLua_.Get();
}

std::string Util::DataPath() {
  std::string base;
  // The storage's answer is final when there is a storage; the engine's path is asked for only
  // without one. GetRelativePath differs by also trying the engine when the storage's path is
  // empty.
  if (engine::Storage* storage = engine::Storage::Current()) base = storage->PersistentDataPath();
  else if (engine::Engine* engine = TheEngine()) base = engine->App().persistentDataPath;
  return base + "/" + Lower(AppConst::AppName) + "/";
}

std::string Util::GetRelativePath() {
  std::string streaming;
  if (engine::Storage* storage = engine::Storage::Current()) streaming = storage->StreamingAssetsPath();
  if (streaming.empty())
    if (engine::Engine* engine = TheEngine()) streaming = engine->App().streamingAssetsPath;
  return "file://" + streaming + "/";
}

std::string Util::AppContentPath() { return EngineDataPath() + "/StreamingAssets/"; }

std::string Util::EngineDataPath() {
  std::error_code ec;
  // The error_code form reports failure without throwing, and "." then stands for the working
  // directory in paths built from it.
  std::string cwd = std::filesystem::current_path(ec).string();
  return ec ? std::string(".") : cwd;
}

std::string Util::GetFileText(const std::string& path) {
  std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) throw std::runtime_error("could not read the file '" + path + "'");
  return *text;
}

void Util::CheckAndDeleteAllFilesInDir(const std::string& path) {
  if (!engine::Files::IsDirectory(path)) return;
  for (const std::string& file : engine::Files::ListFiles(path)) engine::Files::Delete(file);
}

std::string Util::GetFileExtName(const std::string& name) {
  // Only the last dot counts: "a.tar.gz" gives "gz", and a name that ends in a dot gives an empty
  // text.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Parts are compared as numbers, not as text, so "1.10" is newer than "1.9". With num zero or
// negative nothing is compared and the result is 0.
int Util::VersionCompare(const std::string& first, const std::string& second, int num) {
  std::vector<std::string> a = SplitText(first, '.');
  std::vector<std::string> b = SplitText(second, '.');
  for (int i = 0; i < num; ++i) {
    size_t need = static_cast<size_t>(i) + 1;
    // Reached when all earlier parts were equal and one side has run out: the longer version wins.
    // "1.2.0" against "1.2" gives 1 for num 3, but 0 for num 2, because the third part is then not
    // looked at.
    if (a.size() < need || b.size() < need) return a.size() > b.size() ? 1 : (a.size() < b.size() ? -1 : 0);
    // Parts are parsed only when the loop reaches them, so "2.x" against "1.0" returns 1 without
    // an error.
    int x = ParseInteger<int32_t>(a[i]);
    int y = ParseInteger<int32_t>(b[i]);
    if (x > y) return 1;
    if (x < y) return -1;
  }
  return 0;
}

std::string Util::md5(const std::string& source) { return Md5Of(source.data(), source.size()); }

namespace {

std::runtime_error Md5FileError(const std::string& cause) {
  return std::runtime_error("md5file() fail, error:" + cause);
}

// Reads straight from the descriptor into one block on the stack: a call costs its reads and the digest,
// nothing is allocated or filled per call, and a large bundle never sits in memory whole.
std::string Md5OfOpenFile(int fd, const std::string& name, int64_t& size) {
  EVP_MD_CTX* ctx = Md5Context();
  // Initialising again also discards what an earlier digest left in the thread's context, for
  // example one that threw halfway through a file.
  if (!ctx || !EVP_DigestInit_ex(ctx, EVP_md5(), nullptr)) throw Md5FileError("MD5 is not available");
  unsigned char block[64 << 10];
  int64_t total = 0;
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    // A signal can interrupt a read before any data has arrived; that is no file error, so the
    // read is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Md5FileError("could not read the file '" + name + "'");
    // Only a read of zero bytes means the end. A read shorter than the block is normal and the
    // loop goes on.
    if (n == 0) break;
    if (!EVP_DigestUpdate(ctx, block, static_cast<size_t>(n))) throw Md5FileError("MD5 update failed");
    total += n;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_DigestFinal_ex(ctx, digest, &length)) throw Md5FileError("MD5 final failed");
  // Written only once the digest is complete, so the caller's size is untouched when this throws.
  size = total;
  return Hex(digest, length);
}

}  // namespace

std::string Util::md5file(const std::string& file, int64_t& size) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Md5FileError("could not open the file '" + file + "'");
  // Closes the descriptor on return and on a throw alike, since Md5OfOpenFile can throw at several
  // points.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  return Md5OfOpenFile(fd, file, size);
}

// Starts at the descriptor's current offset and leaves it open and read to its end; the caller
// still owns it. Having no path, error messages name the file by number, such as "#5".
std::string Util::md5file(int fd, int64_t& size) { return Md5OfOpenFile(fd, "#" + std::to_string(fd), size); }

int Util::Int(const engine::LuaValue& o) { return ToInteger<int32_t>(o); }

int64_t Util::Long(const engine::LuaValue& o) { return ToInteger<int64_t>(o); }

float Util::Float(const engine::LuaValue& o) {
  float f;
  switch (o.index()) {
    case 0:
      f = 0;
      break;
    case 1:
      f = std::get<bool>(o) ? 1.f : 0.f;
      break;
    case 2:
      f = static_cast<float>(std::get<double>(o));
      break;
    case 3: {
      const std::string& s = std::get<std::string>(o);
      size_t used = 0;
      try {
        // stof skips leading white space and stops at the first character it cannot use; used
        // records where, for the check of the remainder below.
        f = std::stof(s, &used);
      } catch (const std::exception&) {
        // stof throws for text without a number and for values beyond the range of float; both
        // become this one error.
        throw std::invalid_argument("'" + s + "' is not a number");
      }
      // Only blanks may follow the number: "1.5 " passes and "1.5x" throws.
      if (s.find_first_not_of(" \t", used) != std::string::npos)
        throw std::invalid_argument("'" + s + "' is not a number");
      break;
    }
    default:
      throw std::invalid_argument("the value cannot be converted to a number");
  }
  // The scaling is done in double to avoid a further float rounding before the tie is decided:
  // 1.125 becomes 112.5, then 112, then 1.12.
  return static_cast<float>(HalfEven(static_cast<double>(f) * 100.0) / 100.0);
}

int Util::Random(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both its ends, hence max - 1: Random(0, 3) gives 0, 1 or 2. The test
  // above rules out an empty range and also keeps max - 1 from overflowing.
  return std::uniform_int_distribution<int>(min, max - 1)(Rng());
}

float Util::Random(float min, float max) {
  if (max <= min) return min;
  // The distribution is meant to stay below max, but rounding in float can reach the bound;
  // std::min makes max the firm upper limit.
  return std::min(max, std::uniform_real_distribution<float>(min, max)(Rng()));
}

std::string Util::Uid(const std::string& uid) {
  size_t at = uid.rfind('_');
  return at == std::string::npos ? uid : uid.substr(at + 1);
}

int64_t Util::GetTime() {
  // Without an engine the system clock is used, so the call also works before the engine is
  // created.
  auto now = TheEngine() ? TheEngine()->GetWallClock().UtcNow() : std::chrono::system_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

std::string Util::ConvertSecondToString(int64_t _iSecond, bool inChinese) {
  std::string day = "D", hour = "H", minute = "M", second = "S";
  if (inChinese) {
    ScriptExtensions& texts = ScriptExtensions::Get();
    // The interface texts 16 to 19 run from the smallest unit to the largest: second, minute,
    // hour, day.
    day = texts.InterfaceText(19);
    hour = texts.InterfaceText(18);
    minute = texts.InterfaceText(17);
    second = texts.InterfaceText(16);
  }
  int64_t days = _iSecond / 86400, hours = _iSecond % 86400 / 3600, minutes = _iSecond % 3600 / 60,
          seconds = _iSecond % 60;
  // The largest unit that is not zero picks the form, and smaller units are cut off, not rounded:
  // 7199 gives "01H59M". Two digits are a minimum width, so 100 days print as "100D", and zero
  // seconds give "00S".
  if (days > 0) return fmt::format("{:02}{}{:02}{}", days, day, hours, hour);
  if (hours > 0) return fmt::format("{:02}{}{:02}{}", hours, hour, minutes, minute);
  if (minutes > 0) return fmt::format("{:02}{}{:02}{}", minutes, minute, seconds, second);
  return fmt::format("{:02}{}", seconds, second);
}

std::string Util::ConvertSecondToFormatString(const std::string& _sFmt, int64_t _iSecond) {
  // The second modulo brings negative input into the day: -1 becomes 86399, that is 23:59:59.
  // 90000 becomes 3600, that is 01:00:00.
  int64_t day = ((_iSecond % 86400) + 86400) % 86400;
  engine::CivilTime t;
  t.hour = static_cast<int>(day / 3600);
  t.minute = static_cast<int>(day % 3600 / 60);
  t.second = static_cast<int>(day % 60);
  // Composite formatting with the one date-time argument: "{0}" and "{0:format}", "{{" and "}}".
  std::string out;
  for (size_t i = 0; i < _sFmt.size(); ++i) {
    char c = _sFmt[i];
    // Doubled braces are handled before single ones; otherwise "{{" would be taken for the start
    // of an item.
    if ((c == '{' || c == '}') && i + 1 < _sFmt.size() && _sFmt[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '}') throw std::invalid_argument("input string was not in a correct format");
    if (c != '{') {
      out += c;
      continue;
    }
    size_t close = _sFmt.find('}', i);
    if (close == std::string::npos) throw std::invalid_argument("input string was not in a correct format");
    std::string item = _sFmt.substr(i + 1, close - i - 1);
    // Only the first colon splits the item, so "0:HH:mm" gives index "0" and format "HH:mm".
    // Without a colon, substr up to npos takes the whole item as the index.
    size_t colon = item.find(':');
    std::string index = item.substr(0, colon);
    if (index.find_first_not_of(" ") == std::string::npos || ParseInteger<int>(index) != 0)
      throw std::invalid_argument("index (zero based) must be 0 for this format");
    out += engine::FormatDateTime(t, colon == std::string::npos ? "M/d/yyyy h:mm:ss tt" : item.substr(colon + 1));
    // Moves to the closing brace; the loop's own step then goes past it.
    i = close;
  }
  return out;
}

bool Util::NetAvailable() {
  engine::Engine* engine = TheEngine();
  return engine && engine->App().internetReachability != engine::NetworkReachability::NotReachable;
}

bool Util::IsWifi() {
  engine::Engine* engine = TheEngine();
  return engine && engine->App().internetReachability == engine::NetworkReachability::ViaLocalAreaNetwork;
}

void Util::ClearMemory() {
  if (LuaManager* lua = RegisteredLuaManager()) lua->LuaGC();
}

engine::GameObject* Util::Child(engine::GameObject* go, const std::string& subnode) {
  return go ? go->FindChild(subnode) : nullptr;
}

engine::GameObject* Util::Peer(engine::GameObject* go, const std::string& subnode) {
  return go && go->Parent() ? go->Parent()->FindChild(subnode) : nullptr;
}

void Util::ClearChild(engine::GameObject* go) {
  if (!go || !TheEngine()) return;
  // The loop runs over its own copy of the list, so it does not depend on what Destroy does to the
  // object's children.
  std::vector<engine::GameObject*> children = go->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) TheEngine()->Destroy(*it);
}

// A match deep below an early child wins over a direct child that comes later. The parent's own
// name is not tested.
engine::GameObject* Util::FindInChildren(engine::GameObject* parent, const std::string& name) {
  if (!parent) return nullptr;
  for (engine::GameObject* child : parent->Children()) {
    if (child->Name() == name) return child;
    if (engine::GameObject* found = FindInChildren(child, name)) return found;
  }
  return nullptr;
}

engine::GameObject* Util::FindObjectInChildren(engine::GameObject* parent, const std::string& name) {
  return FindInChildren(parent, name);
}

void Util::SetLayer(engine::GameObject* go, int _iLayerID) {
  if (!go) return;
  go->SetLayer(_iLayerID);
  for (engine::GameObject* child : go->Children()) SetLayer(child, _iLayerID);
}

engine::GameObject* Util::CreateSubObj(engine::GameObject* parent, const std::string& _sNodeName) {
  engine::Engine* engine = TheEngine();
  if (!engine) return nullptr;
  if (!parent) {
    // A found object counts only when it is a root; one that sits below another object is passed
    // over and a new root is created.
    if (engine::GameObject* found = engine->Find(_sNodeName, true); found && !found->Parent()) return found;
    return engine->CreateObject(_sNodeName);
  }
  // Only direct children are compared, so an object of that name further down does not stop a new
  // child from being made.
  for (engine::GameObject* child : parent->Children())
    if (child->Name() == _sNodeName) return child;
  return engine->CreateObject(_sNodeName, parent);
}

engine::GameObject* Util::GetOrCreateObjByPath(const std::string& _sPath) {
  engine::GameObject* at = nullptr;
  for (const std::string& part : SplitText(_sPath, '/')) {
    // The first part has no parent and so resolves to a root object; each later part is found or
    // made below the one before. "A/B" gives root A with child B.
    at = CreateSubObj(at, part);
    if (!at) return nullptr;
  }
  return at;
}

engine::Component* Util::GetOrAddComponent(engine::GameObject* obj, const engine::script::ClassInfo* type) {
  if (!obj || !type) return nullptr;
  for (engine::Component* c : obj->Components())
    if (const engine::script::ClassInfo* cls = engine::script::ClassOfObject(*c); cls && cls->IsA(type)) return c;
  if (!type->addTo) return nullptr;
  // The cast is unchecked, so the addTo of a class must hand back a pointer to an
  // engine::Component.
  return static_cast<engine::Component*>(type->addTo(*obj));
}

// The path is resolved first, so its missing objects are created even when no component can be
// added.
engine::Component* Util::GetOrAddComponent(const std::string& _sPath, const engine::script::ClassInfo* type) {
  return GetOrAddComponent(GetOrCreateObjByPath(_sPath), type);
}

std::string Util::GetGameObjectNodePath(engine::GameObject* obj) { return obj ? obj->Path() : std::string(); }

void Util::SetAllSubNodeComponentsState(engine::GameObject* root, bool enabled, const engine::script::ClassInfo* type) {
  if (root && type) Collect(root, type, enabled);
}

bool Util::TouchObjectbyName(const engine::Vector2& pos, const std::string& hitName) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(pos.x, pos.y, 0.f));
  // All hits along the ray are examined, not just the nearest, so an object hidden behind another
  // still counts.
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray))
    if (hit.collider && hit.collider->GetGameObject().Name() == hitName) return true;
  return false;
}

engine::Camera* Util::GetUICamera() { return UIRootAccess::Get().UICamera(); }

// Applying it twice with the same code restores the input: 0x41 with code 0x0F gives 0x4E, and
// 0x4E gives 0x41 again. Codes that differ only above the low 8 bits act alike.
engine::Bytes Util::EncryptBuff(const engine::Bytes& bytes, int _iEncode) {
  engine::Bytes out(bytes.size());
  auto code = static_cast<uint8_t>(_iEncode & 0xff);
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = bytes[i] ^ code;
  return out;
}

}  // namespace Lumbra
