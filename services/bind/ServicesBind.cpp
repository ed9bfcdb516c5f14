/*
 * Exposes the services to Lua in groups, one function per group, all run by BindServices. Script
 * calls reach either static C++ functions directly or lambdas that fetch a singleton and forward
 * to it. Values without a fixed type, such as stored preferences and text parameters, cross
 * through the Stack<json> conversion, which recurses over tables in both directions. Classes used
 * as X.Instance:Method() get their Instance entry right after registration, and their functions
 * take a leading argument for the table that the colon passes.
 */
#include "services/bind/ServicesBind.h"

#include "engine/script/Bind.h"
#include "frame/AppFacade.h"
#include "frame/LuaHelper.h"
#include "frame/ManagerName.h"
#include "services/DailyFlag.h"
#include "services/DebugConfig.h"
#include "services/DeviceTool.h"
#include "services/FTPTool.h"
#include "services/FileCacheManager.h"
#include "services/FriendChatTools.h"
#include "services/KZProfiler.h"
#include "services/LanguageService.h"
#include "services/PlayerPrefsX.h"
#include "services/SDKPushXG.h"
#include "services/StringConst.h"
#include "services/VoskShareManager.h"

#include <nlohmann/json.hpp>

#include <cmath>

using nlohmann::json;

namespace engine::script {

// JSON values as plain Lua values: arrays as sequences, objects as tables by key. Integers beyond 2^53
// become the nearest number, as every Lua number does.
template <>
struct Stack<json> {
  // Leaves exactly one more value on the stack whatever the JSON type. The array and object
  // branches rely on this when they recurse, because they address their table at a fixed distance
  // from the top.
  static int Push(lua_State* L, const json& v) {
    switch (v.type()) {
      case json::value_t::boolean:
        lua_pushboolean(L, v.get<bool>());
        break;
      case json::value_t::number_integer:
        // Lua numbers are treated as doubles, which hold whole numbers exactly up to 2^53:
        // 9007199254740993 arrives in the script as 9007199254740992.
        lua_pushnumber(L, static_cast<double>(v.get<int64_t>()));
        break;
      // Unsigned values have their own branch because those above the int64_t maximum would turn
      // negative if read as signed.
      case json::value_t::number_unsigned:
        lua_pushnumber(L, static_cast<double>(v.get<uint64_t>()));
        break;
      case json::value_t::number_float:
        lua_pushnumber(L, v.get<double>());
        break;
      case json::value_t::string: {
        const std::string& s = v.get_ref<const std::string&>();
        // Passing the length keeps zero bytes inside the text, which a C-string push would cut
        // off.
        lua_pushlstring(L, s.data(), s.size());
        break;
      }
      case json::value_t::array: {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t i = 0; i < v.size(); ++i) {
          Push(L, v[i]);
          // Stores the element just pushed and pops it, so the table is on top again. Indexes
          // shift by one: v[0] becomes t[1]. A JSON null stores nil, so [1,null,3] yields a table
          // with a gap at 2.
          lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        break;
      }
      case json::value_t::object: {
        lua_createtable(L, 0, static_cast<int>(v.size()));
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
          lua_pushlstring(L, it.key().data(), it.key().size());
          Push(L, *it);
          // With key and value pushed, the table sits at -3; the call pops both. A null member
          // leaves no entry, because assigning nil to a key means it is absent.
          lua_rawset(L, -3);
        }
        break;
      }
      // Null ends up here, as do the library's binary and discarded types.
      default:
        lua_pushnil(L);
        break;
    }
    return 1;
  }
  // Accepts any argument, since Get has a JSON form for each Lua type, with null as the fallback.
  // Only too deep nesting is refused, and that happens in Get.
  static bool Is(lua_State*, int) { return true; }
  static json Get(lua_State* L, int i, int depth = 0) {
    // The outermost value has depth 0, so depth 64 is still converted and 65 throws. This also
    // ends the recursion for a table that contains itself.
    if (depth > 64) throw ArgError(i, "table nested too deeply");
    // A negative index counts from the top and would point elsewhere once keys and values are
    // pushed below. With five values on the stack, -1 becomes 5 and stays valid.
    i = i < 0 ? lua_gettop(L) + i + 1 : i;
    switch (lua_type(L, i)) {
      case LUA_TBOOLEAN:
        return lua_toboolean(L, i) != 0;
      case LUA_TNUMBER: {
        double d = lua_tonumber(L, i);
        // Whole numbers become JSON integers, so 3.0 is stored as 3 while 2.5 stays a float. The
        // strict limit of 2^53 also keeps infinity and huge values away from the cast, which would
        // be undefined for them; NaN fails the first comparison.
        if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0) return static_cast<int64_t>(d);
        return d;
      }
      case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return std::string(s, n);
      }
      case LUA_TTABLE: {
        // The length and the number of pairs together choose between array and object. {1,2} has
        // length 2 and 2 pairs and becomes [1,2]; {1,2,x=3} has 3 pairs and becomes an object with
        // the keys "1", "2" and "x". An empty table has length 0 and becomes an empty object.
        size_t length = lua_objlen(L, i);
        size_t count = 0;
        lua_pushnil(L);
        while (lua_next(L, i)) {
          ++count;
          // Drops the value but keeps the key, from which lua_next finds the following pair.
          lua_pop(L, 1);
        }
        json out;
        if (length > 0 && count == length) {
          out = json::array();
          for (size_t k = 1; k <= length; ++k) {
            lua_rawgeti(L, i, static_cast<int>(k));
            // Get leaves the stack height as it found it, so the pop below removes just this
            // element.
            out.push_back(Get(L, -1, depth + 1));
            lua_pop(L, 1);
          }
          return out;
        }
        out = json::object();
        lua_pushnil(L);
        while (lua_next(L, i)) {
          lua_pushvalue(L, -2);  // a copy: tolstring on the key itself would confuse lua_next
          size_t n = 0;
          const char* key = lua_tolstring(L, -1, &n);
          // Number keys become their text, so [10] is stored as "10". A key that is neither string
          // nor number, such as true, has no text and goes under the empty name.
          std::string name = key ? std::string(key, n) : std::string();
          lua_pop(L, 1);
          out[name] = Get(L, -1, depth + 1);
          lua_pop(L, 1);
        }
        return out;
      }
      // Nil becomes null, and so do functions, userdata and threads, which have no JSON form.
      default:
        return nullptr;
    }
  }
};

}  // namespace engine::script

