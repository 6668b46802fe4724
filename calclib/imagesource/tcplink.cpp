/*
 * Turns asio's asynchronous connect, read and write into blocking calls with a time bound. Each
 * goes through RunBounded, which runs the link's own io_context on the caller's thread until the
 * operation ends or time is up. A timeout closes the socket, while other errors are thrown with
 * closing left to the caller. Name lookup cannot be cancelled this way, so it runs on a separate
 * thread.
 */
#include "calclib/imagesource/tcplink.h"

// The whole of boost/asio.hpp does not build as C++20 with Boost 1.74: only what is used.
#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using boost::asio::ip::tcp;

namespace {

// The outcome of a lookup on a thread of its own, shared with it: a lookup that outlives its
// bound finishes there and is dropped, never waited for.
struct VLookup
{
    // Guards the fields below, which the lookup thread writes and the waiting caller reads.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    boost::system::error_code error;
    std::vector<tcp::endpoint> endpoints;
};

} // namespace

std::vector<tcp::endpoint> VTcpLink::Resolve(const std::string& host, const std::string& port,
                                             std::chrono::milliseconds timeout)
{
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(host, error);
    unsigned short number = 0;
    // A numeric address and port need no lookup. 70000 is out of range for the type and 80x leaves
    // a character unread; either goes on to the resolver.
    const auto [end, parsed] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (!error && parsed == std::errc() && end == port.data() + port.size())
        return {tcp::endpoint(address, number)};

    auto lookup = std::make_shared<VLookup>();
    // Everything is captured by value: the detached thread may outlive the call, and its share of
    // lookup keeps the result alive until it ends.
    std::thread([lookup, host, port] {
        boost::asio::io_context io;
        tcp::resolver resolver(io);
        boost::system::error_code failure;
        const tcp::resolver::results_type results = resolver.resolve(host, port, failure);
        const std::lock_guard lock(lookup->mutex);
        lookup->error = failure;
        for (const auto& entry : results)
            lookup->endpoints.push_back(entry.endpoint());
        lookup->finished = true;
        lookup->done.notify_one();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_for(lock, timeout, [&] { return lookup->finished; }))
        throw boost::system::system_error(boost::asio::error::timed_out, "resolve");
    if (lookup->error)
        throw boost::system::system_error(lookup->error, "resolve");
    if (lookup->endpoints.empty())
        throw boost::system::system_error(boost::asio::error::host_not_found, "resolve");
    return lookup->endpoints;
}

VTcpLink::VTcpLink(std::chrono::milliseconds timeout) : socket(io), timeout(timeout)
{
}

VTcpLink::~VTcpLink()
{
    Close();
}

template <class Start>
void VTcpLink::RunBounded(Start start, const char* what)
{
    // Stands for "not finished yet" until the handler overwrites it.
    boost::system::error_code result = boost::asio::error::would_block;
    // A context that ran out of work stays stopped, and without the restart the next run would
    // return at once.
    io.restart();
    // The second argument is the endpoint for a connect and the byte count for a read or write;
    // neither is needed.
    start([&result](const boost::system::error_code& error, const auto&) { result = error; });
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            break;
        // Without a wait handler one run covers the whole bound. With one, the run is cut into
        // slices so that the handler is called between them.
        io.run_for(waitHandler ? std::min<std::chrono::steady_clock::duration>(left, WAIT_SLICE) : left);
        if (result != boost::asio::error::would_block || !waitHandler)
            break;
        waitHandler();
    }
    if (result == boost::asio::error::would_block)
    {
        // The handler refers to result: let the cancelled operation finish before leaving.
        Close();
        io.restart();
        io.run();
        // The cancelled operation has overwritten result by now, so the timeout is named
        // explicitly.
        throw boost::system::system_error(boost::asio::error::timed_out, what);
    }
    if (result)
        throw boost::system::system_error(result, what);
}

void VTcpLink::Connect(const std::string& newHost, const std::string& newPort)
{
    Close();
    // Kept before the lookup, so Reconnect can try the same server even after this attempt fails.
    host = newHost;
    port = newPort;
    // Lookup and connect each get the full timeout, so together they may take up to twice as long.
    Connect(Resolve(host, port, timeout));
}

void VTcpLink::Connect(const std::vector<tcp::endpoint>& endpoints)
{
    Close();
    RunBounded([&](auto handler) { boost::asio::async_connect(socket, endpoints, handler); }, "connect");
}

void VTcpLink::Reconnect()
{
    // Goes through the lookup again, so a host name that now has another address is followed.
    Connect(std::string(host), std::string(port));
}

void VTcpLink::Write(const void* data, std::size_t size)
{
    RunBounded([&](auto handler) { boost::asio::async_write(socket, boost::asio::buffer(data, size), handler); },
               "write");
}

void VTcpLink::Read(void* data, std::size_t size)
{
    // Completes only when the buffer is full; an early end of the stream is an error. After a
    // failure the buffer may be partly filled.
    RunBounded([&](auto handler) { boost::asio::async_read(socket, boost::asio::buffer(data, size), handler); },
               "read");
}

void VTcpLink::Close()
{
    // Makes a repeated Close harmless, as after a timeout and then in the destructor.
    if (!socket.is_open())
        return;
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}
