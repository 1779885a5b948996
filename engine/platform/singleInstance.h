// One running program per user: a later start finds the first and asks it
// to restore and raise its window.
//
// One running instance per user and name: the first start holds an abstract
// unix socket named after the name and the user id for as long as it lives
// (the system frees it when the process ends, however it ends). A later
// start of the same user finds the name taken, connects, and so asks the
// holder to restore or raise its window; it then ends itself. Connections
// from other users are ignored, and a name held by another user does not
// stop this user's program from running (without the lock). A holder that
// takes no requests for a while (it shows an error box) has a full queue
// after a few starts: a later start ends at once all the same, without
// waiting and without asking, as the name carries the user's id, and is
// told so (busy).
//
// No child process keeps the lock: the socket is closed on exec, and a child
// made by fork() alone (the window system's message box runs in one) closes
// its copy at once. A child that outlives this process therefore never
// makes every later start end silently.
#pragma once

#include <string>

namespace Engine::platform {

enum class eInstanceLookup {
    // This process holds the lock now.
    first,
    // Another instance of this user holds it and has been asked to show its
    // window; this process should end.
    another,
    // Another instance of this user holds it but takes no requests now (its
    // queue is full: it waits on an error box); this process should end.
    busy,
    // No lock could be taken (system error, or the name is held by another
    // user); the program runs without one.
    unavailable,
};

class cInstanceLock {
public:
    cInstanceLock() = default;
    ~cInstanceLock();
    cInstanceLock(const cInstanceLock&) = delete;
    cInstanceLock& operator=(const cInstanceLock&) = delete;

    // Names longer than the system allows are cut.
    eInstanceLookup acquire(const std::string& name);
    bool isHeld() const { return m_socket >= 0; }

    // True when another start asked for the window since the last call
    // (several asks in a row count once). Waits at most timeoutMs for one.
    bool takeActivationRequest(int timeoutMs = 0);

private:
    // The locks this process holds form a list, which the handler that
    // runs in the child of every fork() walks.
    void hold(int socket);
    static void closeHeldInChild();

    int m_socket = -1;
    cInstanceLock* m_nextHeld = nullptr;
};

} // namespace Engine::platform
