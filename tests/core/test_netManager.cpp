#include "engine/core/netManager.h"

#include "engine/core/core.h"
#include "engine/core/format.h"
#include "tests/core/test_netPeer.h"
#include "tests/support/engineTest.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cNetManager;
using Engine::cSocketReader;
using Engine::sNetRequest;
using eState = cNetManager::eState;
using rwtest::netPacket;
using rwtest::netString;

struct Answer {
    int32_t status;
    std::string text;
    void* tag;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer)
{
    return out << "{" << answer.status << ", \"" << answer.text << "\", " << answer.tag << "}";
}

// The server's answer: the flag byte, then a string.
std::string answerPacket(const std::string& text, bool pushed = false)
{
    return netPacket(std::string(1, pushed ? '\x01' : '\x00') + netString(text));
}

// A client against one loopback peer. Requests carry one string; answers
// and pushed packets are read as one string, so a packet that cannot hold
// the string it announces is malformed.
class NetManagerTest : public rwtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (const char* proxy = std::getenv("http_proxy"))
            m_savedProxy = proxy, m_hadProxy = true;
        ::unsetenv("http_proxy");
        clock().set(20000);
    }
    void TearDown() override
    {
        manager.reset();
        if (m_hadProxy)
            ::setenv("http_proxy", m_savedProxy.c_str(), 1);
        else
            ::unsetenv("http_proxy");
        EngineTest::TearDown();
    }

    void start(const std::string& host = "127.0.0.1", uint16_t port = 0)
    {
        manager.reset();
        manager = std::make_unique<cNetManager>(clock(), host, port ? port : peer.port());
        manager->setAnswerCallback(onAnswer);
        manager->setPacketCallback(onPacket, this);
        manager->setErrorCallback(onError, this);
    }

    // A port that is bound but not listening: it refuses at once.
    uint16_t refusingPort()
    {
        cNetAddrIn closed;
        EXPECT_TRUE(m_refuser.create());
        EXPECT_TRUE(m_refuser.bind(cNetAddrIn("127.0.0.1", 0)));
        EXPECT_TRUE(m_refuser.getLocalName(closed));
        return closed.getPort();
    }

    sNetRequest request(const std::string& text, void* tag = nullptr, bool requeue = false)
    {
        sNetRequest result;
        std::string copy = text;
        result.data.emplace_back() & copy;
        result.callback = onAnswer;
        result.user1 = this;
        result.user2 = tag;
        result.requeueOnTimeout = requeue;
        return result;
    }

    // Ticks until `done`, between ticks waiting on the client's socket for
    // what it waits for; bounded.
    // `step` takes the place of the manager's own tick where the test
    // drives it some other way.
    bool tickUntil(const std::function<bool()>& done, const std::function<void()>& step = {})
    {
        for (int i = 0; i < 100; ++i) {
            if (step)
                step();
            else
                manager->tick();
            if (done())
                return true;
            Engine::cSocket& connection = manager->getConnection();
            const eState state = manager->getState();
            if (!connection.isOpen() || state == eState::Idle)
                continue;
            pollfd entry{connection.getHandle(), short(state == eState::Connecting || state == eState::Sending ? POLLOUT : POLLIN), 0};
            ::poll(&entry, 1, 50);
        }
        return false;
    }
    bool waiting()
    {
        return tickUntil([this] { return manager->getState() == eState::Waiting; });
    }
    // Lets the client connect and send; returns what the peer received.
    std::string serve(size_t requestBytes, bool newConnection = true)
    {
        manager->tick();
        if (newConnection && !peer.accept())
            return "(no connection)";
        if (!waiting())
            return "(not sent)";
        return peer.receive(requestBytes);
    }
    std::string peerText(const char* text) { return Engine::format(text, unsigned(peer.port())); }

    static void onAnswer(void* user1, void* user2, cSocketReader& reader, int32_t status)
    {
        auto* self = static_cast<NetManagerTest*>(user1);
        self->answers.push_back({status, "", user2});
        if (status == 0)
            reader & self->answers.back().text;
    }
    static void onPacket(void* context, cSocketReader& reader)
    {
        std::string text;
        reader & text;
        static_cast<NetManagerTest*>(context)->packets.push_back(text);
    }
    static void onError(void* context, const std::string& text)
    {
        static_cast<NetManagerTest*>(context)->errors.push_back(text);
    }

    rwtest::NetPeer peer;
    std::unique_ptr<cNetManager> manager;
    std::vector<Answer> answers;
    std::vector<std::string> packets;
    std::vector<std::string> errors;

