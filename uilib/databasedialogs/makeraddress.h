#pragma once

// The maker's web site that ends the notice before a Firebird 2.1 server, where the conversion
// instruction is published. A setting of the installation: the environment variable
// SLEDIX_MAKER_ADDRESS gives it, empty by default (the notice then ends without an address), and a
// program may set it from its own settings at start.

#include <string>

// Name of the environment variable that holds the address.
extern const char* const MAKER_ADDRESS_VARIABLE;

// True for the empty text, or "http://" or "https://" followed by at least one character, all of
// them printable ASCII other than blanks.
bool IsValidMakerAddress(const std::string& address);

// The address in force: the one set for this process, else the environment's (read once), else
// empty. Throws VSimpleException, naming the variable, for an invalid address in the environment.
std::string MakerAddress();

// Replaces the address for this process. Throws VSimpleException for an invalid address and keeps
// the old one.
void SetMakerAddress(const std::string& address);
