/*
 * Default fetch: it fails at once and leaves the bytes untouched.
 */
#include "frame/DownloadServices.h"

engine::Routine DownloadServices::Fetch(std::string, std::string, std::vector<uint8_t>&, std::string& error) {
  error = "no downloader";
  co_return;
}
