#pragma once

// The settings of the network peers outside the system: the maker's update server and the
// operator's FTP servers, and the bounds every exchange with them keeps. A program sets them at
// start from its own settings; tests point them at 127.0.0.1 and free ports with short deadlines.

#include <chrono>
#include <cstdint>
#include <string>

struct VPeerSettings
{
    // The update server; empty: no update check starts.
    std::wstring updateServer;
    // The port of the update server, for latest.xml and the downloads.
    unsigned short updatePort = 80;
    // The port of the operator's FTP servers.
    unsigned short ftpPort = 21;
    // How long a connection may take to be made.
    std::chrono::milliseconds connectTimeout{10000};
    // How long a peer may stay silent while it is expected to send.
    std::chrono::milliseconds readTimeout{30000};
    // How long one HTTP exchange may take in all, from the connection to the last byte of the
    // reply, so that a peer sending a byte now and then cannot hold it.
    std::chrono::milliseconds exchangeTimeout{30000};
    // The largest reply text (latest.xml, a checksum file, a web-service reply).
    std::size_t maxReplySize = 1024 * 1024;
    // The largest installer a download takes.
    std::uint64_t maxDownloadSize = std::uint64_t(2) * 1024 * 1024 * 1024;
};

// The settings in force; safe to call from several threads.
VPeerSettings GetPeerSettings();
void SetPeerSettings(const VPeerSettings& settings);
