/*
 * Serves the launcher's texts from tables compiled into the program and settles which language
 * they are read in. GetText asks GetNowLanguage, which runs ResolveLanguage while no language is
 * set; that step weighs the saved name, the build's language list and the device language. The
 * result stays in one process-wide State, which holds the hooks as well. Hooks therefore have to
 * be installed before the first text is asked for, or Reset called afterwards.
 */
#include "services/StringConst.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace {

// An empty m_NowLanguage means "not chosen yet". The optional list tells two cases apart: no value
// means that no list resource has been read, an empty vector that the resource was read but named
// no language.
struct State {
  StringConst::Hooks hooks;
  std::string m_NowLanguage;
  std::string m_CSLanguageTypeStr;
  std::optional<std::vector<std::string>> m_CSLanguageTypeList;
};

// Built on first use, so the static initialiser at the end and callers in other files find it
// ready whatever the initialisation order.
State& S() {
  static State state;
  return state;
}

// Strips blanks at both ends only; text of nothing but blanks becomes empty.
std::string Trim(std::string_view text) {
  const char* blanks = " \t\r\n\v\f";
  size_t b = text.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(blanks);
  return std::string(text.substr(b, e - b + 1));
}

// Keeps empty parts: "a;b;" gives "a", "b" and "". Even an empty text gives one empty part, which
// is why ResolveLanguage tests for that before calling.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    // For the last part `at` is npos, and npos minus `start` is still a count past the end, which
    // substr cuts to what is left.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// The comparison is exact, so upper and lower case or a blank beside a name in the list make it
// differ.
bool Holds(const std::vector<std::string>& list, const std::string& value) {
  for (const std::string& entry : list)
    if (entry == value) return true;
  return false;
}

}  // namespace

