#include "net/MessageManager.h"
#include "net/protocol/Packet.pb.h"
#include "net/protocol/PacketHandler.h"
#include "net/transport/Net.h"
#include "net/transport/TcpClientHeartBeat.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

using Status = TcpClientHeartBeat::Status;

Packet::ScriptCallNtf Call(std::string text) {
  Packet::ScriptCallNtf msg;
  msg.set_buff(std::move(text));
  return msg;
}

std::vector<uint16_t> Seqs(const std::deque<PacketData>& queue) {
  std::vector<uint16_t> out;
  for (const auto& p : queue) out.push_back(p._head._seq);
  return out;
}

PacketData Reply(uint16_t seq, uint16_t ack, uint16_t id = Packet::CLIENT_PING) {
  return PacketData(PacketHead(id, seq, ack), {});
}

// Records the decoded messages of one type, re-encoded, by id.
template <class T>
struct Recorder : MessagePacketHandler<T> {
  Recorder(uint16_t id, std::map<uint16_t, std::string>& out) : MessagePacketHandler<T>(id), out_(out) {}
  void OnPacket(const T& message) override { out_[this->id()] = message.SerializeAsString(); }
  std::map<uint16_t, std::string>& out_;
};

class NetTest : public net_testing::NetFixture {
 protected:
  NetTest() {
    MessageManager::Instance()->OnStart();
    net_ = Net::Instance();
    net_->OnDisconnectHandler.Add([this] { ++disconnects_; });
  }

  void Run(engine::Routine routine) {
    auto id = net_->StartRoutine(std::move(routine));
    ASSERT_TRUE(PumpUntil([&] { return !E().Routines().IsRunning(id); }));
  }
  // Connects the same client again and sends the re-verification with sequence number 1.
  void ReconnectAndReverify() {
    Run(net_->Connect());
    ASSERT_TRUE(net_->Connected);
    net_->SetUseReverifyingSeq(true);
    Packet::TokenLoginReq verify;
    verify.set_isfirst(false);
    net_->Send(Packet::TOKEN_LOGIN_REQ, verify, false);
    net_->SetUseReverifyingSeq(false);
  }
  void OpenServer() {
    ASSERT_TRUE(server_.Start());
    Run(net_->Open("127.0.0.1", server_.Port()));
    ASSERT_TRUE(net_->Connected);
    ASSERT_TRUE(server_.WaitForConnections(1));
  }
  std::vector<uint16_t> ServerSeqs(int connection = 0) {
    std::vector<uint16_t> out;
    for (auto& r : server_.Packets())
      if (!connection || r.connection == connection) out.push_back(r.packet._head._seq);
    return out;
  }

  GameServer server_{GameServer::Options{}};
  Net* net_ = nullptr;
  int disconnects_ = 0;
};

// Net is one component on the object "Net", found again by Instance.
TEST_F(NetTest, InstanceIsOneKeptObject) {
  EXPECT_EQ(Net::Instance(), net_);
  EXPECT_EQ(net_->GetGameObject().Name(), "Net");
  EXPECT_EQ(net_->GetGameObject().GetScene(), &E().KeptScene());
  EXPECT_FALSE(net_->Connected);
  EXPECT_FALSE(net_->HasClient());
}

