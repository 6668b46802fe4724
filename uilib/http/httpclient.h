#pragma once

// A plain HTTP/1.1 client for the peers outside the system (the update server, the operator's
// web service): one request per connection, every step bounded by the deadlines of the peer
// settings, the whole exchange (connect, request, header and body) by the exchange deadline, and
// every body read by a size limit, so that a peer that stops sending, sends a byte now and then
// or sends without end is a failure, never a hung thread or a full disk. A redirect is not
// followed: the peers are configured addresses.
//   VHttpClient client(GetPeerSettings());
//   if (client.Connect(host, port) && client.Request("GET", path) && client.ReadBody(text, limit)) ...

#include "uilib/http/peersettings.h"

#include <boost/system/error_code.hpp>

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

    // False when the host cannot be found or reached within the connect deadline. Starts the
    // exchange deadline.
    bool Connect(const std::string& host, unsigned short port);
    // Sends the request and reads the reply's header. False when the peer does not answer in
    // time or answers with a status outside 1xx and 2xx (a redirect included).
    bool Request(const std::string& method, const std::string& target, const std::string& body = std::string(),
                 const std::string& contentType = std::string());
    // The reply's body as a whole; false when it is cut off, stalls or exceeds the limit.
    bool ReadBody(std::string& body, std::uint64_t limit);
    // The body piece by piece to the sink; false as above or when the sink returns false.
    bool ReadBody(const std::function<bool(const char* data, std::size_t size)>& sink, std::uint64_t limit);

    // 0 after success; the HTTP status of a refused request; ETIMEDOUT when the exchange
    // deadline passed; else the failed step's system error number (never 0).
    int GetErrorCode() const { return errorCode; }
    // Why the last call failed, for the log: "Сервер ответил перенаправлением <status> на
    // <Location>" for a redirect, "Обмен с сервером не завершен за <n> мс" when the exchange
    // deadline passed, else empty.
    const std::wstring& GetFailureText() const { return failureText; }

private:
    struct VConnection;
    std::unique_ptr<VConnection> connection;
    VPeerSettings settings;
    // The request's Host field.
    std::string host;
    // Sets the error of a failed step; false.
    bool Fail(const boost::system::error_code& error);
    // Bounds the next step by its own deadline and what is left of the exchange's.
    void ExpireWithin(std::chrono::milliseconds step);

    int errorCode = 0;
    std::wstring failureText;
};
