// The sockets over POSIX, and the proxy from the environment.
#include "engine/platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Engine::platform {

namespace {

// Offers IPv4 sockets, name lookup and the proxy setting on top of POSIX calls, with failures
// reported as Wsa codes. A socket call passes its result through finish, which on failure reads
// errno and translates it with errnoCodes; whatever runs between the system call and finish must
// therefore leave errno alone. Addresses cross the border through toSystem and fromSystem and stay
// in network byte order on both sides. The name lookups and parseDottedAddress report only true or
// false and leave their output untouched on failure.
struct sErrnoCode {
    int err;
    int32_t code;
};

// Searched from the top, first match wins. EWOULDBLOCK and EAGAIN are the same number on Linux,
// which a table allows but the case labels of a switch would not.
const sErrnoCode errnoCodes[] = {
    {EINTR, WsaInterrupted},
    // A handle that is no socket is WsaNotSocket, whatever made it bad.
    {EBADF, WsaNotSocket},
    {EACCES, WsaAccessDenied},
    {EFAULT, WsaFault},
    {EINVAL, WsaInvalidArgument},
    {EMFILE, WsaTooManySockets},
    {ENFILE, WsaTooManySockets},
    {EWOULDBLOCK, WsaWouldBlock},
    {EAGAIN, WsaWouldBlock},
    {EINPROGRESS, WsaInProgress},
    {EALREADY, WsaAlready},
    {ENOTSOCK, WsaNotSocket},
    {EDESTADDRREQ, WsaDestinationRequired},
    {EMSGSIZE, WsaMessageSize},
    {EPROTOTYPE, WsaProtocolType},
    {ENOPROTOOPT, WsaProtocolOption},
    {EPROTONOSUPPORT, WsaProtocolNotSupported},
    {EOPNOTSUPP, WsaOperationNotSupported},
    {EAFNOSUPPORT, WsaFamilyNotSupported},
    {EADDRINUSE, WsaAddressInUse},
    {EADDRNOTAVAIL, WsaAddressNotAvailable},
    {ENETDOWN, WsaNetworkDown},
    {ENETUNREACH, WsaNetworkUnreachable},
    {ENETRESET, WsaNetworkReset},
    {ECONNABORTED, WsaConnectionAborted},
    {ECONNRESET, WsaConnectionReset},
    {ENOBUFS, WsaNoBuffers},
    {EISCONN, WsaAlreadyConnected},
    {ENOTCONN, WsaNotConnected},
    {ESHUTDOWN, WsaShutdown},
    {EPIPE, WsaShutdown},
    {ETIMEDOUT, WsaTimedOut},
    {ECONNREFUSED, WsaConnectionRefused},
    {EHOSTDOWN, WsaHostDown},
    {EHOSTUNREACH, WsaHostUnreachable},
};

// Stores the code of the call that just ended and passes its result on.
template <class T>
T finish(T result, int32_t& error)
{
    // errno means something only after a failure, as a successful call may leave an old value in
    // it; success therefore stores a plain 0.
    error = result < 0 ? socketErrorFromErrno(errno) : 0;
    return result;
}

// Port and address are copied without swapping, so the caller must already hold them in network
// order: port 80 has to go through toNetworkOrder first.
sockaddr_in toSystem(const sInetAddress& address)
{
    sockaddr_in system{};
    system.sin_family = address.family;
    system.sin_port = address.port;
    system.sin_addr.s_addr = address.address;
    return system;
}

void fromSystem(const sockaddr_in& system, sInetAddress& address)
{
    // Resets the whole structure first, so nothing from an earlier use of the caller's variable
    // survives.
    address = sInetAddress{};
    address.family = system.sin_family;
    address.port = system.sin_port;
    address.address = system.sin_addr.s_addr;
}

bool optionName(eSocketOption option, int& name)
{
    switch (option) {
    case eSocketOption::ReuseAddress: name = SO_REUSEADDR; return true;
    case eSocketOption::SendBuffer: name = SO_SNDBUF; return true;
    case eSocketOption::ReceiveBuffer: name = SO_RCVBUF; return true;
    case eSocketOption::Error: name = SO_ERROR; return true;
    }
    // Reached only by a value outside the enumeration; name is then left unset and must not be
    // used.
    return false;
}

} // namespace

