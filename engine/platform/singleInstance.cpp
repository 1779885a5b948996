// The single-instance lock: an abstract unix socket per user.
#include "engine/platform/singleInstance.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Engine::platform {

namespace {

struct sAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

// "\0<name>/<uid>": abstract names have no owner, so the user is part of it.
sAddress addressFor(const std::string& name)
{
    sAddress a;
    a.address.sun_family = AF_UNIX;
    std::string user = "/";
    user += std::to_string(::getuid());
    const std::size_t room = sizeof(a.address.sun_path) - 1;
    std::string text = name.substr(0, room - user.size()) + user;
    std::memcpy(a.address.sun_path + 1, text.data(), text.size());
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
    return a;
}

bool peerIsThisUser(int socket)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

enum class eAsk {
    // The holder is this user's and heard the request.
    asked,
    // The holder's queue is full: it is this user's program, busy (an error
    // box waits for the player, and the loop that takes requests with it),
    // and it hears none now.
    busy,
    // The name is not held by a program that listens (it is going or
    // coming), or the holder is another user's.
    none,
};

// Asks the holder to show its window.
eAsk askHolder(const sAddress& a)
{
    // Never waits: a holder that takes no requests must not keep this start
    // waiting, with its window up, for a queue that will not empty.
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        return eAsk::none;
    eAsk result = eAsk::none;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0) {
        if (peerIsThisUser(s)) {
            // The connection itself is the request; the byte only says so.
            const char request = 'R';
            (void)::send(s, &request, 1, MSG_NOSIGNAL);
            result = eAsk::asked;
        }
    } else if (errno == EAGAIN) {
        // The name carries this user's id, so a full queue behind it is
        // this user's program, as each start before this one left it.
        result = eAsk::busy;
    }
    ::close(s);
    return result;
}

cInstanceLock* g_held = nullptr;

} // namespace

void cInstanceLock::hold(int socket)
{
    static const bool handlerSet = ::pthread_atfork(nullptr, nullptr, &cInstanceLock::closeHeldInChild) == 0;
    (void)handlerSet;
    m_socket = socket;
    m_nextHeld = g_held;
    g_held = this;
}

// The child's copy of the socket goes at once; the parent's stays open.
void cInstanceLock::closeHeldInChild()
{
    for (cInstanceLock* lock = g_held; lock;) {
        cInstanceLock* next = lock->m_nextHeld;
        ::close(lock->m_socket);
        lock->m_socket = -1;
        lock->m_nextHeld = nullptr;
        lock = next;
    }
    g_held = nullptr;
}

cInstanceLock::~cInstanceLock()
{
    if (m_socket < 0)
        return;
    for (cInstanceLock** link = &g_held; *link; link = &(*link)->m_nextHeld)
        if (*link == this) {
            *link = m_nextHeld;
            break;
        }
    ::close(m_socket);
}

eInstanceLookup cInstanceLock::acquire(const std::string& name)
{
    if (m_socket >= 0)
        return eInstanceLookup::first;
    const sAddress a = addressFor(name);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0)
        return eInstanceLookup::unavailable;
    if (::bind(s, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0) {
        if (::listen(s, 16) == 0) {
            hold(s);
            return eInstanceLookup::first;
        }
        ::close(s);
        return eInstanceLookup::unavailable;
    }
    const int error = errno;
    ::close(s);
    if (error != EADDRINUSE)
        return eInstanceLookup::unavailable;
    switch (askHolder(a)) {
    case eAsk::asked:
        return eInstanceLookup::another;
    case eAsk::busy:
        return eInstanceLookup::busy;
    case eAsk::none:
        break;
    }
    return eInstanceLookup::unavailable;
}

bool cInstanceLock::takeActivationRequest(int timeoutMs)
{
    if (m_socket < 0)
        return false;
    if (timeoutMs > 0) {
        pollfd p{m_socket, POLLIN, 0};
        ::poll(&p, 1, timeoutMs);
    }
    bool requested = false;
    for (;;) {
        const int peer = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (peerIsThisUser(peer))
            requested = true;
        ::close(peer);
    }
    return requested;
}

} // namespace Engine::platform
