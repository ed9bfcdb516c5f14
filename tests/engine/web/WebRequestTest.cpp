#include "engine/storage/Files.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tools/fileserver/FileServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

using engine::WebClient;
using engine::WebRequest;

class WebRequestTest : public testing_support::EngineFixture {
 protected:
  WebRequestTest() : server_(files_.Path()) {
    engine::Files::WriteText(files_.File("group.json"), "[{\"id\":1}]");
    engine::Files::WriteText(files_.File("g1/big.bin"), std::string(10000, 'x'));
    EXPECT_TRUE(server_.Start());
  }

  // Runs frames until the request is done; the extra poll waits on the sockets instead of spinning.
  void Finish(WebRequest& request) {
    for (int i = 0; i < 5000 && !request.IsDone(); ++i) {
      web_->Poll(20);
      Step();
    }
    ASSERT_TRUE(request.IsDone()) << request.Url();
  }
  std::string Url(const std::string& path) const { return server_.BaseUrl() + path; }

  testing_support::TempDir files_;
  tools::FileServer server_;
  std::unique_ptr<WebClient> web_ = std::make_unique<WebClient>(E());
};

// Guards against a body that is lost or mangled, and against requests that finish without the frame loop.
TEST_F(WebRequestTest, GetHoldsTheBodyAndFinishesOnAFrame) {
  auto request = WebRequest::Get(Url("group.json?v=1"));
  ASSERT_TRUE(request->Send());
  web_->Poll(20);
  EXPECT_FALSE(request->IsDone()) << "only the frame's poll finishes a request";
  Finish(*request);
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Text(), "[{\"id\":1}]");
  EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.f);
  EXPECT_EQ(server_.Requests().back(), "GET /group.json?v=1");
  EXPECT_EQ(web_->RunningCount(), 0u);
}

// Guards against failures reported as success, or reported without the kind of failure.
TEST_F(WebRequestTest, FailuresCarryAnErrorText) {
  struct Case {
    const char* name;
    tools::Fault fault;
    bool network;
    long code;
    const char* error;
  };
  tools::Fault notFound, serverError, failOnce, cut;
  notFound.status = 404;
  serverError.status = 500;
  failOnce.failFirst = 1;
  failOnce.failStatus = 503;
  cut.cutAfter = 100;
  const Case cases[] = {
      {"404", notFound, false, 404, "HTTP/1.1 404 Not Found"},
      {"500", serverError, false, 500, "HTTP/1.1 500 Internal Server Error"},
      {"fail once", failOnce, false, 503, "HTTP/1.1 503 Service Unavailable"},
      {"cut short", cut, true, 200, nullptr},
  };
  for (const Case& c : cases) {
    server_.SetFault("/g1/big.bin", c.fault);
    auto request = WebRequest::Get(Url("g1/big.bin"));
    request->Send();
    Finish(*request);
    EXPECT_NE(request->Error(), "") << c.name;
    if (c.error) {
      EXPECT_EQ(request->Error(), c.error) << c.name;
    }
    EXPECT_EQ(request->IsNetworkError(), c.network) << c.name;
    EXPECT_EQ(request->IsHttpError(), !c.network) << c.name;
    EXPECT_EQ(request->ResponseCode(), c.code) << c.name;
  }
  auto missing = WebRequest::Get(Url("nothing/here.json"));
  missing->Send();
  Finish(*missing);
  EXPECT_EQ(missing->ResponseCode(), 404);

  int port = server_.Port();
  web_ = std::make_unique<WebClient>(E());  // drops the kept-alive connections the server's stop would wait for
  server_.Stop();
  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/group.json");
  refused->Send();
  Finish(*refused);
  EXPECT_TRUE(refused->IsNetworkError());
  EXPECT_NE(refused->Error(), "");
}

// Guards against a served fault switch that does nothing: wrong bytes keep the size and change the content.
TEST_F(WebRequestTest, WrongBytesKeepTheSize) {
  tools::Fault wrong;
  wrong.wrongBytes = true;
  server_.SetFault("/g1/big.bin", wrong);
  auto request = WebRequest::Get(Url("g1/big.bin"));
  request->Send();
  Finish(*request);
  EXPECT_EQ(request->Error(), "");
  ASSERT_EQ(request->Data().size(), 10000u);
  EXPECT_NE(request->Data()[0], 'x');
}

