/*
 * Builds a private Firebird root in a temporary folder, gives SYSDBA a password and runs a server
 * there on a loopback port. The constructor makes the folder and Start does the rest in a fixed
 * order: files and configuration first, then isql to set the password, then the server, which is
 * polled until it accepts connections. The steps that Start checks leave their reason in failure
 * and return with process at zero, the value that IsRunning tests. The destructor stops the server
 * before it removes the folder.
 */
#include "dblib/tests/testserver.h"

#include "dblib/errors/statusvector.h"
#include "dblib/tests/testdatabase.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ibase.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

const char* const installedRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char* const installedSecurityDatabase = "/var/lib/firebird/3.0/system/security3.fdb";
const char* const serverProgram = "/usr/sbin/firebird";
const char* const isqlProgram = "/usr/bin/isql-fb";

// Binding to port 0 makes the kernel pick a free port, which getsockname then reads back. The
// result is 0 if a socket can't be opened or bound.
int FreeLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(socket);
    return port;
}

// A completed TCP connection is taken as the sign that the server listens; it is closed at once
// with nothing sent.
bool Accepts(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(socket);
    return connected;
}

// Starts a program with the Firebird root and lock folder of the test server, its output
// going to a file of that folder.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& folder)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text(*entry);
        // The inherited values are dropped rather than overridden, since a name listed twice in an
        // environment has no defined winner. FIREBIRD_LOCK is among them because
        // PrepareEmbeddedEngine sets it for this process, and the ISC_ variables could supply a
        // default user and password. FIREBIRD_TMP doesn't match these prefixes and is passed on.
        if (!text.starts_with("FIREBIRD=") && !text.starts_with("FIREBIRD_LOCK=") && !text.starts_with("ISC_"))
            environment.push_back(text);
    }
    environment.push_back("FIREBIRD=" + folder);
    environment.push_back("FIREBIRD_LOCK=" + folder + "/lock");
    // These pointers lead into the strings of environment, so they are gathered only once that
    // vector has stopped growing. Both arrays are built before fork, because allocating memory in
    // the child of a process with several threads may deadlock.
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    // The arguments are const but execve wants char*, hence the copies. The first one must be a
    // full path, as execve doesn't search PATH.
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& text : copies)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const std::string output = folder + "/output.txt";
    const pid_t child = fork();
    if (child == 0)
    {
        // Only calls that are safe after fork: the server ends with this process even when a
        // test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int input = open("/dev/null", O_RDONLY);
        // The file is opened for appending, so the output of isql and then of the server collects
        // in one place.
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (input < 0 || log < 0)
            _exit(127);
        dup2(input, 0);
        dup2(log, 1);
        dup2(log, 2);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the status 127 makes the isql step in Start count as failed.
        _exit(127);
    }
    // A failed fork gives -1, which is turned into 0 for "no process". Passed on to kill, -1 would
    // address every process the user may signal.
    return child > 0 ? child : 0;
}

std::string RandomPassword()
{
    std::random_device device;
    std::string text;
    // The alphabet has exactly 32 characters (24 letters without l and o, 8 digits without 0 and
    // 1), so the remainder favours none of them. With no quotes among them, the password can stand
    // in an SQL literal as it is.
    for (int i = 0; i < 12; ++i)
        text += "abcdefghijkmnpqrstuvwxyz23456789"[device() % 32];
    return text;
}

} // namespace

