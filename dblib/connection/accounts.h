#pragma once

#include <string>

// The database accounts the programs log in with. They are settings: the programs replace
// the defaults from their settings files at start-up. Passwords are never logged or shown.
struct VDatabaseAccounts
{
    // The product's own account, used for every attachment of the programs.
    std::string applicationUser = "TORV6";
    std::string applicationPassword = "QAZW7";
    // The server administrator, used for the service manager.
    std::string administratorUser = "SYSDBA";
    std::string administratorPassword = "quillfern";
    // The server of this computer, whose accounts the database editor manages; empty is the
    // embedded engine.
    std::string localServer = "localhost";
};

// The process-wide account settings.
VDatabaseAccounts& DatabaseAccounts();
