/*
 * Builds the service's request addresses by joining one shared, changeable host with fixed paths.
 * The named getters go through Url and read Host at the time of the call, so a string already
 * returned keeps the old host when Host changes later. With Host empty, InitUrl gives just
 * "/init".
 */
#pragma once

#include <string>
#include <string_view>

namespace Orrivane::Service {

// The publisher service's addresses: the setting `Host` (scheme and host, no trailing slash) followed by a
// path. Main thread only.
class UrlInvariant {
 public:
  // Joined as it stands: a host ending in "/" would turn "/init" into "//init".
  static std::string Host;

  // `Host` followed by `path`.
  static std::string Url(std::string_view path);

  static std::string InitUrl() { return Url("/init"); }
  static std::string UpdateAssetsUrl() { return Url("/assets"); }
  static std::string UseAssetUrl() { return Url("/asset/use"); }
  static std::string UpdateAdRewardsUrl() { return Url("/rewards"); }
  static std::string GetAdRewardUrl() { return Url("/reward/get"); }
  static std::string GetAdUrl() { return Url("/ad"); }
  static std::string ShowAdUrl() { return Url("/ad/show"); }
  static std::string ClickAdUrl() { return Url("/ad/click"); }
  static std::string ScanTasksUrl() { return Url("/ad/scantasks"); }
  static std::string GetAdTasksUrl() { return Url("/ad/tasks"); }
  static std::string UpdateAdTaskStatusUrl() { return Url("/ad/status"); }
  static std::string GetUserProfileUrl() { return Url("/user/current"); }
  static std::string SignInUrl() { return Url("/user/signin"); }
  static std::string SignOutUrl() { return Url("/user/signout"); }
  static std::string NormalSignUpUrl() { return Url("/user/normalsignup"); }
  static std::string PhoneSignUpUrl() { return Url("/user/phonesignup"); }
  static std::string GetCodeUrl() { return Url("/user/getcode"); }
  static std::string UploadMSPayUrl() { return Url("/microsoft/pay"); }
  // The name lacks the Url ending of its neighbours, yet this returns a full address as well.
  static std::string GetPayMethods() { return Url("/store/getGoodsPay"); }
};

}  // namespace Orrivane::Service
