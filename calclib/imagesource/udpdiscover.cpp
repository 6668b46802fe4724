/*
 * Sends one JSON query as a UDP broadcast and collects replies on a local io_context until one
 * matches or the wait is over. UDPDiscover keeps the context, the socket and the listener on its
 * own stack; the send handler starts the first receive, and the listener starts the next one after
 * a datagram that is not the wanted answer. The handlers run on the caller's thread while the
 * context is run, so the shared buffer, sender and result need no lock. Listening ends as soon as
 * no operation is pending.
 */
#include "calclib/imagesource/udpdiscover.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

// The whole of boost/asio.hpp does not build as C++20 with Boost 1.74: only what is used.
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/system/system_error.hpp>

#include <array>
#include <sstream>

using boost::asio::ip::udp;

namespace {

std::string MakeQuery(const std::wstring& queryKind)
{
    boost::property_tree::ptree query;
    // The tree is written in the order of the puts, so their order fixes the bytes sent; the false
    // given to write_json leaves out indentation.
    query.put("type", WStringToUtf8(queryKind));
    query.put("service", "any");
    query.put("version", "");
    std::ostringstream text;
    boost::property_tree::write_json(text, query, false);
    std::string bytes = text.str();
    // The writer ends the line; the query has no line end.
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
        bytes.pop_back();
    return bytes;
}

// One call's listening: the socket, the buffer (one byte more than an answer may have, so that
// a longer one shows) and the result.
struct VListener
{
    explicit VListener(boost::asio::io_context& io) : socket(io) {}

    // One receive is pending at a time, so buffer and sender stay unchanged while Received reads
    // them. The handler keeps this, so the listener must outlive it.
    void Receive()
    {
        socket.async_receive_from(boost::asio::buffer(buffer), sender,
                                  [this](const boost::system::error_code& error, std::size_t size) {
                                      Received(error, size);
                                  });
    }

    void Received(boost::system::error_code error, std::size_t size)
    {
        // Any host of the network may send to the port: a datagram longer than an answer is
        // skipped like any other malformed one, so that it cannot end the listening.
        if (!error && size > DISCOVERY_MAX_ANSWER)
        {
            VLogStream(LOG_LEVEL_WARN) << L"Некорректный ответ службы (более " << DISCOVERY_MAX_ANSWER
                                       << L" байт) от " << sender.address().to_string();
            Receive();
            return;
        }
        if (error)
        {
            // An aborted receive is the normal end: UDPDiscover closed the socket at the deadline.
            if (error != boost::asio::error::operation_aborted)
                VLogStream(LOG_LEVEL_ERROR) << error.message();
            return;
        }
        // The size bounds the copy: the buffer has no end mark and may still hold bytes of a
        // longer earlier datagram.
        const std::string datagram(buffer.data(), size);
        switch (ParseDiscoveryAnswer(datagram, service))
        {
        case VDiscoveryAnswer::MATCH:
            // Without a new Receive the context runs out of work, so run_until returns before the
            // deadline.
            result = sender.address().to_string();
            return;
        case VDiscoveryAnswer::MALFORMED:
            VLogStream(LOG_LEVEL_WARN) << L"Некорректный ответ службы (" << size << L" байт) от "
                                       << sender.address().to_string();
            break;
        case VDiscoveryAnswer::OTHER:
            break;
        }
        Receive();
    }

    udp::socket socket;
    std::array<char, DISCOVERY_MAX_ANSWER + 1> buffer{};
    udp::endpoint sender;
    std::string service;
    std::string result;
};

} // namespace

VDiscoveryAnswer ParseDiscoveryAnswer(const std::string& datagram, const std::string& service)
{
    // read_json also takes a top-level array such as [1]; without this test it would pass as OTHER
    // instead of MALFORMED.
    const std::size_t first = datagram.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || datagram[first] != '{')
        return VDiscoveryAnswer::MALFORMED;
    boost::property_tree::ptree answer;
    try
    {
        std::istringstream text(datagram);
        boost::property_tree::read_json(text, answer);
    }
    catch (const std::exception&)
    {
        return VDiscoveryAnswer::MALFORMED;
    }
    const std::string type = answer.get<std::string>("type", "");
    const std::string name = answer.get<std::string>("service", "");
    return type == "answer" && name == service ? VDiscoveryAnswer::MATCH : VDiscoveryAnswer::OTHER;
}

std::string UDPDiscover(const std::wstring& queryKind, const std::wstring& service, unsigned short port,
                        std::chrono::milliseconds wait, const std::string& broadcast)
{
    const std::string query = MakeQuery(queryKind);
    boost::asio::io_context io;
    VListener listener(io);
    listener.service = WStringToUtf8(service);
    boost::system::error_code error;
    listener.socket.open(udp::v4(), error);
    if (error)
        throw boost::system::system_error(error, "open");
    listener.socket.set_option(udp::socket::reuse_address(true), error);
    if (!error)
        listener.socket.set_option(boost::asio::socket_base::broadcast(true), error);
    if (error)
        throw boost::system::system_error(error, "set_option");
    const udp::endpoint target(boost::asio::ip::make_address_v4(broadcast), port);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Asio does not copy the query, so it has to live until the send is done. The send also binds
    // the socket to a free port, where the answers arrive, hence the first Receive comes after it.
    listener.socket.async_send_to(boost::asio::buffer(query), target,
                                  [&listener](const boost::system::error_code& sent, std::size_t) {
                                      if (sent)
                                      {
                                          if (sent != boost::asio::error::operation_aborted)
                                              VLogStream(LOG_LEVEL_ERROR) << sent.message();
                                          return;
                                      }
                                      listener.Receive();
                                  });
    io.run_until(deadline);
    // What is still pending is dropped: its handler runs as cancelled before the listener goes.
    listener.socket.close(error);
    // run_until leaves the context stopped when it ran out of work, and run would then return at
    // once; after the restart, run calls the handlers cancelled by the close, if there are some.
    io.restart();
    io.run();
    return listener.result;
}