// Guards against HEAD reading a body, and against losing the answer's headers.
TEST_F(WebRequestTest, HeadGivesCodeAndHeadersOnly) {
  auto request = WebRequest::Head(Url("g1/big.bin"));
  request->Send();
  Finish(*request);
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_TRUE(request->Data().empty());
  EXPECT_EQ(request->ResponseHeader("Content-Length"), "10000");
  EXPECT_EQ(server_.Requests().back(), "HEAD /g1/big.bin");

  // A stated size over the memory cap does not fail a HEAD, which reads no body.
  engine::WebSettings small;
  small.maxMemoryBytes = 100;
  web_ = std::make_unique<WebClient>(E(), small);
  auto large = WebRequest::Head(Url("g1/big.bin"));
  large->Send();
  Finish(*large);
  EXPECT_EQ(large->Error(), "");

  tools::Fault notFound;
  notFound.status = 404;
  server_.SetFault("/packages/com.example", notFound);
  auto missing = WebRequest::Head(Url("packages/com.example"));
  missing->Send();
  Finish(*missing);
  EXPECT_EQ(missing->ResponseCode(), 404);
}

// Guards against a download that leaves a partial or error body where the file belongs.
TEST_F(WebRequestTest, DownloadWritesTheFileOnlyOnSuccess) {
  testing_support::TempDir out;
  auto request = WebRequest::Download(Url("g1/big.bin"), out.File("cache/big.bin"));
  request->Send();
  float lastProgress = 0;
  for (int i = 0; i < 5000 && !request->IsDone(); ++i) {
    web_->Poll(20);
    Step();
    EXPECT_GE(request->DownloadProgress(), lastProgress);
    lastProgress = request->DownloadProgress();
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(engine::Files::Size(out.File("cache/big.bin")), 10000u);
  EXPECT_EQ(request->DownloadedBytes(), 10000u);
  EXPECT_TRUE(request->Data().empty());

  tools::Fault cut;
  cut.cutAfter = 10;
  server_.SetFault("/g1/big.bin", cut);
  auto failed = WebRequest::Download(Url("g1/big.bin"), out.File("cache/other.bin"));
  failed->Send();
  Finish(*failed);
  EXPECT_NE(failed->Error(), "");
  EXPECT_FALSE(engine::Files::Exists(out.File("cache/other.bin")));
  EXPECT_FALSE(engine::Files::Exists(out.File("cache/other.bin.part")));
  // A cut download over a file already there keeps that file whole, and leaves no temporary.
  auto over = WebRequest::Download(Url("g1/big.bin"), out.File("cache/big.bin"));
  over->Send();
  Finish(*over);
  EXPECT_NE(over->Error(), "");
  EXPECT_EQ(engine::Files::Size(out.File("cache/big.bin")), 10000u);
  EXPECT_EQ(engine::Files::ListFiles(out.File("cache")).size(), 1u);
}

// Guards against reading without limit: an expected size and the client's memory cap both stop a body.
TEST_F(WebRequestTest, SizesAreBounded) {
  auto expected = WebRequest::Get(Url("g1/big.bin"));
  expected->SetExpectedSize(9999);
  expected->Send();
  Finish(*expected);
  EXPECT_TRUE(expected->IsNetworkError());
  EXPECT_NE(expected->Error().find("9999"), std::string::npos) << expected->Error();
  EXPECT_LE(expected->Data().size(), 9999u);

  auto exact = WebRequest::Get(Url("g1/big.bin"));
  exact->SetExpectedSize(10000);
  exact->Send();
  Finish(*exact);
  EXPECT_EQ(exact->Error(), "");

  web_.reset();
  engine::WebSettings small;
  small.maxMemoryBytes = 1000;
  web_ = std::make_unique<WebClient>(E(), small);
  auto capped = WebRequest::Get(Url("g1/big.bin"));
  capped->Send();
  Finish(*capped);
  EXPECT_TRUE(capped->IsNetworkError());
  EXPECT_LE(capped->Data().size(), 1000u);
}

// Guards against form fields sent unescaped or a POST body lost on the way.
TEST_F(WebRequestTest, PostFormSendsEncodedFields) {
  EXPECT_EQ(WebRequest::EncodeForm({{"a b", "x&y=z"}, {"ü", "-._*~"}}), "a+b=x%26y%3Dz&%C3%BC=-._*%7E");
  auto request = WebRequest::PostForm(Url("check"), {{"order", "7 1"}, {"sign", "a/b"}});
  request->Send();
  Finish(*request);
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(server_.LastBody("/check"), "order=7+1&sign=a%2Fb");
  EXPECT_EQ(request->Text(), "order=7+1&sign=a%2Fb");
  EXPECT_FLOAT_EQ(request->UploadProgress(), 1.f);
}

// Guards against a request that cannot be stopped, a dead client leaving requests running, and a misuse
// logged with its address.
TEST_F(WebRequestTest, AbortAndClosedClientEndRequests) {
  tools::Fault slow;
  slow.delayMs = 300;
  server_.SetFault("/group.json", slow);
  auto request = WebRequest::Get(Url("group.json"));
  request->Send();
  Step();
  EXPECT_FALSE(request->IsDone()) << "a slow answer does not hold up the frame";
  request->Abort();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), "Request aborted");
  EXPECT_EQ(web_->RunningCount(), 0u);
  // A second send is refused with a log line that leaves the address out (addresses may carry tokens).
  EXPECT_FALSE(request->Send());
  EXPECT_TRUE(log_.Contains("[WebRequest] a request was sent twice"));
  EXPECT_FALSE(log_.Contains("group.json"));

  auto orphan = WebRequest::Get(Url("group.json"));
  orphan->Send();
  web_.reset();
  EXPECT_TRUE(orphan->IsDone());
  EXPECT_EQ(orphan->Error(), "Web client closed");

  auto none = WebRequest::Get(Url("group.json"));
  EXPECT_FALSE(none->Send());
  EXPECT_TRUE(none->IsDone());
  EXPECT_EQ(none->Error(), "No web client");
}

