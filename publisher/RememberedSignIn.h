#pragma once

#include <string>

namespace Orrivane {

// The remembered publisher sign-in: the flag "IsSignInSuccess" and the account "User" in the stored
// preferences, the password in the platform's protected credential store (never in the preferences, never
// logged). Without a storage the flag reads 0 and the texts empty. Main thread only.
class RememberedSignIn {
 public:
  static int IsSignInSuccess();
  static void SetIsSignInSuccess(int value);
  static std::string User();
  // The password; a plain preference "Password" left by an earlier version is moved into the credential
  // store first (and deleted from the preferences).
  static std::string Password();
  // Remembers both; false (logged) when the password could not be stored.
  static bool Remember(const std::string& user, const std::string& password);
  // Deletes the remembered account and password.
  static void Forget();
};

}  // namespace Orrivane
