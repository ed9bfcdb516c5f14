#include "net/protocol/Packet.pb.h"
#include "net/transport/PacketData.h"
#include "net/transport/TcpClient.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LoginService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using net_testing::kKey;
using net_testing::WaitPacket;

// The loopback login and game server as a bare client sees it: packets in, packets out, nothing of the
// client's login flow between them.
class LoginServiceTest : public ::testing::Test {
 protected:
  LoginServiceTest() { engine::Logger::SetConsole(false); }
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    client_ = std::make_unique<TcpClient>("127.0.0.1", server_.Port(), true);
    client_->SetKey(kKey);
    ASSERT_TRUE(client_->Connect());
  }
  void Send(uint16_t id, const Bytes& body) { client_->Send(PacketData(PacketHead(id, ++seq_, 0), body).ToArray()); }
  template <class T>
  void Send(uint16_t id, const T& message) {
    std::string body = message.SerializeAsString();
    Send(id, Bytes(body.begin(), body.end()));
  }
  // The next packet the server sends, as "id" or "id:error code" for the replies read here.
  std::string Next() {
    std::optional<Bytes> bytes = WaitPacket(*client_);
    if (!bytes) return "nothing";
    std::optional<PacketData> packet = PacketData::FromBytes(*bytes);
    if (!packet) return "no packet";
    const Bytes& body = packet->_body;
    std::string out = std::to_string(packet->_head._id);
    if (packet->_head._id == Packet::LOGIN_REP || packet->_head._id == Packet::TOKEN_LOGIN_REP) {
      Packet::TokenLoginRep reply;  // both replies carry their code in field 1
      reply.ParseFromArray(body.data(), static_cast<int>(body.size()));
      out += ":" + std::to_string(reply.errcode());
    }
    if (packet->_head._id == Packet::LOGIN_REP) lastLogin_.ParseFromArray(body.data(), static_cast<int>(body.size()));
    return out;
  }
  // A login of the sample account; the body of a first token login with the token it gave.
  std::string LoginForToken() {
    Packet::LoginReq login;
    login.set_account("sample");
    login.set_password("sample");
    Send(Packet::LOGIN_REQ, login);
    EXPECT_EQ(Next(), "4:0");
    Packet::TokenLoginReq token;
    *token.mutable_token() = lastLogin_.token();
    token.set_isfirst(true);
    return token.SerializeAsString();
  }

  GameServer server_{GameServer::Options{}};
  LoginService service_{server_, LoginService::Options{}};
  std::unique_ptr<TcpClient> client_;  // declared after the server, so it closes first
  uint16_t seq_ = 0;
  Packet::LoginRep lastLogin_;
};

// Guards the server staying in step after a token login whose body does not decode: the login is refused with
// VERIFY_ERROR and nothing else, even when a valid token decoded before the bad bytes (which let the client in
// and sent a first login's game-ready notice that the client's next read took for its ping's echo); the ping
// that follows is the next thing answered, and a whole token login is then accepted.
TEST_F(LoginServiceTest, UndecodableTokenLoginIsRefusedAlone) {
  const std::string good = LoginForToken();
  struct Case {
    const char* name;
    Bytes body;
  };
  const Bytes whole(good.begin(), good.end());
  const Case cases[] = {
      {"not a message", {0xFF}},
      {"the last field cut", Bytes(whole.begin(), whole.end() - 1)},
      {"garbage after the message",
       [&] {
         Bytes b = whole;
         b.push_back(0xFF);
         return b;
       }()},
      {"an invalid field after the message",
       [&] {
         Bytes b = whole;
         b.push_back(0x07);
         return b;
       }()},
      {"the token cut after its signature", Bytes(whole.begin(), whole.begin() + 4 + whole[3])},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Send(Packet::TOKEN_LOGIN_REQ, c.body);
    Send(Packet::CLIENT_PING, Bytes{});
    EXPECT_EQ(Next(), "6:2");
    EXPECT_EQ(Next(), "1");
  }
  Send(Packet::TOKEN_LOGIN_REQ, whole);
  EXPECT_EQ(Next(), "6:0");
  EXPECT_EQ(Next(), "20");
  EXPECT_EQ(service_.TokenLogins(), 6);
}

}  // namespace
