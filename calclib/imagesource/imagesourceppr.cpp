/*
 * Serves cross-section pictures in two forms: a trip form, which looks up the file and frame codes
 * of its current frame, and a record form, which takes them from one overstep record. A non-null
 * record marks the second form; it has no trip data, so captions and moves test record before
 * anything that needs a trip. Both constructors read the settings, connect, then fetch; without an
 * address or port they stop early and leave configured false.
 */
#include "calclib/imagesource/imagesourceppr.h"

#include "baselib/log/log.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/packedtime.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/coords/waycoord.h"

#include <exception>
#include <limits>

namespace {

const wchar_t OUTSIDE[] = L"Выход за пределы проезда";

void LogError(const std::exception& error)
{
    VLogStream(LOG_LEVEL_ERROR) << error.what();
}

} // namespace

VImageSourcePPR::VImageSourcePPR(const boost::shared_ptr<VDataSet>& dataSet, std::int16_t kind, std::uint64_t frame,
                                 std::chrono::milliseconds timeout)
    : VTripImageSource(dataSet, timeout), kind(kind), frame(frame)
{
    std::string address;
    std::string port;
    if (!ReadSettings(address, port))
        return;
    link.Connect(address, port);
    // Set only once Connect has returned, so ReadFrame can tell a source with a server from one
    // whose settings were empty.
    configured = true;
    // NO_FRAME postpones the first fetch until SetFrame or Next picks a frame.
    if (frame != NO_FRAME)
        ReadFrame();
}

VImageSourcePPR::VImageSourcePPR(const boost::shared_ptr<VBasicOverstep>& record, std::int16_t kind,
                                 std::chrono::milliseconds timeout)
    : VTripImageSource(nullptr, timeout), kind(kind), record(record),
      frame(std::numeric_limits<std::uint64_t>::max())
{
    std::string address;
    std::string port;
    if (!ReadSettings(address, port))
        return;
    link.Connect(address, port);
    configured = true;
    ReadRecord();
}

bool VImageSourcePPR::ReadSettings(std::string& address, std::string& port)
{
    address = ServerSetting(L"PPR_SERVER_ADDRESS");
    if (address.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Необходимо указать в настройках адрес сервера изображений ППР";
        return false;
    }
    port = ServerSetting(L"PPR_SERVER_PORT");
    if (port.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Необходимо указать в настройках порт сервера изображений ППР";
        return false;
    }
    return true;
}

void VImageSourcePPR::ReadFrame()
{
    ClearPicture();
    const std::optional<std::uint32_t> file = Counter(PPR_FILE_CODE, frame);
    const std::optional<std::uint32_t> code = Counter(PPR_KADR_CODE, frame);
    // Checked before the connection, so a frame beyond the trip is reported as such even when no
    // server is configured.
    if (!file || !code)
    {
        VLogStream(LOG_LEVEL_ERROR) << OUTSIDE;
        return;
    }
    if (!configured)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Нет соединения с сервером ППР";
        return;
    }
    // Failures of the exchange end here as a log line: unlike Connect in the constructor, moving
    // to a frame does not throw for them, and the picture stays cleared.
    try
    {
        std::string bytes;
        if (!FetchPicture(MakeLsfRequest(*file, static_cast<std::uint16_t>(*code), kind), bytes))
        {
            LogLsfFrameNotFound(*file, *code);
            return;
        }
        SetPicture(std::move(bytes));
    }
    catch (const std::exception& error)
    {
        LogError(error);
    }
}

void VImageSourcePPR::ReadRecord()
{
    ClearPicture();
    const auto file = static_cast<std::uint32_t>(record->GetPprFileCode());
    // Cut to the 16 bits the request has for it; the not-found message below shows the cut value.
    const auto code = static_cast<std::uint16_t>(record->GetPprKadrCode());
    try
    {
        std::string bytes;
        if (!FetchPicture(MakeLsfRequest(file, code, kind), bytes))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Запрошенный код кадра не обнаружен (" << FormatPackedTime(file)
                                        << L".lsf[" << code << L"])";
            return;
        }
        SetPicture(std::move(bytes));
    }
    catch (const std::exception& error)
    {
        LogPictureReadError(error);
    }
}

std::wstring VImageSourcePPR::GetImageName()
{
    if (record)
        return L"PPR_" + FormatPackedTime(static_cast<std::uint32_t>(record->GetPprFileCode())) + L"[" +
               std::to_wstring(record->GetPprKadrCode()) + L"]";
    return LsfName(PPR_FILE_CODE, PPR_KADR_CODE, frame, OUTSIDE);
}

std::wstring VImageSourcePPR::GetCoordText()
{
    if (record)
        return WayCoordToString(record->GetWayCoord());
    return CoordText(frame, OUTSIDE);
}

std::wstring VImageSourcePPR::GetFrameText()
{
    if (record)
        return std::to_wstring(record->GetDpp());
    // Values 1200 and 1195 give 1200/1195; if either is missing the text is empty rather than half
    // a pair.
    const std::optional<std::uint32_t> dpp = Counter(DPP, frame);
    const std::optional<std::uint32_t> pprDpp = Counter(PPR_DPP, frame);
    if (!dpp || !pprDpp)
        return std::wstring();
    return std::to_wstring(*dpp) + L"/" + std::to_wstring(*pprDpp);
}

std::wstring VImageSourcePPR::GetDateText()
{
    if (!record)
        return VTripImageSource::GetDateText();
    // The moment of the call, not of the record: two calls can give different texts.
    VTime now;
    now.Now();
    return now.ToWStringRu(2);
}

std::wstring VImageSourcePPR::GetWayText()
{
    if (record)
        return record->GetDirectionCode() + L"-" + record->GetWayName();
    return VTripImageSource::GetWayText();
}

std::wstring VImageSourcePPR::GetTitle()
{
    if (record)
        return GetWayText() + L" " + record->GetDescription() + L" [" + GetFrameText() + L"]";
    return GetWayText() + L" " + GetCoordText() + L" " + GetDateText() + L" [" + GetFrameText() + L"]";
}

void VImageSourcePPR::Prev()
{
    if (record)
        return;
    // The upper test keeps a source still at NO_FRAME, or beyond the end, from stepping down
    // through positions outside the trip; ReadFrame then logs it as outside.
    if (frame > 0 && frame < FrameCount())
        --frame;
    ReadFrame();
}

void VImageSourcePPR::Next()
{
    if (record)
        return;
    // At NO_FRAME the unsigned sum wraps to 0, so in a trip that has frames the increment lands on
    // frame 0. On the last frame nothing moves and the same picture is fetched again.
    if (frame + 1 < FrameCount())
        ++frame;
    ReadFrame();
}

void VImageSourcePPR::SetFrame(std::uint64_t index)
{
    if (record)
        return;
    if (index < FrameCount())
        frame = index;
    ReadFrame();
}