// Guards against file:// (the package folder as a source) being refused or misread.
TEST_F(WebRequestTest, FileUrlsAreRead) {
  auto request = WebRequest::Get("file://" + files_.File("group.json"));
  request->Send();
  Finish(*request);
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Text(), "[{\"id\":1}]");

  auto missing = WebRequest::Get("file://" + files_.File("none.json"));
  missing->Send();
  Finish(*missing);
  EXPECT_TRUE(missing->IsNetworkError());
}

// Guards against the path check of the file server letting a request out of its folder.
TEST_F(WebRequestTest, FileServerStaysInItsFolder) {
  auto request = WebRequest::Get(Url("g1/%2e%2e/%2e%2e/etc/passwd"));
  request->Send();
  Finish(*request);
  EXPECT_NE(request->ResponseCode(), 200);
}

// Limits small enough for a test: a connect may take 300 ms, a transfer must move 100 bytes/s over each
// window of 300 ms.
engine::WebSettings SmallLimits() {
  engine::WebSettings settings;
  settings.limits.connectTimeoutMs = 300;
  settings.limits.lowSpeedBytesPerSecond = 100;
  settings.limits.lowSpeedTimeMs = 300;
  return settings;
}

// Guards against requests that wait for good: a server that reads the request and never answers, and one
// that trickles its body under the low-speed limit, end as network errors, for the frame's requests and
// the blocking GET alike; a slow body above the limit still arrives whole.
TEST_F(WebRequestTest, StallsEndAsNetworkErrors) {
  engine::Files::WriteText(files_.File("g1/small.bin"), std::string(200, 's'));
  web_ = std::make_unique<WebClient>(E(), SmallLimits());
  struct Case {
    const char* name;
    tools::Fault fault;
    bool arrives;
  };
  tools::Fault silent, trickle, steady;
  silent.silent = true;
  trickle.trickleMs = 40;  // 25 bytes/s
  steady.trickleMs = 4;    // 250 bytes/s: 200 bytes in 0.8 s, so over more than one window
  const Case cases[] = {{"silent", silent, false}, {"trickle", trickle, false}, {"steady", steady, true}};
  for (const Case& c : cases) {
    server_.SetFault("/g1/small.bin", c.fault);
    auto request = WebRequest::Get(Url("g1/small.bin"));
    request->Send();
    Finish(*request);
    auto blocking = WebRequest::GetAndWait(Url("g1/small.bin"));
    for (const WebRequest* r : {request.get(), blocking.get()}) {
      if (c.arrives) {
        EXPECT_EQ(r->Error(), "") << c.name;
        EXPECT_EQ(r->Data().size(), 200u) << c.name;
      } else {
        EXPECT_TRUE(r->IsNetworkError()) << c.name;
        EXPECT_EQ(r->Error(), "The transfer stalled: under 100 bytes/s for 300 ms") << c.name;
      }
    }
    EXPECT_EQ(web_->RunningCount(), 0u) << c.name;
  }
  server_.ClearFaults();
}

