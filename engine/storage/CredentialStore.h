#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The platform's protected store of secrets (remembered passwords and the like), by name. Secrets never go
// to the log, not even their names' values. Main thread only.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Nothing when no secret has that name or it cannot be read (logged without its content).
  virtual std::optional<std::string> Get(std::string_view name) const = 0;
  // False (logged) when the secret could not be stored; the one before is then kept.
  virtual bool Set(std::string_view name, std::string_view secret) = 0;
  // False when a stored secret could not be removed; true when it is gone or never was.
  virtual bool Delete(std::string_view name) = 0;

  // The installed store; without one, a desktop store in the current storage's folder of the device's
  // stores ("credentials"), or null when there is no storage either.
  static CredentialStore* Current();
  // Installs `store` (not owned; null removes it).
  static void Install(CredentialStore* store);
};

// The desktop backend: one owner-only file (mode 0600) per secret in a folder of its own (mode 0700),
// each written atomically. A name is usable when it is 1 to 64 letters, digits, '_', '-' or '.' and does not
// start with '.'; others are refused (logged).
class FileCredentialStore final : public CredentialStore {
 public:
  explicit FileCredentialStore(std::string folder);
  std::optional<std::string> Get(std::string_view name) const override;
  bool Set(std::string_view name, std::string_view secret) override;
  bool Delete(std::string_view name) override;
  const std::string& Folder() const { return folder_; }

 private:
  // Nothing for an unusable name.
  std::optional<std::string> PathOf(std::string_view name) const;

  std::string folder_;
};

}  // namespace engine
