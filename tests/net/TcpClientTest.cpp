#include "net/protocol/Packet.pb.h"
#include "net/transport/NetworkHelper.h"
#include "net/transport/PacketData.h"
#include "net/transport/TcpClient.h"
#include "net/transport/TcpClientConnector.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using net_testing::kKey;
using net_testing::WaitPacket;
using net_testing::WaitUntil;

Bytes PacketBytes(uint16_t id, uint16_t seq, uint16_t ack, Bytes body = {}) {
  return PacketData(PacketHead(id, seq, ack), std::move(body)).ToArray();
}

PacketData Parse(const std::optional<Bytes>& bytes) {
  EXPECT_TRUE(bytes);
  auto packet = bytes ? PacketData::FromBytes(*bytes) : std::nullopt;
  EXPECT_TRUE(packet);
  return packet.value_or(PacketData());
}

Packet::ScriptCallNtf ScriptCall(size_t size, char fill) {
  Packet::ScriptCallNtf msg;
  msg.set_buff(std::string(size, fill));
  return msg;
}

class TcpClientTest : public ::testing::Test {
 protected:
  TcpClientTest() { engine::Logger::SetConsole(false); }
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  engine::LogCapture log_;
  GameServer server_{GameServer::Options{}};
};

class ConnectedClientTest : public TcpClientTest {
 protected:
  void SetUp() override {
    TcpClientTest::SetUp();
    client_ = std::make_unique<TcpClient>("127.0.0.1", server_.Port(), true);
    client_->SetKey(kKey);
    ASSERT_TRUE(client_->Connect());
    ASSERT_TRUE(server_.WaitForConnections(1));
  }
  std::unique_ptr<TcpClient> client_;  // declared after the server, so it closes first
};

// A ping goes out enciphered and framed and the server's echo comes back through the receive queue.
TEST_F(ConnectedClientTest, PingAndEcho) {
  EXPECT_TRUE(client_->Connected());
  client_->Send(PacketBytes(1, 5, 3));
  ASSERT_TRUE(server_.WaitForPackets(1));
  auto received = server_.Packets()[0].packet;
  EXPECT_EQ(received._head._id, 1);
  EXPECT_EQ(received._head._seq, 5);
  EXPECT_EQ(received._head._ack, 3);
  PacketData echo = Parse(WaitPacket(*client_));
  EXPECT_EQ(echo._head._id, 1);
  EXPECT_EQ(echo._head._seq, 1);  // the server's own numbering
  EXPECT_EQ(echo._head._ack, 5);  // acknowledges the client's packet
  EXPECT_FALSE(client_->DequeuePacket());
}

// Frames that arrive in pieces (one byte at a time, from a slow peer) and frames that arrive together in
// one segment are read whole and in order, small and compressed alike.
TEST_F(ConnectedClientTest, SplitAndMergedFrames) {
  struct Case {
    GameServer::Faults faults;
    const char* name;
  };
  GameServer::Faults split;
  split.splitBytes = 1;
  split.piecePause = std::chrono::milliseconds(1);
  GameServer::Faults threes;
  threes.splitBytes = 3;
  GameServer::Faults merged;
  merged.mergeFrames = true;
  for (const Case& c : {Case{split, "split by 1"}, Case{threes, "split by 3"}, Case{merged, "merged"}}) {
    server_.SetFaults(c.faults);
    const size_t sizes[] = {0, 5, 200, 3000};
    for (size_t i = 0; i < std::size(sizes); ++i) server_.Send(101, ScriptCall(sizes[i], static_cast<char>('a' + i)));
    server_.ReleaseMerged();
    for (size_t i = 0; i < std::size(sizes); ++i) {
      PacketData packet = Parse(WaitPacket(*client_));
      Packet::ScriptCallNtf msg;
      ASSERT_TRUE(msg.ParseFromArray(packet._body.data(), static_cast<int>(packet._body.size()))) << c.name;
      EXPECT_EQ(msg.buff(), std::string(sizes[i], static_cast<char>('a' + i))) << c.name;
    }
  }
}