// Built once and then shared. The four tables carry the same ids, and a new text has to be added
// to each, since GetText does not look in another table for an id it misses. Placeholders such as
// {0} or {0:0.00} are returned unfilled, so translations must keep the numbers that the callers
// fill in.
const std::map<std::string, std::map<int, std::string>>& StringConst::LanguageDict() {
  static const std::map<std::string, std::map<int, std::string>> dict = {
      {"Chinese",
       {
           {101, "客户端版本号不匹配或者找不到渠道号:\n Url[{0}]\nClient.version[{1}],Channel[{2}]"},
           {102, "当前无网络，请检查您的网络设置！"},
           {103, "加载服务器列表失败，请重新尝试!"},
           {104, "连接服务器中..."},
           {105, "加载{0}失败，请重新尝试!"},
           {106, "确定"},
           {107, "取消"},
           {108, "不能更新资源,是否重试?"},
           {109, "清除缓存"},
           {110, "是否清除本地缓存??"},
           {201, "更新资源文件..."},
           {202, "更新配置文件({0})"},
           {203, "首次进入游戏需生成本地缓存，将消耗一定时间，请耐心等待..."},
           {204, "获取差异文件列表..."},
           {205, "加载资源中..."},
           {206, "首次进入游戏,资源解压中,此过程不消耗流量,请耐心等待..."},
           {207, "数据加载中..."},
           {208, "加载文件失败,请尝试重新下载客户端!"},
           {209, "Facebook"},
           {210, "其他下载方式"},
           {301, "检测到 {0:0.00}MB 补丁更新\n请在WIFI环境下载!"},
           {302, "强制更新公告"},
           {303, "您的客户端版本太旧了,请更新最新版本!\n当前客户端版本号[{0}],服务器版本号[{1}-{2}]"},
           {304, "前往更新"},
       }},
      {"English",
       {
           {101,
            "The client version number does not match or the channel number is not found:\n "
            "Url[{0}]\nClient.version[{1}],Channel[{2}]"},
           {102, "No Internet connection! Please check your network settings."},
           {103, "Failed to load the server list. Please try again!"},
           {104, "Connecting..."},
           {105, "Failed to load {0}. Please try again!"},
           {106, "CONFIRM"},
           {107, "CANCEL"},
           {108, "Can't update, try again please?"},
           {109, "Clear Cache"},
           {110, "Clear local cache or not?"},
           {201, "Updating resource file..."},
           {202, "Updating configuration file ({0})"},
           {203,
            "The first time you enter the game you need to generate a local cache, it will take some time, please be "
            "patient."},
           {204, "Get the difference file list..."},
           {205, "Loading..."},
           {206, "First time entering game, unzipping files, this process will take a while, please be patient..."},
           {207, "Loading data..."},
           {208, "Loading file failed, please try to download client again."},
           {209, "Facebook"},
           {210, "Other\nDownloads"},
           {301, "{0:0.00}MB file need to be updated\nplease make sure to have WIFI"},
           {302, "Mandatory update notification"},
           {303,
            "The current version is out of date, please update the newest version.\nCurrent client version "
            "[{0}],server version [{1}-{2}]"},
           {304, "UPDATE"},
       }},
      {"ChineseTraditional",
       {
           {101, "用戶端版本號不匹配或者找不到管道號:\n Url[{0}]\nClient.version[{1}],Channel[{2}]"},
           {102, "當前無網路，請檢查您的網路設置！"},
           {103, "載入伺服器列表失敗，請重新嘗試!"},
           {104, "連接伺服器中..."},
           {105, "載入{0}失敗，請重新嘗試!"},
           {106, "確定"},
           {107, "取消"},
           {108, "不能更新資源,是否重試?"},
           {109, "清除緩存"},
           {110, "是否清除本地緩存??"},
           {201, "更新資源檔..."},
           {202, "更新設定檔({0})"},
           {203, "首次進入遊戲需生成本地緩存，將消耗一定時間，請耐心等待..."},
           {204, "獲取差異文件列表..."},
           {205, "載入資源中..."},
           {206, "首次進入遊戲,資源解壓中,此過程不消耗流量,請耐心等待..."},
           {207, "數據載入中..."},
           {208, "載入檔失敗,請嘗試重新下載用戶端!"},
           {209, "Facebook"},
           {210, "其他下載方式"},
           {301, "檢測到 {0:0.00}MB 補丁更新\n請在WIFI環境下載!"},
           {302, "強制更新公告"},
           {303, "您的用戶端版本太舊了,請更新最新版本!\n當前用戶端版本號[{0}],伺服器版本號[{1}-{2}]"},
           {304, "前往更新"},
       }},
      {"Korean",
       {
           {101, "클라이언트 버전 오류:\n Url[{0}]\nClient.version[{1}],Channel[{2}]"},
           {102, "네트워크 오류，네트워크를 다시 확인해주세요！"},
           {103, "서버 로딩 실패，다시 시도해주세요!"},
           {104, "서버 연결 중..."},
           {105, "{0} 로딩 실패，다시 시도해주세요!"},
           {106, "확인"},
           {107, "취소"},
           {108, "업데이트 실패,다시 시도하시겠습니까?"},
           {109, "캐시 삭제"},
           {110, "캐시를 삭제하시겠습니까??"},
           {201, "파일 업데이트 중..."},
           {202, "리소스 업데이트 중({0})"},
           {203, "첫 실행 데이터를 내려받고 있습니다，다소 시간이 소요됩니다, 잠시만 기다려주세요..."},
           {204, "리소스 파일 로딩 중..."},
           {205, "리소스 로딩 중..."},
           {206, "리소스를 로딩하고 있습니다, 해당 과정에서 데이터가 소모되지 않습니다!"},
           {207, "데이터 로딩 중..."},
           {208, "파일 로딩 실패,게임을 다시 다운로드해주세요!"},
           {209, "페이스북"},
           {210, "기타 다운로드 방법"},
           {301, " {0:0.00}MB 업데이트 파일이 확인되었습니다.\nWIFI환경에서 이용해주세요!"},
           {302, "업데이트 알림"},
           {303,
            "현제 버전이 낮아 게임을 이용할 수 없습니다,최신 버전으로 다운로드해주세요!\n클라이언트 버전 [{0}],서버 "
            "버전 [{1}-{2}]"},
           {304, "업데이트"},
       }},
  };
  return dict;
}

// Replaces the whole set of hooks. A language already chosen is not looked at again until Reset.
void StringConst::SetHooks(Hooks hooks) { S().hooks = std::move(hooks); }