// Also used for the pending error that socketGetOption reads, which does not arrive through errno.
// An errno without an entry comes back as it is, so callers may see a raw system number among the
// Wsa codes.
int32_t socketErrorFromErrno(int err)
{
    for (const sErrnoCode& entry : errnoCodes)
        if (entry.err == err)
            return entry.code;
    return err;
}

uint16_t toNetworkOrder(uint16_t value) { return htons(value); }
uint32_t toNetworkOrder(uint32_t value) { return htonl(value); }
uint16_t fromNetworkOrder(uint16_t value) { return ntohs(value); }
uint32_t fromNetworkOrder(uint32_t value) { return ntohl(value); }

tSocketHandle socketCreate(eSocketType type, int32_t& error)
{
    const int systemType = type == eSocketType::Stream ? SOCK_STREAM : SOCK_DGRAM;
    // Close-on-exec is set in the same call, so a program started from another thread at that
    // moment cannot inherit the descriptor.
    return finish(::socket(AF_INET, systemType | SOCK_CLOEXEC, 0), error);
}

int32_t socketClose(tSocketHandle socket, int32_t& error)
{
    // Linux releases the descriptor even when close reports EINTR; retrying
    // could close a descriptor that another part of the program just got.
    const int result = ::close(socket);
    // The descriptor is already released here, so the interrupted close counts as success and the
    // caller must drop the handle.
    if (result < 0 && errno == EINTR) {
        error = 0;
        return 0;
    }
    return finish(result, error);
}

// An interrupted wait is not repeated but returned as WsaInterrupted. On Linux the new socket does
// not take over the listener's non-blocking mode; set it with socketControl where it is wanted.
tSocketHandle socketAccept(tSocketHandle socket, sInetAddress* peer, int32_t& error)
{
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    const int result = ::accept4(socket, reinterpret_cast<sockaddr*>(&system), &length, SOCK_CLOEXEC);
    if (result >= 0 && peer)
        fromSystem(system, *peer);
    return finish(result, error);
}

int32_t socketBind(tSocketHandle socket, const sInetAddress& address, int32_t& error)
{
    const sockaddr_in system = toSystem(address);
    return finish(::bind(socket, reinterpret_cast<const sockaddr*>(&system), sizeof(system)), error);
}

int32_t socketListen(tSocketHandle socket, int32_t backlog, int32_t& error)
{
    return finish(::listen(socket, backlog), error);
}

int32_t socketConnect(tSocketHandle socket, const sInetAddress& address, int32_t& error)
{
    const sockaddr_in system = toSystem(address);
    const int result = finish(::connect(socket, reinterpret_cast<const sockaddr*>(&system), sizeof(system)), error);
    // A non-blocking connect that has only started gives EINPROGRESS, which the table makes
    // WsaInProgress; Winsock reports WsaWouldBlock for this case. The caller can then wait for
    // SocketWritable with socketWait and read eSocketOption::Error to learn the outcome.
    if (result < 0 && error == WsaInProgress)
        error = WsaWouldBlock;
    return result;
}

int32_t socketPeerName(tSocketHandle socket, sInetAddress& address, int32_t& error)
{
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    const int result = finish(::getpeername(socket, reinterpret_cast<sockaddr*>(&system), &length), error);
    if (result == 0)
        fromSystem(system, address);
    return result;
}

int32_t socketLocalName(tSocketHandle socket, sInetAddress& address, int32_t& error)
{
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    const int result = finish(::getsockname(socket, reinterpret_cast<sockaddr*>(&system), &length), error);
    if (result == 0)
        fromSystem(system, address);
    return result;
}

// Reading eSocketOption::Error also clears the pending error in the system, so a second read
// normally gives 0. value stays unchanged on failure.
int32_t socketGetOption(tSocketHandle socket, eSocketOption option, int32_t& value, int32_t& error)
{
    int name = 0;
    if (!optionName(option, name)) {
        error = WsaProtocolOption;
        return -1;
    }
    int system = 0;
    socklen_t length = sizeof(system);
    const int result = finish(::getsockopt(socket, SOL_SOCKET, name, &system, &length), error);
    // The pending error is itself an errno and needs translating: ECONNREFUSED becomes
    // WsaConnectionRefused. Zero means no error, and the other options hold plain numbers, so
    // those pass unchanged.
    if (result == 0)
        value = option == eSocketOption::Error && system != 0 ? socketErrorFromErrno(system) : system;
    return result;
}

