#pragma once

// The web map on which the charts show a place of the track: the scheme and host (with a port
// where needed) of a map service whose pages put a marker at the query keys mlat, mlon and zoom.
// A setting of the installation: the environment variable SLEDIX_MAP_BASE_ADDRESS overrides the
// public OpenStreetMap site, and a program may set it from its own settings at start.

#include <string>

// Name of the environment variable that holds the address.
extern const char* const MAP_BASE_ADDRESS_VARIABLE;
// The address used when nothing else is set.
extern const char* const MAP_BASE_ADDRESS_DEFAULT;

// True for "http://" or "https://" followed by a host of letters, digits, dots and hyphens and an
// optional ":port" of one to five digits, with nothing after it: the page path and query are
// appended to it as they are.
bool IsValidMapBaseAddress(const std::string& address);

// The address the environment gives, else the default. Throws VSimpleException, naming the
// variable and its value, for an invalid address.
std::string MapBaseAddressFromEnvironment();

// The address in force: the one set for this process, else the environment's (read once). Safe to
// call from several threads.
std::string MapBaseAddress();

// Replaces the address for this process. Throws VSimpleException for an invalid address and keeps
// the old one.
void SetMapBaseAddress(const std::string& address);
