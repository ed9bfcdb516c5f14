/*
 * Splits the remembered sign-in over two places: the flag and the account in the preferences, the
 * password in the credential store. Each change to the preferences is saved at once. Both places
 * are looked up on every call and may be missing, in which case reads give 0 or empty text and
 * writes to the missing one are skipped.
 */
#include "publisher/RememberedSignIn.h"

#include "engine/core/Log.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"

namespace Orrivane {
namespace {

constexpr const char* kFlag = "IsSignInSuccess";
constexpr const char* kUser = "User";
constexpr const char* kPassword = "Password";
// The credential store's name of the remembered publisher password.
constexpr const char* kSecret = "publisher_password";

engine::Preferences* Prefs() {
  engine::Storage* storage = engine::Storage::Current();
  return storage ? &storage->Prefs() : nullptr;
}

// A failed save is logged and goes no further; callers are not told.
void Save(engine::Preferences& prefs) {
  if (!prefs.Save()) engine::LogError("[OVSDK] the remembered sign-in could not be saved");
}

}  // namespace

int RememberedSignIn::IsSignInSuccess() {
  engine::Preferences* prefs = Prefs();
  return prefs ? prefs->GetInt(kFlag, 0) : 0;
}

void RememberedSignIn::SetIsSignInSuccess(int value) {
  if (engine::Preferences* prefs = Prefs()) {
    prefs->SetInt(kFlag, value);
    Save(*prefs);
  }
}

std::string RememberedSignIn::User() {
  engine::Preferences* prefs = Prefs();
  return prefs ? prefs->GetString(kUser) : std::string();
}

std::string RememberedSignIn::Password() {
  engine::CredentialStore* store = engine::CredentialStore::Current();
  engine::Preferences* prefs = Prefs();
  // A plain password is handled before the store is read, so the first read after the move already
  // returns it from there.
  if (prefs && prefs->HasKey(kPassword)) {
    std::string legacy = prefs->GetString(kPassword);
    // The plain copy is deleted only once the store has accepted the password. If Set fails, the
    // preference stays and the next call tries again.
    if (store && store->Set(kSecret, legacy)) {
      prefs->DeleteKey(kPassword);
      Save(*prefs);
    }
    // Without a credential store the plain preference is the only source, so it is returned and
    // left in place.
    if (!store) return legacy;
  }
  if (!store) return {};
  return store->Get(kSecret).value_or(std::string());
}

// The two halves are independent: the account is saved even when the password can't be, and the
// result speaks only for the password.
bool RememberedSignIn::Remember(const std::string& user, const std::string& password) {
  if (engine::Preferences* prefs = Prefs()) {
    prefs->SetString(kUser, user);
    Save(*prefs);
  }
  engine::CredentialStore* store = engine::CredentialStore::Current();
  if (store && store->Set(kSecret, password)) return true;
  engine::LogError("[OVSDK] the password could not be remembered");
  return false;
}

void RememberedSignIn::Forget() {
  if (engine::Preferences* prefs = Prefs()) {
    prefs->DeleteKey(kUser);
    // A plain password left here would be moved back into the store by the next Password(). The
    // sign-in flag is not touched.
    prefs->DeleteKey(kPassword);
    Save(*prefs);
  }
  if (engine::CredentialStore* store = engine::CredentialStore::Current()) store->Delete(kSecret);
}

}  // namespace Orrivane
