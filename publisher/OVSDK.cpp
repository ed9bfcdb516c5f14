#include "publisher/OVSDK.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/device/Device.h"
#include "engine/device/StoreLibrary.h"
#include "engine/web/WebRequest.h"
#include "publisher/Codec.h"
#include "publisher/CreateSign.h"
#include "publisher/MD5Managed.h"
#include "publisher/OVSDKConector.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/Requests.h"
#include "publisher/UrlInvariant.h"
#include "publisher/Uri.h"
#include "publisher/WebFetch.h"

#include <fmt/format.h>
#include <pugixml.hpp>

namespace Orrivane {

using Service::UrlInvariant;

engine::Ref<OVSDK> OVSDK::_Instance;
std::optional<std::string> OVSDK::StoreUri;
std::string OVSDK::Token;
std::string OVSDK::iAppKey;
std::string OVSDK::_user;
std::string OVSDK::_password;

namespace {
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  OVSDK::_Instance.Reset();
  OVSDK::StoreUri.reset();
  OVSDK::Token.clear();
  OVSDK::iAppKey.clear();
  OVSDK::_user.clear();
  OVSDK::_password.clear();
});
}  // namespace

void OVSDK::Awake() {
  _Instance = this;
  GetEngine().DontDestroyOnLoad(&GetGameObject());
}

void OVSDK::OnDestroy() {
  if (_Instance == this) _Instance.Reset();
}

int64_t OVSDK::Ticks() const { return engine::LocalTicks(GetEngine().GetWallClock()); }

std::string OVSDK::InitQuery() const {
  return fmt::format(
      "viewwidth={}&viewheight={}&scalefactor={}&key={}&deviceid={}&sdkversion=1.0.0.0&osname={}&osversion={}"
      "&appversion={}&appurl={}&appplatformversion={}&devicename={}&devicefirmwareversion={}"
      "&devicehardwareversion={}&devicemanufacturer={}&advertisingid=&tickcount=&isdebug=False&region={}"
      "&language={}",
      viewWidth, viewHeight, scaleFactor, appKey, deviceId, osName, osVersion, appVersion, appUrl, appPlatformVersion,
      deviceName, deviceFirmwareVersion, deviceHardwareVersion, deviceManufacturer, region, language);
}

void OVSDK::InitGame() {
  osName = engine::Device::Info().deviceType;
  viewWidth = "800";
  viewHeight = "480";
  scaleFactor = "1";
  deviceId = engine::Device::UniqueIdentifier();
  appPlatformVersion = "10";
  deviceName = engine::Device::Info().deviceType;
  int64_t ticks = Ticks();
  std::string query = InitQuery();
  // The signed text joins "_" and the ticks without "="; the address has "&_=".
  sign = CreateSign::Sign(fmt::format("{}&_{}", query, ticks), Requests::SigningKey(appKey, "/init"));
  url = fmt::format("{}?{}&_={}&sign={}", UrlInvariant::InitUrl(), query, ticks, sign);
  iAppKey = appKey;
  StartRoutine(WebGet(url, [self = engine::Ref<OVSDK>(this)](const WebReply& reply) {
    if (!self || !reply.done || !reply.error.empty()) {
      if (!reply.error.empty()) engine::LogError("[OVSDK] /init failed: {}", reply.error);
      return;
    }
    self->WebRequestStr = reply.body;
    if (self->ParseInitialize(reply.body) && OVSDKConector::ovsdkInitSuccessEvent.Count() > 0)
      OVSDKConector::ovsdkInitSuccessEvent.Invoke();
  }));
  IsSignInSuccess = RememberedSignIn::IsSignInSuccess();
}

bool OVSDK::ParseInitialize(const std::string& text) {
  pugi::xml_document document;
  if (!document.load_string(text.c_str())) {
    engine::LogError("[OVSDK] the /init reply is no XML");
    return false;
  }
  pugi::xml_node root = document.document_element();
  pugi::xml_attribute address = root.child("Payment").attribute("Url");
  auto store = address ? Uri::Absolute(address.value()) : std::nullopt;
  if (!store) {
    engine::LogError("[OVSDK] the /init reply has no store address");
    return false;
  }
  StoreUri = *store;
  pugi::xml_attribute id = root.child("Token").attribute("Id");
  if (!id) {
    engine::LogError("[OVSDK] the /init reply has no service token");
    return false;
  }
  Token = id.value();
  engine::Log("StoreUri:{}", *StoreUri);
  return true;
}

std::string OVSDK::GetPage(const std::string& url) {
  auto request = engine::WebRequest::GetAndWait(url, "application/x-www-form-urlencoded");
  if (!request->Error().empty()) {
    engine::LogError("[OVSDK] GetPage failed: {}", FailureKind(request->IsNetworkError(), request->ResponseCode()));
    return {};
  }
  return request->Text();
}

void OVSDK::ShowRatingReview() {
  engine::Log("开始调用好评接口");
  if (Token.empty()) return;
  engine::StoreLibrary& store = engine::StoreLibrary::Current();
  store.ShowRatingReview();
  std::string result = store.GetRatingResult();
  engine::LogError("RatingResult:>>{}", result);
  if (result.empty()) return;
  if (result != "success") {
    engine::LogError("评价失败:{}", result);
    return;
  }
  engine::Log("评价成功");
  SendRating(Requests::Rating(OVSDKConector::Token, OVSDKConector::UserId).url);
}

bool OVSDK::IsRatingReview() {
  if (Token.empty()) return false;
  SendRating(Requests::RatingState(OVSDKConector::Token, OVSDKConector::UserId).url);
  return true;
}

void OVSDK::SendRating(const std::string& address) {
  StartRoutine(WebGet(address, [](const WebReply& reply) { engine::Log("RequestRating!!!{}", reply.body); }));
}

std::string OVSDK::UserMd5(const std::string& text) {
  return Codec::Hex(Utilities::MD5Managed().ComputeHash(text), true);
}

std::string OVSDK::Base64Encode(const std::string& text) { return Codec::Base64(text.data(), text.size()); }

std::string OVSDK::byteToHexStr(const std::vector<uint8_t>& bytes) { return Codec::Hex(bytes); }

}  // namespace Orrivane