// Numbering: the first message after an Open carries seq 1 and ack 0, then 2; after 65535 comes 0; while
// reverifying every message carries 1 and the counter stays.
TEST_F(NetTest, SequenceNumbering) {
  OpenServer();
  net_->Send(Packet::SCRIPTCALL_NTF, Call("a"), false);
  net_->Send(Packet::SCRIPTCALL_NTF, Call("b"), false);
  ASSERT_TRUE(server_.WaitForPackets(2));
  EXPECT_EQ(ServerSeqs(), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(server_.Packets()[0].packet._head._ack, 0);

  net_->ResetSeqAndWaitRestore();
  net_->OnRecvPacket(Reply(9, 65534));
  EXPECT_EQ(net_->Seq(), 65534);
  EXPECT_EQ(net_->Ack(), 9);
  net_->RetransCmd();
  net_->Send(Packet::SCRIPTCALL_NTF, Call("c"), false);
  net_->Send(Packet::SCRIPTCALL_NTF, Call("d"), false);
  net_->SetUseReverifyingSeq(true);
  net_->Send(Packet::SCRIPTCALL_NTF, Call("e"), false);
  net_->Send(Packet::SCRIPTCALL_NTF, Call("f"), false);
  net_->SetUseReverifyingSeq(false);
  EXPECT_EQ(net_->Seq(), 0);
  ASSERT_TRUE(server_.WaitForPackets(6));
  EXPECT_EQ(ServerSeqs(), (std::vector<uint16_t>{1, 2, 65535, 0, 1, 1}));
  EXPECT_EQ(server_.Packets()[2].packet._head._ack, 9);
}

// A message too long to frame is refused once and never kept for retransmission, so resending the queue
// does not refuse it again; its sequence number stays taken.
TEST_F(NetTest, UnframeableMessageNotKeptForRetransmission) {
  OpenServer();
  std::mt19937 rng(5);
  std::string incompressible(70000, 0);
  for (char& c : incompressible) c = static_cast<char>(rng());
  net_->Send(Packet::SCRIPTCALL_NTF, Call(incompressible), true);
  EXPECT_TRUE(net_->SendQueue().empty());
  net_->Send(Packet::SCRIPTCALL_NTF, Call("after"), true);
  EXPECT_EQ(Seqs(net_->SendQueue()), (std::vector<uint16_t>{2}));
  net_->RetransCmd();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "does not fit in a frame"), 1);
  ASSERT_TRUE(server_.WaitForPackets(2));
  EXPECT_EQ(ServerSeqs(), (std::vector<uint16_t>{2, 3}));
}

// The retransmit queue is trimmed by the received ack, oldest first, across the 16-bit wrap, and stops
// at the first packet not covered.
TEST_F(NetTest, AckTrimRule) {
  struct Case {
    uint16_t first;
    int count;
    std::vector<uint16_t> acks;
    std::vector<uint16_t> left;
  };
  const Case cases[] = {
      {65534, 4, {0}, {1}},
      {5, 2, {4}, {5, 6}},
      {5, 2, {7, 6}, {}},
      {5, 2, {6}, {}},
      {5, 3, {5}, {6, 7}},
      {5, 1, {32772}, {}},     // 32767 ahead: covered
      {5, 1, {32773}, {5}},    // 32768 ahead: taken as behind
      {40000, 2, {7232}, {}},  // the ack wrapped past 65535 while the queue has not
      {40000, 2, {7233}, {40000, 40001}},
  };
  OpenServer();
  for (const Case& c : cases) {
    Run(net_->Open("127.0.0.1", server_.Port()));
    net_->ResetSeqAndWaitRestore();
    net_->OnRecvPacket(Reply(1, static_cast<uint16_t>(c.first - 1)));
    net_->RetransCmd();
    for (int i = 0; i < c.count; ++i) net_->Send(Packet::SCRIPTCALL_NTF, Call("x"), true);
    for (uint16_t a : c.acks) net_->OnRecvPacket(Reply(2, a));
    EXPECT_EQ(Seqs(net_->SendQueue()), c.left) << c.first << " ack " << c.acks.back();
  }
}

// After ResetSeqAndWaitRestore the first reply's ack becomes the own sequence number: RetransCmd numbers
// the queued packets on from it and keeps them queued, and the next message takes the following number.
TEST_F(NetTest, RestoreAndRetransmitNumbering) {
  OpenServer();
  net_->ResetSeqAndWaitRestore();
  net_->OnRecvPacket(Reply(1, 45));
  net_->RetransCmd();
  for (int i = 0; i < 3; ++i) net_->Send(Packet::SCRIPTCALL_NTF, Call("q"), true);  // 46, 47, 48
  net_->ResetSeqAndWaitRestore();
  net_->OnRecvPacket(Reply(77, 40));
  EXPECT_EQ(net_->Seq(), 40);
  EXPECT_EQ(net_->Ack(), 77);
  net_->RetransCmd();
  net_->Send(Packet::SCRIPTCALL_NTF, Call("new"), false);
  ASSERT_TRUE(server_.WaitForPackets(7));
  EXPECT_EQ(ServerSeqs(), (std::vector<uint16_t>{46, 47, 48, 41, 42, 43, 44}));
  EXPECT_EQ(server_.Packets()[3].packet._head._ack, 77);
  EXPECT_EQ(Seqs(net_->SendQueue()), (std::vector<uint16_t>{41, 42, 43}));

  net_->Close();
  EXPECT_TRUE(net_->SendQueue().empty());
  EXPECT_FALSE(net_->Connected);
  EXPECT_EQ(disconnects_, 0);  // Close is silent
  Run(net_->Open("127.0.0.1", server_.Port()));
  net_->Send(Packet::SCRIPTCALL_NTF, Call("again"), false);
  ASSERT_TRUE(server_.WaitForPackets(8));
  EXPECT_EQ(server_.Packets().back().packet._head._seq, 1);
}

