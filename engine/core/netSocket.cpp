/*
 * Wraps the platform's socket functions in an object that owns one handle. The operations pass
 * m_handle down together with m_error, which the platform call fills in, and most turn a zero
 * result into true, while the transfer calls hand back the byte count unchanged. The readiness
 * tests go through wait() with different condition masks, and sendAll() and receiveAll() loop over
 * send() and receive(), reading m_error to tell a retry from a failure. A client calls create()
 * before connect(); a server calls create(), bind() and listen() before accept().
 */
#include "engine/core/netSocket.h"

#include <utility>

namespace Engine {

namespace p = platform;

// Codes not listed here fall to Failure, so a new code that means a dropped connection has to be
// added to the ConnectionLost group by hand.
eSocketErrorKind classifySocketError(int32_t code)
{
    switch (code) {
    case 0:
        return eSocketErrorKind::None;
    case p::WsaWouldBlock:
        return eSocketErrorKind::WouldBlock;
    case p::WsaNetworkDown:
    case p::WsaNetworkReset:
    case p::WsaConnectionAborted:
    case p::WsaConnectionReset:
    case p::WsaShutdown:
    case p::WsaTimedOut:
        return eSocketErrorKind::ConnectionLost;
    default:
        return eSocketErrorKind::Failure;
    }
}

cSocket::~cSocket()
{
    close();
}

// The source is left with InvalidHandle, so its destructor closes nothing and the handle keeps a
// single owner.
cSocket::cSocket(cSocket&& other) noexcept
    : m_handle(std::exchange(other.m_handle, InvalidHandle)), m_error(std::exchange(other.m_error, 0))
{
}

cSocket& cSocket::operator=(cSocket&& other) noexcept
{
    // Without this test a self-move would close the socket and then keep only the invalid handle.
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, InvalidHandle);
        m_error = std::exchange(other.m_error, 0);
    }
    return *this;
}

bool cSocket::create(p::eSocketType type)
{
    if (isOpen())
        close();
    m_handle = p::socketCreate(type, m_error);
    return isOpen();
}

bool cSocket::accept(cSocket& connection)
{
    const tHandle handle = p::socketAccept(m_handle, nullptr, m_error);
    // On failure `connection` keeps the socket it held, and the error code is in this listening
    // socket, not in `connection`.
    if (handle == InvalidHandle)
        return false;
    connection.close();
    connection.m_handle = handle;
    return true;
}

bool cSocket::accept(cSocket& connection, cNetAddrIn& peer)
{
    const tHandle handle = p::socketAccept(m_handle, &peer.getRaw(), m_error);
    if (handle == InvalidHandle)
        return false;
    connection.close();
    connection.m_handle = handle;
    return true;
}

bool cSocket::bind(const cNetAddrIn& address)
{
    return p::socketBind(m_handle, address.getRaw(), m_error) == 0;
}

bool cSocket::listen(int32_t backlog)
{
    return p::socketListen(m_handle, backlog, m_error) == 0;
}

bool cSocket::close()
{
    // Closing twice is harmless: the second call reports success and clears the old error code.
    if (!isOpen()) {
        m_error = 0;
        return true;
    }
    const bool ok = p::socketClose(m_handle, m_error) == 0;
    // Dropped even when the close failed, so the destructor cannot close the same number again
    // after the system has given it to another socket.
    m_handle = InvalidHandle;
    return ok;
}

bool cSocket::connect(const cNetAddrIn& address)
{
    return p::socketConnect(m_handle, address.getRaw(), m_error) == 0;
}

bool cSocket::getPeerName(cNetAddrIn& address)
{
    return p::socketPeerName(m_handle, address.getRaw(), m_error) == 0;
}

bool cSocket::getLocalName(cNetAddrIn& address)
{
    return p::socketLocalName(m_handle, address.getRaw(), m_error) == 0;
}

bool cSocket::getOption(p::eSocketOption option, int32_t& value)
{
    return p::socketGetOption(m_handle, option, value, m_error) == 0;
}

