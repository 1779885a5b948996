/*
 * Drives cSocket over the loopback interface and checks both the data it moves and the error code
 * it keeps after a call. The stream tests share a fixture that joins one cSocket to a peer helper.
 * Each of them connects first, then makes the peer send or close, and waits for the client to
 * become readable before looking at the result, because delivery is not instant even on one
 * machine. Error codes are expected in Winsock numbering although the system reports errno values.
 * The error table and the datagram test need no peer and stand alone.
 */
#include "engine/core/netSocket.h"

#include "tests/core/test_netPeer.h"
#include "tests/support/engineTest.h"

#include <cerrno>
#include <string>

namespace {

using Engine::cSocket;
using Engine::eSocketErrorKind;
namespace p = Engine::platform;

TEST(NetSocketErrors, ErrnoBecomesWinsockCodesThatTheClientClassifies)
{
    struct Case {
        int err;
        int32_t code;
        eSocketErrorKind kind;
    };
    // On Linux EWOULDBLOCK and EAGAIN are one number, so the first two rows repeat each other
    // there; where they differ, both must give 10035.
    const Case cases[] = {
        {EWOULDBLOCK, 10035, eSocketErrorKind::WouldBlock},
        {EAGAIN, 10035, eSocketErrorKind::WouldBlock},
        {ENETDOWN, 10050, eSocketErrorKind::ConnectionLost},
        {ENETRESET, 10052, eSocketErrorKind::ConnectionLost},
        {ECONNABORTED, 10053, eSocketErrorKind::ConnectionLost},
        {ECONNRESET, 10054, eSocketErrorKind::ConnectionLost},
        {ESHUTDOWN, 10058, eSocketErrorKind::ConnectionLost},
        {EPIPE, 10058, eSocketErrorKind::ConnectionLost},
        {ETIMEDOUT, 10060, eSocketErrorKind::ConnectionLost},
        {ECONNREFUSED, 10061, eSocketErrorKind::Failure},
        {EHOSTUNREACH, 10065, eSocketErrorKind::Failure},
        {EINPROGRESS, 10036, eSocketErrorKind::Failure},
        {EBADF, 10038, eSocketErrorKind::Failure},
        {EINVAL, 10022, eSocketErrorKind::Failure},
        {ENOMEM, ENOMEM, eSocketErrorKind::Failure}, // no socket error number of its own
    };
    // Each row checks two separate steps. ECONNRESET must first become 10054, and 10054 must then
    // classify as ConnectionLost. The second check starts from the expected code, so a wrong
    // translation does not hide a wrong classification.
    for (const Case& c : cases) {
        EXPECT_EQ(p::socketErrorFromErrno(c.err), c.code) << "errno " << c.err;
        EXPECT_EQ(Engine::classifySocketError(c.code), c.kind) << "code " << c.code;
    }
    EXPECT_EQ(Engine::classifySocketError(0), eSocketErrorKind::None);
}

// A connected pair over loopback: `client` is ours, the peer is the far end.
class NetSocketTest : public rwtest::EngineTest {
protected:
    // The peer accepts only after connect has returned. That works on one thread because the
    // system completes the handshake for a listening socket by itself. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void connectClient()
    {
        ASSERT_TRUE(client.create());
        ASSERT_TRUE(client.connect(cNetAddrIn("127.0.0.1", peer.port()))) << client.getError();
        ASSERT_TRUE(peer.accept());
    }

