#include "engine/core/netAddress.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"

namespace {

bool onlyCharacters(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

} // namespace

bool Engine::parseNetPort(const std::string& text, uint16_t& port)
{
    if (text.empty() || text.size() > 5 || !onlyCharacters(text, "0123456789"))
        return false;
    uint32_t value = 0;
    for (char c : text)
        value = value * 10 + uint32_t(c - '0');
    if (value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

cNetAddrIn::cNetAddrIn(const std::string& address, uint16_t port)
{
    if (!setAddress(address))
        Engine::throwError("0 == EDefaultAddress for cNetAddrIn");
    setPort(port);
}

void cNetAddrIn::setPort(uint16_t port)
{
    m_address.port = Engine::platform::toNetworkOrder(port);
}

bool cNetAddrIn::setPort(const std::string& text)
{
    uint16_t port = 0;
    if (Engine::parseNetPort(text, port)) {
        setPort(port);
        return true;
    }
    if (onlyCharacters(text, "0123456789"))
        return false;
    uint16_t networkPort = 0;
    if (!Engine::platform::resolveServicePort(text, networkPort))
        return false;
    m_address.port = networkPort;
    return true;
}

bool cNetAddrIn::setAddress(const std::string& text)
{
    if (!onlyCharacters(text, "0123456789."))
        return false;
    if (text.empty()) {
        m_address.address = 0xFFFFFFFFu;
        return true;
    }
    uint32_t address = 0;
    if (!Engine::platform::parseDottedAddress(text, address))
        return false;
    m_address.address = address;
    return true;
}

bool cNetAddrIn::resolveHost(const std::string& name)
{
    for (unsigned char c : name)
        if (c >= 128)
            return false;
    uint32_t address = 0;
    if (!Engine::platform::resolveHostAddress(name, address))
        return false;
    m_address.address = address;
    return true;
}

bool cNetAddrIn::isAddressWithPort(const std::string& text)
{
    if (!onlyCharacters(text, "0123456789.:"))
        return false;
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    uint32_t address = 0;
    uint16_t port = 0;
    return Engine::platform::parseDottedAddress(text.substr(0, colon), address) &&
           Engine::parseNetPort(text.substr(colon + 1), port);
}

uint16_t cNetAddrIn::getPort() const
{
    return Engine::platform::fromNetworkOrder(m_address.port);
}

uint32_t cNetAddrIn::getAddress() const
{
    return Engine::platform::fromNetworkOrder(m_address.address);
}

std::string cNetAddrIn::toString() const
{
    const uint32_t a = getAddress();
    return Engine::format("%u.%u.%u.%u:%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255, unsigned(getPort()));
}
