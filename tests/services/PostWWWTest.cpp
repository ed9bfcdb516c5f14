#include "services/UtilityHelp.h"

#include "engine/web/WebClient.h"
#include "engine/web/WebRequest.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace {

// A loopback server that answers a POST to /form with the form's fields.
class PostWWWTest : public testing_support::EngineFixture {
 protected:
  PostWWWTest() {
    server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_param_value("name") + "=" + req.get_param_value("level"), "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound before the thread starts, so requests queue on the socket until it listens.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~PostWWWTest() override {
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Run(engine::Routine routine) {
    engine::Component* host = E().CreateObject("host")->AddComponent<engine::Component>();
    host->StartRoutine(std::move(routine));
    for (int i = 0; i < 500 && !finished_; ++i) {
      web_.Poll(20);
      Step();
    }
    ASSERT_TRUE(finished_);
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  engine::WebClient web_{E()};
  bool finished_ = false;
};

// The form reaches the server and the answer reaches the callback and the log; a failure is logged as such.
TEST_F(PostWWWTest, PostsTheFormAndReportsTheAnswer) {
  std::string answer;
  Run(UtilityHelp::PostWWW(Url("/form"), {{"name", "a b&c"}, {"level", "7"}}, [&](engine::WebRequest& r) {
    answer = r.Text();
    finished_ = true;
  }));
  EXPECT_EQ(answer, "a b&c=7");
  EXPECT_TRUE(log_.Contains("request result :a b&c=7"));
  finished_ = false;
  Run(UtilityHelp::PostWWW(Url("/missing"), {}, [&](engine::WebRequest&) { finished_ = true; }));
  EXPECT_TRUE(log_.Contains("error is :"));
}

}  // namespace
