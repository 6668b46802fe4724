#pragma once

// The car's joint-bar image server: its address is a hidden setting (RA_IMAGE_SERVER of
// ".livedebug"), and a ride writes into its log which joint-bar pictures of that server belong
// to it. The program never connects to the server; the log lines are the whole effect.

#include <string>

// The server's address, read once per process; an address that is set is logged at level 3. The
// ride thread takes it once at its start.
std::wstring GetRaImageServerAddress();

// One level-4 line for a joint bar found at the system coordinate on the side (−1 left, 1 right);
// nothing without an address or at coordinate 0.
void LogJointBarImageRequest(const std::wstring& address, int coordinate, int side);