VTestServer::VTestServer()
{
    PrepareEmbeddedEngine();
    std::string pattern = (std::filesystem::temp_directory_path() / "sledix-server-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    Start();
}

void VTestServer::Start()
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (const char* program : {serverProgram, isqlProgram, installedSecurityDatabase})
        if (!fs::exists(program, error))
        {
            failure = std::string(program) + " is not installed";
            return;
        }
    for (const char* name : {"firebird.msg", "plugins", "lib", "UDF"})
        fs::create_symlink(fs::path(installedRoot) / name, fs::path(folder) / name, error);
    // The character sets load only from real files of the root.
    fs::create_directory(fs::path(folder) / "intl");
    for (const char* name : {"intl/fbintl.conf", "intl/libfbintl.so", "plugins.conf"})
        fs::copy_file(fs::path(installedRoot) / name, fs::path(folder) / name, error);
    // Each of these calls sets or clears error anew, so the check below speaks of this copy alone.
    fs::copy_file(installedSecurityDatabase, fs::path(folder) / "security3.fdb", error);
    if (error)
    {
        failure = "cannot copy the security database: " + error.message();
        return;
    }
    fs::create_directory(fs::path(folder) / "lock");
    // The stream is opened and destroyed at once, which leaves an empty file.
    std::ofstream(folder + "/databases.conf");
    const int port = FreeLoopbackPort();
    // The temporary stream is closed at the end of the statement, so the configuration is complete
    // on disk before any program is started.
    std::ofstream(folder + "/firebird.conf") << "RemoteServicePort = " << port << "\n"
                                             << "RemoteBindAddress = 127.0.0.1\n"
                                             << "SecurityDatabase = " << folder << "/security3.fdb\n"
                                             << "ServerMode = Super\n";
    host = "127.0.0.1/" + std::to_string(port);

    // The administrator's password is set in the server's own security database, embedded.
    password = RandomPassword();
    std::ofstream(folder + "/user.sql") << "create or alter user SYSDBA password '" << password
                                        << "' using plugin Srp;\ncommit;\n";
    // The database is named by a plain path without a host, so isql opens it embedded and needs
    // neither a running server nor a password.
    const pid_t isql = Spawn({isqlProgram, "-q", "-user", "SYSDBA", "-i", folder + "/user.sql",
                              folder + "/security3.fdb"},
                             folder);
    int status = 0;
    // The order of the tests matters: waitpid with 0 would wait for any child of the process
    // group, and WEXITSTATUS means something only after WIFEXITED. Waiting here also makes sure
    // that the password is stored before the server starts.
    if (isql <= 0 || waitpid(isql, &status, 0) != isql || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        failure = "cannot set the administrator's password";
        return;
    }

    process = Spawn({serverProgram}, folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (process > 0 && !Accepts(port))
    {
        // With WNOHANG, waitpid returns 0 while the server runs and its pid once it has ended, so
        // an early exit is noticed without waiting out the ten seconds.
        if (waitpid(process, &status, WNOHANG) == process || std::chrono::steady_clock::now() > deadline)
        {
            kill(process, SIGKILL);
            waitpid(process, &status, 0);
            // Zero makes IsRunning false and keeps the destructor from signalling a process that
            // is gone.
            process = 0;
            failure = "the server did not start";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

VTestServer::~VTestServer()
{
    if (process > 0)
    {
        // The server may take seconds to shut down on its own; its folder is removed anyway.
        kill(process, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (waitpid(process, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill(process, SIGKILL);
                // This wait may block, because SIGKILL can't be ignored; it collects the child so
                // that no zombie is left.
                waitpid(process, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::error_code ignored;
    // The overload with an error code is used so that a failed removal doesn't throw out of the
    // destructor.
    std::filesystem::remove_all(folder, ignored);
}

std::string VTestServer::CreateDatabase(const std::string& name) const
{
    const std::string path = folder + "/" + name;
    const std::string sql = "CREATE DATABASE '" + host + ":" + path + "' USER 'SYSDBA' PASSWORD '" + password +
                            "' DEFAULT CHARACTER SET WIN1251";
    ISC_STATUS_ARRAY status{};
    // CREATE DATABASE runs without an existing attachment, so both handles start at zero. On
    // success the database handle holds a new attachment, which is detached below.
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    if (isc_dsql_execute_immediate(status, &database, &transaction, 0, sql.c_str(), SQL_DIALECT_V6, nullptr))
        throw std::runtime_error("CREATE DATABASE failed: " + FormatStatusVector(status));
    isc_detach_database(status, &database);
    return path;
}
