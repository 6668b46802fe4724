#include "calclib/imagesource/pprprofileclient.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/pprprofileanswer.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"

// The whole of boost/asio.hpp does not build as C++20 with Boost 1.74: only what is used.
#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <locale>
#include <string>

using boost::asio::ip::tcp;

namespace {

void LogError(const std::string& text)
{
    VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_ERROR));
}

std::string OptionText(const wchar_t* name)
{
    return WStringToUtf8(TrimCopy(VSingleton<VCalcOptions>::Instance().GetOption(name).GetValue()));
}

void PutUint32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutUint16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

VPprProfileClient::VPprProfileClient(const boost::shared_ptr<VDataSet>& dataSet, std::int16_t kind,
                                     std::uint64_t frame, std::chrono::milliseconds timeout)
    : resolver(io), socket(io), kind(kind), dataSet(dataSet), frame(frame), timeout(timeout)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    host = OptionText(L"PPR_SERVER_ADDRESS");
    if (host.empty())
    {
        LogError("Необходимо указать в настройках адрес сервера ППР");
        return;
    }
    port = OptionText(L"PPR_SERVER_PORT");
    if (port.empty())
    {
        LogError("Необходимо указать в настройках порт сервера ППР");
        return;
    }
    configured = true;
    Connect();
    ReadProfile();
}

VPprProfileClient::~VPprProfileClient()
{
    Close();
}

template <class Start>
void VPprProfileClient::RunBounded(Start start, const char* what)
{
    boost::system::error_code result = boost::asio::error::would_block;
    io.restart();
    start([&result](const boost::system::error_code& error, const auto&) { result = error; });
    io.run_for(timeout);
    if (result == boost::asio::error::would_block)
    {
        // The handler refers to result: let the cancelled operation finish before leaving.
        Close();
        io.restart();
        io.run();
        throw boost::system::system_error(boost::asio::error::timed_out, what);
    }
    if (result)
        throw boost::system::system_error(result, what);
}

void VPprProfileClient::Connect()
{
    boost::system::error_code error;
    const tcp::resolver::results_type endpoints = resolver.resolve(host, port, error);
    if (error)
        throw boost::system::system_error(error, "resolve");
    RunBounded([&](auto handler) { boost::asio::async_connect(socket, endpoints, handler); }, "connect");
}

void VPprProfileClient::Close()
{
    if (!socket.is_open())
        return;
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

bool VPprProfileClient::ReadProfile()
{
    stream = std::ostringstream();
    stream.imbue(std::locale::classic());
    profileRead = false;
    try
    {
        Exchange();
        profileRead = true;
        return true;
    }
    catch (const std::exception& error)
    {
        LogError(error.what());
        // Whatever of the answer is still on its way would be read as the next one.
        Close();
        return false;
    }
}

void VPprProfileClient::Exchange()
{
    if (frame >= dataSet->GetFrameCount() || !dataSet->IsLoaded(PPR_FILE_CODE) || !dataSet->IsLoaded(PPR_KADR_CODE))
        throw RUNTIME_ERROR("Ошибка чтения");
    const VWayCoord coord = dataSet->GetAprinfo().GetRealCoord(dataSet->GetAbsCoord().GetItem(frame));
    stream << coord.km << ", " << coord.m;
    if (!socket.is_open() && configured)
    {
        // One attempt: a server that is gone does not cost a connect bound on every frame.
        configured = false;
        Connect();
        configured = true;
    }
    if (!socket.is_open())
        throw RUNTIME_ERROR("Ошибка чтения");

    std::array<std::uint8_t, 8> request{};
    PutUint32(request.data(), dataSet->GetUlongParameter(PPR_FILE_CODE).GetItem(frame));
    PutUint16(request.data() + 4, static_cast<std::uint16_t>(dataSet->GetUlongParameter(PPR_KADR_CODE).GetItem(frame)));
    PutUint16(request.data() + 6, static_cast<std::uint16_t>(kind));
    RunBounded([&](auto handler) { boost::asio::async_write(socket, boost::asio::buffer(request), handler); }, "write");

    std::array<std::uint8_t, 16> head{};
    RunBounded([&](auto handler) { boost::asio::async_read(socket, boost::asio::buffer(head.data(), 4), handler); },
               "read");
    if (VPprProfileHeader::FromBytes(head.data()).size == 0)
        throw RUNTIME_ERROR("Сервер вернул размер данных равный 0");
    RunBounded([&](auto handler) { boost::asio::async_read(socket, boost::asio::buffer(head.data() + 4, 12), handler); },
               "read");
    const VPprProfileHeader header = VPprProfileHeader::FromBytes(head.data());
    const std::uint64_t size = CheckPprProfileHeader(header);

    std::string points(static_cast<std::size_t>(size), '\0');
    RunBounded([&](auto handler) { boost::asio::async_read(socket, boost::asio::buffer(points), handler); }, "read");
    const bool reversed = dataSet->GetMoveDirection() * dataSet->GetCarOrientation() <= 0;
    WritePprProfilePoints(stream, points, header.pointSize, reversed);
}

bool VPprProfileClient::Next()
{
    if (frame + 1 < dataSet->GetFrameCount())
        ++frame;
    return ReadProfile();
}
