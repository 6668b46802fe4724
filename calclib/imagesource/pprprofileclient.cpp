/*
 * Builds the text line of one frame at a time from a blocking exchange with the server. The
 * constructor connects and reads the start frame; Next moves on and reads again. Both go through
 * ReadProfile, which resets the line, runs Exchange and turns any standard exception into a log
 * entry, a closed link and false. The closed link is what makes the next Exchange reconnect, as
 * long as configured is still set.
 */
#include "calclib/imagesource/pprprofileclient.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/pprprofileanswer.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"

#include <array>
#include <locale>
#include <string>

namespace {

void LogError(const std::string& text)
{
    VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_ERROR));
}

std::string OptionText(const wchar_t* name)
{
    // Trimmed, so a setting of blanks alone counts as empty.
    return WStringToUtf8(TrimCopy(VSingleton<VCalcOptions>::Instance().GetOption(name).GetValue()));
}

void PutUint32(std::uint8_t* bytes, std::uint32_t value)
{
    // Lowest byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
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
    : link(timeout), kind(kind), dataSet(dataSet), frame(frame)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    const std::string host = OptionText(L"PPR_SERVER_ADDRESS");
    if (host.empty())
    {
        LogError("Необходимо указать в настройках адрес сервера ППР");
        return;
    }
    const std::string port = OptionText(L"PPR_SERVER_PORT");
    if (port.empty())
    {
        LogError("Необходимо указать в настройках порт сервера ППР");
        return;
    }
    configured = true;
    link.Connect(host, port);
    // The result is not lost: IsProfileRead tells it. A failed first read does not make the
    // constructor throw, a failed connect does.
    ReadProfile();
}

VPprProfileClient::~VPprProfileClient() = default;

bool VPprProfileClient::ReadProfile()
{
    // A new stream drops the old text and state. The classic locale keeps digit grouping and
    // decimal commas out of the numbers.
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
        link.Close();
        return false;
    }
}

void VPprProfileClient::Exchange()
{
    if (frame >= dataSet->GetFrameCount() || !dataSet->IsLoaded(PPR_FILE_CODE) || !dataSet->IsLoaded(PPR_KADR_CODE))
        throw RUNTIME_ERROR("Ошибка чтения");
    // Written before the link is touched, so the coordinate stays in the line when the exchange
    // fails.
    const VWayCoord coord = dataSet->GetAprinfo().GetRealCoord(dataSet->GetAbsCoord().GetItem(frame));
    stream << coord.km << ", " << coord.m;
    if (!link.IsOpen() && configured)
    {
        // One attempt: a server that is gone does not cost a connect bound on every frame.
        configured = false;
        link.Reconnect();
        configured = true;
    }
    if (!link.IsOpen())
        throw RUNTIME_ERROR("Ошибка чтения");

    std::array<std::uint8_t, 8> request{};
    PutUint32(request.data(), dataSet->GetUlongParameter(PPR_FILE_CODE).GetItem(frame));
    PutUint16(request.data() + 4, static_cast<std::uint16_t>(dataSet->GetUlongParameter(PPR_KADR_CODE).GetItem(frame)));
    PutUint16(request.data() + 6, static_cast<std::uint16_t>(kind));
    link.Write(request.data(), request.size());

    std::array<std::uint8_t, 16> head{};
    // The size is read alone: after a size of 0, waiting for 12 more bytes could last until the
    // time bound.
    link.Read(head.data(), 4);
    if (VPprProfileHeader::FromBytes(head.data()).size == 0)
        throw RUNTIME_ERROR("Сервер вернул размер данных равный 0");
    link.Read(head.data() + 4, 12);
    const VPprProfileHeader header = VPprProfileHeader::FromBytes(head.data());
    // For 2 rows of 500 points of 8 bytes the size field must be 8012, and 8000 bytes are read.
    const std::uint64_t size = CheckPprProfileHeader(header);

    std::string points(static_cast<std::size_t>(size), '\0');
    link.Read(points.data(), points.size());
    // Reversed when the two signs differ, and also when either value is 0.
    const bool reversed = dataSet->GetMoveDirection() * dataSet->GetCarOrientation() <= 0;
    WritePprProfilePoints(stream, points, header.pointSize, reversed);
}

bool VPprProfileClient::Next()
{
    // On the last frame the index stays and the same frame is requested again, so the result does
    // not signal the end of the trip.
    if (frame + 1 < dataSet->GetFrameCount())
        ++frame;
    return ReadProfile();
}
