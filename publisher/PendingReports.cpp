/*
 * Keeps purchase report addresses as a JSON array of strings on disk and works on the whole list
 * each time. Add reads the list, appends one address and writes it back; Resend requests each
 * address in turn and writes back those that got no reply. No copy stays in memory between calls,
 * so the file is the only state.
 */
#include "publisher/PendingReports.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "publisher/OVSDK.h"

#include <nlohmann/json.hpp>

namespace Orrivane {
namespace {

std::string FilePath() {
  engine::Storage* storage = engine::Storage::Current();
  return storage ? storage->PersistentDataPath() + "/publisher/pending_reports.json" : std::string();
}

}  // namespace

std::vector<std::string> PendingReports::List() {
  std::vector<std::string> urls;
  std::string path = FilePath();
  // Nothing kept yet is a normal case and is not logged; only a file that is there but holds no
  // array is.
  if (path.empty() || !engine::Files::Exists(path)) return urls;
  auto text = engine::Files::ReadText(path);
  // The last argument turns parse exceptions off: broken JSON gives a discarded value, which fails
  // is_array() just as the null value of a failed read does.
  nlohmann::json list = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!list.is_array()) {
    engine::LogError("[OVSDK] the kept purchase reports are unreadable");
    return urls;
  }
  for (const auto& url : list)
    if (url.is_string()) urls.push_back(url.get<std::string>());
  return urls;
}

bool PendingReports::Save(const std::vector<std::string>& urls) {
  std::string path = FilePath();
  if (path.empty()) return false;
  // An empty list is written as "[]" only over an existing file; otherwise there is nothing to
  // clear.
  if (urls.empty() && !engine::Files::Exists(path)) return true;
  std::string text = nlohmann::json(urls).dump();
  engine::AtomicFile file(path, 0600);
  // The chain stops at the first failure, so Commit runs only after the whole text was written.
  return file.IsOpen() && file.Write(text.data(), text.size()) && file.Commit();
}

bool PendingReports::Add(const std::string& url) {
  std::vector<std::string> urls = List();
  urls.push_back(url);
  if (Save(urls)) return true;
  engine::LogError("[OVSDK] an unanswered purchase report could not be kept");
  return false;
}

size_t PendingReports::Resend() {
  std::vector<std::string> left;
  std::vector<std::string> urls = List();
  if (urls.empty()) return 0;
  // The file is rewritten only after the loop, so a stop halfway leaves every address in it to be
  // sent again.
  for (const std::string& url : urls) {
    auto reply = OVSDK::TryGetPage(url);
    // A reply with whatever content counts as an answer. With three addresses and no reply to the
    // second, `left` holds that one and 1 is returned.
    if (!reply) left.push_back(url);
    else engine::Log("MSPurchaseSendReport>>www::{}", *reply);
  }
  if (!Save(left)) engine::LogError("[OVSDK] the kept purchase reports could not be updated");
  return left.size();
}

}  // namespace Orrivane