namespace {

using engine::LuaValue;
using engine::script::Class;
using engine::script::Enum;

// The singletons of the services are their class tables: `X.Instance:Method()` calls the static members,
// which ignore the table passed as self.
void SelfInstance(lua_State* L, const char* name) {
  // The class must already be registered as a global under this name, so callers run this after
  // their Class chain.
  lua_getglobal(L, name);
  lua_pushstring(L, "Instance");
  // Pushes the class table a second time as the value, giving table, "Instance", table. The raw
  // set stores the table in itself without running metamethods, and the final pop restores the
  // stack height.
  lua_pushvalue(L, -2);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

// The bindings call this on each use instead of keeping a reference from the time of binding.
DebugConfig& Debug() { return DebugConfig::Instance(); }

void BindDebugConfig(lua_State* L) {
  // The first parameter of each lambda absorbs self. DebugConfig.Instance:Load(p) passes the table
  // and then p; a call with a dot would put p into the ignored slot.
  Class<DebugConfig>(L, "DebugConfig")
      .Static("Load", [](LuaValue, std::string path) { return Debug().Load(path); })
      .Static("Clear", [](LuaValue) { Debug().Clear(); })
      .Static("LoginSceneType", [](LuaValue) { return Debug().LoginSceneType(); })
      .Static("IsResLoadingShow", [](LuaValue) { return Debug().IsResLoadingShow(); })
      .Static("GetResLoadingShowNextImgTime", [](LuaValue) { return Debug().GetResLoadingShowNextImgTime(); })
      .Static("LogViewFlag", [](LuaValue) { return Debug().LogViewFlag(); })
      .Static("GMViewFlag", [](LuaValue) { return Debug().GMViewFlag(); })
      .Static("PayDebugFlag", [](LuaValue) { return Debug().PayDebugFlag(); })
      .Static("GetPayDebugValue", [](LuaValue) { return Debug().GetPayDebugValue(); })
      .Static("BattleErrorUploadIP", [](LuaValue) { return Debug().BattleErrorUploadIP(); })
      .Static("BattleReplayIP", [](LuaValue) { return Debug().BattleReplayIP(); })
      .Static("GetConfigType", [](LuaValue) { return Debug().GetConfigType(); })
      .Static("GetDefaultUIConfigType", [](LuaValue) { return Debug().GetDefaultUIConfigType(); })
      .Static("HasLanguageType", [](LuaValue) { return Debug().HasLanguageType(); })
      .Static("GetCWRequestUrl", [](LuaValue) { return Debug().GetCWRequestUrl(); })
      .Static("IsThirdPayOpen", [](LuaValue) { return Debug().IsThirdPayOpen(); })
      .Static("IsWebActivityOpen", [](LuaValue) { return Debug().IsWebActivityOpen(); })
      .Static("IsOpenInternalPay", [](LuaValue) { return Debug().IsOpenInternalPay(); })
      .Static("IsGiftCenterActivityOpen", [](LuaValue) { return Debug().IsGiftCenterActivityOpen(); })
      .Static("GetOVPayOpenLevel", [](LuaValue) { return Debug().GetOVPayOpenLevel(); })
      .Static("GetResLoadingShowBtnState",
              [](LuaValue) {
                int type;
                std::string url1, url2;
                bool present = Debug().GetResLoadingShowBtnState(type, url1, url2);
                // Scripts cannot receive C++ reference parameters, so the result and the three
                // outputs travel together, in the order present, type, url1, url2.
                return std::make_tuple(present, type, url1, url2);
              })
      .Static("GetPayCallbackUrl", [](LuaValue) { return Debug().GetPayCallbackUrl(); });
  SelfInstance(L, "DebugConfig");
}

void BindPrefs(lua_State* L) {
  // These functions have no slot for self, so scripts call them with a dot. Set takes its value as
  // json, which sends it through Stack<json>::Get: a script table {1,2} reaches the store as an
  // array.
  Class<PlayerPrefsX>(L, "PlayerPrefsX")
      .Static("HasKey", &PlayerPrefsX::HasKey)
      .Static("DeleteKey", &PlayerPrefsX::DeleteKey)
      .Static("Set", [](std::string key, json value) { PlayerPrefsX::Set(key, value); })
      .Static("Get", &PlayerPrefsX::Get)
      .Static("SaveNowTickByKey", &PlayerPrefsX::SaveNowTickByKey)
      .Static("ChecIsNewDayByKey", &PlayerPrefsX::ChecIsNewDayByKey);
  Class<DailyFlag>(L, "DailyFlag")
      .Static("HasFlag", &DailyFlag::HasFlag)
      .Static("SetFlag", &DailyFlag::SetFlag)
      .StaticProperty("ZeroClickRemained", &DailyFlag::ZeroClickRemained)
      .StaticProperty(
          "BeginTime", [] { return engine::FormatDateTime(DailyFlag::BeginTime, "yyyy-MM-dd HH:mm:ss"); },
          [](std::string text) {
            // Zeroed first, so parts missing from the text stay 0. At least year, month and day
            // must parse: "2024-05-01" gives three parts and means midnight, whereas "2024-05"
            // gives two and leaves BeginTime unchanged without an error.
            engine::CivilTime t{};
            if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                            &t.second) >= 3)
              DailyFlag::BeginTime = t;
          });
}

