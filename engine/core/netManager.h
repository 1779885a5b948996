// The engine's TCP client: sends queued requests to one server, directly or
// through the user's HTTP proxy (a CONNECT tunnel), and hands each answer to
// a callback. The game never creates it.
//
// One request is served at a time, the one at the front of the queue; the
// connection stays open between requests until an error, a timeout or the
// server's order to close. Everything happens in tick(), on the program's
// thread, over a non-blocking socket: a tick never waits for the network
// (only a server named by host name is looked up with a blocking call).
//
// Answers come as packets (see netArchive.h) whose first byte is a flag: a
// set flag is data pushed while the request waits (the packet callback gets
// it and the request stays), a clear flag is the answer (the request's
// callback gets it and the request leaves the queue). Every failure reaches
// the request's callback with the status -1 and the error callback with a
// text; nothing is thrown, and the manager carries on with the next request.
#pragma once

#include "engine/core/netArchive.h"
#include "engine/core/netSocket.h"
#include "engine/core/singleton.h"
#include "engine/platform/clock.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Engine {

// status: 0 with the answer packet (positioned after its flag), or -1 when
// the request failed (the reader then holds no packet). An engine error
// thrown while reading the packet is caught and reported as a malformed
// packet.
using tNetAnswerCallback = void (*)(void* user1, void* user2, cSocketReader& reader, int32_t status);
// A packet whose flag is set, positioned after its flag.
using tNetPacketCallback = void (*)(void* context, cSocketReader& reader);
using tNetErrorCallback = void (*)(void* context, const std::string& text);

struct sNetRequest {
    // Sent one after the other, as they are.
    std::vector<cSocketWriter> data;
    cSocketReader answer;
    // Null: the manager's answer callback, when one is set.
    tNetAnswerCallback callback = nullptr;
    void* user1 = nullptr;
    void* user2 = nullptr;
    // After a timeout the request goes to the back of the queue again.
    bool requeueOnTimeout = false;
    // When its connect, its send or its latest wait began (clock ms).
    uint32_t startMs = 0;
};

class cNetManager : public cSingleton<cNetManager> {
public:
    static constexpr uint32_t TimeoutSeconds = 15;
    // The proxy's reply head is read up to its empty line; a longer one is refused.
    static constexpr uint32_t MaxProxyReply = 1024;

    enum class eState { Idle, Connecting, Tunnelling, Sending, Waiting };

    // The proxy settings are read now (see platform/socket.h).
    cNetManager(platform::iClock& clock, std::string serverHost, uint16_t serverPort);
    // Closes the connection and drops every request without calling back.
    ~cNetManager();

    void pushBack(sNetRequest request);
    // Ahead of every waiting request, but never ahead of one that is being
    // served: its bytes may be on the wire already.
    void pushFront(sNetRequest request);

    void tick();

    void setAnswerCallback(tNetAnswerCallback callback) { m_answerCallback = callback; }
    void setPacketCallback(tNetPacketCallback callback, void* context);
    void setErrorCallback(tNetErrorCallback callback, void* context);

    eState getState() const { return m_state; }
    bool isConnected() const { return m_state == eState::Sending || m_state == eState::Waiting; }
    size_t getQueueSize() const { return m_queue.size(); }
    // The connection of the request being served; not open while idle
    // without one.
    cSocket& getConnection() { return m_connection; }

    bool isProxyEnabled() const { return m_proxyEnabled; }
    const std::string& getProxyHost() const { return m_proxyHost; }
    uint16_t getProxyPort() const { return m_proxyPort; }

private:
    enum class eOutcome { Answered, Failed, TimedOut };

    void readProxySettings();
    // Each step returns whether the next state can be tried in the same tick.
    bool startConnection(sNetRequest& request);
    bool checkConnection(sNetRequest& request);
    bool tunnel(sNetRequest& request);
    bool sendRequest(sNetRequest& request);
    bool receiveAnswer(sNetRequest& request);
    void startSending(sNetRequest& request);

    bool timedOut(const sNetRequest& request) const;
    // Reports, closes the connection and takes the front request off the
    // queue (back to the end of it after a timeout when it asks for that).
    void failRequest(const std::string& text, bool timeout);
    void failWithError(const char* what, int32_t code);
    void closeConnection();
    void reportError(const std::string& text);
    // The request's callback, or the manager's; engine errors thrown while
    // it reads become a malformed-packet report.
    void callAnswer(sNetRequest& request, int32_t status);
    std::string peerName() const;

    platform::iClock& m_clock;
    std::list<sNetRequest> m_queue;
    cSocket m_connection;
    eState m_state = eState::Idle;
    size_t m_sendIndex = 0;

    std::string m_serverHost;
    uint16_t m_serverPort = 0;
    bool m_proxyEnabled = false;
    std::string m_proxyHost;
    uint16_t m_proxyPort = 0;
    std::string m_tunnelRequest;
    uint32_t m_tunnelSent = 0;
    std::string m_tunnelReply;

    tNetAnswerCallback m_answerCallback = nullptr;
    tNetPacketCallback m_packetCallback = nullptr;
    void* m_packetContext = nullptr;
    tNetErrorCallback m_errorCallback = nullptr;
    void* m_errorContext = nullptr;
};

inline cNetManager* getNetManager() { return cNetManager::getInstance(); }

} // namespace Engine
