#pragma once

#include <sys/types.h>

#include <string>

// A Firebird 3 server of its own on 127.0.0.1 and a free port, with a private configuration and
// security database in a temporary folder; the administrator SYSDBA gets a fresh password. The
// server is stopped and the folder removed with the object. IsRunning is false when the
// installed server could not be started (tests then skip).
class VTestServer
{
public:
    VTestServer();
    ~VTestServer();
    VTestServer(const VTestServer&) = delete;
    VTestServer& operator=(const VTestServer&) = delete;

    bool IsRunning() const { return process > 0; }
    const std::string& GetFailure() const { return failure; }
    // "127.0.0.1/port", the server part of a connection string.
    const std::string& GetHost() const { return host; }
    const std::string& GetFolder() const { return folder; }
    const std::string& GetAdministratorPassword() const { return password; }
    // Creates a WIN1251 database through the server; returns its path on the server.
    std::string CreateDatabase(const std::string& name) const;

private:
    void Start();

    std::string folder;
    std::string host;
    std::string password;
    std::string failure;
    pid_t process = 0;
};