    // Members are destroyed in reverse order, so the client goes before the peer it is connected
    // to.
    rwtest::NetPeer peer;
    cSocket client;
};

TEST_F(NetSocketTest, ConnectsAcceptsAndNamesBothEnds)
{
    cSocket listener;
    ASSERT_TRUE(listener.create());
    ASSERT_TRUE(listener.setReuseAddress(true));
    int32_t reuse = 0;
    ASSERT_TRUE(listener.getOption(p::eSocketOption::ReuseAddress, reuse));
    EXPECT_EQ(reuse, 1);
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The number can
    // then be learned only through getLocalName.
    ASSERT_TRUE(listener.bind(cNetAddrIn("127.0.0.1", 0)));
    ASSERT_TRUE(listener.listen(1));
    cNetAddrIn bound;
    ASSERT_TRUE(listener.getLocalName(bound));
    ASSERT_NE(bound.getPort(), 0);

    ASSERT_TRUE(client.create());
    ASSERT_TRUE(client.connect(bound));
    // The wait takes its timeout by reference and writes back what is left, so it needs a variable
    // and not the constant itself.
    int32_t left = rwtest::PeerWaitMs;
    ASSERT_TRUE(listener.isReadable(left)) << "the connection waits to be accepted";

    cSocket accepted;
    cNetAddrIn from;
    ASSERT_TRUE(listener.accept(accepted, from));
    EXPECT_TRUE(accepted.isOpen());
    cNetAddrIn clientName, clientPeer;
    ASSERT_TRUE(client.getLocalName(clientName));
    ASSERT_TRUE(client.getPeerName(clientPeer));
    // The names are compared crosswise: the address accept reports is the client's own local name,
    // and the client's peer is the address the listener was bound to.
    EXPECT_EQ(from.toString(), clientName.toString());
    EXPECT_EQ(clientPeer.toString(), bound.toString());
}

TEST_F(NetSocketTest, EveryCallRecordsItsOwnErrorCode)
{
    connectClient();
    // The peer has sent nothing yet, so a blocking receive would hang here. In non-blocking mode
    // it returns -1 at once with the would-block code.
    ASSERT_TRUE(client.setNonBlocking(true));
    char buffer[8];
    EXPECT_EQ(client.receive(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(client.getError(), p::WsaWouldBlock);
    EXPECT_FALSE(client.isReadable());
    EXPECT_EQ(client.getError(), 0) << "a successful test clears the code";

    peer.send("abc");
    // The bytes need a moment to arrive. Without this wait the pending count could still be 0.
    ASSERT_TRUE(rwtest::waitReadable(client.getHandle()));
    uint32_t pending = 0;
    ASSERT_TRUE(client.control(p::eSocketControl::BytesReadable, pending));
    EXPECT_EQ(pending, 3u);
    EXPECT_EQ(client.receive(buffer, sizeof(buffer)), 3);
    EXPECT_EQ(client.getError(), 0);

    ASSERT_TRUE(client.close());
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(client.getHandle(), -1);
    EXPECT_EQ(client.send("x", 1), -1);
    EXPECT_EQ(client.getError(), p::WsaNotSocket);
}

TEST_F(NetSocketTest, TestsReportReadableWritableAndFailed)
{
    connectClient();
    // A fresh connection has room to send and nothing to read, so the writable bit stands alone.
    EXPECT_EQ(client.test(), p::SocketWritable);
    EXPECT_TRUE(client.isWritable());
    EXPECT_FALSE(client.hasError());

    peer.send("x");
    ASSERT_TRUE(rwtest::waitReadable(client.getHandle()));
    EXPECT_EQ(client.test(), p::SocketReadable | p::SocketWritable);

    // A refused non-blocking connect: it would block first, then fails.
    cSocket refused;
    ASSERT_TRUE(refused.create());
    cNetAddrIn closedPort("127.0.0.1", 0);
    {
        // Binding to port 0 picks a free port, and getLocalName writes its number back into
        // closedPort. This socket never listens, so a connection to that port is refused.
        cSocket unused;
        ASSERT_TRUE(unused.create());
        ASSERT_TRUE(unused.bind(closedPort));
        ASSERT_TRUE(unused.getLocalName(closedPort));
    }
    ASSERT_TRUE(refused.setNonBlocking(true));
    // On loopback the refusal can arrive before connect returns, so either code is right, and so
    // is an immediate success.
    if (!refused.connect(closedPort)) {
        EXPECT_TRUE(refused.getError() == p::WsaWouldBlock || refused.getError() == p::WsaConnectionRefused);
    }
    int32_t left = rwtest::PeerWaitMs;
    // The result is ignored: the call only waits until the refusal has arrived, so that the test
    // after it can see it.
    refused.isReadable(left);
    EXPECT_TRUE(refused.test() & p::SocketFailed);
    int32_t code = 0;
    // Reading this option clears the pending error in the system, so it comes after the test for
    // the failed bit. The value arrives as a Winsock code, not as an errno.
    ASSERT_TRUE(refused.getOption(p::eSocketOption::Error, code));
    EXPECT_EQ(code, p::WsaConnectionRefused);
}

TEST_F(NetSocketTest, WaitingForDataReturnsTheTimeLeft)
{
    connectClient();
    int32_t left = 20;
    EXPECT_FALSE(client.isReadable(left));
    EXPECT_EQ(left, 0) << "the whole timeout was used";

    peer.send("x");
    left = rwtest::PeerWaitMs;
    EXPECT_TRUE(client.isReadable(left));
    // The byte arrives long before the limit, so some time must remain, but never more than was
    // given.
    EXPECT_GT(left, 0);
    EXPECT_LE(left, rwtest::PeerWaitMs);
}

TEST_F(NetSocketTest, SendAllAndReceiveAllMoveEveryByte)
{
    connectClient();
    ASSERT_TRUE(client.setNonBlocking(true));
    ASSERT_TRUE(client.setSendBufferSize(8192));
    ASSERT_TRUE(client.setReceiveBufferSize(8192));
    int32_t size = 0;
    ASSERT_TRUE(client.getOption(p::eSocketOption::SendBuffer, size));
    // The system may grant more than was asked; Linux doubles the request, so an exact comparison
    // would fail there.
    EXPECT_GE(size, 8192);

    const std::string message(3000, 'm');
    // Nobody reads while sendAll runs on this single thread. The 3000 bytes fit the send buffer of
    // at least 8192, so it can finish before the peer starts to receive.
    ASSERT_TRUE(client.sendAll(message.data(), int32_t(message.size()), clock()));
    EXPECT_EQ(peer.receive(message.size()), message);

    peer.send("0123456789");
    ASSERT_TRUE(rwtest::waitReadable(client.getHandle()));
    std::string buffer(10, '\0');
    ASSERT_TRUE(client.receiveAll(buffer.data(), 10, clock()));
    EXPECT_EQ(buffer, "0123456789");

    // The peer leaves after four of the ten bytes: no endless retry.
    peer.send("abcd");
    peer.closeConnection();
    ASSERT_TRUE(rwtest::waitReadable(client.getHandle()));
    EXPECT_FALSE(client.receiveAll(buffer.data(), 10, clock()));
    // A false result with code 0 is how the caller tells an orderly close by the peer from a
    // socket error.
    EXPECT_EQ(client.getError(), 0);
    EXPECT_EQ(buffer.substr(0, 4), "abcd");
}

TEST_F(NetSocketTest, ShutdownEndsTheStreamForThePeer)
{
    connectClient();
    EXPECT_EQ(client.send("bye", 3), 3);
    ASSERT_TRUE(client.shutdown(p::eShutdown::Send));
    // Shutting down the sending side does not discard bytes already sent: the peer reads all three
    // and only then sees the end.
    EXPECT_EQ(peer.receive(3), "bye");
    EXPECT_TRUE(peer.clientClosed());
    // The send must come back as an error. A SIGPIPE raised by it would end the whole test process
    // by default.
    EXPECT_EQ(client.send("more", 4), -1);
    EXPECT_EQ(client.getError(), p::WsaShutdown);
}

TEST(NetSocketDatagram, SendsToAndReceivesFromAnAddress)
{
    cSocket a, b;
    ASSERT_TRUE(a.create(p::eSocketType::Datagram));
    ASSERT_TRUE(b.create(p::eSocketType::Datagram));
    // The sender is bound as well, so its address is known beforehand and can be compared with the
    // one receiveFrom reports.
    ASSERT_TRUE(a.bind(cNetAddrIn("127.0.0.1", 0)));
    ASSERT_TRUE(b.bind(cNetAddrIn("127.0.0.1", 0)));
    cNetAddrIn aName, bName;
    ASSERT_TRUE(a.getLocalName(aName));
    ASSERT_TRUE(b.getLocalName(bName));

    EXPECT_EQ(a.sendTo("ping", 4, bName), 4);
    int32_t left = rwtest::PeerWaitMs;
    ASSERT_TRUE(b.isReadable(left));
    char buffer[16];
    cNetAddrIn from;
    EXPECT_EQ(b.receiveFrom(buffer, sizeof(buffer), from), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(from.toString(), aName.toString());
}

} // namespace