// Bytes a peer should never send are dropped with a log line each, the keystream stays in step and the
// connection lives on: a flagged payload that does not inflate, a packet shorter than a head, an empty frame.
TEST_F(ConnectedClientTest, SurvivesBadFrames) {
  server_.SendFrame(0x40000000 | 4, Bytes{0x78, 0x9C, 0xAB, 0xCD});
  server_.SendFrame(3, Bytes{1, 2, 3});
  server_.SendFrame(0, Bytes{});
  server_.Send(101, ScriptCall(10, 'x'));
  EXPECT_EQ(WaitPacket(*client_), (Bytes{1, 2, 3}));  // Net drops it when it splits the packet
  EXPECT_EQ(WaitPacket(*client_), Bytes{});
  PacketData good = Parse(WaitPacket(*client_));
  EXPECT_EQ(good._head._id, 101);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "does not inflate"), 1);
  EXPECT_TRUE(client_->Connected());
}

// The peer vanishing, also in the middle of a frame, ends the receive thread with "Close Socket" and
// leaves the client without a socket; it never reads forever.
TEST_F(ConnectedClientTest, PeerClosesMidFrame) {
  server_.SendFrame(100, Bytes(10, 0));
  server_.DropConnections();
  ASSERT_TRUE(WaitUntil([&] { return !client_->Connected(); }));
  EXPECT_TRUE(WaitUntil([&] { return log_.Count(engine::LogLevel::Log, "Close Socket") == 1; }));
  EXPECT_FALSE(client_->DequeuePacket());
  client_->Close();
}

// A connection reset is the socket's error condition: the receive thread logs the error and
// "SelectError Close Socket", clears the socket and ends, instead of reading a dead socket on.
TEST_F(ConnectedClientTest, PeerResetEndsReceiveThread) {
  server_.SendFrame(100, Bytes(10, 0));
  server_.ResetConnections();
  ASSERT_TRUE(WaitUntil([&] { return !client_->Connected(); }));
  EXPECT_TRUE(WaitUntil([&] { return log_.Count(engine::LogLevel::Log, "SelectError Close Socket") == 1; }));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "read from"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "Close Socket"), 1);  // not also the peer-closed line
  EXPECT_FALSE(client_->DequeuePacket());
  client_->Close();
}

// Close returns while a peer has sent a prefix and only part of the payload (the thread is blocked in a read).
TEST_F(ConnectedClientTest, CloseDuringPartialFrameReturns) {
  server_.SendFrame(1000, Bytes(10, 0));
  client_->Close();
  EXPECT_FALSE(client_->Connected());
  EXPECT_TRUE(server_.WaitForClosed());
}

// Close racing the receive thread's own close (the peer left at the same moment) completes.
TEST_F(ConnectedClientTest, CloseWhileThreadClosesItself) {
  server_.DropConnections();
  client_->Close();
  EXPECT_FALSE(client_->Connected());
}

// The same client connects again after a close; SetKey restarts both keystreams, so the new connection
// deciphers from its start, and packets still queued stay.
TEST_F(ConnectedClientTest, ReconnectAfterClose) {
  server_.Send(101, ScriptCall(3, 'q'));
  client_->Close();
  client_->SetKey(kKey);
  ASSERT_TRUE(client_->Connect());
  ASSERT_TRUE(server_.WaitForConnections(2));
  server_.Send(101, ScriptCall(4, 'r'));
  std::vector<std::string> seen;
  while (auto p = WaitPacket(*client_, std::chrono::seconds(5))) {
    Packet::ScriptCallNtf msg;
    msg.ParseFromArray(p->data() + 6, static_cast<int>(p->size() - 6));
    seen.push_back(msg.buff());
    if (msg.buff() == "rrrr") break;
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "rrrr");
}

// Without a key there is no clear-text fallback: the connect is refused and the reason logged.
TEST_F(TcpClientTest, NoKeyRefusesToConnect) {
  TcpClient client("127.0.0.1", server_.Port(), true);
  EXPECT_EQ(client.ConnectAsync(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "no cipher key"), 1);
  EXPECT_EQ(server_.ConnectionCount(), 0);
}

// An empty key never takes the cipher away: it is refused (logged) and the client keeps the key it has,
// so what it sends afterwards is still enciphered and the server, keyed the same, reads it.
TEST_F(TcpClientTest, EmptyKeyRefused) {
  TcpClient client("127.0.0.1", server_.Port(), true);
  client.SetKey({});
  EXPECT_FALSE(client.HasKey());
  client.SetKey(kKey);
  client.SetKey({});
  EXPECT_TRUE(client.HasKey());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "refused an empty cipher key"), 2);
  ASSERT_TRUE(client.Connect());
  client.Send(PacketBytes(1, 5, 3));
  ASSERT_TRUE(server_.WaitForPackets(1));
  EXPECT_EQ(server_.Packets()[0].packet._head._seq, 5);
}

