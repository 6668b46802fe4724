/*
 * Starts outside programs straight from an argument vector. OpenWithShell builds the arguments
 * with BuildCommandArguments, hands them to StartDetachedProcess and repeats both steps with the
 * default template when the start fails. RunProcessToEnd stands apart: it waits for the child and
 * gathers its error output. Both launchers close the child's descriptors from 3 up and reap it
 * with waitpid.
 */
#include "baselib/platform/shellopen.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/format.hpp>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

std::vector<std::string> BuildCommandArguments(const std::wstring& commandTemplate, const std::wstring& path)
{
    std::vector<std::wstring> pieces;
    std::wstring current;
    bool quoted = false;
    // Tells an empty quoted argument from no argument: a "" b gives three pieces, while a run of
    // blanks adds none.
    bool inArgument = false;
    for (wchar_t c : commandTemplate)
    {
        if (c == L'"')
        {
            quoted = !quoted;
            inArgument = true;
        }
        else if (!quoted && (c == L' ' || c == L'\t'))
        {
            if (inArgument)
                pieces.push_back(current);
            current.clear();
            inArgument = false;
        }
        else
        {
            current += c;
            inArgument = true;
        }
    }
    // The last piece has no blank after it to push it; an unclosed quote also ends here.
    if (inArgument)
        pieces.push_back(current);

    std::vector<std::string> arguments;
    for (auto& piece : pieces)
    {
        // The path goes in after the splitting, so its blanks and quotes are not interpreted:
        // xdg-open "%f" with "/tmp/a b.pdf" gives the two arguments xdg-open and /tmp/a b.pdf.
        boost::algorithm::replace_all(piece, L"%f", path);
        arguments.push_back(WStringToUtf8(piece));
    }
    return arguments;
}

bool StartDetachedProcess(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    // The pointers borrow the strings of arguments, which must stay unchanged until the spawn
    // returns; the vector must end with a null pointer.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The viewer outlives the program: it must not inherit the program's files and sockets (a
    // listening port held by it could not be bound again by the next start).
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    pid_t pid = 0;
    // posix_spawnp looks a name without a slash up in PATH. Only the start is judged: a program
    // that starts and then fails still counts as started, so OpenWithShell does not fall back for
    // it.
    const bool started = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
                         posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    // Reap the child when it ends so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}

int RunProcessToEnd(const std::vector<std::string>& arguments, std::string& errorOutput)
{
    errorOutput.clear();
    if (arguments.empty())
        return -1;
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int errors[2];
    // O_CLOEXEC keeps both ends out of programs started meanwhile by other threads; the copy that
    // dup2 makes for this child does not carry the flag.
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
    {
        ::close(errors[0]);
        ::close(errors[1]);
        return -1;
    }
    pid_t pid = 0;
    // The child gets the standard three only: the pipe as its error output and none of this
    // program's files and sockets.
    const bool started = posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO) == 0 &&
                         posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
                         posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    // The parent's write end is closed by now, so read returns 0 once no other process holds one;
    // with it open the loop would never end. Reading comes before waitpid because a child that
    // fills the pipe blocks until someone reads it and would never exit.
    if (started)
    {
        char buffer[4096];
        for (;;)
        {
            const ssize_t read = ::read(errors[0], buffer, sizeof buffer);
            if (read > 0)
                errorOutput.append(buffer, static_cast<std::size_t>(read));
            else if (read == 0 || errno != EINTR)
                break;
        }
    }
    ::close(errors[0]);
    if (!started)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void OpenWithShell(const std::wstring& commandTemplate, const std::wstring& path)
{
    const auto arguments = BuildCommandArguments(commandTemplate, path);
    // The joined text is for the log and the error message only; the program gets the separate
    // arguments.
    const std::string command = boost::algorithm::join(arguments, " ");
    VLogStream(LOG_LEVEL_DEBUG) << "Выполнение команды: " << command;
    if (StartDetachedProcess(arguments))
        return;
    VLogStream(LOG_LEVEL_DEBUG) << "Не удалось выполнить команду \"" << command
                                << "\". Попытка открыть отчетную форму командой по умолчанию...";
    const auto fallback = BuildCommandArguments(DEFAULT_OPEN_COMMAND, path);
    if (!StartDetachedProcess(fallback))
        throw RUNTIME_ERROR((boost::format("Не удалось выполнить команду по умолчанию. %1%") %
                             boost::algorithm::join(fallback, " ")).str());
}
