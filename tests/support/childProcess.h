// A program started by a test, with its output captured and every wait
// bounded: nothing here sleeps, each wait is a poll with a deadline. A child
// that is still running when the object goes is killed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace rwtest {

class ChildProcess {
public:
    // Starts `path` with `args` (not counting the program's name), in the
    // test's working folder, with the test's environment plus `env`
    // (name, value) pairs. Standard output and error are captured together.
    ChildProcess(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads output until it holds `text`; false when the deadline passed or
    // the child closed its output first.
    bool waitForOutput(const std::string& text, int timeoutMs);
    // The exit code once the child has ended, -2 when it was ended by a
    // signal, -1 when it did not end in time (it is then killed).
    int waitForExit(int timeoutMs);
    void sendSignal(int signal);

    const std::string& output() const { return m_output; }

private:
    enum class eRead { data, nothing, closed };
    // Reads what is there, waiting at most timeoutMs.
    eRead readSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_out = -1;
    int m_pidFd = -1;
    bool m_exited = false;
    std::string m_output;
};

} // namespace rwtest