// A refused connect completes unconnected with the error logged; sending then loses the frame quietly.
TEST_F(TcpClientTest, RefusedConnect) {
  int port = server_.Port();
  server_.StopListening();
  TcpClient client("127.0.0.1", port, true);
  client.SetKey(kKey);
  auto op = client.ConnectAsync();
  ASSERT_NE(op, nullptr);
  op->Wait();
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "failed"), 1);
  client.Close();
  client.Send(PacketBytes(1, 1, 0));
  EXPECT_FALSE(client.PostSend(Bytes{1}));
}

// A host whose first address is IPv6 gets an IPv6 socket and connects to a server on ::1.
TEST(TcpClientIpv6Test, ConnectsOverIpv6) {
  engine::Logger::SetConsole(false);
  GameServer::Options options;
  options.bindAddress = "::1";
  GameServer server(options);
  if (!server.Start()) GTEST_SKIP() << "no ::1 here";
  TcpClient client("::1", server.Port(), true);
  client.SetKey(kKey);
  ASSERT_TRUE(client.Connect());
  client.Send(PacketBytes(1, 1, 0));
  EXPECT_EQ(Parse(WaitPacket(client))._head._id, 1);
}

// The game server binds loopback addresses only.
TEST(GameServerTest, RefusesNonLoopbackBind) {
  engine::Logger::SetConsole(false);
  engine::LogCapture log;
  GameServer::Options options;
  options.bindAddress = "0.0.0.0";
  GameServer server(options);
  EXPECT_FALSE(server.Start());
}

// The connector's attempts start 0, 1, 2, 4 and 8 s after the previous one ended, on the manual clock.
class ConnectorTest : public net_testing::NetFixture {
 protected:
  ConnectorTest() { host_ = E().CreateObject("host")->AddComponent<engine::Component>(); }
  engine::Component* host_;
  GameServer server_{GameServer::Options{}};
};

TEST_F(ConnectorTest, FiveSpacedAttemptsThenGivesUp) {
  ASSERT_TRUE(server_.Start());
  int port = server_.Port();
  server_.StopListening();
  TcpClient client("127.0.0.1", port, true);
  client.SetKey(kKey);
  TcpClientConnector connector(client);
  auto id = host_->StartRoutine(connector.Connect());
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "第1次尝试连接..."), 1);
  const int waits[] = {1000, 2000, 4000, 8000};
  for (int attempt = 0; attempt < 4; ++attempt) {
    Step(0);  // the refused attempt is seen, the next wait begins
    AdvanceMs(waits[attempt] - 1);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, "尝试连接"), attempt + 1) << attempt;
    AdvanceMs(1);
    EXPECT_EQ(log_.Count(engine::LogLevel::Log, fmt::format("第{}次尝试连接...", attempt + 2)), 1) << attempt;
  }
  Step(0);
  EXPECT_FALSE(E().Routines().IsRunning(id));
  EXPECT_FALSE(connector.Connected);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "尝试连接"), 5);
}

// A server that starts accepting before the third attempt is connected by it, after 1 + 2 s of waits.
TEST_F(ConnectorTest, ConnectsOnThirdAttempt) {
  ASSERT_TRUE(server_.Start());
  server_.StopListening();
  TcpClient client("127.0.0.1", server_.Port(), true);
  client.SetKey(kKey);
  TcpClientConnector connector(client);
  uint64_t start = NetworkHelper::GetTickCount();
  auto id = host_->StartRoutine(connector.Connect());
  Step(0);
  AdvanceMs(1000);
  Step(0);
  ASSERT_TRUE(server_.Listen());
  AdvanceMs(2000);
  ASSERT_TRUE(PumpUntil([&] { return !E().Routines().IsRunning(id); }));
  EXPECT_TRUE(connector.Connected);
  EXPECT_EQ(NetworkHelper::GetTickCount() - start, 3000u);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "第3次尝试连接..."), 1);
  EXPECT_TRUE(server_.WaitForConnections(1));
}

}  // namespace