private:
    Engine::cSocket m_refuser;
    std::string m_savedProxy;
    bool m_hadProxy = false;
};

TEST_F(NetManagerTest, AnswersReachTheCallbackAndTheConnectionServesTheNextRequest)
{
    start();
    EXPECT_EQ(Engine::getNetManager(), manager.get());
    int first = 0, second = 0;
    manager->pushBack(request("first", &first));
    sNetRequest withoutCallback = request("second", &second);
    withoutCallback.callback = nullptr; // the manager's answer callback takes it
    manager->pushBack(std::move(withoutCallback));

    EXPECT_EQ(serve(9), netString("first"));
    EXPECT_TRUE(manager->isConnected());
    peer.send(answerPacket("one"));
    ASSERT_TRUE(tickUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], (Answer{0, "one", &first}));
    EXPECT_EQ(manager->getQueueSize(), 1u);

    EXPECT_EQ(serve(10, false), netString("second")) << "the same connection carries the next request";
    EXPECT_FALSE(peer.hasPendingConnection());
    peer.send(answerPacket("two"));
    ASSERT_TRUE(tickUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], (Answer{0, "two", &second}));
    EXPECT_EQ(manager->getQueueSize(), 0u);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NetManagerTest, PacketsArrivingByteByByteAreFramedAndPushedPacketsKeepTheRequest)
{
    start();
    manager->pushBack(request("stream"));
    ASSERT_EQ(serve(10), netString("stream"));

    const std::string stream = answerPacket("tick", true) + answerPacket("tock", true) + answerPacket("done");
    for (char byte : stream) {
        ASSERT_TRUE(answers.empty()) << "answered before the last byte";
        peer.send(std::string(1, byte));
        ASSERT_TRUE(rwtest::waitReadable(manager->getConnection().getHandle()));
        manager->tick();
    }
    EXPECT_EQ(packets, (std::vector<std::string>{"tick", "tock"}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "done");
    EXPECT_EQ(answers[0].status, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NetManagerTest, AZeroSizePacketClosesTheConnectionAndTheRequestIsSentAgain)
{
    start();
    manager->pushBack(request("again"));
    ASSERT_EQ(serve(9), netString("again"));
    peer.send(std::string("\0\0", 2));
    ASSERT_TRUE(tickUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{"receive zero size packet, order to close"});
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(manager->getQueueSize(), 1u);
    EXPECT_FALSE(manager->getConnection().isOpen());
    EXPECT_TRUE(peer.clientClosed());

    EXPECT_EQ(serve(9), netString("again")) << "a new connection carries the request again";
    peer.send(answerPacket("ok"));
    ASSERT_TRUE(tickUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], (Answer{0, "ok", nullptr}));
}

TEST_F(NetManagerTest, MalformedAnswersAreClearErrorsAndTheClientKeepsRunning)
{
    enum class eEnd { Open, Close, Reset };
    struct Case {
        const char* name;
        std::string bytes;
        eEnd end;
        Answer answer;
        const char* error; // %u is the peer's port
        bool connectionKept;
    };
    const Case cases[] = {
        {"oversized", std::string("\x01\x04", 2) + std::string(1025, 'x'), eEnd::Open, {-1, "", nullptr},
         "Network: 127.0.0.1:%u sent a packet of 1025 bytes; the receive buffer holds 1024.", false},
        {"largest length", std::string("\xFF\xFF", 2) + std::string(3000, 'x'), eEnd::Open, {-1, "", nullptr},
         "Network: 127.0.0.1:%u sent a packet of 65535 bytes; the receive buffer holds 1024.", false},
        {"truncated", std::string("\x0A\x00" "abc", 5), eEnd::Close, {-1, "", nullptr},
         "Network: 127.0.0.1:%u closed the connection before the answer was complete.", false},
        {"header cut", std::string("\x0A", 1), eEnd::Close, {-1, "", nullptr},
         "Network: 127.0.0.1:%u closed the connection before the answer was complete.", false},
        {"reset", "", eEnd::Reset, {-1, "", nullptr}, "Network: the connection to 127.0.0.1:%u was lost (error 10054).",
         false},
        {"string longer than the packet", netPacket(std::string("\x00\xFF\xFF\xFF\xFF", 5)), eEnd::Open,
         {0, "", nullptr},
         "Network: malformed packet from 127.0.0.1:%u: Archive: string length 4294967295 at position 5 needs "
         "4294967295 bytes, only 0 are left.",
         true},
        {"packet shorter than its contents", netPacket(std::string("\x00\x01\x02", 3)), eEnd::Open, {0, "", nullptr},
         "Network: malformed packet from 127.0.0.1:%u: Network: reading 4 bytes at position 1 runs past the end of a "
         "3-byte packet.",
         true},
        {"garbage pushed packet", netPacket(std::string("\x01\x10\x00\x00\x00" "ab", 7)) + answerPacket("fine"),
         eEnd::Open, {0, "fine", nullptr},
         "Network: malformed packet from 127.0.0.1:%u: Archive: string length 16 at position 5 needs 16 bytes, only 2 "
         "are left.",
         true},
    };
    start();
    bool connected = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        errors.clear();
        manager->pushBack(request("q"));
        ASSERT_EQ(serve(5, !connected), netString("q"));
        peer.send(c.bytes);
        if (c.end == eEnd::Close)
            peer.closeConnection();
        else if (c.end == eEnd::Reset)
            peer.resetConnection();

        ASSERT_TRUE(tickUntil([&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector<Answer>{c.answer});
        EXPECT_EQ(errors, std::vector<std::string>{peerText(c.error)});
        EXPECT_EQ(manager->getQueueSize(), 0u);
        EXPECT_EQ(manager->getConnection().isOpen(), c.connectionKept);
        if (!c.connectionKept && c.end == eEnd::Open) {
            EXPECT_TRUE(peer.clientClosed());
        }
        connected = c.connectionKept;
    }
    // And a well-formed exchange still works afterwards.
    answers.clear();
    manager->pushBack(request("last"));
    ASSERT_EQ(serve(8, !connected), netString("last"));
    peer.send(answerPacket("still here"));
    ASSERT_TRUE(tickUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], (Answer{0, "still here", nullptr}));
}

TEST_F(NetManagerTest, SilenceFailsTheRequestAfter15WholeSeconds)
{
    struct Case {
        bool requeue;
        uint32_t startMs;
        // The longest wait that is not a timeout yet: whole seconds of the
        // clock count, so a wait that starts mid-second ends early.
        uint32_t longestWait;
    };
    for (const Case c : {Case{false, 20000, 14999}, Case{true, 20500, 14499}}) {
        SCOPED_TRACE(c.requeue ? "requeued" : "dropped");
        answers.clear();
        errors.clear();
        clock().set(c.startMs);
        start();
        manager->pushBack(request("slow", nullptr, c.requeue));
        ASSERT_EQ(serve(8), netString("slow"));

        clock().advance(c.longestWait);
        manager->tick();
        EXPECT_TRUE(answers.empty());
        clock().advance(1);
        manager->tick();
        EXPECT_EQ(answers, std::vector<Answer>{(Answer{-1, "", nullptr})});
        EXPECT_EQ(errors, std::vector<std::string>{peerText("Network: no answer from 127.0.0.1:%u within 15 seconds.")});
        EXPECT_FALSE(manager->getConnection().isOpen());
        EXPECT_TRUE(peer.clientClosed());
        EXPECT_EQ(manager->getQueueSize(), c.requeue ? 1u : 0u);
        if (!c.requeue)
            continue;

        EXPECT_EQ(serve(8), netString("slow")) << "the requeued request is sent again";
        peer.send(answerPacket("late"));
        ASSERT_TRUE(tickUntil([&] { return answers.size() == 2; }));
        EXPECT_EQ(answers[1], (Answer{0, "late", nullptr}));
    }
}

TEST_F(NetManagerTest, EachPushedPacketStartsANewWait)
{
    start();
    manager->pushBack(request("watch"));
    ASSERT_EQ(serve(9), netString("watch"));
    clock().advance(10000);
    peer.send(answerPacket("progress", true));
    ASSERT_TRUE(tickUntil([&] { return packets.size() == 1; }));
    clock().advance(14999);
    manager->tick();
    EXPECT_TRUE(answers.empty());
    clock().advance(1);
    manager->tick();
    EXPECT_EQ(answers, std::vector<Answer>{(Answer{-1, "", nullptr})});
}

// The core's tick is what moves the network on, first thing, and also while
// the window is minimised and nothing else runs.
TEST_F(NetManagerTest, TheCoresTickDrivesTheNetworkEvenWhenMinimised)
{
    start("127.0.0.1", refusingPort());
    manager->pushBack(request("nobody"));
    Engine::cCore core;
    core.setSuspended(true);
    ASSERT_TRUE(tickUntil([&] { return !answers.empty(); }, [&] { core.tick(); }));
    EXPECT_EQ(answers, std::vector<Answer>{(Answer{-1, "", nullptr})});
}

TEST_F(NetManagerTest, ConnectingFailsOnARefusalAndAfter15Seconds)
{
    const uint16_t closed = refusingPort();
    start("127.0.0.1", closed);
    manager->pushBack(request("nobody"));
    ASSERT_TRUE(tickUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<Answer>{(Answer{-1, "", nullptr})});
    EXPECT_EQ(errors, std::vector<std::string>{Engine::format("Network: connecting to 127.0.0.1:%u failed with error 10061.",
                                                              unsigned(closed))});

    // A listener whose backlog is full leaves further connections pending.
    rwtest::NetPeer full(0);
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(full.port());
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    answers.clear();
    errors.clear();
    start("127.0.0.1", full.port());
    manager->pushBack(request("pending", nullptr, true));
    manager->tick();
    manager->tick();
    if (manager->getState() != eState::Connecting) {
        ::close(filler);
        GTEST_SKIP() << "this kernel completed the connection despite the full backlog";
    }
    clock().advance(14999);
    manager->tick();
    EXPECT_TRUE(answers.empty());
    clock().advance(1);
    manager->tick();
    EXPECT_EQ(answers, std::vector<Answer>{(Answer{-1, "", nullptr})});
    EXPECT_EQ(errors, std::vector<std::string>{Engine::format(
                          "Network: connecting to 127.0.0.1:%u took longer than 15 seconds.", unsigned(full.port()))});
    EXPECT_EQ(manager->getQueueSize(), 1u) << "requeued";
    EXPECT_EQ(manager->getState(), eState::Idle);
    ::close(filler);
}

TEST_F(NetManagerTest, TheProxyCarriesTheConnectionThroughATunnel)
{
    ::setenv("http_proxy", peerText("http://127.0.0.1:%u/").c_str(), 1);
    start("game.example", 4321);
    ASSERT_TRUE(manager->isProxyEnabled());
    manager->pushBack(request("via proxy"));
    manager->tick();
    ASSERT_TRUE(peer.accept());
    const std::string connect = "CONNECT game.example:4321 HTTP/1.0\r\n\r\n";
    EXPECT_EQ(peer.receive(connect.size()), connect);
    // The reply comes in two pieces.
    peer.send("HTTP/1.0 200 Connection established\r\n");
    ASSERT_TRUE(rwtest::waitReadable(manager->getConnection().getHandle()));
    manager->tick();
    EXPECT_EQ(manager->getState(), eState::Tunnelling);
    EXPECT_TRUE(peer.silent()) << "nothing is sent before the tunnel stands";
    peer.send("Proxy-agent: test\r\n\r\n");
    ASSERT_TRUE(waiting());
    EXPECT_EQ(peer.receive(13), netString("via proxy"));
    peer.send(answerPacket("through"));
    ASSERT_TRUE(tickUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], (Answer{0, "through", nullptr}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(NetManagerTest, AProxyReplyWithout200FailsTheRequest)
{
    struct Case {
        std::string reply;
        bool close;
        uint32_t advanceMs;
        const char* error;
    };
    const Case cases[] = {
        {"HTTP/1.0 403 Forbidden\r\n\r\n", false, 0,
         "Network: the proxy 127.0.0.1:%u refused the connection to game.example:4321: \"HTTP/1.0 403 Forbidden\"."},
        {"HTTP/1.1 407 Proxy Authentication Required\r\nX-Code: 200\r\n\r\n", false, 0,
         "Network: the proxy 127.0.0.1:%u refused the connection to game.example:4321: \"HTTP/1.1 407 Proxy "
         "Authentication Required\"."},
        {"HTTP/1.0 200 OK\r\n", true, 0, "Network: the proxy 127.0.0.1:%u closed the connection before it answered."},
        {"HTTP/1.0 200 " + std::string(2000, 'x'), false, 0,
         "Network: the reply of the proxy 127.0.0.1:%u is longer than 1024 bytes."},
        {"", false, 15000, "Network: the proxy 127.0.0.1:%u took longer than 15 seconds."},
    };
    ::setenv("http_proxy", peerText("127.0.0.1:%u").c_str(), 1);
    start("game.example", 4321);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        answers.clear();
        errors.clear();
        manager->pushBack(request("secret"));
        manager->tick();
        ASSERT_TRUE(peer.accept());
        ASSERT_EQ(peer.receive(38), "CONNECT game.example:4321 HTTP/1.0\r\n\r\n");
        peer.send(c.reply);
        if (c.close)
            peer.closeConnection();
        clock().advance(c.advanceMs);
        ASSERT_TRUE(tickUntil([&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector<Answer>{(Answer{-1, "", nullptr})});
        EXPECT_EQ(errors, std::vector<std::string>{peerText(c.error)});
        if (!c.close) {
            EXPECT_TRUE(peer.clientClosed());
            EXPECT_EQ(peer.receive(100, 0), "") << "the request never went through";
        }
    }
}

TEST_F(NetManagerTest, ProxySettingsComeFromHttpProxy)
{
    struct Case {
        const char* value; // null: unset
        bool enabled;
        const char* host;
        uint16_t port;
    };
    const Case cases[] = {
        {nullptr, false, "", 0},
        {"", false, "", 0},
        {"http://127.0.0.1:3128/", true, "127.0.0.1", 3128},
        {"proxy.local:8080", true, "proxy.local", 8080},
        {"http://user:secret@10.0.0.1:80", true, "10.0.0.1", 80},
        {"http://proxy.local/", false, "", 0},
        {"proxy.local:99999", false, "", 0},
        {"proxy.local:0", false, "", 0},
        {":8080", false, "", 0},
    };
    for (const Case& c : cases) {
        if (c.value)
            ::setenv("http_proxy", c.value, 1);
        else
            ::unsetenv("http_proxy");
        start();
        const char* shown = c.value ? c.value : "(unset)";
        EXPECT_EQ(manager->isProxyEnabled(), c.enabled) << shown;
        EXPECT_EQ(manager->getProxyHost(), c.host) << shown;
        EXPECT_EQ(manager->getProxyPort(), c.port) << shown;
    }
}

TEST_F(NetManagerTest, PushFrontNeverOvertakesTheRequestBeingServed)
{
    start();
    int a = 0, b = 0, c = 0, d = 0;
    manager->pushBack(request("a", &a));
    ASSERT_EQ(serve(5), netString("a"));
    manager->pushFront(request("b", &b));
    peer.send(answerPacket("A"));
    ASSERT_TRUE(tickUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].tag, &a);
    EXPECT_EQ(serve(5, false), netString("b"));
    peer.send(answerPacket("B"));
    ASSERT_TRUE(tickUntil([&] { return answers.size() == 2; }));

    // While nothing is being served, the front is the front.
    manager->pushBack(request("c", &c));
    manager->pushFront(request("d", &d));
    EXPECT_EQ(serve(5, false), netString("d"));
}

TEST_F(NetManagerTest, OneInstanceAndDestructionClosesWithoutCallbacks)
{
    start();
    try {
        cNetManager second(clock(), "127.0.0.1", 1);
        ADD_FAILURE() << "a second manager was created";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Object already exist.");
    }
    EXPECT_EQ(Engine::getNetManager(), manager.get());

    manager->pushBack(request("pending"));
    manager->pushBack(request("queued"));
    ASSERT_EQ(serve(11), netString("pending"));
    manager.reset();
    EXPECT_EQ(Engine::getNetManager(), nullptr);
    EXPECT_TRUE(peer.clientClosed());
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(errors.empty());
}

} // namespace