// A lost connection keeps the queue; after the re-verification on the same client the unacknowledged
// packets go out again, numbered on from the server's ack.
TEST_F(NetTest, RetransmissionAfterReconnect) {
  OpenServer();
  for (const char* text : {"one", "two", "three"}) net_->Send(Packet::SCRIPTCALL_NTF, Call(text), true);
  ASSERT_TRUE(server_.WaitForPackets(3));
  server_.SetHandler(Packet::TOKEN_LOGIN_REQ, [](GameServer::Session& session, const PacketData&) {
    session.SetAck(2);  // the server had kept the first two
    session.Send(Packet::TOKEN_LOGIN_REP, Packet::TokenLoginRep());
  });
  server_.DropConnections();
  ASSERT_TRUE(PumpUntil([&] { return disconnects_ == 1; }));
  EXPECT_EQ(net_->SendQueue().size(), 3u);

  net_->ResetSeqAndWaitRestore();
  ASSERT_NO_FATAL_FAILURE(ReconnectAndReverify());
  ASSERT_TRUE(PumpUntil([&] { return net_->SendQueue().size() == 1; }));
  EXPECT_EQ(net_->Seq(), 2);
  net_->RetransCmd();
  net_->Send(Packet::SCRIPTCALL_NTF, Call("four"), false);
  ASSERT_TRUE(server_.WaitForPackets(6));
  std::vector<std::string> second;
  for (auto& r : server_.Packets()) {
    if (r.connection != 2) continue;
    Packet::ScriptCallNtf msg;
    msg.ParseFromArray(r.packet._body.data(), static_cast<int>(r.packet._body.size()));
    second.push_back(std::to_string(r.packet._head._seq) + ":" + (r.packet._head._id == 101 ? msg.buff() : "verify"));
  }
  EXPECT_EQ(second, (std::vector<std::string>{"1:verify", "3:three", "4:four"}));
  EXPECT_EQ(disconnects_, 1);
}

