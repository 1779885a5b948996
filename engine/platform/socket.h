// The sockets and the user's proxy setting: IPv4 sockets over POSIX, with
// errno translated into the socket error numbers (from 10000 on) that the
// network client classifies and prints in its error texts.
//
// Every socket call returns -1 when it fails (an invalid handle for the
// calls that make a socket) and stores the call's socket error number in
// `error`: 0 when it succeeded. Linux needs no start-up call, and sends
// never raise SIGPIPE: a vanished peer is an error number that the client
// reports, not a signal that ends the program.
#pragma once

#include <cstdint>
#include <string>

namespace Engine::platform {

using tSocketHandle = int;
inline constexpr tSocketHandle InvalidSocketHandle = -1;

// The socket error numbers that errno values become; an errno without one
// is passed on unchanged (all of them are below 10000).
enum : int32_t {
    WsaInterrupted = 10004,
    WsaAccessDenied = 10013,
    WsaFault = 10014,
    WsaInvalidArgument = 10022,
    WsaTooManySockets = 10024,
    WsaWouldBlock = 10035,
    WsaInProgress = 10036,
    WsaAlready = 10037,
    WsaNotSocket = 10038,
    WsaDestinationRequired = 10039,
    WsaMessageSize = 10040,
    WsaProtocolType = 10041,
    WsaProtocolOption = 10042,
    WsaProtocolNotSupported = 10043,
    WsaOperationNotSupported = 10045,
    WsaFamilyNotSupported = 10047,
    WsaAddressInUse = 10048,
    WsaAddressNotAvailable = 10049,
    WsaNetworkDown = 10050,
    WsaNetworkUnreachable = 10051,
    WsaNetworkReset = 10052,
    WsaConnectionAborted = 10053,
    WsaConnectionReset = 10054,
    WsaNoBuffers = 10055,
    WsaAlreadyConnected = 10056,
    WsaNotConnected = 10057,
    WsaShutdown = 10058,
    WsaTimedOut = 10060,
    WsaConnectionRefused = 10061,
    WsaHostDown = 10064,
    WsaHostUnreachable = 10065,
};

// The socket error number for an errno value. EINPROGRESS stays
// WsaInProgress here; only socketConnect reports it as WsaWouldBlock, the
// number by which the network client knows a connection under way.
// EPIPE (sending on a connection that is shut down) becomes WsaShutdown.
int32_t socketErrorFromErrno(int err);

// An IPv4 socket address: family 2 (AF_INET), the port and the address in
// network byte order, then 8 unused bytes.
struct sInetAddress {
    uint16_t family = 2;
    uint16_t port = 0;
    uint32_t address = 0;
    uint8_t zero[8] = {};
};
static_assert(sizeof(sInetAddress) == 16);

uint16_t toNetworkOrder(uint16_t value);
uint32_t toNetworkOrder(uint32_t value);
uint16_t fromNetworkOrder(uint16_t value);
uint32_t fromNetworkOrder(uint32_t value);

enum class eSocketType { Stream, Datagram };
// Integer options at level SOL_SOCKET. Error is SO_ERROR, read as a socket
// error number.
enum class eSocketOption { ReuseAddress, SendBuffer, ReceiveBuffer, Error };
// The FIONBIO (argument non-zero = non-blocking) and FIONREAD controls.
enum class eSocketControl { NonBlocking, BytesReadable };
// Which directions a shutdown closes.
enum class eShutdown { Receive, Send, Both };
// The conditions socketWait tests, as select's read, write and except sets.
enum : uint32_t { SocketReadable = 1, SocketWritable = 2, SocketFailed = 4 };

tSocketHandle socketCreate(eSocketType type, int32_t& error);
int32_t socketClose(tSocketHandle socket, int32_t& error);
// `peer` may be null.
tSocketHandle socketAccept(tSocketHandle socket, sInetAddress* peer, int32_t& error);
int32_t socketBind(tSocketHandle socket, const sInetAddress& address, int32_t& error);
int32_t socketListen(tSocketHandle socket, int32_t backlog, int32_t& error);
// A non-blocking socket whose connection is under way fails with WsaWouldBlock.
int32_t socketConnect(tSocketHandle socket, const sInetAddress& address, int32_t& error);
int32_t socketPeerName(tSocketHandle socket, sInetAddress& address, int32_t& error);
int32_t socketLocalName(tSocketHandle socket, sInetAddress& address, int32_t& error);
int32_t socketGetOption(tSocketHandle socket, eSocketOption option, int32_t& value, int32_t& error);
int32_t socketSetOption(tSocketHandle socket, eSocketOption option, int32_t value, int32_t& error);
int32_t socketControl(tSocketHandle socket, eSocketControl command, uint32_t& argument, int32_t& error);
// Bytes moved; 0 from a receive means the peer closed the connection.
int32_t socketReceive(tSocketHandle socket, void* buffer, int32_t size, int32_t& error);
// `from` may be null.
int32_t socketReceiveFrom(tSocketHandle socket, void* buffer, int32_t size, sInetAddress* from, int32_t& error);
int32_t socketSend(tSocketHandle socket, const void* data, int32_t size, int32_t& error);
int32_t socketSendTo(tSocketHandle socket, const void* data, int32_t size, const sInetAddress& to, int32_t& error);
int32_t socketShutdown(tSocketHandle socket, eShutdown how, int32_t& error);

// select() on one socket: waits up to `timeoutMs` (0 only tests) for the
// conditions asked for in `conditions` and returns those that hold (0 when
// the time ran out), or -1. A socket is readable when a receive would not
// block, which includes a closed or failed connection; it has failed when
// its connection attempt was refused or urgent data waits. When `leftMs` is
// given it receives the part of the timeout that was not used, as Linux's
// select reports it.
int32_t socketWait(tSocketHandle socket, uint32_t conditions, int32_t timeoutMs, int32_t* leftMs, int32_t& error);

// inet_addr: a dotted address ("a.b.c.d" and the shorter forms inet_addr
// takes) in network order. False when the text is not one.
bool parseDottedAddress(const std::string& text, uint32_t& address);
// gethostbyname: the first IPv4 address of a host name, in network order.
// Blocks while the name is looked up.
bool resolveHostAddress(const std::string& name, uint32_t& address);
// getservbyname for TCP: the port of a service name, in network order.
bool resolveServicePort(const std::string& name, uint16_t& port);

// The user's proxy: the server text ("host:port") and whether it is
// enabled (1). It is the http_proxy environment variable
// ("http://user:password@host:port/"), of which the scheme, the credentials
// and the path are dropped. The proxy is enabled when the variable is set
// and something is left of it.
struct sProxySettings {
    std::string server;
    uint32_t enable = 0;
};
sProxySettings readProxySettings();

} // namespace Engine::platform