int32_t socketSetOption(tSocketHandle socket, eSocketOption option, int32_t value, int32_t& error)
{
    int name = 0;
    // The pending error can only be read, so setting it is refused before the system is asked.
    if (!optionName(option, name) || option == eSocketOption::Error) {
        error = WsaProtocolOption;
        return -1;
    }
    const int system = value;
    return finish(::setsockopt(socket, SOL_SOCKET, name, &system, sizeof(system)), error);
}

// For NonBlocking, argument is input: nonzero switches the mode on, 0 off. For BytesReadable it is
// output, written only on success.
int32_t socketControl(tSocketHandle socket, eSocketControl command, uint32_t& argument, int32_t& error)
{
    // Both requests work on an int, so a local one is passed rather than the caller's unsigned
    // variable.
    int system = static_cast<int>(argument);
    const unsigned long request = command == eSocketControl::NonBlocking ? FIONBIO : FIONREAD;
    const int result = finish(::ioctl(socket, request, &system), error);
    if (result == 0 && command == eSocketControl::BytesReadable)
        argument = static_cast<uint32_t>(system);
    return result;
}

int32_t socketReceive(tSocketHandle socket, void* buffer, int32_t size, int32_t& error)
{
    return socketReceiveFrom(socket, buffer, size, nullptr, error);
}

int32_t socketReceiveFrom(tSocketHandle socket, void* buffer, int32_t size, sInetAddress* from, int32_t& error)
{
    // A negative size would become an enormous size_t in the call below and let the system write
    // far past the buffer.
    if (size < 0) {
        error = WsaInvalidArgument;
        return -1;
    }
    // Zeroed because a stream protocol may report no sender; from then receives zeros instead of
    // stack remains.
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    ssize_t result;
    // A signal that arrives before any data restarts the call, so WsaInterrupted does not reach
    // the caller from here.
    do
        result = ::recvfrom(socket, buffer, size_t(size), 0, from ? reinterpret_cast<sockaddr*>(&system) : nullptr,
                            from ? &length : nullptr);
    while (result < 0 && errno == EINTR);
    if (result >= 0 && from)
        fromSystem(system, *from);
    // The cast loses nothing, as the result is at most size. On a stream, 0 for a nonzero size
    // means that the peer has finished sending.
    return finish(static_cast<int32_t>(result), error);
}

// Returns the number of bytes taken, which on a stream can be less than size; the caller has to
// send the rest itself. MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE, which by
// default ends the process; the call fails with EPIPE instead, reported as WsaShutdown.
int32_t socketSend(tSocketHandle socket, const void* data, int32_t size, int32_t& error)
{
    if (size < 0) {
        error = WsaInvalidArgument;
        return -1;
    }
    ssize_t result;
    do
        result = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
    while (result < 0 && errno == EINTR);
    return finish(static_cast<int32_t>(result), error);
}

int32_t socketSendTo(tSocketHandle socket, const void* data, int32_t size, const sInetAddress& to, int32_t& error)
{
    if (size < 0) {
        error = WsaInvalidArgument;
        return -1;
    }
    const sockaddr_in system = toSystem(to);
    ssize_t result;
    do
        result = ::sendto(socket, data, size_t(size), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&system),
                          sizeof(system));
    while (result < 0 && errno == EINTR);
    return finish(static_cast<int32_t>(result), error);
}

int32_t socketShutdown(tSocketHandle socket, eShutdown how, int32_t& error)
{
    // Every value other than Receive and Send shuts down both directions.
    const int system = how == eShutdown::Receive ? SHUT_RD : how == eShutdown::Send ? SHUT_WR : SHUT_RDWR;
    return finish(::shutdown(socket, system), error);
}

