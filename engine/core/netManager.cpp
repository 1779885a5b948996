#include "engine/core/netManager.h"

#include "engine/core/engineString.h"
#include "engine/core/format.h"

#include <utility>

namespace Engine {

namespace p = platform;

cNetManager::cNetManager(p::iClock& clock, std::string serverHost, uint16_t serverPort)
    : m_clock(clock), m_serverHost(std::move(serverHost)), m_serverPort(serverPort)
{
    readProxySettings();
}

cNetManager::~cNetManager()
{
    closeConnection();
    m_queue.clear();
}

void cNetManager::readProxySettings()
{
    const p::sProxySettings settings = p::readProxySettings();
    if (settings.enable == 0)
        return;
    // A setting without a usable port cannot be connected to; the
    // connection then goes straight to the server.
    const size_t colon = settings.server.find(':');
    if (colon == std::string::npos || colon == 0)
        return;
    uint16_t port = 0;
    if (!parseNetPort(settings.server.substr(colon + 1), port) || port == 0)
        return;
    m_proxyHost = settings.server.substr(0, colon);
    m_proxyPort = port;
    m_proxyEnabled = true;
}

void cNetManager::setPacketCallback(tNetPacketCallback callback, void* context)
{
    m_packetCallback = callback;
    m_packetContext = context;
}

void cNetManager::setErrorCallback(tNetErrorCallback callback, void* context)
{
    m_errorCallback = callback;
    m_errorContext = context;
}

void cNetManager::pushBack(sNetRequest request)
{
    m_queue.push_back(std::move(request));
}

void cNetManager::pushFront(sNetRequest request)
{
    auto place = m_queue.begin();
    if (m_state != eState::Idle && place != m_queue.end())
        ++place;
    m_queue.insert(place, std::move(request));
}

void cNetManager::tick()
{
    // Every step that returns true moves to a later state, and the last one
    // (receiving) always returns false, so a tick takes at most five steps.
    bool more = true;
    while (more && !m_queue.empty()) {
        sNetRequest& request = m_queue.front();
        switch (m_state) {
        case eState::Idle: more = startConnection(request); break;
        case eState::Connecting: more = checkConnection(request); break;
        case eState::Tunnelling: more = tunnel(request); break;
        case eState::Sending: more = sendRequest(request); break;
        case eState::Waiting: more = receiveAnswer(request); break;
        }
    }
}

bool cNetManager::startConnection(sNetRequest& request)
{
    for (cSocketWriter& writer : request.data) {
        writer.setConnection(&m_connection);
        writer.rewind();
    }
    request.answer.setConnection(&m_connection);
    request.answer.nextPacket();
    request.startMs = m_clock.nowMs();

    if (m_connection.isOpen()) {
        // The connection of the previous request is still open.
        startSending(request);
        return true;
    }

    const std::string& host = m_proxyEnabled ? m_proxyHost : m_serverHost;
    cNetAddrIn address;
    address.setPort(m_proxyEnabled ? m_proxyPort : m_serverPort);
    if (!address.setAddress(host) && !address.resolveHost(host)) {
        failRequest(format("Network: cannot find the address of \"%s\".", host), false);
        return false;
    }
    if (!m_connection.create() || !m_connection.setNonBlocking(true)) {
        failWithError("opening a socket for", m_connection.getError());
        return false;
    }
    m_state = eState::Connecting;
    if (!m_connection.connect(address) && m_connection.getError() != p::WsaWouldBlock) {
        failWithError("connecting to", m_connection.getError());
        return false;
    }
    return true;
}

bool cNetManager::checkConnection(sNetRequest& request)
{
    const int32_t ready = m_connection.test();
    if (ready < 0) {
        failWithError("connecting to", m_connection.getError());
        return false;
    }
    if (ready & (p::SocketFailed | p::SocketWritable)) {
        int32_t code = 0;
        if (!m_connection.getOption(p::eSocketOption::Error, code))
            code = m_connection.getError();
        if (code != 0 || (ready & p::SocketFailed)) {
            failWithError("connecting to", code);
            return false;
        }
        if (!m_proxyEnabled) {
            startSending(request);
            return true;
        }
        m_tunnelRequest = format("CONNECT %s:%u HTTP/1.0\r\n\r\n", m_serverHost, unsigned(m_serverPort));
        m_tunnelSent = 0;
        m_tunnelReply.clear();
        request.startMs = m_clock.nowMs();
        m_state = eState::Tunnelling;
        return true;
    }
    if (timedOut(request))
        failRequest(format("Network: connecting to %s took longer than %u seconds.", peerName(), TimeoutSeconds), true);
    return false;
}

bool cNetManager::tunnel(sNetRequest& request)
{
    while (m_tunnelSent < m_tunnelRequest.size()) {
        const int32_t sent = m_connection.send(m_tunnelRequest.data() + m_tunnelSent,
                                               static_cast<int32_t>(m_tunnelRequest.size() - m_tunnelSent));
        if (sent > 0) {
            m_tunnelSent += static_cast<uint32_t>(sent);
            continue;
        }
        if (classifySocketError(m_connection.getError()) != eSocketErrorKind::WouldBlock) {
            failWithError("sending to", m_connection.getError());
            return false;
        }
        if (timedOut(request))
            failRequest(format("Network: the proxy %s took longer than %u seconds.", peerName(), TimeoutSeconds), true);
        return false;
    }
    // One byte at a time: whatever follows the reply's empty line already
    // belongs to the server.
    for (;;) {
        char byte = 0;
        const int32_t received = m_connection.receive(&byte, 1);
        if (received == 0) {
            failRequest(format("Network: the proxy %s closed the connection before it answered.", peerName()), false);
            return false;
        }
        if (received < 0) {
            if (classifySocketError(m_connection.getError()) != eSocketErrorKind::WouldBlock)
                failWithError("receiving from", m_connection.getError());
            else if (timedOut(request))
                failRequest(format("Network: the proxy %s took longer than %u seconds.", peerName(), TimeoutSeconds),
                            true);
            return false;
        }
        m_tunnelReply.push_back(byte);
        if (m_tunnelReply.ends_with("\r\n\r\n") || m_tunnelReply.ends_with("\n\n"))
            break;
        if (m_tunnelReply.size() >= MaxProxyReply) {
            failRequest(format("Network: the reply of the proxy %s is longer than %u bytes.", peerName(), MaxProxyReply),
                        false);
            return false;
        }
    }
    std::string status = m_tunnelReply.substr(0, m_tunnelReply.find('\n'));
    if (status.ends_with('\r'))
        status.pop_back();
    if (status.find(" 200") == std::string::npos) {
        failRequest(format("Network: the proxy %s refused the connection to %s:%u: \"%s\".", peerName(), m_serverHost,
                           unsigned(m_serverPort), status),
                    false);
        return false;
    }
    startSending(request);
    return true;
}

void cNetManager::startSending(sNetRequest& request)
{
    request.startMs = m_clock.nowMs();
    m_sendIndex = 0;
    m_state = eState::Sending;
}

bool cNetManager::sendRequest(sNetRequest& request)
{
    while (m_sendIndex < request.data.size()) {
        switch (request.data[m_sendIndex].send()) {
        case cSocketWriter::eSend::Done:
            ++m_sendIndex;
            break;
        case cSocketWriter::eSend::Waiting:
            if (timedOut(request))
                failRequest(format("Network: sending to %s took longer than %u seconds.", peerName(), TimeoutSeconds),
                            true);
            return false;
        case cSocketWriter::eSend::Failed:
            failWithError("sending to", m_connection.getError());
            return false;
        }
    }
    m_state = eState::Waiting;
    return true;
}

bool cNetManager::receiveAnswer(sNetRequest& request)
{
    cSocketReader& reader = request.answer;
    switch (reader.receive()) {
    case cSocketReader::eReceive::Waiting:
        if (timedOut(request))
            failRequest(format("Network: no answer from %s within %u seconds.", peerName(), TimeoutSeconds), true);
        return false;

    case cSocketReader::eReceive::Packet: {
        // Packets are at least one byte long: the flag is always there.
        bool pushed = false;
        reader & pushed;
        if (pushed) {
            request.startMs = m_clock.nowMs();
            if (m_packetCallback) {
                try {
                    m_packetCallback(m_packetContext, reader);
                } catch (const cStringA& error) {
                    reportError(format("Network: malformed packet from %s: %s", peerName(), error));
                }
            }
            reader.nextPacket();
            return false;
        }
        sNetRequest answered = std::move(m_queue.front());
        m_queue.pop_front();
        m_state = eState::Idle;
        callAnswer(answered, 0);
        return false;
    }

    case cSocketReader::eReceive::ZeroSize:
        reportError("receive zero size packet, order to close");
        // The request stays at the front and is sent again on a new connection.
        closeConnection();
        return false;

    case cSocketReader::eReceive::Oversized:
        failRequest(format("Network: %s sent a packet of %u bytes; the receive buffer holds %u.", peerName(),
                           reader.getPacketLength(), cSocketReader::BufferSize),
                    false);
        return false;

    case cSocketReader::eReceive::Closed:
        failRequest(format("Network: %s closed the connection before the answer was complete.", peerName()), false);
        return false;

    case cSocketReader::eReceive::Failed:
        failWithError("receiving from", m_connection.getError());
        return false;
    }
    return false;
}

bool cNetManager::timedOut(const sNetRequest& request) const
{
    // Whole seconds of the clock, as time() would count them, but safe
    // across the wrap of the millisecond counter.
    const uint32_t elapsedMs = m_clock.nowMs() - request.startMs;
    const uint64_t seconds = (uint64_t(request.startMs % 1000) + elapsedMs) / 1000;
    return seconds >= TimeoutSeconds;
}

void cNetManager::failWithError(const char* what, int32_t code)
{
    if (classifySocketError(code) == eSocketErrorKind::ConnectionLost)
        failRequest(format("Network: the connection to %s was lost (error %d).", peerName(), code), false);
    else
        failRequest(format("Network: %s %s failed with error %d.", what, peerName(), code), false);
}

void cNetManager::failRequest(const std::string& text, bool timeout)
{
    closeConnection();
    sNetRequest request = std::move(m_queue.front());
    m_queue.pop_front();
    reportError(text);
    request.answer.nextPacket();
    callAnswer(request, -1);
    if (timeout && request.requeueOnTimeout)
        m_queue.push_back(std::move(request));
}

void cNetManager::closeConnection()
{
    m_connection.close();
    m_state = eState::Idle;
    m_sendIndex = 0;
    m_tunnelRequest.clear();
    m_tunnelSent = 0;
    m_tunnelReply.clear();
}

void cNetManager::reportError(const std::string& text)
{
    if (m_errorCallback)
        m_errorCallback(m_errorContext, text);
}

void cNetManager::callAnswer(sNetRequest& request, int32_t status)
{
    const tNetAnswerCallback callback = request.callback ? request.callback : m_answerCallback;
    if (!callback)
        return;
    try {
        callback(request.user1, request.user2, request.answer, status);
    } catch (const cStringA& error) {
        reportError(format("Network: malformed packet from %s: %s", peerName(), error));
    }
}

std::string cNetManager::peerName() const
{
    if (m_proxyEnabled)
        return format("%s:%u", m_proxyHost, unsigned(m_proxyPort));
    return format("%s:%u", m_serverHost, unsigned(m_serverPort));
}

} // namespace Engine
