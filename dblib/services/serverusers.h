#pragma once

#include <string>
#include <vector>

// The accounts of the local server (DatabaseAccounts().localServer), managed through its service
// manager as the administrator account, and whether a server answers at all. Each operation
// attaches, sends one request and detaches before it returns, also when it fails. Failures of the
// service manager throw std::runtime_error "text [file:line]" with the server's text. Names and
// passwords are sent as UTF-8; no password is logged.

// One account as the service manager lists it.
struct VServerAccount
{
    std::string name;
    bool administrator = false;
};

// Whether the service manager of the server (empty: the embedded engine) accepts the
// administrator login. Never throws, shows or logs anything.
bool IsServerAvailable(const std::string& server);

// Every account of the local server with its administrator flag (the list of Firebird 2.5 and
// later), however many answers the list takes.
std::vector<VServerAccount> ServiceListUsers();
// The account clusters of the list, joined from all its answers; an account whose name or value
// runs past the end, or a cluster of an unknown kind, throws std::runtime_error: the walk never
// reads past the bytes.
std::vector<VServerAccount> ParseServerAccounts(const std::string& clusters);

// Whether the local server has an account of exactly this name (bytes and length; letter case
// counts).
bool ServiceUserExists(const std::wstring& user);
// Creates the account with administrator rights on the server (which the product's account
// needs for its service-manager logins); on a Firebird 2.1 server without them. A refused
// account (one that exists, say) throws.
void ServiceAddUser(const std::wstring& user, const std::wstring& password);
// Gives the existing account administrator rights; a Firebird 2.1 server is left unchanged.
void ServiceGrantAdmin(const std::wstring& user);
