/*
 * Loads the operator's notices, decides whether one may appear now, and shows it in a message box
 * or a panel. Load has to run first, since it fills both the notices and the seen versions that
 * the show rules consult. ShowNoticeUI finds the notice, lets PassesShowRules check and record it,
 * then picks the display. Seen versions and the panel view are static, while m_UI_Ctrl remembers
 * the open panel so that a further show refills it and CloseNoticeUI can close it.
 */
#include "delivery/config/NoticeConfig.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "frame/PanelManager.h"
#include "frame/Util.h"
#include "services/JsonManager.h"
#include "services/PlayerPrefsX.h"
#include "services/StringConst.h"
#include "ui/UI_MessageBox_Manager.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <stdexcept>

namespace {

using V = NoticeInfoValueEnum;

// Indexed by NoticeInfoValueEnum, so the order must match the enum; a new member needs its name at
// the same position.
constexpr const char* kNames[] = {"type",         "show", "skip",       "title",      "content",       "btntext",
                                  "multilingual", "url",  "onceoneday", "messagebox", "noticeversion", "stringconst"};

int kindIndex(NoticeInfoType type) { return static_cast<int>(type); }
// Doubles as the bounds check for m_NoticeExistFlag, which has Num = 5 slots, 0 to 4.
bool isNoticeKind(int kind) { return kind >= 1 && kind <= 4; }

// Values other than strings become their JSON text, so 5 reads as "5" and true as "true".
std::string text(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

// Util::VersionCompare over three parts; nothing (logged) when a part is no integer.
std::optional<int> compareVersions(const std::string& a, const std::string& b) {
  try {
    return Lumbra::Util::VersionCompare(a, b, 3);
  } catch (const std::exception& e) {
    engine::LogError("[NoticeConfig] cannot compare notice versions [{}] and [{}]: {}", a, b, e.what());
    return std::nullopt;
  }
}

void savePrefs() {
  if (engine::Storage* storage = engine::Storage::Current()) storage->Prefs().Save();
}

}  // namespace

std::vector<std::pair<NoticeInfoType, std::string>> NoticeConfig::m_PrefsVersionDic;
std::shared_ptr<NoticePanelView> NoticeConfig::m_PanelView;

// --- NoticeInfo

const char* NoticeInfo::Name(NoticeInfoValueEnum type) { return kNames[static_cast<int>(type)]; }

int32_t NoticeInfo::GetInt(NoticeInfoValueEnum type) const {
  auto it = objDic.find(Name(type));
  if (it == objDic.end() || it->is_null()) return 0;
  engine::LuaValue value;
  // Numbers, texts and booleans all pass through one LuaValue, so Util::Int applies a single set
  // of conversion rules; arrays and objects are refused before that.
  if (it->is_boolean()) value = it->get<bool>();
  else if (it->is_number()) value = it->get<double>();
  else if (it->is_string()) value = it->get<std::string>();
  else throw std::runtime_error(std::string("notice member \"") + Name(type) + "\" is no integer");
  try {
    return Lumbra::Util::Int(value);
  } catch (const std::exception& e) {
    // Rethrown to add the member's name, which the conversion error alone does not know.
    throw std::runtime_error(std::string("notice member \"") + Name(type) + "\": " + e.what());
  }
}

std::string NoticeInfo::GetString(NoticeInfoValueEnum type) const {
  const char* key = Name(type);
  if (type == V::title || type == V::content || type == V::btntext) {
    auto languages = objDic.find(Name(V::multilingual));
    if (languages != objDic.end() && languages->is_object()) {
      auto own = languages->find(StringConst::GetNowLanguage());
      // The language's entry wins as soon as it has the key, even with an empty text; only a
      // missing key falls back to the notice's own member.
      if (own != languages->end() && own->is_object() && own->contains(key)) return text(own->at(key));
    }
  }
  auto it = objDic.find(key);
  return it == objDic.end() ? std::string() : text(*it);
}

// --- NoticeConfig

NoticeConfig& NoticeConfig::Instance() {
  static NoticeConfig instance;
  return instance;
}

void NoticeConfig::SetPanelView(std::shared_ptr<NoticePanelView> view) { m_PanelView = std::move(view); }

void NoticeConfig::Clear() {
  NoticeDicByType.clear();
  // Emptied notices leave no kind behind that exists (a later empty file has no close-server notice).
  if (m_NoticeExistFlag) m_NoticeExistFlag->fill(false);
}

void NoticeConfig::LoadSeenVersions() {
  m_PrefsVersionDic.clear();
  if (!PlayerPrefsX::HasKey(NoticePrefsKeyStr)) return;
  nlohmann::json list = PlayerPrefsX::Get(NoticePrefsKeyStr);
  // Collected in a local list first, so one bad element discards the whole stored list and not
  // just its tail.
  std::vector<std::pair<NoticeInfoType, std::string>> seen;
  bool readable = list.is_array();
  for (const auto& element : readable ? list : nlohmann::json::array()) {
    if (!element.is_object() || !element.contains("type") || !element["type"].is_number_integer() ||
        !element.contains("version") || !element["version"].is_string()) {
      readable = false;
      break;
    }
    auto type = static_cast<NoticeInfoType>(element["type"].get<int32_t>());
    std::string version = element["version"].get<std::string>();
    auto it = std::find_if(seen.begin(), seen.end(), [type](const auto& p) { return p.first == type; });
    // For a repeated kind the last version wins, but the kind keeps its first position.
    if (it != seen.end()) it->second = version;
    else seen.emplace_back(type, version);
  }
  if (!readable) {
    engine::LogError("[NoticeConfig] {} is no list of seen versions; taken as empty", NoticePrefsKeyStr);
    return;
  }
  m_PrefsVersionDic = std::move(seen);
}

bool NoticeConfig::Load(const std::string& filepath) {
  // The old notices go before the file is read, so they are gone even when the load fails.
  Clear();
  LoadSeenVersions();
  nlohmann::json file = JsonManager::DeserializeFile(filepath);
  if (!file.is_array()) {
    engine::LogError("Notice Parse Error:base node is not list");
    return true;
  }
  m_NoticeExistFlag.emplace();
  m_NoticeExistFlag->fill(false);
  try {
    for (const auto& element : file) {
      if (element.is_null()) continue;
      if (!element.is_object()) throw std::runtime_error("a notice is no object");
      NoticeInfo notice(element);
      // Every integer member is read once here, so a bad one fails the load, not a later show.
      for (V member : {V::skip, V::onceoneday, V::messagebox, V::stringconst}) notice.GetInt(member);
      int show = notice.GetInt(V::show);
      int kind = notice.GetInt(V::type);
      auto type = static_cast<NoticeInfoType>(kind);
      // The first notice of a kind is kept; a later one is logged and not stored.
      if (NoticeDicByType.count(type)) engine::LogError("ShowNoticeUI Error: Notice Type [{0}] is exist!", kind);
      else NoticeDicByType.emplace(type, std::move(notice));
      // A notice with another "show" value is still stored, so Find can return it while
      // CheckNoticeExist says false.
      if (show == 1 && isNoticeKind(kind)) (*m_NoticeExistFlag)[kind] = true;
    }
  } catch (const std::exception& e) {
    engine::LogError("[NoticeConfig] {}: {}", filepath, e.what());
    return false;
  }
  return true;
}

bool NoticeConfig::CheckNoticeExist(NoticeInfoType _kType) const {
  int kind = kindIndex(_kType);
  return isNoticeKind(kind) && m_NoticeExistFlag && (*m_NoticeExistFlag)[kind];
}

const NoticeInfo* NoticeConfig::Find(NoticeInfoType type) const {
  auto it = NoticeDicByType.find(type);
  return it == NoticeDicByType.end() ? nullptr : &it->second;
}

// The pointer leads into m_PrefsVersionDic and may dangle once SaveNoticeVersion adds a kind, so
// use it before saving.
const std::string* NoticeConfig::SeenVersion(NoticeInfoType type) {
  for (const auto& [kind, version] : m_PrefsVersionDic)
    if (kind == type) return &version;
  return nullptr;
}

void NoticeConfig::SaveNoticeVersion(NoticeInfoType _type, const std::string& _ver) {
  auto it = std::find_if(m_PrefsVersionDic.begin(), m_PrefsVersionDic.end(),
                         [_type](const auto& p) { return p.first == _type; });
  if (it != m_PrefsVersionDic.end()) it->second = _ver;
  else m_PrefsVersionDic.emplace_back(_type, _ver);
  // The whole list is rewritten each time; ordered_json keeps "type" ahead of "version" in the
  // stored text.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [kind, version] : m_PrefsVersionDic)
    list.push_back({{"type", kindIndex(kind)}, {"version", version}});
  PlayerPrefsX::SetOrdered(NoticePrefsKeyStr, list);
  savePrefs();
}

void NoticeConfig::ClearNoticeVersion() {
  PlayerPrefsX::DeleteKey(NoticePrefsKeyStr);
  savePrefs();
}

// Applies only to notices with onceoneday set to 1; others pass with nothing recorded. A newer
// version passes at once, while a seen or unversioned notice has to wait for a new day, unless the
// player opened it by hand.
bool NoticeConfig::PassesShowRules(NoticeInfoType type, const NoticeInfo& notice, bool isManual) {
  if (notice.GetInt(V::onceoneday) != 1) return true;
  std::string ver = notice.GetString(V::noticeversion);
  bool seen = false;
  if (!ver.empty()) {
    const std::string* known = SeenVersion(type);
    // With 1.2.0 known, 1.3.0 compares below zero and is saved as new; a second show finds them
    // equal and counts as seen. Versions that cannot be compared also count as seen, and 0.0.0
    // never does.
    if (!known || compareVersions(*known, ver).value_or(0) < 0 || compareVersions(ver, "0.0.0") == 0)
      SaveNoticeVersion(type, ver);
    else seen = true;
  }
  // Comes after the version was recorded, so opening a notice by hand marks its version as seen
  // but leaves the day stamp alone.
  if (isManual) return true;
  if ((seen || ver.empty()) && !PlayerPrefsX::ChecIsNewDayByKey(LoginNoticeDataTimeTickKey)) return false;
  // The stamp is set for a new version too, so a repeat on the same day is held back. All kinds
  // share this one stamp.
  PlayerPrefsX::SaveNowTickByKey(LoginNoticeDataTimeTickKey);
  savePrefs();
  return true;
}

void NoticeConfig::ShowNoticeUI(NoticeInfoType _eNoticeType, NoticeAction _kFunc, const std::string& _sBtnStr,
                                const std::string& _sBtnUrl, bool isManual) {
  const NoticeInfo* notice = Find(_eNoticeType);
  if (!notice) {
    engine::LogError("ShowNoticeUI Error: can't find _eNoticeType[{0}]", kindIndex(_eNoticeType));
    return;
  }
  if (!PassesShowRules(_eNoticeType, *notice, isManual)) {
    // Held back for today; the caller's action still runs, so a launch waiting on it goes on.
    if (_kFunc) _kFunc(nullptr);
    return;
  }
  if (notice->GetInt(V::messagebox) == 1) {
    engine::FormatArg arg = _sBtnUrl;
    double number = 0;
    auto [end, ec] = std::from_chars(_sBtnUrl.data(), _sBtnUrl.data() + _sBtnUrl.size(), number);
    // The number is used only when the entire text was consumed: "30" is passed to the format as
    // the number 30, while "30s" stays text.
    if (!_sBtnUrl.empty() && ec == std::errc() && end == _sBtnUrl.data() + _sBtnUrl.size()) arg = number;
    // A non-zero "stringconst" makes the notice's own content the format; otherwise it is text
    // 301, or empty when there is none.
    std::string format =
        notice->GetInt(V::stringconst) != 0 ? notice->GetString(V::content) : StringConst::GetText(301).value_or("");
    std::string error;
    // If formatting gives no result the raw format is shown, so the player still gets a message.
    std::string message =
        engine::FormatText(format, std::span<const engine::FormatArg>(&arg, 1), &error).value_or(format);
    if (!error.empty()) engine::LogError("[NoticeConfig] notice text is no format: {}", error);
    UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
        "", message,
        [_kFunc] {
          // The action runs before the box closes and may itself remove the manager, which is why
          // IsExist is asked afterwards.
          if (_kFunc) _kFunc(nullptr);
          if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
        },
        "", "", false, true, true);
    return;
  }
  // The pointer leads into NoticeDicByType, which Clear empties; the copy lets the fill run after
  // a reload.
  NoticeInfo shown = *notice;
  auto fill = [shown, _kFunc, _sBtnStr, _sBtnUrl](engine::GameObject* panel) {
    // The view is looked up when the fill runs, so one installed while the panel was being created
    // is still used.
    if (m_PanelView) m_PanelView->ShowByNoticeInfo(panel, shown, _kFunc, _sBtnStr, _sBtnUrl);
    else engine::LogError("[NoticeConfig] no notice panel view to fill {}", panel->Name());
  };
  // An open panel is refilled as it is, even if the new kind would have used the other template.
  if (engine::GameObject* open = m_UI_Ctrl.Get()) {
    fill(open);
    return;
  }
  bool local = _eNoticeType == NoticeInfoType::CloseServerNotice || _eNoticeType == NoticeInfoType::ForceUpdateNotice;
  PanelManager::CreatePanel(
      local ? ServerNoticePanel : ServerNotice2Panel,
      [this, fill](engine::GameObject* panel) {
        // Stored before the fill, so a view that calls OpenPanel or CloseNoticeUI while filling
        // finds this panel.
        m_UI_Ctrl = panel;
        fill(panel);
      },
      local);
}

void NoticeConfig::CloseNoticeUI() {
  engine::GameObject* panel = m_UI_Ctrl.Get();
  if (!panel) return;
  if (m_PanelView) m_PanelView->CloseUI(panel);
  else PanelManager::ClosePanelUI(panel, true);
  // Forgetting the panel makes the next show create a new one.
  m_UI_Ctrl.Reset();
}