// Order of choice: the saved name if listed, else the list's first entry; only without a saved
// name does the device language count. With the list "English;Korean", saved "Thai" gives English
// even on a Korean device, while nothing saved gives Korean there.
void StringConst::ResolveLanguage() {
  State& s = S();
  std::string saved = s.hooks.savedLanguage ? s.hooks.savedLanguage() : std::string();
  // Stored before the list is read, so the early returns for a missing resource or an empty list
  // leave the saved name in force. If that is empty too, the next GetNowLanguage call tries again.
  s.m_NowLanguage = saved;
  auto* resource = engine::Resources::Load<engine::TextAsset>(CSLanguageTypeFileName, engine::AssetType::Text);
  if (!resource) {
    engine::LogError("[StringConst] the built-in resource {} is missing", CSLanguageTypeFileName);
    return;
  }
  // Without trimming, a line break at the end of the resource would become part of the last
  // language name and keep it from matching.
  s.m_CSLanguageTypeStr = Trim(resource->text());
  // An empty text has no languages at all, not one empty one.
  std::vector<std::string> list;
  if (!s.m_CSLanguageTypeStr.empty()) list = Split(s.m_CSLanguageTypeStr, ';');
  // Stored even when empty, so CSLanguageTypeList() then returns an empty list and not null.
  s.m_CSLanguageTypeList = list;
  if (list.empty()) {
    engine::LogError("ReadCSLanguageType Error : m_CSLanguageTypeList[{}] = 0", s.m_CSLanguageTypeStr);
    return;
  }
  // A saved name is settled inside this block, one way or the other, and the device language is
  // never consulted for it.
  if (!saved.empty()) {
    if (Holds(list, saved)) return;
    engine::LogError(
        "[StringConst] m_NowLanguage[{}] can't find in m_CSLanguageTypeList,set m_CSLanguageTypeList[0] to "
        "NowLanguage->[{}]",
        saved, list[0]);
    s.m_NowLanguage = list[0];
    return;
  }
  engine::Engine* e = engine::Engine::Current();
  // Without an engine the name is empty, which normally matches no entry and so leads to the first
  // one.
  std::string system = e ? e->App().systemLanguage : std::string();
  if (Holds(list, system)) {
    s.m_NowLanguage = system;
    return;
  }
  s.m_NowLanguage = list[0];
  engine::LogError(
      "[StringConst] systemLanguage[{}] can't find in m_CSLanguageTypeList,set m_CSLanguageTypeList[0] to "
      "NowLanguage->[{}]",
      system, s.m_NowLanguage);
}

std::string StringConst::GetNowLanguage() {
  // Emptiness is the only trigger, so after a successful choice this costs no further resource
  // load or hook call.
  if (S().m_NowLanguage.empty()) ResolveLanguage();
  return S().m_NowLanguage;
}

std::optional<std::string> StringConst::GetText(int id) {
  std::string language = GetNowLanguage();
  const auto& dict = LanguageDict();
  auto table = dict.find(language);
  // A language may be in the build's list and still have no table here; an empty language lands
  // here as well. The warning is logged at each such call, as the chosen language itself is not
  // changed.
  if (table == dict.end()) {
    engine::LogWarning("找不到语言配置：{},使用默认语言配置:{}", language, Default);
    // The result is used without a further test, so the table named by Default must stay in
    // LanguageDict.
    table = dict.find(Default);
  }
  auto text = table->second.find(id);
  if (text == table->second.end()) return std::nullopt;
  return text->second;
}

// The pointer leads into the shared state: Reset ends its validity, and a new ResolveLanguage
// replaces the contents.
const std::vector<std::string>* StringConst::CSLanguageTypeList() {
  return S().m_CSLanguageTypeList ? &*S().m_CSLanguageTypeList : nullptr;
}

// The hooks survive, so the next GetNowLanguage can choose anew with the same source for the saved
// name.
void StringConst::Reset() {
  State& s = S();
  s.m_NowLanguage.clear();
  s.m_CSLanguageTypeStr.clear();
  s.m_CSLanguageTypeList.reset();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  // Reset alone would keep the hooks, so they are emptied separately and have to be installed
  // again for the next run.
  StringConst::Reset();
  StringConst::SetHooks({});
});
}  // namespace
