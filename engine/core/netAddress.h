// An IPv4 socket address: the 16-byte sockaddr_in that the sockets take,
// with the port and the address kept in network byte order.
//
// Texts are narrow. The setters return whether the text was accepted and
// leave the address unchanged when it was not.
#pragma once

#include "engine/platform/socket.h"

#include <cstdint>
#include <string>

class cNetAddrIn {
public:
    // Any address (0.0.0.0), port 0.
    cNetAddrIn() = default;
    // Requires a dotted-decimal address; any other text throws the engine
    // error "0 == EDefaultAddress for cNetAddrIn".
    cNetAddrIn(const std::string& address, uint16_t port);

    void setPort(uint16_t port);
    // A decimal number below 65,536, or a TCP service name ("http").
    bool setPort(const std::string& text);
    // Dotted decimal: only the characters "0123456789." are allowed. An
    // empty text gives the broadcast address 255.255.255.255.
    bool setAddress(const std::string& text);
    // Looks a host name up (blocking) and takes its first IPv4 address. Only
    // ASCII names are accepted.
    bool resolveHost(const std::string& name);

    // Whether the text is a dotted address, a colon and a port below 65,536,
    // such as "10.0.0.1:8080".
    static bool isAddressWithPort(const std::string& text);

    // In host byte order.
    uint16_t getPort() const;
    uint32_t getAddress() const;
    // "a.b.c.d:port".
    std::string toString() const;

    const Engine::platform::sInetAddress& getRaw() const { return m_address; }
    Engine::platform::sInetAddress& getRaw() { return m_address; }

private:
    Engine::platform::sInetAddress m_address;
};

namespace Engine {
// Strict decimal: one to five digits and nothing else, below 65,536.
bool parseNetPort(const std::string& text, uint16_t& port);
} // namespace Engine
