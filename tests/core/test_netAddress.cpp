/*
 * Checks cNetAddrIn, an IPv4 address with a port: reading dotted text, ports from numbers and
 * service names, the raw socket layout, host lookup, and recognising "address:port" text. The
 * setters answer false for bad input and keep the old value, so the tests first store a known
 * value and look for it after a refusal. The constructor throws a cStringA instead. Address and
 * port are read back in host order, while the raw structure holds them in network order. The
 * machine must know the service "http" and resolve "localhost" to 127.0.0.1.
 */
#include "engine/core/netAddress.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(NetAddrIn, DottedAddressesOnly)
{
    struct Case {
        const char* text;
        bool accepted;
        uint32_t address; // host order; unchanged (0x0A0B0C0D) when refused
    };
    // In a short form the last part fills the bytes that are left: "1.2.3" gives 1, 2 and then 3
    // as 16 bits, 0x01020003. Hexadecimal parts, which inet_addr would read, are refused.
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"", true, 0xFFFFFFFF}, // empty means broadcast
        {"1.2.3", true, 0x01020003}, // the short forms inet_addr reads
        {"1.2.3.4.5", false, 0x0A0B0C0D},
        {"256.1.1.1", false, 0x0A0B0C0D},
        {"localhost", false, 0x0A0B0C0D},
        {"10.0.0.1 ", false, 0x0A0B0C0D},
        {"0x7f.0.0.1", false, 0x0A0B0C0D},
        {"-1.0.0.1", false, 0x0A0B0C0D},
    };
    for (const Case& c : cases) {
        cNetAddrIn address("10.11.12.13", 0);
        EXPECT_EQ(address.setAddress(c.text), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(address.getAddress(), c.address) << '"' << c.text << '"';
    }
}

TEST(NetAddrIn, ConstructorRequiresADottedAddress)
{
    const cNetAddrIn good("192.168.1.20", 8080);
    EXPECT_EQ(good.toString(), "192.168.1.20:8080");

    for (const char* text : {"localhost", "1.2.3.4.5", "example.com"}) {
        // The error text outlives the exception. Without clearing it, the same message from the
        // round before would satisfy the last check.
        Engine::getErrorText().clear();
        try {
            cNetAddrIn bad(text, 80);
            ADD_FAILURE() << text << " was accepted";
        } catch (const Engine::cStringA& error) {
            EXPECT_EQ(error, "0 == EDefaultAddress for cNetAddrIn");
            EXPECT_EQ(Engine::getErrorText(), "0 == EDefaultAddress for cNetAddrIn");
        }
    }
}

TEST(NetAddrIn, PortsFromNumbersAndServiceNames)
{
    struct Case {
        const char* text;
        bool accepted;
        uint16_t port; // 4321 when refused
    };
    // Leading zeros do not make a number octal: "00080" is 80. 65536 is one past the largest port,
    // and cut to 16 bits it would wrongly pass as 0.
    const Case cases[] = {
        {"80", true, 80},
        {"0", true, 0},
        {"65535", true, 65535},
        {"00080", true, 80},
        {"65536", false, 4321},
        {"123456", false, 4321},
        {"", false, 4321},
        {"8o", false, 4321},
        {"-1", false, 4321},
        {"http", true, 80}, // from the services database
        {"no-such-service-here", false, 4321},
    };
    for (const Case& c : cases) {
        cNetAddrIn address;
        address.setPort(4321);
        EXPECT_EQ(address.setPort(std::string(c.text)), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(address.getPort(), c.port) << '"' << c.text << '"';
    }
}

TEST(NetAddrIn, KeepsTheSocketAddressLayoutInNetworkOrder)
{
    const cNetAddrIn address("1.2.3.4", 0x1234);
    unsigned char bytes[16];
    std::memcpy(bytes, &address.getRaw(), sizeof(bytes));
    // The family AF_INET is 2 in the machine's little-endian order, the port 0x1234 and the
    // address follow with the high byte first, and eight bytes of zero padding end the structure.
    const unsigned char expected[16] = {2, 0, 0x12, 0x34, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0);
}

TEST(NetAddrIn, ResolvesAsciiHostNames)
{
    cNetAddrIn address("10.0.0.1", 0);
    EXPECT_TRUE(address.resolveHost("localhost"));
    EXPECT_EQ(address.getAddress(), 0x7F000001u);

    // Restores the value that the successful lookup replaced, so that the two refusals below can
    // be seen to leave it alone.
    address.setAddress("10.0.0.1");
    EXPECT_FALSE(address.resolveHost("h\xC3\xB4te"));
    EXPECT_FALSE(address.resolveHost(""));
    EXPECT_EQ(address.getAddress(), 0x0A000001u) << "a failed lookup leaves the address";
}

TEST(NetAddrIn, RecognisesAddressWithPort)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // Both parts must be there. An empty address is refused here, although setAddress() takes
    // empty text as broadcast.
    const Case cases[] = {
        {"10.0.0.1:8080", true},
        {"127.0.0.1:0", true},
        {"127.0.0.1:65535", true},
        {"127.0.0.1:65536", false},
        {"127.0.0.1:", false},
        {"127.0.0.1", false},
        {":80", false},
        {"127.0.0.1:80:81", false},
        {"1.2.3.4.5:80", false},
        {"localhost:80", false},
        {"127.0.0.1: 80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cNetAddrIn::isAddressWithPort(c.text), c.expected) << '"' << c.text << '"';
}

} // namespace