LanguageService& Texts() { return LanguageService::Instance(); }

void BindTexts(lua_State* L) {
  Enum<TextType>(L, "TextType",
                 {{"INTERFACE", TextType::INTERFACE},
                  {"HINT", TextType::HINT},
                  {"DESC", TextType::DESC},
                  {"BATTLE", TextType::BATTLE},
                  {"DIALOGUE", TextType::DIALOGUE},
                  {"TASK", TextType::TASK},
                  {"ARENA", TextType::ARENA},
                  {"NPC", TextType::NPC},
                  {"TRIVEGG", TextType::TRIVEGG},
                  {"ITEM", TextType::ITEM},
                  {"UNIT", TextType::UNIT},
                  {"SKILL", TextType::SKILL},
                  {"ACTIVITY", TextType::ACTIVITY},
                  {"NAME", TextType::NAME}});
  // GetFromFile accepts an extra fourth argument and ignores it, so both call shapes return the
  // same text. Language is read and written through the singleton, while Languages is bound to the
  // static variable itself.
  Class<LanguageService>(L, "LanguageService")
      .StaticVariable("Languages", &LanguageService::Languages)
      .StaticProperty("Default", [] { return LanguageService::Default(); })
      .StaticProperty(
          "Language", [] { return Texts().Language(); }, [](std::string language) { Texts().SetLanguage(language); })
      .Static("GetFromFile",
              engine::script::Overload(
                  [](LuaValue, TextType type, int id) { return Texts().GetFromFile(type, id); },
                  [](LuaValue, TextType type, int id, LuaValue) { return Texts().GetFromFile(type, id); }))
      .Static("GetFromFileWithParam",
              [](LuaValue, TextType type, int id, json args) {
                std::vector<engine::FormatArg> values;
                // Anything but an array means no parameters. This covers an empty script table
                // too, which arrives as an empty object.
                for (const json& a : args.is_array() ? args : json::array()) {
                  if (a.is_string()) values.emplace_back(a.get<std::string>());
                  else if (a.is_boolean()) values.emplace_back(a.get<bool>());
                  else if (a.is_number_integer()) values.emplace_back(a.get<int64_t>());
                  else if (a.is_number()) values.emplace_back(a.get<double>());
                  else values.emplace_back();
                }
                return Texts().GetFromFileWithParam(type, id, values);
              })
      .Static("Clear", [](LuaValue) { LanguageService::Clear(); });
  SelfInstance(L, "LanguageService");
}

