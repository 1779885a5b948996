// The far end of the network tests: a TCP server on 127.0.0.1 at an
// ephemeral port, written straight on POSIX sockets so that it does not
// share the code it tests. Every wait is a poll with a timeout, so a test
// that goes wrong fails instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace rwtest {

inline constexpr int PeerWaitMs = 5000;

// A packet as a server sends it: 2-byte little-endian length, then the bytes.
inline std::string netPacket(std::string_view payload)
{
    std::string bytes;
    bytes.push_back(static_cast<char>(payload.size() & 0xFF));
    bytes.push_back(static_cast<char>(payload.size() >> 8));
    bytes.append(payload);
    return bytes;
}

// An archive string: 4-byte little-endian length, then the bytes.
inline std::string netString(std::string_view text)
{
    std::string bytes;
    const uint32_t size = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    bytes.append(text);
    return bytes;
}

inline bool waitReadable(int fd, int timeoutMs = PeerWaitMs)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

class NetPeer {
public:
    explicit NetPeer(int backlog = 4)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(m_listener, backlog), 0);
        socklen_t length = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~NetPeer()
    {
        closeConnection();
        ::close(m_listener);
    }
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    uint16_t port() const { return m_port; }
    int listener() const { return m_listener; }
    int connection() const { return m_connection; }

    // Takes the client's next connection; false when none came in time.
    bool accept(int timeoutMs = PeerWaitMs)
    {
        if (!waitReadable(m_listener, timeoutMs))
            return false;
        closeConnection();
        m_connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_connection >= 0;
    }
    bool hasPendingConnection() { return waitReadable(m_listener, 0); }

    // Exactly `count` bytes, or fewer when the client closed or went silent.
    std::string receive(size_t count, int timeoutMs = PeerWaitMs)
    {
        std::string bytes;
        while (bytes.size() < count && waitReadable(m_connection, timeoutMs)) {
            char buffer[4096];
            const size_t want = std::min(sizeof(buffer), count - bytes.size());
            const ssize_t got = ::recv(m_connection, buffer, want, 0);
            if (got <= 0)
                break;
            bytes.append(buffer, size_t(got));
        }
        return bytes;
    }
    // Whether the client closed its end (a receive returns 0 or a reset).
    bool clientClosed(int timeoutMs = PeerWaitMs)
    {
        if (!waitReadable(m_connection, timeoutMs))
            return false;
        char byte;
        return ::recv(m_connection, &byte, 1, MSG_PEEK) <= 0;
    }
    // Nothing has arrived from the client.
    bool silent() { return !waitReadable(m_connection, 0); }

    void send(std::string_view bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = ::send(m_connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            ASSERT_GT(sent, 0) << "the peer could not send";
            done += size_t(sent);
        }
    }

    void closeConnection()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
    }
    // Closes with a reset instead of the orderly end.
    void resetConnection()
    {
        const linger hard{1, 0};
        ::setsockopt(m_connection, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        closeConnection();
    }

private:
    int m_listener = -1;
    int m_connection = -1;
    uint16_t m_port = 0;
};

} // namespace rwtest
