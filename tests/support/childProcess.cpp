/*
 * Starts a program with posix_spawn, its output and errors joined in one pipe, and gathers what it
 * prints while waiting for a text or for its end. Both waits turn their timeout into one deadline
 * and go through readSome(), which alone reads the pipe and appends to m_output. m_exited records
 * that the child has been reaped; from then on its pid may belong to another process and must not
 * be signalled.
 */
#include "tests/support/childProcess.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rwtest {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    // Cut to whole milliseconds and never negative, since poll takes a negative timeout as no
    // limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env)
{
    // Keyed by name, so that a pair from `env` replaces the inherited variable instead of standing
    // beside it.
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq)
            variables[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [name, value] : env)
        variables[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : variables)
        envText.push_back(name + "=" + value);
    // The pointers lead into the strings of envText, so they are taken only once it has stopped
    // growing; argv below follows the same order.
    std::vector<char*> envp;
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText{path};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argText)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the started program, which gets just the two
    // copies made by dup2. The parent closes its own write end after the spawn, or the pipe would
    // never report its end.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    const int result = ::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // posix_spawn returns the error number itself. The destructor does not run when a constructor
    // throws, so the read end is closed here.
    if (result != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(result));
    }
    m_out = pipeFds[0];
    m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
}

ChildProcess::~ChildProcess()
{
    if (!m_exited && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
    if (m_pidFd >= 0)
        ::close(m_pidFd);
}

ChildProcess::eRead ChildProcess::readSome(int timeoutMs)
{
    if (m_out < 0)
        return eRead::closed;
    pollfd p{m_out, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return eRead::nothing;
    char buffer[4096];
    const ssize_t n = ::read(m_out, buffer, sizeof(buffer));
    // Zero is the end of the pipe. With m_out at -1, later calls return closed at once and the
    // destructor does not close it again.
    if (n <= 0) {
        ::close(m_out);
        m_out = -1;
        return eRead::closed;
    }
    m_output.append(buffer, static_cast<size_t>(n));
    return eRead::data;
}

bool ChildProcess::waitForOutput(const std::string& text, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The whole output is searched each time, as a text may arrive split over two reads.
    while (m_output.find(text) == std::string::npos) {
        if (Clock::now() >= deadline || readSome(remainingMs(deadline)) == eRead::closed)
            return m_output.find(text) != std::string::npos;
    }
    return true;
}

int ChildProcess::waitForExit(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) != m_pid) {
        if (Clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_exited = true;
            return -1;
        }
        // Output keeps flowing while the child ends; the pid descriptor
        // wakes the wait when it has ended.
        pollfd p[2] = {{m_pidFd, POLLIN, 0}, {m_out, POLLIN, 0}};
        ::poll(p, 2, remainingMs(deadline));
        // Also true on hang-up, where readSome() closes the pipe and poll then skips the -1.
        // Without this reading, a child blocked on a full pipe would never end.
        if (p[1].revents)
            readSome(0);
    }
    m_exited = true;
    // Takes what was still in the pipe when the child ended; it stops at nothing as well as at
    // closed, since a process the child started may hold the pipe open.
    while (readSome(0) == eRead::data) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return -2;
}

void ChildProcess::sendSignal(int signal)
{
    if (!m_exited && m_pid > 0)
        ::kill(m_pid, signal);
}

} // namespace rwtest
