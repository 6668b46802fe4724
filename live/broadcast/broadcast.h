#pragma once

// The status and registration messages go to the ride-control system as UDP broadcasts of their
// UTF-8 bytes, three copies 200 ms apart, which its receiver takes as one.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr wchar_t DEFAULT_BROADCAST_ADDRESS[] = L"255.255.255.255";
inline constexpr std::uint16_t DEFAULT_BROADCAST_PORT = 2423;

// Sends the text three times to the numeric IPv4 address and port, each copy from a socket of its
// own with SO_REUSEADDR and SO_BROADCAST, sleeping 200 ms before the second and the third copy.
// A copy that fails (no socket, an option or the send refused) is logged as an error with its
// cause and the others are still tried; an address that is no numeric IPv4 address is logged once
// and nothing is sent. Nothing is thrown. Logs "Broadcast sent <n> times: <text>" at debug level
// with the number of copies that went out, and returns that number. Blocks its caller for at
// least 400 ms when the address is valid.
std::size_t SendUdpBroadcast(std::uint16_t port, const std::wstring& text,
                             const std::wstring& address = DEFAULT_BROADCAST_ADDRESS);