// Guards against a request reaching the server twice after a re-verification: every message given from the
// re-verification's start to RetransCmd (before the reconnect, before the reply, and by a handler in the drain
// of the reply) is held and goes out once, after the packets the server had not acknowledged, in the order it
// was given and numbered on from the restored sequence. What the server leaves unacknowledged goes out again at
// the next break; a held message without retransmission that a failed attempt left is lost.
TEST_F(NetTest, ReverificationSendsEachMessageOnce) {
  server_.SetFaults({.echoPings = false});
  OpenServer();
  for (const char* text : {"one", "two", "three"}) net_->Send(Packet::SCRIPTCALL_NTF, Call(text), true);
  ASSERT_TRUE(server_.WaitForPackets(3));
  // The server claims what it kept; with its reply comes a packet whose handler sends at once.
  std::atomic<uint16_t> kept{2};
  server_.SetHandler(Packet::TOKEN_LOGIN_REQ, [&](GameServer::Session& session, const PacketData&) {
    session.SetAck(kept);
    session.Send(Packet::TOKEN_LOGIN_REP, Packet::TokenLoginRep());
    session.Send(Packet::SCRIPTCALL_NTF, Call("with the reply"));
  });
  struct Answer : MessagePacketHandler<Packet::ScriptCallNtf> {
    Answer(Net& net, std::shared_ptr<int> answers)
        : MessagePacketHandler(Packet::SCRIPTCALL_NTF), net_(net), answers_(std::move(answers)) {}
    void OnPacket(const Packet::ScriptCallNtf& message) override {
      net_.Send(Packet::SCRIPTCALL_NTF, Call("answer to " + message.buff()), true);
      net_.Send(Packet::CLIENT_PING, Packet::ClientPing(), false);
      ++*answers_;
    }
    Net& net_;
    std::shared_ptr<int> answers_;
  };
  auto answers = std::make_shared<int>(0);
  PacketHandlerFactory::Register(std::make_unique<Answer>(*net_, answers));
  auto reverify = [&] {
    net_->ResetSeqAndWaitRestore();
    net_->Send(Packet::SCRIPTCALL_NTF, Call("before the reconnect"), true);
    ASSERT_NO_FATAL_FAILURE(ReconnectAndReverify());
    net_->Send(Packet::SCRIPTCALL_NTF, Call("before the reply"), true);
    const int before = *answers;
    ASSERT_TRUE(PumpUntil([&] { return *answers > before; }));
    net_->RetransCmd();
  };
  // What connection `c` received, as "seq:text" ("verify" and "ping" for the others).
  auto received = [&](int c) {
    std::vector<std::string> out;
    for (auto& r : server_.Packets()) {
      if (r.connection != c) continue;
      Packet::ScriptCallNtf msg;
      msg.ParseFromArray(r.packet._body.data(), static_cast<int>(r.packet._body.size()));
      const uint16_t id = r.packet._head._id;
      out.push_back(std::to_string(r.packet._head._seq) + ":" +
                    (id == Packet::SCRIPTCALL_NTF ? msg.buff()
                     : id == Packet::CLIENT_PING  ? "ping"
                                                  : "verify"));
    }
    return out;
  };

  server_.DropConnections();
  ASSERT_TRUE(PumpUntil([&] { return disconnects_ == 1; }));
  ASSERT_NO_FATAL_FAILURE(reverify());
  ASSERT_TRUE(server_.WaitForPackets(3 + 6));
  Steps(3, 0);
  EXPECT_EQ(received(2), (std::vector<std::string>{"1:verify", "3:three", "4:before the reconnect",
                                                   "5:before the reply", "6:answer to with the reply", "7:ping"}));
  EXPECT_EQ(Seqs(net_->SendQueue()), (std::vector<uint16_t>{3, 4, 5, 6}));

  // A break again, and a first attempt that does not get through; the server kept up to 4 this time.
  kept = 4;
  server_.DropConnections();
  ASSERT_TRUE(PumpUntil([&] { return disconnects_ == 2; }));
  net_->ResetSeqAndWaitRestore();
  net_->Send(Packet::SCRIPTCALL_NTF, Call("in the failed attempt"), true);
  net_->Send(Packet::CLIENT_PING, Packet::ClientPing(), false);
  ASSERT_NO_FATAL_FAILURE(reverify());
  ASSERT_TRUE(server_.WaitForPackets(9 + 8));
  Steps(3, 0);
  EXPECT_EQ(received(3), (std::vector<std::string>{"1:verify", "5:before the reply", "6:answer to with the reply",
                                                   "7:in the failed attempt", "8:before the reconnect",
                                                   "9:before the reply", "10:answer to with the reply", "11:ping"}));
  EXPECT_EQ(Seqs(net_->SendQueue()), (std::vector<uint16_t>{5, 6, 7, 8, 9, 10}));
}

// Disconnect closes the socket only: one frame later exactly one disconnect event, and never another.
TEST_F(NetTest, DisconnectRaisesOneEvent) {
  OpenServer();
  net_->Disconnect();
  EXPECT_TRUE(net_->Connected);
  EXPECT_EQ(disconnects_, 0);
  Step();
  EXPECT_EQ(disconnects_, 1);
  EXPECT_FALSE(net_->Connected);
  Steps(5);
  EXPECT_EQ(disconnects_, 1);
  EXPECT_TRUE(net_->HasClient());
}

// The server vanishing surfaces as exactly one disconnect event.
TEST_F(NetTest, ServerVanishingRaisesOneEvent) {
  OpenServer();
  server_.Stop();
  ASSERT_TRUE(PumpUntil([&] { return disconnects_ > 0; }));
  Steps(5);
  EXPECT_EQ(disconnects_, 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "Close Socket"), 1);
}

