// What real clients rarely or never do, driven by a bare socket client:
// odd packet sizes, attentions with nothing running, malformed input.

#include "raw_client.h"
#include "server_fixture.h"

#include <chrono>
#include <thread>

using namespace tdstest;

namespace {

RawLogin validLogin(uint32_t packetSize = 4096)
{
    RawLogin l;
    l.user = kUser;
    l.password = kPassword;
    l.packetSize = packetSize;
    return l;
}

void waitForNoConnections(const Server& server)
{
    for (int i = 0; i < 300 && server.listener.connectionCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(Packets, PacketSizeChangesOnlyTheFramingOfTheTokenStream)
{
    Server server;
    std::string streams[2];
    const uint32_t sizes[2] = {4096, 512};
    for (int i = 0; i < 2; ++i) {
        RawClient client(server.port);
        ASSERT_TRUE(client.login(validLogin(sizes[i])));
        client.sendMessage(1, sqlBatchPayload("SELECT ALLTYPES"));
        std::vector<RawPacket> packets;
        auto stream = client.readMessage(&packets);
        ASSERT_TRUE(stream);
        streams[i] = *stream;
        ASSERT_GT(packets.size(), 2u);
        for (size_t k = 0; k < packets.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(packets[k].type, 4);
            EXPECT_EQ(packets[k].status, k + 1 == packets.size() ? 1 : 0);
            EXPECT_EQ(packets[k].id, uint8_t(k + 1));
            EXPECT_NE(packets[k].spid, 0);
            if (k + 1 < packets.size()) {
                EXPECT_EQ(packets[k].length, sizes[i]);
            }
        }
    }
    EXPECT_EQ(streams[0], streams[1]);
}

TEST(Packets, PacketSizeIsClampedAndAcknowledged)
{
    struct Case {
        uint32_t requested;
        const char* granted;
    } cases[] = {{0, "4096"}, {100, "512"}, {8192, "8192"}, {70000, "32767"}};
    Server server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        RawClient client(server.port);
        client.sendMessage(16, login7Payload(validLogin(c.requested)));
        auto response = client.readMessage();
        ASSERT_TRUE(response);
        // ENVCHANGE 4 with the granted size, then the old one
        std::string envchange = std::string("\x04", 1) + char(strlen(c.granted)) + utf16(c.granted);
        EXPECT_NE(response->find(envchange), std::string::npos);
    }
}

TEST(Attention, WithNothingRunningIsAcknowledgedWithDoneAttn)
{
    Server server;
    RawClient client(server.port);
    ASSERT_TRUE(client.login(validLogin()));
    client.sendMessage(6, "");
    auto response = client.readMessage();
    ASSERT_TRUE(response);
    EXPECT_EQ(*response, doneToken(0x0020));
    // and the connection still serves requests
    client.sendMessage(1, sqlBatchPayload("UPDATE THREE"));
    response = client.readMessage();
    ASSERT_TRUE(response);
    EXPECT_EQ(*response, doneToken(0x0010, 0xC5, 3));
}

TEST(Attention, DuringARequestIsAcknowledgedInAMessageAfterTheResponse)
{
    Server server;
    RawClient client(server.port);
    ASSERT_TRUE(client.login(validLogin()));
    client.sendMessage(1, sqlBatchPayload("WAIT"));
    ASSERT_TRUE(server.endpoint.waitUntilWaiting(5000));
    client.sendMessage(6, "");
    // The cancelled request's response ends (what the engine sends after the
    // attention is dropped), then the acknowledgement comes as a message of its own.
    auto response = client.readMessage();
    ASSERT_TRUE(response);
    EXPECT_EQ(*response, doneToken(0x0000));
    auto acknowledgement = client.readMessage();
    ASSERT_TRUE(acknowledgement);
    EXPECT_EQ(*acknowledgement, doneToken(0x0020));
    EXPECT_EQ(server.endpoint.cancelledWaits(), 1);
    client.sendMessage(1, sqlBatchPayload("UPDATE THREE"));
    response = client.readMessage();
    ASSERT_TRUE(response);
    EXPECT_EQ(*response, doneToken(0x0010, 0xC5, 3));
}

TEST(Responses, EveryDoneButTheLastCarriesDoneMore)
{
    Server server;
    RawClient client(server.port);
    ASSERT_TRUE(client.login(validLogin()));
    struct Case {
        const char* batch;
        std::string mustContain;
        std::string mustEndWith;
    } cases[] = {
        {"TWO RESULTS", doneToken(0x0011, 0xC1, 1), doneToken(0x0010, 0xC1, 1)},
        {"NO DONE", utf16("hello"), doneToken(0x0000)},
        // ERROR 2627, state 1, class 14, then the DONE with the error bit
        {"THROW", std::string("\x43\x0A\x00\x00\x01\x0E", 6), doneToken(0x0002)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        client.sendMessage(1, sqlBatchPayload(c.batch));
        auto response = client.readMessage();
        ASSERT_TRUE(response);
        EXPECT_NE(response->find(c.mustContain), std::string::npos);
        ASSERT_GE(response->size(), c.mustEndWith.size());
        EXPECT_EQ(response->substr(response->size() - c.mustEndWith.size()), c.mustEndWith);
    }
}

TEST(Requests, SevenOneBatchIsReadWithOrWithoutAllHeaders)
{
    Server server(sqlsim::kTds71);
    for (bool headers : {false, true}) {
        RawClient client(server.port);
        RawLogin l = validLogin();
        l.tdsVersion = 0x71000001;
        ASSERT_TRUE(client.login(l));
        client.sendMessage(1, sqlBatchPayload("UPDATE THREE", headers));
        auto response = client.readMessage();
        ASSERT_TRUE(response);
        // 7.1 DONE: 4-byte row count
        EXPECT_EQ(*response, std::string("\xFD\x10\x00\xC5\x00\x03\x00\x00\x00", 9));
    }
    auto batches = server.endpoint.batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], "UPDATE THREE");
    EXPECT_EQ(batches[1], "UPDATE THREE");
}

struct BadInput {
    const char* name;
    bool loginFirst;
    std::string bytes;
};

class Malformed : public testing::TestWithParam<BadInput> {};

TEST_P(Malformed, ClosesThatConnectionOnlyAndTheServerGoesOn)
{
    Server server;
    RawClient healthy(server.port);
    ASSERT_TRUE(healthy.login(validLogin()));

    RawClient bad(server.port);
    if (GetParam().loginFirst) {
        ASSERT_TRUE(bad.login(validLogin()));
    }
    bad.sendRaw(GetParam().bytes);
    EXPECT_TRUE(bad.closedByServer());

    healthy.sendMessage(1, sqlBatchPayload("UPDATE THREE"));
    auto response = healthy.readMessage();
    ASSERT_TRUE(response);
    EXPECT_EQ(*response, doneToken(0x0010, 0xC5, 3));
    EXPECT_EQ(server.listener.connectionCount(), 1u);
}

std::string packet(uint8_t type, const std::string& payload, uint8_t status = 1)
{
    size_t length = payload.size() + 8;
    return std::string{char(type), char(status), char(length >> 8), char(length), 0, 0, 1, 0} + payload;
}

INSTANTIATE_TEST_SUITE_P(
    Tds, Malformed,
    testing::Values(
        BadInput{"NotTds", false, "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
        BadInput{"PacketShorterThanItsHeader", false, std::string("\x12\x01\x00\x04\x00\x00\x01\x00", 8)},
        BadInput{"TruncatedLogin", false, packet(16, std::string("\x40\x00\x00\x00\x04\x00\x00\x74", 8))},
        BadInput{"LoginFieldOutsideTheMessage", false, [] {
                     std::string l = login7Payload(RawLogin{});
                     l[40] = '\xF0';  // user name offset
                     l[41] = '\x7F';
                     return packet(16, l);
                 }()},
        BadInput{"BatchBeforeLogin", false, packet(1, sqlBatchPayload("UPDATE THREE"))},
        BadInput{"Tds70Login", false, [] {
                     RawLogin l;
                     l.tdsVersion = 0x70000000;
                     return packet(16, login7Payload(l));
                 }()},
        BadInput{"UnknownRequestType", true, packet(0x55, "xx")},
        BadInput{"BatchTextOfOddLength", true, packet(1, "abc")},
        BadInput{"RpcWithUnknownParameterType", true,
                 packet(3, std::string("\x04\x00\x00\x00", 4) + "\x01\x00" + utf16("p") + std::string("\x00\x00", 2)
                               + "\x02" + utf16("@a") + "\x00" + "\xF1" + "junk")},
        BadInput{"RpcCutInsideAValue", true,
                 packet(3, std::string("\x04\x00\x00\x00", 4) + "\x01\x00" + utf16("p") + std::string("\x00\x00", 2)
                               + "\x02" + utf16("@a") + "\x00" + "\x26\x04\x04\x01")},
        BadInput{"ContinuationOfAnotherType", true,
                 packet(1, sqlBatchPayload("UPD"), 0) + packet(3, utf16("ATE"))}),
    [](const testing::TestParamInfo<BadInput>& i) { return std::string(i.param.name); });

TEST(Listener, StopEndsRunningRequestsAndEveryThread)
{
    auto server = std::make_unique<Server>();
    RawClient waiting(server->port);
    ASSERT_TRUE(waiting.login(validLogin()));
    waiting.sendMessage(1, sqlBatchPayload("WAIT"));
    ASSERT_TRUE(server->endpoint.waitUntilWaiting(5000));
    RawClient idle(server->port);
    ASSERT_TRUE(idle.login(validLogin()));

    server->listener.stop();
    EXPECT_FALSE(server->listener.running());
    EXPECT_EQ(server->listener.connectionCount(), 0u);
    EXPECT_EQ(server->endpoint.liveSessions(), 0);
    EXPECT_TRUE(waiting.closedByServer());
    EXPECT_TRUE(idle.closedByServer());
    RawClient refused(server->port);
    EXPECT_FALSE(refused.connected());
}

TEST(Listener, DropConnectionsKeepsListening)
{
    Server server;
    RawClient a(server.port), b(server.port);
    ASSERT_TRUE(a.login(validLogin()));
    ASSERT_TRUE(b.login(validLogin()));
    EXPECT_EQ(server.listener.connectionCount(), 2u);

    server.listener.dropConnections();
    EXPECT_EQ(server.listener.connectionCount(), 0u);
    EXPECT_EQ(server.endpoint.liveSessions(), 0);
    EXPECT_TRUE(a.closedByServer());
    EXPECT_TRUE(b.closedByServer());

    EXPECT_TRUE(server.listener.running());
    RawClient c(server.port);
    EXPECT_TRUE(c.login(validLogin()));
}

TEST(Listener, StartReportsAPortInUseAndCanRestart)
{
    Server first;
    FakeEndpoint endpoint;
    sqlsim::TdsListener second(endpoint);
    EXPECT_THROW(second.start(first.port), std::runtime_error);
    EXPECT_FALSE(second.running());

    uint16_t port = first.port;
    first.listener.stop();
    EXPECT_EQ(first.listener.start(port), port);
    RawClient client(port);
    EXPECT_TRUE(client.login(validLogin()));
}

TEST(Listener, ManyClientsAtOnce)
{
    Server server;
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 12; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                OdbcSession s;
                if (!s.connect(server.connection()))
                    continue;
                Result r = s.execute("SELECT BIG 2000");
                if (r.ok && r.first().rows.size() == 2000)
                    ++good;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good, 60);
    waitForNoConnections(server);
    EXPECT_EQ(server.listener.connectionCount(), 0u);
}

} // namespace
