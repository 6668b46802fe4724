#include "live/broadcast/broadcast.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

// The whole of boost/asio.hpp does not build as C++20 with Boost 1.74: only what is used.
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/socket_base.hpp>

#include <chrono>
#include <exception>
#include <thread>

using boost::asio::ip::udp;

namespace
{

constexpr int COPIES = 3;
constexpr std::chrono::milliseconds COPY_INTERVAL(200);

void LogFailure(const std::string& operation, const std::string& cause)
{
    VLog::Instance().Write(
        VLogRecord("Широковещательная посылка не отправлена (" + operation + "): " + cause, LOG_LEVEL_ERROR));
}

// One copy from a socket of its own; false, with the failed operation logged, when it did not
// go out whole.
bool SendCopy(boost::asio::io_context& service, const udp::endpoint& target, const std::string& bytes)
{
    try
    {
        udp::socket socket(service);
        boost::system::error_code error;
        const auto failed = [&error](const char* operation) {
            if (!error)
                return false;
            LogFailure(operation, error.message());
            return true;
        };
        socket.open(udp::v4(), error);
        if (failed("open"))
            return false;
        socket.set_option(boost::asio::socket_base::reuse_address(true), error);
        if (failed("set_option"))
            return false;
        socket.set_option(boost::asio::socket_base::broadcast(true), error);
        if (failed("set_option"))
            return false;
        const std::size_t sent = socket.send_to(boost::asio::buffer(bytes), target, 0, error);
        if (failed("send_to"))
            return false;
        if (sent != bytes.size())
        {
            LogFailure("send_to", std::to_string(sent) + " of " + std::to_string(bytes.size()) + " bytes");
            return false;
        }
        return true;
    }
    catch (const std::exception& e)
    {
        LogFailure("socket", e.what());
        return false;
    }
}

} // namespace

std::size_t SendUdpBroadcast(std::uint16_t port, const std::wstring& text, const std::wstring& address)
{
    const std::string bytes = WStringToUtf8(text);
    std::size_t sent = 0;
    boost::system::error_code error;
    const boost::asio::ip::address_v4 target = boost::asio::ip::make_address_v4(WStringToUtf8(address), error);
    if (error)
        LogFailure("address \"" + WStringToUtf8(address) + "\"", error.message());
    else
    {
        try
        {
            boost::asio::io_context service;
            for (int copy = 0; copy < COPIES; ++copy)
            {
                if (copy > 0)
                    std::this_thread::sleep_for(COPY_INTERVAL);
                if (SendCopy(service, udp::endpoint(target, port), bytes))
                    ++sent;
            }
        }
        catch (const std::exception& e)
        {
            LogFailure("io_context", e.what());
        }
    }
    VLog::Instance().Write(
        VLogRecord(L"Broadcast sent " + std::to_wstring(sent) + L" times: " + text, LOG_LEVEL_DEBUG));
    return sent;
}
