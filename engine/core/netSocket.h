// A socket handle and the socket error number of its last call.
//
// Every operation stores the error code of its own call (0 when it
// succeeded), so getError() always explains the operation just made. The
// handle is -1 while no socket is open; the destructor closes it.
#pragma once

#include "engine/core/netAddress.h"
#include "engine/platform/clock.h"
#include "engine/platform/socket.h"

#include <cstdint>

namespace Engine {

// How the network client treats an error code of a receive or a send.
enum class eSocketErrorKind {
    None,
    // 10035: nothing to do yet; try again later.
    WouldBlock,
    // 10050, 10052, 10053, 10054, 10058, 10060: the connection is gone.
    ConnectionLost,
    // Anything else fails the request.
    Failure,
};
eSocketErrorKind classifySocketError(int32_t code);

class cSocket {
public:
    using tHandle = platform::tSocketHandle;
    static constexpr tHandle InvalidHandle = platform::InvalidSocketHandle;

    cSocket() = default;
    ~cSocket();
    cSocket(const cSocket&) = delete;
    cSocket& operator=(const cSocket&) = delete;
    cSocket(cSocket&& other) noexcept;
    cSocket& operator=(cSocket&& other) noexcept;

    // An IPv4 socket; an open one is closed first.
    bool create(platform::eSocketType type = platform::eSocketType::Stream);
    // Takes a waiting connection into `connection` (closing what it held).
    bool accept(cSocket& connection);
    bool accept(cSocket& connection, cNetAddrIn& peer);
    bool bind(const cNetAddrIn& address);
    // accept() needs a listening socket.
    bool listen(int32_t backlog);
    // The handle is -1 afterwards, whatever the system said.
    bool close();
    // A non-blocking socket usually fails with 10035 (would block): the
    // connection completes later, when the socket turns writable.
    bool connect(const cNetAddrIn& address);
    bool getPeerName(cNetAddrIn& address);
    bool getLocalName(cNetAddrIn& address);
    bool getOption(platform::eSocketOption option, int32_t& value);
    bool setOption(platform::eSocketOption option, int32_t value);
    bool control(platform::eSocketControl command, uint32_t& argument);

    // Bytes moved, or -1; 0 from a receive means the peer closed.
    int32_t receive(void* buffer, int32_t size);
    int32_t receiveFrom(void* buffer, int32_t size, cNetAddrIn& from);
    int32_t send(const void* data, int32_t size);
    int32_t sendTo(const void* data, int32_t size, const cNetAddrIn& to);
    bool shutdown(platform::eShutdown how);

    // Zero-timeout tests.
    bool isReadable();
    bool isWritable();
    bool hasError();
    // Waits up to `timeoutMs` for data and leaves the time that was not used in it.
    bool isReadable(int32_t& timeoutMs);
    // Readable 1 + writable 2 + error 4, tested at once without waiting; -1 on failure.
    int32_t test();

    // Blocking loops over a non-blocking socket: retry after 1 ms sleeps on
    // `clock` until every byte is through. False on any other error, or when
    // the peer closes before all bytes arrived (the error code is then 0).
    bool sendAll(const void* data, int32_t size, platform::iClock& clock);
    bool receiveAll(void* buffer, int32_t size, platform::iClock& clock);

    // FIONBIO.
    bool setNonBlocking(bool nonBlocking);
    // SO_REUSEADDR, SO_SNDBUF and SO_RCVBUF at level SOL_SOCKET.
    bool setReuseAddress(bool reuse);
    bool setSendBufferSize(int32_t bytes);
    bool setReceiveBufferSize(int32_t bytes);

    tHandle getHandle() const { return m_handle; }
    bool isOpen() const { return m_handle != InvalidHandle; }
    // The socket error number of the last call (platform/socket.h); 0 after
    // a success.
    int32_t getError() const { return m_error; }

private:
    int32_t wait(uint32_t conditions, int32_t timeoutMs, int32_t* leftMs);

    tHandle m_handle = InvalidHandle;
    int32_t m_error = 0;
};

} // namespace Engine
