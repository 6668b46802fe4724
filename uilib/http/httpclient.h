#pragma once

// A plain HTTP/1.1 client for the peers outside the system (the update server, the operator's
// web service): one request per connection, every step bounded by the deadlines of the peer
// settings and every body read by a size limit, so that a peer that stops sending or sends
// without end is a failure, never a hung thread or a full disk.
//   VHttpClient client(GetPeerSettings());
//   if (client.Connect(host, port) && client.Request("GET", path) && client.ReadBody(text, limit)) ...

#include "uilib/http/peersettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// An absolute "http://host[:port]/path[?query]" address taken apart; the query is dropped.
struct VHttpUrl
{
    std::string host;
    // 0 when the address names none.
    unsigned short port = 0;
    // "/" when the address has no path.
    std::string path;
};

// Nothing for an address without a host or of another scheme.
std::optional<VHttpUrl> ParseHttpUrl(const std::wstring& address);

class VHttpClient
{
public:
    explicit VHttpClient(const VPeerSettings& settings);
    ~VHttpClient();
    VHttpClient(const VHttpClient&) = delete;
    VHttpClient& operator=(const VHttpClient&) = delete;

    // False when the host cannot be found or reached within the connect deadline.
    bool Connect(const std::string& host, unsigned short port);
    // Sends the request and reads the reply's header. False when the peer does not answer in
    // time or answers with a status outside 1xx to 3xx.
    bool Request(const std::string& method, const std::string& target, const std::string& body = std::string(),
                 const std::string& contentType = std::string());
    // The reply's body as a whole; false when it is cut off, stalls or exceeds the limit.
    bool ReadBody(std::string& body, std::uint64_t limit);
    // The body piece by piece to the sink; false as above or when the sink returns false.
    bool ReadBody(const std::function<bool(const char* data, std::size_t size)>& sink, std::uint64_t limit);

    // 0 after success; the HTTP status of a refused request; else the failed step's system
    // error number (never 0).
    int GetErrorCode() const { return errorCode; }

private:
    struct VConnection;
    std::unique_ptr<VConnection> connection;
    VPeerSettings settings;
    // The request's Host field.
    std::string host;
    int errorCode = 0;
};
