#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class NoticeInfoType : int32_t {
  None = 0,
  CloseServerNotice = 1,
  UpdateNotice = 2,
  LoginNotice = 3,
  ForceUpdateNotice = 4,
  Num = 5
};

// The members of a notice object, in their declared order; each is named by its text.
enum class NoticeInfoValueEnum {
  type,
  show,
  skip,
  title,
  content,
  btntext,
  multilingual,
  url,
  onceoneday,
  messagebox,
  noticeversion,
  stringconst
};

// One notice of notice.json, as read.
class NoticeInfo {
 public:
  explicit NoticeInfo(nlohmann::json obj) : objDic(std::move(obj)) {}

  static const char* Name(NoticeInfoValueEnum type);
  // The member as a 32-bit integer (a number rounded half to even, a decimal text, a boolean); 0 when
  // missing. Throws std::runtime_error naming the member when it cannot be converted.
  int32_t GetInt(NoticeInfoValueEnum type) const;
  // The member's text; for title, content and btntext the current launcher language's text from
  // "multilingual" when it has one. Empty when missing.
  std::string GetString(NoticeInfoValueEnum type) const;

  nlohmann::json objDic;
};

// The button or OK action of a notice: called with the notice panel, or with null from a message box.
using NoticeAction = std::function<void(engine::GameObject* panel)>;

// What the notice panel's owner (the login screens) provides: filling a created panel from a notice, and
// closing it. Until one is installed, panels are made but left as their template has them (logged).
class NoticePanelView {
 public:
  virtual ~NoticePanelView() = default;
  virtual void ShowByNoticeInfo(engine::GameObject* panel, const NoticeInfo& notice, NoticeAction action,
                                const std::string& btnStr, const std::string& btnUrl) = 0;
  virtual void CloseUI(engine::GameObject* panel) = 0;
};

// The operator's notices of the located group: one per kind, whether a kind exists, and their display as a
// message box or in the notice panel under the show rules (seen versions remembered on the device, a seen
// or unversioned once-a-day notice at most once per calendar day). Process-wide, main thread only.
class NoticeConfig {
 public:
  static constexpr const char* NoticePrefsKeyStr = "NoticePrefsKey";
  static constexpr const char* LoginNoticeDataTimeTickKey = "LoginNoticeDataTimeTick";
  static constexpr const char* ServerNoticePanel = "UIPrefab/UI_ServerNotice_Panel";
  static constexpr const char* ServerNotice2Panel = "UI_ServerNotice2_Panel";

  static NoticeConfig& Instance();
  static void SetPanelView(std::shared_ptr<NoticePanelView> view);

  // Reloads the notices and the seen versions. A missing file or one that is no JSON array gives no notices
  // and true; an element that is no object or a member that cannot be converted gives false (logged), the
  // notices before it stay.
  bool Load(const std::string& filepath);
  // Empties the notices; no kind exists afterwards.
  void Clear();
  bool CheckNoticeExist(NoticeInfoType _kType) const;
  // The loaded notice of the kind, or null.
  const NoticeInfo* Find(NoticeInfoType type) const;
  // Shows the notice of the kind under the show rules; a notice the once-a-day rule holds back still calls
  // `_kFunc` (with null), so whoever waits on it goes on.
  void ShowNoticeUI(NoticeInfoType _eNoticeType, NoticeAction _kFunc, const std::string& _sBtnStr,
                    const std::string& _sBtnUrl, bool isManual);
  void CloseNoticeUI();
  // The notice panel this class opened, while it lives.
  engine::GameObject* OpenPanel() const { return m_UI_Ctrl.Get(); }

  static void SaveNoticeVersion(NoticeInfoType _type, const std::string& _ver);
  // Deletes the stored seen versions; those in memory count until the next Load.
  static void ClearNoticeVersion();

 private:
  NoticeConfig() = default;
  // Whether the show rules let the notice through now (and record what they see).
  bool PassesShowRules(NoticeInfoType type, const NoticeInfo& notice, bool isManual);
  static void LoadSeenVersions();
  static const std::string* SeenVersion(NoticeInfoType type);

  std::map<NoticeInfoType, NoticeInfo> NoticeDicByType;
  engine::Ref<engine::GameObject> m_UI_Ctrl;
  std::optional<std::array<bool, static_cast<size_t>(NoticeInfoType::Num)>> m_NoticeExistFlag;
  // Seen versions in the order the kinds were first seen.
  static std::vector<std::pair<NoticeInfoType, std::string>> m_PrefsVersionDic;
  static std::shared_ptr<NoticePanelView> m_PanelView;
};