void BindDevice(lua_State* L) {
  Enum<DeviceLevel>(L, "DeviceLevel",
                    {{"Low", DeviceLevel::Low}, {"Medium", DeviceLevel::Medium}, {"High", DeviceLevel::High}});
  Enum<ShaderLodLevel>(
      L, "ShaderLodLevel",
      {{"Low", ShaderLodLevel::Low}, {"Medium", ShaderLodLevel::Medium}, {"High", ShaderLodLevel::High}});
  Enum<AntiAliasingLevel>(
      L, "AntiAliasingLevel",
      {{"Low", AntiAliasingLevel::Low}, {"Medium", AntiAliasingLevel::Medium}, {"High", AntiAliasingLevel::High}});
  // DeviceTool is bound without a self slot and gets no Instance entry. DevWidth and DevHeight are
  // bound as variables, unlike the neighbouring sizes, which go through functions.
  Class<DeviceTool>(L, "DeviceTool")
      .Static("ApplyGraphicLevel", &DeviceTool::ApplyGraphicLevel)
      .Static("ResolutionScale", &DeviceTool::ResolutionScale)
      .Static("KeepResolution", &DeviceTool::KeepResolution)
      .Static("SetShaerLodLevel", &DeviceTool::SetShaerLodLevel)
      .Static("SetAntiAliasing", &DeviceTool::SetAntiAliasing)
      .Static("EnableAntiAliasing", &DeviceTool::EnableAntiAliasing)
      .Static("SetTextureQuality", &DeviceTool::SetTextureQuality)
      .Static("PowerSaveMode", &DeviceTool::PowerSaveMode)
      .StaticProperty("MemoryLevel", &DeviceTool::MemoryLevel)
      .StaticProperty("IsLowAndroidLevel", &DeviceTool::IsLowAndroidLevel)
      .StaticProperty("RelResolution",
                      [] {
                        // Resolution itself is not bound in this group, so its fields are handed
                        // over as three integers: width, height, refresh rate. RawResolution uses
                        // the same order.
                        Resolution r = DeviceTool::RelResolution();
                        return std::vector<int>{r.width, r.height, r.refreshRate};
                      })
      .StaticProperty("RawResolution",
                      [] {
                        Resolution r = DeviceTool::RawResolution();
                        return std::vector<int>{r.width, r.height, r.refreshRate};
                      })
      .StaticProperty("RealWidth", &DeviceTool::RealWidth)
      .StaticProperty("RealHeight", &DeviceTool::RealHeight)
      .StaticVariable("DevWidth", &DeviceTool::DevWidth)
      .StaticVariable("DevHeight", &DeviceTool::DevHeight)
      .StaticProperty("DeviceModel", &DeviceTool::DeviceModel)
      .StaticProperty("GPUName", &DeviceTool::GPUName)
      .StaticProperty("iOSGeneration", &DeviceTool::iOSGeneration)
      .StaticProperty("eAALevel", &DeviceTool::eAALevel);
  // These are instance members, so a script needs a KZProfiler object to use them.
  Class<KZProfiler>(L, "KZProfiler")
      .Field("RefreshInterval", &KZProfiler::RefreshInterval)
      .Field("RefreshAction", &KZProfiler::RefreshAction)
      .Property("FPS", &KZProfiler::FPS)
      .Property("TotalAllocMemory", &KZProfiler::TotalAllocMemory)
      .Property("TotalUsedMemory", &KZProfiler::TotalUsedMemory)
      .Property("MonoAllocMemory", &KZProfiler::MonoAllocMemory)
      .Property("MonoUsedMemory", &KZProfiler::MonoUsedMemory)
      .Method("DoAction", &KZProfiler::DoAction);
}

