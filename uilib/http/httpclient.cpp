/*
 * Runs one plain HTTP exchange at a time and blocks the caller until each step ends. Connect
 * builds a fresh connection and fixes the deadline for the whole exchange, Request sends the
 * request and reads the reply's header, and ReadBody then draws the body through the same parser
 * and buffer, so they must be called in that order. Each network step is an asynchronous operation
 * run to its end on a private io_context, bounded by its own timeout and by what is left before
 * the deadline. Failures return false and leave their details in errorCode and failureText.
 */
#include "uilib/http/httpclient.h"

#include "baselib/text/strlib.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace
{

// A redirect's target as the log shows it: printable ASCII, cut to a line's length.
std::wstring LocationText(beast::string_view location)
{
    std::wstring text;
    for (const char c : location.substr(0, 200))
        text += c >= 0x20 && c < 0x7F ? wchar_t(c) : L'?';
    return text.empty() ? L"(адрес не указан)" : text;
}

} // namespace

std::optional<VHttpUrl> ParseHttpUrl(const std::wstring& address)
{
    const std::string text = WStringToUtf8(TrimCopy(address));
    const std::string scheme = "http://";
    // The size test guarantees that std::equal can read a full scheme's length from text, and it
    // refuses a bare scheme. Only the address is lower-cased, as the constant already is.
    if (text.size() <= scheme.size() ||
        !std::equal(scheme.begin(), scheme.end(), text.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        return std::nullopt;
    const std::string rest = text.substr(scheme.size());
    // The authority is cut off first because "@" and ":" may also occur in the path or query.
    const std::size_t pathStart = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathStart);
    // User information is not sent anywhere.
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    VHttpUrl url;
    // An IPv6 address is written in brackets, its port after them.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // Colons inside brackets belong to the address: "[a:b]" keeps the default port, while
    // "[a:b]:81" gives 81.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket))
    {
        const std::string portText = authority.substr(colon + 1);
        if (portText.empty() || portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const unsigned long port = std::stoul(portText);
        if (port == 0 || port > 65535)
            return std::nullopt;
        url.port = static_cast<unsigned short>(port);
        authority.erase(colon);
    }
    if (authority.size() > 2 && authority.front() == '[' && authority.back() == ']')
        authority = authority.substr(1, authority.size() - 2);
    if (authority.empty() || authority.find_first_of("[]") != std::string::npos)
        return std::nullopt;
    url.host = authority;
    std::string path = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
    // The query and fragment are dropped: "/a?b#c" gives "/a", and "?b" gives an empty path that
    // becomes "/".
    path = path.substr(0, path.find_first_of("?#"));
    url.path = path.empty() ? "/" : path;
    return url;
}

// Declaration order matters: the stream is built on the context and must be destroyed before it.
// The parser takes a single response, so each exchange needs a new VConnection.
struct VHttpClient::VConnection
{
    asio::io_context context;
    beast::tcp_stream stream{context};
    beast::flat_buffer buffer;
    http::response_parser<http::buffer_body> parser;
    // The end of the whole exchange.
    Clock::time_point deadline;

    // Runs one asynchronous step to its end; the stream's deadline bounds it.
    template <class Start>
    error_code Run(Start start)
    {
        // The handler writes to this local by reference, which holds because run() returns only
        // when no work is left. A context that has run dry stays stopped, so without restart() the
        // next run() would return at once.
        error_code result = asio::error::would_block;
        start([&result](error_code error, auto&&...) { result = error; });
        context.restart();
        context.run();
        return result;
    }

    ~VConnection()
    {
        error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream.close();
    }
};

VHttpClient::VHttpClient(const VPeerSettings& settings) : settings(settings)
{
}

VHttpClient::~VHttpClient() = default;

bool VHttpClient::Connect(const std::string& hostName, unsigned short port)
{
    connection = std::make_unique<VConnection>();
    connection->deadline = Clock::now() + settings.exchangeTimeout;
    failureText.clear();
    // The Host field names a port other than HTTP's own.
    host = port == 80 ? hostName : hostName + ":" + std::to_string(port);
    errorCode = 0;
    tcp::resolver resolver(connection->context);
    error_code error = asio::error::would_block;
    tcp::resolver::results_type endpoints;
    resolver.async_resolve(hostName, std::to_string(port),
                           [&](error_code e, tcp::resolver::results_type found) {
                               error = e;
                               endpoints = std::move(found);
                           });
    connection->context.restart();
    // The stream's timer does not cover the name lookup, so the wait is bounded here; would_block
    // left in error means that the handler has not run.
    connection->context.run_for(std::min<Clock::duration>(settings.connectTimeout, connection->deadline - Clock::now()));
    if (error == asio::error::would_block)
    {
        // The cancelled handler refers to locals of this function, so it must finish before they
        // go away. Whatever it stored is then replaced by timed_out.
        resolver.cancel();
        connection->context.run();
        error = asio::error::timed_out;
    }
    if (!error)
    {
        ExpireWithin(settings.connectTimeout);
        error = connection->Run(
            [&](auto handler) { connection->stream.async_connect(endpoints, std::move(handler)); });
    }
    if (error)
    {
        // Fail reads the connection's deadline, so it comes before the reset. With no connection
        // left, Request and ReadBody answer not_connected.
        Fail(error);
        connection.reset();
        return false;
    }
    return true;
}

void VHttpClient::ExpireWithin(std::chrono::milliseconds step)
{
    // Cuts the step to what is left of the exchange: a 5000 ms step with 1200 ms left gets 1200. A
    // deadline already passed gives zero, not a negative wait.
    const Clock::duration left = std::max<Clock::duration>(connection->deadline - Clock::now(), Clock::duration::zero());
    connection->stream.expires_after(std::min<Clock::duration>(step, left));
}

// Always returns false so that callers can return its result. A timeout gets a text only once the
// whole exchange has run out; a single slow step leaves just its code.
bool VHttpClient::Fail(const error_code& error)
{
    const bool expired = error == beast::error::timeout || error == asio::error::timed_out;
    if (connection && expired && Clock::now() >= connection->deadline)
    {
        errorCode = asio::error::timed_out;
        failureText = L"Обмен с сервером не завершен за " + std::to_wstring(settings.exchangeTimeout.count()) + L" мс";
        return false;
    }
    // In errorCode 0 means success, so an error whose value is 0 is stored as -1.
    errorCode = error.value() != 0 ? error.value() : -1;
    failureText.clear();
    return false;
}

bool VHttpClient::Request(const std::string& method, const std::string& target, const std::string& body,
                          const std::string& contentType)
{
    if (!connection)
    {
        errorCode = asio::error::not_connected;
        return false;
    }
    failureText.clear();
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, host);
    request.set(http::field::user_agent, "sledix");
    request.set(http::field::connection, "close");
    if (!contentType.empty())
        request.set(http::field::content_type, contentType);
    request.body() = body;
    // Must follow the body, since it derives the length header from it.
    request.prepare_payload();
    // Piece by piece, so that a large body keeps going while the peer takes it and a peer that
    // stops taking it fails within the deadline.
    http::request_serializer<http::string_body> serializer(request);
    error_code error;
    while (!error && !serializer.is_done())
    {
        ExpireWithin(settings.readTimeout);
        error = connection->Run(
            [&](auto handler) { http::async_write_some(connection->stream, serializer, std::move(handler)); });
    }
    if (!error)
    {
        ExpireWithin(settings.readTimeout);
        // Body bytes that arrive together with the header stay in connection->buffer, where
        // ReadBody picks them up.
        error = connection->Run([&](auto handler) {
            http::async_read_header(connection->stream, connection->buffer, connection->parser, std::move(handler));
        });
    }
    if (error)
        return Fail(error);
    const unsigned status = connection->parser.get().result_int();
    if (status >= 300 && status < 400)
    {
        // Not followed: what the peer sends with it would be taken for the reply.
        errorCode = int(status);
        failureText = L"Сервер ответил перенаправлением " + std::to_wstring(status) + L" на " +
                      LocationText(connection->parser.get()[http::field::location]);
        return false;
    }
    // With redirects handled, 100 to 299 pass. A 404 goes into errorCode without a text, and the
    // connection is kept, so ReadBody can still run and overwrite errorCode.
    if (status < 100 || status >= 400)
    {
        errorCode = int(status);
        return false;
    }
    errorCode = 0;
    return true;
}

bool VHttpClient::ReadBody(std::string& body, std::uint64_t limit)
{
    body.clear();
    return ReadBody(
        [&body](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        },
        limit);
}

bool VHttpClient::ReadBody(const std::function<bool(const char*, std::size_t)>& sink, std::uint64_t limit)
{
    if (!connection)
    {
        errorCode = asio::error::not_connected;
        return false;
    }
    failureText.clear();
    http::response_parser<http::buffer_body>& parser = connection->parser;
    // The parser checks an announced length against its limit with the header, which is read
    // already: that length and what comes are checked here.
    if (parser.content_length() && *parser.content_length() > limit)
    {
        errorCode = int(http::error::body_limit);
        return false;
    }
    parser.body_limit(limit);
    std::uint64_t total = 0;
    char piece[16384];
    while (!parser.is_done())
    {
        parser.get().body().data = piece;
        parser.get().body().size = sizeof piece;
        ExpireWithin(settings.readTimeout);
        error_code error = connection->Run([&](auto handler) {
            http::async_read_some(connection->stream, connection->buffer, parser, std::move(handler));
        });
        // need_buffer only says that the piece is full; without this line a body over 16384 bytes
        // would fail.
        if (error == http::error::need_buffer)
            error = {};
        if (error)
            return Fail(error);
        // The body's size now counts the unused rest of the piece: 6384 left means that 10000
        // bytes arrived.
        const std::size_t size = sizeof piece - parser.get().body().size;
        total += size;
        // Checked before the sink sees the piece, so the sink never gets more than limit bytes in
        // total.
        if (total > limit)
        {
            errorCode = int(http::error::body_limit);
            return false;
        }
        if (size > 0 && !sink(piece, size))
        {
            errorCode = asio::error::operation_aborted;
            return false;
        }
    }
    errorCode = 0;
    return true;
}
