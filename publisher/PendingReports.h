#pragma once

#include <string>
#include <vector>

namespace Orrivane {

// Purchase reports the service has not answered yet, kept in one owner-only file of the data folder
// ("publisher/pending_reports.json", mode 0600) so that a fulfilled purchase reaches the service after a lost
// answer or a restart. The addresses are never logged. Main thread only.
class PendingReports {
 public:
  // Keeps a report address; false (logged) when it could not be kept.
  static bool Add(const std::string& url);
  // Sends every kept report again (blocking); answered ones are dropped. Returns how many are left.
  static size_t Resend();
  static std::vector<std::string> List();

 private:
  static bool Save(const std::vector<std::string>& urls);
};

}  // namespace Orrivane
