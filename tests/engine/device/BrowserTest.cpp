#include "engine/device/Browser.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Browser;

// Guards the browser's doors against addresses of other schemes: web pages open http and https only, store
// pages the platform's store scheme too; whatever else is refused with a log line naming its scheme alone.
TEST(BrowserTest, SchemesEachDoorOpens) {
  engine::LogCapture log;
  struct Case {
    const char* url;
    bool web, store;
  };
  const Case cases[] = {
      {"https://a.example/", true, true},
      {"HTTP://a.example/", true, true},
      {"market://details?id=x", false, true},
      {"MARKET://details?id=x", false, true},
      {"file:///etc/passwd", false, false},
      {"javascript:alert('secret')", false, false},
      {"intent://x#Intent;end", false, false},
      {"no scheme", false, false},
      {":x", false, false},
  };
  for (const Case& c : cases) {
    Browser::Reset();
    EXPECT_EQ(Browser::IsWebAddress(c.url), c.web) << c.url;
    EXPECT_EQ(Browser::OpenWebURL(c.url), c.web) << c.url;
    EXPECT_EQ(Browser::OpenStoreURL(c.url), c.store) << c.url;
    EXPECT_EQ(Browser::Opened().size(), (c.web ? 1u : 0u) + (c.store ? 1u : 0u)) << c.url;
  }
  EXPECT_TRUE(log.Contains("not opened: an address of scheme \"file\""));
  EXPECT_FALSE(log.Contains("secret"));
  Browser::Reset();
}

}  // namespace