// Every message kind travels: what the client sends arrives decodable by its id, and what the server
// sends reaches the client's handler of that id decoded.
TEST_F(NetTest, EveryMessageKindBothWays) {
  OpenServer();
  Packet::LoginReq login;
  login.set_zone(5);
  login.set_account("undefined");
  login.set_password("{\"id\":1}");
  login.set_mode(Packet::LoginReq::MODE_LOGIN_REGISTER);
  Packet::TokenLoginReq token;
  token.mutable_token()->set_accid(99);
  token.set_isfirst(true);
  Packet::CreateRoleReq create;
  create.set_nickname("名字");
  create.set_role(2);
  Packet::RemoveRoleReq remove;
  remove.set_roleid(1ull << 50);
  Packet::EnterRoleReq enter;
  enter.set_roleid(7);
  std::vector<std::pair<uint16_t, const google::protobuf::MessageLite*>> sent = {
      {Packet::CLIENT_PING, &TcpClientHeartBeat::kPacketPing},
      {Packet::LOGIN_REQ, &login},
      {Packet::TOKEN_LOGIN_REQ, &token},
      {Packet::LISTROLE_REQ, nullptr},
      {Packet::CREATEROLE_REQ, &create},
      {Packet::REMOVEROLE_REQ, &remove},
      {Packet::ENTERROLE_REQ, &enter},
      {Packet::LOGOUT_REQ, nullptr},
      {Packet::QUEUEINFO_REQ, nullptr},
      {Packet::SCRIPTCALL_NTF, nullptr},
  };
  Packet::ListRoleReq listReq;
  Packet::LogoutReq logoutReq;
  Packet::QueueInfoReq queueReq;
  Packet::ScriptCallNtf script = Call(std::string(300, 's'));  // compressed on the way
  sent[3].second = &listReq;
  sent[7].second = &logoutReq;
  sent[8].second = &queueReq;
  sent[9].second = &script;
  for (auto& [id, msg] : sent) net_->Send(id, *msg, false);
  ASSERT_TRUE(server_.WaitForPackets(sent.size()));
  auto got = server_.Packets();
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[i].packet._head._id, sent[i].first);
    EXPECT_EQ(std::string(got[i].packet._body.begin(), got[i].packet._body.end()), sent[i].second->SerializeAsString())
        << sent[i].first;
  }

  std::map<uint16_t, std::string> decoded;
  std::map<uint16_t, std::string> expected;
  auto serve = [&]<class T>(uint16_t id, T message) {
    PacketHandlerFactory::Register(std::make_unique<Recorder<T>>(id, decoded));
    expected[id] = message.SerializeAsString();
    server_.Send(id, message);
  };
  Packet::LoginRep loginRep;
  loginRep.set_errcode(Packet::LoginRep::PASSWORD_ERROR);
  loginRep.mutable_token()->set_signature("sig");
  loginRep.set_userid("u1");
  serve(Packet::LOGIN_REP, loginRep);
  Packet::TokenLoginRep tokenRep;
  tokenRep.set_errcode(Packet::TokenLoginRep::LOAD_ERROR);
  serve(Packet::TOKEN_LOGIN_REP, tokenRep);
  Packet::ListRoleRep roles;
  roles.add_rolelist()->set_nickname("r");
  serve(Packet::LISTROLE_REP, roles);
  Packet::CreateRoleRep created;
  created.set_roleid(3);
  created.set_create_time(1700000000000);
  serve(Packet::CREATEROLE_REP, created);
  Packet::RemoveRoleRep removed;
  removed.set_roleid(3);
  serve(Packet::REMOVEROLE_REP, removed);
  Packet::EnterRoleRep entered;
  entered.set_errcode(Packet::EnterRoleRep::PARAM_ERROR);
  serve(Packet::ENTERROLE_REP, entered);
  Packet::LogoutNtf logout;
  logout.set_reason(Packet::LogoutNtf::LOGOUT_KICKOUT);
  serve(Packet::LOGOUT_NTF, logout);
  Packet::ServerTimeSync time;
  time.set_time(-5);
  time.set_local_time(1234567890123);
  serve(Packet::SERVERTIME_SYNC, time);
  serve(Packet::GAMEREADY_NTF, Packet::GameReadyNtf());
  Packet::QueueInfoSync queue;
  queue.set_waitnum(12);
  serve(Packet::QUEUEINFO_SYNC, queue);
  serve(Packet::SCRIPTCALL_NTF, Call(std::string(1000, 'z')));
  Packet::PlayerBaseInfoSync base;
  base.set_nickname("me");
  base.set_autograph("hi");
  serve(Packet::PLAYER_BASEINFO_SYNC, base);
  Packet::PlayerValuesSync values;
  auto* v = values.add_values();
  v->set_key(1);
  v->set_value(-1);
  values.set_source(-1);
  serve(Packet::PLAYER_VALUES_SYNC, values);
  Packet::PlayerVarsSync vars;
  vars.add_vars()->set_key((2ull << 32) | 3);
  serve(Packet::PLAYER_VARS_SYNC, vars);
  Packet::GuildBaseInfoSync guild;
  guild.set_name("g");
  guild.set_flag(4);
  serve(Packet::GUILD_BASEINFO_SYNC, guild);
  Packet::GuildValuesSync guildValues;
  guildValues.add_values()->set_value(8);
  serve(Packet::GUILD_VALUES_SYNC, guildValues);
  Packet::GuildVarsSync guildVars;
  guildVars.add_vars()->set_value(9);
  serve(Packet::GUILD_VARS_SYNC, guildVars);

  ASSERT_TRUE(PumpUntil([&] { return decoded.size() == expected.size(); }));
  EXPECT_EQ(decoded, expected);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
  MessageManager::Instance()->OnStart();
}