// The device connectors and the facade's members that services own.
void BindConnectors(lua_State* L) {
  // The second template argument names engine::Component as the base class of the binding, as for
  // VoskShareManager below.
  Class<SDKPushXG, engine::Component>(L, "SDKPushXG")
      .Method("ShowNotifyDelay", &SDKPushXG::ShowNotifyDelay)
      .Method("CancelNotify", &SDKPushXG::CancelNotify)
      .Method("ShowNotifyWhenRepeat", &SDKPushXG::ShowNotifyWhenRepeat)
      .Method("ToggleOnBootUpAuto", &SDKPushXG::ToggleOnBootUpAuto)
      .Method("TogglePushSets", &SDKPushXG::TogglePushSets)
      .Method("DisableDebug", &SDKPushXG::DisableDebug);
  Class<VoskShareManager, engine::Component>(L, "VoskShareManager")
      .Method("OpenSomeChange", &VoskShareManager::OpenSomeChange)
      .Method("EditorImpl", &VoskShareManager::EditorImpl)
      .Static("OnShareResultHandler", &VoskShareManager::OnShareResultHandler);
  Class<FTPTool>(L, "FTPTool")
      .Static("SetUsrPwd", &FTPTool::SetUsrPwd)
      .Static("UploadStr", &FTPTool::UploadStr)
      .Static("Download", &FTPTool::Download);
  // GetPushManager only looks its manager up, while GetVoskShareManager goes through AddManager,
  // so calling it is a request to register the manager and not a plain query.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static(
          "GetPushManager", +[] { return AppFacade::Instance().GetManager<SDKPushXG>(ManagerName::PushMgr); })
      .Static(
          "GetVoskShareManager",
          +[] { return AppFacade::Instance().AddManager<VoskShareManager>(ManagerName::VoskShareManager); })
      .Static("GetNowCSLanguage", &StringConst::GetNowLanguage)
      .Static(
          "GetCSLangTypeList", +[] {
            // The list is given by pointer and may be null; scripts then receive an empty list
            // instead of the call dereferencing null. Otherwise they get a copy, so their changes
            // do not reach the C++ list.
            const std::vector<std::string>* list = StringConst::CSLanguageTypeList();
            return list ? *list : std::vector<std::string>{};
          });
}

}  // namespace

// Sits outside the unnamed namespace and therefore has external linkage, unlike the other group
// functions. FriendChatTools is called with a dot, FileCacheManager through Instance with a colon.
void BindCaches(lua_State* L) {
  using F = FriendChatTools;
  Class<F>(L, "FriendChatTools")
      .Static("GetChatFileName", &F::GetChatFileName)
      .Static("GetListFileName", &F::GetListFileName)
      .Static("DeleteFolderByName", &F::DeleteFolderByName)
      .Static("GetAllChatFolder", &F::GetAllChatFolder)
      .Static("ReadChatHistory", &F::ReadChatHistory)
      .Static("WriteChatHistory", &F::WriteChatHistory)
      .Static("DeleteAllChilds", &F::DeleteAllChilds)
      .Static("GetGmFilePath", &F::GetGmFilePath)
      .StaticProperty("IsEditor", &F::IsEditor);
  Class<FileCacheManager>(L, "FileCacheManager")
      .Static("GetFilePath",
              [](LuaValue, std::string f, std::string n) { return FileCacheManager::Instance().GetFilePath(f, n); })
      .Static("DeleteFile",
              [](LuaValue, std::string f, std::string n) { FileCacheManager::Instance().DeleteFile(f, n); })
      .Static("DeleteFolder", [](LuaValue, std::string f) { FileCacheManager::Instance().DeleteFolder(f); })
      .Static("GetChildFolders",
              [](LuaValue, std::string f) { return FileCacheManager::Instance().GetChildFolders(f); })
      .Static("GetContent", [](LuaValue, std::string p) { return FileCacheManager::Instance().GetContent(p); })
      .Static("WriteContent",
              [](LuaValue, std::string p, std::string c) { FileCacheManager::Instance().WriteContent(p, c); });
  SelfInstance(L, "FileCacheManager");
}

void BindServices(lua_State* L) {
  // The groups do not build on each other: each Instance entry is made in the same function that
  // registers its class.
  BindCaches(L);
  BindConnectors(L);
  BindDebugConfig(L);
  BindPrefs(L);
  BindTexts(L);
  BindDevice(L);
}
