/*
 * Shows the camera picture for one fixed counter value, dpp, of a running ride. The constructor
 * takes the settings of the camera that looks at the rail asked for, connects and calls Load; Prev
 * and Next change only shift and call Load again. There is no trip behind it, so the base gets a
 * null data set and the trip captions are a fixed text.
 */
#include "calclib/imagesource/imagesourcezazorlive.h"

#include "baselib/log/log.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "t6flib/coords/tracktexts.h"

#include <exception>

namespace {

const wchar_t UNAVAILABLE[] = L"Недоступно";

} // namespace

VImageSourceZazorLive::VImageSourceZazorLive(int direction, int orientation, int side, std::int32_t dpp,
                                             std::chrono::milliseconds timeout)
    : VTripImageSource(nullptr, timeout), dpp(dpp), cameraSide(OrientBySides(side, direction, orientation)),
      side(side)
{
    const VCameraSettings settings = ReadCameraSettings(cameraSide, orientation);
    shift = settings.shift;
    scale = settings.scale;
    horizontal = settings.horizontal;
    link.Connect(settings.address, settings.port);
    Load();
}

void VImageSourceZazorLive::Load()
{
    // Wraps as the camera's 32-bit counter does.
    const auto frame =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(dpp) + static_cast<std::uint32_t>(shift));
    try
    {
        std::string bytes;
        if (!ExchangePicture(MakeCameraRequest(machineId, rideId, frame), bytes))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Запрошенный кадр не обнаружен (" << frame << L")";
            return;
        }
        // The paths that log an error do not get here, and as nothing was cleared before, the
        // earlier picture stays.
        SetPicture(std::move(bytes));
    }
    catch (const std::exception& error)
    {
        LogPictureReadError(error);
    }
}

std::wstring VImageSourceZazorLive::GetImageName()
{
    return L"zazor_" + std::to_wstring(dpp) + (side == -1 ? L"_left" : L"_right");
}

std::wstring VImageSourceZazorLive::GetCoordText()
{
    return UNAVAILABLE;
}

std::wstring VImageSourceZazorLive::GetFrameText()
{
    return std::to_wstring(dpp);
}

std::wstring VImageSourceZazorLive::GetDateText()
{
    return UNAVAILABLE;
}

std::wstring VImageSourceZazorLive::GetWayText()
{
    return UNAVAILABLE;
}

std::wstring VImageSourceZazorLive::GetTitle()
{
    return UNAVAILABLE;
}

void VImageSourceZazorLive::Prev()
{
    // Changed before the fetch and not restored if that fails: with dpp 1000 and shift 10, two
    // steps ask for 1005 and then 1000, whatever the first one brought.
    shift -= VImageSourceZazor::SHIFT_STEP;
    Load();
}

void VImageSourceZazorLive::Next()
{
    shift += VImageSourceZazor::SHIFT_STEP;
    Load();
}