// Returns the requested conditions that hold as a bit mask, 0 when none was seen, or -1 on
// failure. leftMs, when given, receives the unused part of the timeout.
int32_t socketWait(tSocketHandle socket, uint32_t conditions, int32_t timeoutMs, int32_t* leftMs, int32_t& error)
{
    // poll rather than select: select cannot take descriptors above 1023.
    pollfd entry{};
    entry.fd = socket;
    if (conditions & SocketReadable)
        entry.events |= POLLIN;
    if (conditions & SocketWritable)
        entry.events |= POLLOUT;
    if (conditions & SocketFailed)
        entry.events |= POLLPRI;

    using clock = std::chrono::steady_clock;
    // A negative timeout means no waiting here, whereas poll would take it as waiting forever.
    const int32_t timeout = timeoutMs < 0 ? 0 : timeoutMs;
    // A fixed end time keeps repeated signals from stretching the wait; the steady clock ignores
    // changes to the system time.
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(timeout);
    int result;
    int32_t remaining = timeout;
    for (;;) {
        result = ::poll(&entry, 1, remaining);
        if (result >= 0 || errno != EINTR)
            break;
        // With a timeout of 500 and a signal after 200 ms, the next poll gets about 300. Once the
        // deadline has passed it gets 0 and checks one last time without waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        remaining = left > 0 ? static_cast<int32_t>(left) : 0;
    }
    if (leftMs) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        *leftMs = left > 0 ? static_cast<int32_t>(left) : 0;
    }
    // finish still reads the errno of the failed poll, so code added after the loop must not
    // change it.
    if (result < 0)
        return finish(-1, error);
    error = 0;
    // poll succeeds even for a descriptor that is not open and flags it here, so this case has to
    // be turned into a failure by hand.
    if (entry.revents & POLLNVAL) {
        error = WsaNotSocket;
        return -1;
    }
    int32_t ready = 0;
    // A hang-up or error counts as readable because a receive would then return at once, with the
    // end of the stream or the error. poll reports both without being asked.
    if ((conditions & SocketReadable) && (entry.revents & (POLLIN | POLLHUP | POLLERR)))
        ready |= SocketReadable;
    if ((conditions & SocketWritable) && (entry.revents & POLLOUT))
        ready |= SocketWritable;
    // POLLERR sets this bit as well as the readable one if both were requested; POLLPRI stands for
    // urgent data.
    if ((conditions & SocketFailed) && (entry.revents & (POLLERR | POLLPRI)))
        ready |= SocketFailed;
    return ready;
}

bool parseDottedAddress(const std::string& text, uint32_t& address)
{
    in_addr system{};
    // c_str() ends at the first zero byte, so text with one inside would be judged by its front
    // part only. inet_aton also accepts short forms: "127.1" gives 127.0.0.1.
    if (text.find('\0') != std::string::npos || inet_aton(text.c_str(), &system) == 0)
        return false;
    address = system.s_addr;
    return true;
}

// Takes the first IPv4 address found, in network order. The call can block while the name server
// is asked, and the reason for a failure is not passed on.
bool resolveHostAddress(const std::string& name, uint32_t& address)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the system from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            ok = true;
            break;
        }
    }
    // Frees the list whether or not an address was found; the address was copied out before.
    freeaddrinfo(found);
    return ok;
}

bool resolveServicePort(const std::string& name, uint16_t& port)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    servent entry{};
    servent* found = nullptr;
    // Holds the strings that entry points to, so it must live as long as found is used. If it is
    // too small the lookup fails and the result is false.
    char buffer[1024];
    if (getservbyname_r(name.c_str(), "tcp", &entry, buffer, sizeof(buffer), &found) != 0 || !found)
        return false;
    // s_port is an int that already holds the port in network order, so it is narrowed without
    // swapping and fits sInetAddress::port directly.
    port = static_cast<uint16_t>(found->s_port);
    return true;
}

// Cuts the variable down to host and optional port. The order of the cuts matters: scheme, then
// path, then login. Without the variable, the defaults of sProxySettings are returned.
sProxySettings readProxySettings()
{
    sProxySettings settings;
    const char* variable = std::getenv("http_proxy");
    if (!variable)
        return settings;
    std::string server = variable;
    // Goes first, because the search for the path would otherwise stop at the slashes of "://" and
    // leave only the scheme.
    if (const size_t scheme = server.find("://"); scheme != std::string::npos)
        server.erase(0, scheme + 3);
    if (const size_t path = server.find('/'); path != std::string::npos)
        server.erase(path);
    // Searches from the end, since a password may itself contain '@'. The path is gone by now, so
    // an '@' in it cannot be mistaken for the end of the login.
    if (const size_t credentials = server.rfind('@'); credentials != std::string::npos)
        server.erase(0, credentials + 1);
    settings.server = server;
    // A variable that is empty, or has nothing left after the cuts, switches the proxy off.
    settings.enable = server.empty() ? 0 : 1;
    return settings;
}

} // namespace Engine::platform