// A handler that closes the connection ends that frame's drain quietly; a packet shorter than a head is
// dropped with a log line and the connection lives on.
TEST_F(NetTest, DrainSurvivesCloseAndShortPackets) {
  OpenServer();
  server_.SendFrame(3, Bytes{1, 2, 3});
  server_.Send(Packet::SCRIPTCALL_NTF, Call("after"));
  std::map<uint16_t, std::string> decoded;
  PacketHandlerFactory::Register(std::make_unique<Recorder<Packet::ScriptCallNtf>>(101, decoded));
  ASSERT_TRUE(PumpUntil([&] { return !decoded.empty(); }));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "shorter than its head"), 1);
  EXPECT_TRUE(net_->Connected);

  int calls = 0;
  struct Closer : PacketHandler {
    explicit Closer(int& calls) : PacketHandler(Packet::SCRIPTCALL_NTF), calls_(calls) {}
    void OnMessage(std::span<const uint8_t>) override {
      ++calls_;
      Net::Instance()->Close();
    }
    int& calls_;
  };
  PacketHandlerFactory::Register(std::make_unique<Closer>(calls));
  server_.SetFaults({.mergeFrames = true});
  server_.Send(Packet::SCRIPTCALL_NTF, Call("1"));
  server_.Send(Packet::SCRIPTCALL_NTF, Call("2"));
  server_.ReleaseMerged();
  ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
  Steps(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(net_->HasClient());
  EXPECT_EQ(disconnects_, 0);
  MessageManager::Instance()->OnStart();
}

// Open(list) skips entries that are not host:port and connects to the one that is, splitting an IPv6
// literal at its last colon.
TEST_F(NetTest, OpenListSplitsAtLastColon) {
  GameServer::Options options;
  options.bindAddress = "::1";
  GameServer v6(options);
  if (!v6.Start()) GTEST_SKIP() << "no ::1 here";
  auto urls = std::make_shared<std::vector<std::string>>(
      std::vector<std::string>{"nocolon", "::1:" + std::to_string(v6.Port()), "host:12x"});
  Run(net_->Open(urls));
  EXPECT_TRUE(net_->Connected);
  EXPECT_TRUE(v6.WaitForConnections(1));
  EXPECT_TRUE(log_.Contains("服务器[::1:" + std::to_string(v6.Port()) + "]连接中..."));
  // Malformed entries met before the good one are logged and skipped, never connected to.
  int skipped = log_.Count(engine::LogLevel::Error, "is not host:port");
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "连接中..."), 1 + skipped);
  EXPECT_EQ(urls->size(), 3u);
}

// Without a configured key nothing connects and the reason is logged; there is no clear-text fallback.
TEST_F(NetTest, NoKeyNoConnection) {
  ASSERT_TRUE(server_.Start());
  net_->SetCipher({});
  Run(net_->Open("127.0.0.1", server_.Port()));
  EXPECT_FALSE(net_->Connected);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "no valid 8-byte cipher key"), 1);
  EXPECT_EQ(server_.ConnectionCount(), 0);
  for (const auto& line : log_.Lines()) EXPECT_EQ(line.text.find("Trivvets"), std::string::npos);
}