bool cSocket::setOption(p::eSocketOption option, int32_t value)
{
    return p::socketSetOption(m_handle, option, value, m_error) == 0;
}

bool cSocket::control(p::eSocketControl command, uint32_t& argument)
{
    return p::socketControl(m_handle, command, argument, m_error) == 0;
}

int32_t cSocket::receive(void* buffer, int32_t size)
{
    return p::socketReceive(m_handle, buffer, size, m_error);
}

int32_t cSocket::receiveFrom(void* buffer, int32_t size, cNetAddrIn& from)
{
    return p::socketReceiveFrom(m_handle, buffer, size, &from.getRaw(), m_error);
}

int32_t cSocket::send(const void* data, int32_t size)
{
    return p::socketSend(m_handle, data, size, m_error);
}

int32_t cSocket::sendTo(const void* data, int32_t size, const cNetAddrIn& to)
{
    return p::socketSendTo(m_handle, data, size, to.getRaw(), m_error);
}

bool cSocket::shutdown(p::eShutdown how)
{
    return p::socketShutdown(m_handle, how, m_error) == 0;
}

int32_t cSocket::wait(uint32_t conditions, int32_t timeoutMs, int32_t* leftMs)
{
    return p::socketWait(m_handle, conditions, timeoutMs, leftMs, m_error);
}

bool cSocket::isReadable()
{
    // A failed wait (-1) also gives false here; getError() tells it from a socket that is merely
    // not ready.
    return wait(p::SocketReadable, 0, nullptr) > 0;
}

bool cSocket::isWritable()
{
    return wait(p::SocketWritable, 0, nullptr) > 0;
}

bool cSocket::hasError()
{
    return wait(p::SocketFailed, 0, nullptr) > 0;
}

bool cSocket::isReadable(int32_t& timeoutMs)
{
    // The limit is copied into the call before the wait starts, so the same variable can take the
    // time left.
    return wait(p::SocketReadable, timeoutMs, &timeoutMs) > 0;
}

int32_t cSocket::test()
{
    return wait(p::SocketReadable | p::SocketWritable | p::SocketFailed, 0, nullptr);
}

bool cSocket::sendAll(const void* data, int32_t size, p::iClock& clock)
{
    const char* bytes = static_cast<const char*>(data);
    int32_t done = 0;
    while (done < size) {
        // A send may take only part of the data: with 10 bytes and 6 accepted, the next pass
        // offers the 4 bytes from offset 6. A result of 0 is retried after a sleep, as would-block
        // is.
        const int32_t sent = send(bytes + done, size - done);
        if (sent > 0)
            done += sent;
        else if (sent < 0 && m_error != p::WsaWouldBlock)
            return false;
        else
            clock.sleepMs(1);
    }
    return true;
}

bool cSocket::receiveAll(void* buffer, int32_t size, p::iClock& clock)
{
    char* bytes = static_cast<char*>(buffer);
    int32_t done = 0;
    while (done < size) {
        // Unlike in sendAll(), 0 ends the loop, because it means that the peer closed. Bytes that
        // arrived before a failure stay in the buffer, but their count is not reported.
        const int32_t received = receive(bytes + done, size - done);
        if (received > 0)
            done += received;
        else if (received == 0)
            return false;
        else if (m_error != p::WsaWouldBlock)
            return false;
        else
            clock.sleepMs(1);
    }
    return true;
}

bool cSocket::setNonBlocking(bool nonBlocking)
{
    // control() takes its argument by reference, so the flag needs a variable of its own.
    uint32_t argument = nonBlocking ? 1 : 0;
    return control(p::eSocketControl::NonBlocking, argument);
}

bool cSocket::setReuseAddress(bool reuse)
{
    return setOption(p::eSocketOption::ReuseAddress, reuse ? 1 : 0);
}

bool cSocket::setSendBufferSize(int32_t bytes)
{
    return setOption(p::eSocketOption::SendBuffer, bytes);
}

bool cSocket::setReceiveBufferSize(int32_t bytes)
{
    return setOption(p::eSocketOption::ReceiveBuffer, bytes);
}

} // namespace Engine