// Guards against a connect that waits for good: a listener whose queue is full never completes the
// handshake, and the connect time-out ends the request as a network error.
TEST_F(WebRequestTest, ConnectTimeOutEndsAnUnansweredConnect) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // The one connection the queue holds; later handshakes get no answer, since nothing accepts.
  int filler = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  web_ = std::make_unique<WebClient>(E(), SmallLimits());
  auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/group.json");
  request->Send();
  Finish(*request);
  EXPECT_TRUE(request->IsNetworkError());
  EXPECT_NE(request->Error().find("imeout"), std::string::npos) << request->Error();
  close(filler);
  close(listener);
}

class WebTlsTest : public WebRequestTest {
 protected:
  WebTlsTest() {
    EXPECT_TRUE(tools::MakeTestCertificates(certs_.Path(), tls_));
    https_ = std::make_unique<tools::FileServer>(files_.Path(), tls_);
    EXPECT_TRUE(https_->Start());
  }
  // The client goes first: the server's stop would otherwise wait out the kept-alive connections.
  ~WebTlsTest() override { web_.reset(); }
  testing_support::TempDir certs_;
  tools::TlsFiles tls_;
  std::unique_ptr<tools::FileServer> https_;
};

// Guards against certificate checks that are off, or an extra CA that replaces instead of adds.
TEST_F(WebTlsTest, CertificatesAreVerified) {
  auto untrusted = WebRequest::Get(https_->BaseUrl() + "group.json");
  untrusted->Send();
  Finish(*untrusted);
  EXPECT_TRUE(untrusted->IsNetworkError());
  EXPECT_NE(untrusted->Error().find("certificate"), std::string::npos) << untrusted->Error();

  web_.reset();
  engine::WebSettings settings;
  settings.extraCaBundle = tls_.caCert;
  web_ = std::make_unique<WebClient>(E(), settings);
  auto trusted = WebRequest::Get(https_->BaseUrl() + "group.json");
  trusted->Send();
  Finish(*trusted);
  EXPECT_EQ(trusted->Error(), "");
  EXPECT_EQ(trusted->Text(), "[{\"id\":1}]");
}

// A mirror answering an https request may redirect it to another https address, never to plain http.
TEST_F(WebTlsTest, RedirectsFromTlsStayOnTls) {
  web_.reset();
  engine::WebSettings settings;
  settings.extraCaBundle = tls_.caCert;
  web_ = std::make_unique<WebClient>(E(), settings);
  tools::Fault toHttp;
  toHttp.redirectTo = server_.BaseUrl() + "group.json";
  https_->SetFault("/down", toHttp);
  tools::Fault toHttps;
  toHttps.redirectTo = https_->BaseUrl() + "group.json";
  https_->SetFault("/across", toHttps);

  auto down = WebRequest::Get(https_->BaseUrl() + "down");
  down->Send();
  Finish(*down);
  EXPECT_TRUE(down->IsNetworkError());
  EXPECT_EQ(server_.RequestCount("/group.json"), 0);

  auto across = WebRequest::Get(https_->BaseUrl() + "across");
  across->Send();
  Finish(*across);
  EXPECT_EQ(across->Error(), "");
  EXPECT_EQ(across->Text(), "[{\"id\":1}]");
}

// Guards against a blocking GET that trusts what the frame's client would refuse, returns before the
// answer, or needs frames to finish.
TEST_F(WebTlsTest, GetAndWaitBlocksWithTheCurrentClientsTrust) {
  auto untrusted = WebRequest::GetAndWait(https_->BaseUrl() + "group.json");
  EXPECT_TRUE(untrusted->IsDone());
  EXPECT_TRUE(untrusted->IsNetworkError());

  web_.reset();
  engine::WebSettings settings;
  settings.extraCaBundle = tls_.caCert;
  web_ = std::make_unique<WebClient>(E(), settings);
  auto trusted = WebRequest::GetAndWait(https_->BaseUrl() + "group.json", "application/x-www-form-urlencoded");
  EXPECT_EQ(trusted->Error(), "");
  EXPECT_EQ(trusted->Text(), "[{\"id\":1}]");
  EXPECT_EQ(WebClient::Current(), web_.get()) << "the blocking client is gone again";
}

}  // namespace