class HeartBeatTest : public NetTest {
 protected:
  void StartBeat(bool echo) {
    GameServer::Faults faults;
    faults.echoPings = echo;
    server_.SetFaults(faults);
    OpenServer();
    net_->StartHeartBeat();
  }
  size_t Pings() {
    size_t n = 0;
    for (auto& r : server_.Packets()) n += r.packet._head._id == Packet::CLIENT_PING;
    return n;
  }
};

// With no traffic the first ping goes out just over 10 s after the start; without an answer the socket
// is closed just over 5 s later, and one disconnect event follows on the next frame.
TEST_F(HeartBeatTest, SilentServerIsDropped) {
  StartBeat(false);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "心跳检测开始"), 1);
  AdvanceMs(10000);
  EXPECT_EQ(net_->HeartBeat()->status(), Status::PING_WAIT);
  AdvanceMs(1);
  EXPECT_EQ(net_->HeartBeat()->status(), Status::PING_REPLY_WAIT);
  ASSERT_TRUE(server_.WaitForPackets(1));
  EXPECT_EQ(Pings(), 1u);
  AdvanceMs(5000);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "心跳检测结束"), 0);
  AdvanceMs(1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "心跳检测结束"), 1);
  EXPECT_EQ(disconnects_, 0);
  Step(0);
  EXPECT_EQ(disconnects_, 1);
  Steps(3);
  EXPECT_EQ(disconnects_, 1);
  EXPECT_EQ(Pings(), 1u);
}

// The echo (or any packet) ends the reply wait; the next ping is due 10 s after the last send or receipt,
// whichever comes first.
TEST_F(HeartBeatTest, AnswerCancelsTimeout) {
  StartBeat(false);
  AdvanceMs(10001);  // ping at 10001
  ASSERT_TRUE(server_.WaitForPackets(1));
  AdvanceMs(4000);
  server_.Send(Packet::GAMEREADY_NTF, Packet::GameReadyNtf());
  ASSERT_TRUE(PumpUntil([&] { return net_->HeartBeat()->status() == Status::PING_WAIT; }));
  AdvanceMs(5000);  // 19001: past the reply time-out, but answered
  EXPECT_TRUE(net_->Connected);
  AdvanceMs(1000);  // 20001: exactly 10 s after the ping was sent
  EXPECT_EQ(Pings(), 1u);
  AdvanceMs(1);
  ASSERT_TRUE(server_.WaitForPackets(2));
  EXPECT_EQ(Pings(), 2u);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "心跳检测结束"), 0);
}

// With the server echoing, pings go out every 10 s and the connection stays up.
TEST_F(HeartBeatTest, EchoKeepsConnectionAlive) {
  StartBeat(true);
  for (int round = 1; round <= 3; ++round) {
    AdvanceMs(10001);
    ASSERT_TRUE(server_.WaitForPackets(static_cast<size_t>(round)));
    ASSERT_TRUE(PumpUntil([&] { return net_->HeartBeat()->status() == Status::PING_WAIT; }));
  }
  EXPECT_TRUE(net_->Connected);
  EXPECT_EQ(disconnects_, 0);
}

// A lost connection ends the heartbeat at its next step; it sends nothing more.
TEST_F(HeartBeatTest, EndsOnDisconnect) {
  StartBeat(true);
  net_->Disconnect();
  Step(0);
  EXPECT_EQ(disconnects_, 1);
  Step(0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "心跳检测结束"), 1);
  AdvanceMs(20000);
  EXPECT_EQ(Pings(), 0u);
}

// Starting a new heartbeat ends the old one at its next step; only the new one pings.
TEST_F(HeartBeatTest, RestartReplacesOld) {
  StartBeat(false);
  AdvanceMs(3000);
  net_->StartHeartBeat();
  Step(0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "心跳检测结束"), 1);
  AdvanceMs(7001);  // the old one would ping now
  EXPECT_EQ(Pings(), 0u);
  AdvanceMs(3000);
  ASSERT_TRUE(server_.WaitForPackets(1));
  EXPECT_EQ(Pings(), 1u);
}

}  // namespace
