/*
 * Asks an under-car camera service for the picture at a distance-counter value, the current
 * frame's counter plus a shift. The constructor works out which side's camera to use, takes its
 * address from discovery or the settings, connects and reads the first frame. Two sides are kept:
 * side selects settings and server, requestedSide goes into names and captions. The mode decides
 * whether Prev and Next change the frame or the shift; either way ReadFrame builds a new request
 * from both, and UpdateShift can store the shift.
 */
#include "calclib/imagesource/imagesourcezazor.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/coords/tracktexts.h"

#include <cmath>
#include <cwchar>

namespace {

// The fields lie back to back: 20 bytes of machine id and 16 of ride id put the counter at 36.
constexpr std::size_t MACHINE_ID_SIZE = 20;
constexpr std::size_t RIDE_ID_SIZE = 16;
constexpr std::size_t COUNTER_OFFSET = 36;

VOption& CalcOption(const std::wstring& key)
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key);
}

bool IsYes(const wchar_t* key)
{
    return CalcOption(key).GetValue() == L"Да";
}

// The text in the peers' code page, cut to the field and zero-filled.
void PutText(std::string& request, std::size_t at, std::size_t size, const std::wstring& text)
{
    const std::string bytes = WStringToCp1251(text);
    // Replaces exactly as many bytes as it writes, so the request keeps its length and the later
    // fields their offsets. A 25-byte text in a 20-byte field loses its last 5 bytes; a shorter
    // one leaves the zeros after it.
    request.replace(at, std::min(size, bytes.size()), bytes, 0, std::min(size, bytes.size()));
}

std::wstring CameraPrefix(int side)
{
    return side == -1 ? L"LEFT_CAMERA_" : L"RIGHT_CAMERA_";
}

} // namespace

// ReadCameraSettings and UpdateShift both build the key here, so a stored shift is found again.
// Side -1 with orientation 1 gives LEFT_CAMERA_SHIFT_POSITIVE.
std::wstring CameraShiftKey(int side, int carOrientation)
{
    return CameraPrefix(side) + (carOrientation == 1 ? L"SHIFT_POSITIVE" : L"SHIFT_NEGATIVE");
}

VCameraSettings ReadCameraSettings(int side, int carOrientation)
{
    const std::wstring prefix = CameraPrefix(side);
    VCameraSettings settings;
    settings.address = ServerSetting((prefix + L"SERVER_ADDRESS").c_str());
    settings.port = ServerSetting((prefix + L"SERVER_PORT").c_str());
    settings.shift = CalcOption(CameraShiftKey(side, carOrientation)).GetInt();
    settings.scale = CalcOption(prefix + L"SCALE").GetDouble();
    settings.horizontal = CalcOption(prefix + L"ORIENTATION").GetValue() == L"Горизонтальная";
    return settings;
}

std::string MakeCameraRequest(const std::wstring& machineId, const std::wstring& rideId, std::int32_t counter)
{
    std::string request(VImageSourceZazor::REQUEST_SIZE, '\0');
    PutText(request, 0, MACHINE_ID_SIZE, machineId);
    PutText(request, MACHINE_ID_SIZE, RIDE_ID_SIZE, rideId);
    // Low byte first whatever the host's byte order: 1000 goes out as E8 03 00 00. The unsigned
    // cast makes the shifts plain bit moves for negative counters, so -1 becomes four FF bytes.
    for (std::size_t i = 0; i < 4; ++i)
        request[COUNTER_OFFSET + i] = static_cast<char>(static_cast<std::uint32_t>(counter) >> (8 * i));
    return request;
}

VImageSourceZazor::VImageSourceZazor(const boost::shared_ptr<VDataSet>& dataSet, std::int64_t frame, int side,
                                     int mode, std::chrono::milliseconds timeout, const VDiscoverySettings& discovery)
    : VTripImageSource(dataSet, timeout), mode(mode), requestedSide(side), frame(frame)
{
    moveDirection = dataSet->GetMoveDirection();
    carOrientation = CarOrientationFromSpeed();
    this->side = OrientBySides(side, moveDirection, carOrientation);
    LoadCounter(DPP);
    LoadCounter(PPR_DPP);
    const bool left = this->side == -1;
    const wchar_t* sideText = left ? L"левый борт" : L"правый борт";
    std::string address;
    if (IsYes(L"ENABLE_SCANLET_SERVER_DISCOVERY"))
    {
        address = UDPDiscover(L"query", left ? L"scanlet_left" : L"scanlet_right", discovery.port, discovery.wait,
                              discovery.broadcast);
        if (!address.empty())
            VLogStream(LOG_LEVEL_DEBUG) << L"Обнаружена служба доступа к изображениям подвагонной камеры ("
                                        << sideText << L"). IP " << address;
        else
            VLogStream(LOG_LEVEL_DEBUG) << L"Не обнаружена служба доступа к изображениям подвагонной камеры ("
                                        << sideText << L").";
    }
    // Read even after a successful discovery, which yields an address alone: port, shift, scale
    // and mounting still come from here.
    const VCameraSettings settings = ReadCameraSettings(this->side, carOrientation);
    if (address.empty())
        address = settings.address;
    shift = settings.shift;
    scale = settings.scale;
    horizontal = settings.horizontal;
    VLogStream(LOG_LEVEL_DEBUG) << L"Запрос изображения с камеры: " << sideText;
    link.Connect(address, settings.port);
    ReadFrame();
}

bool VImageSourceZazor::IsInside() const
{
    // The frame is signed because frame mode can step below 0; the sign test comes before the
    // cast, which would turn -1 into a huge value.
    return frame >= 0 && static_cast<std::uint64_t>(frame) < FrameCount();
}

void VImageSourceZazor::ReadFrame()
{
    ClearPicture();
    const std::optional<std::uint32_t> counter =
        IsInside() ? Counter(IsYes(L"USE_DPP_PPR") ? PPR_DPP : DPP, static_cast<std::uint64_t>(frame)) : std::nullopt;
    if (!counter)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Выход за пределы проезда";
        return;
    }
    dpp = static_cast<std::int32_t>(*counter);
    // Added as unsigned, where overflow wraps instead of being undefined: 2147483647 with shift 5
    // gives -2147483644.
    const auto asked =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(dpp) + static_cast<std::uint32_t>(shift));
    std::string bytes;
    if (!FetchPicture(MakeCameraRequest(dataSet->GetMachineId(), dataSet->GetRideId(), asked), bytes))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Запрошенный кадр не обнаружен (0)";
        return;
    }
    SetPicture(std::move(bytes));
}

std::wstring VImageSourceZazor::GetImageName()
{
    const VTime& date = dataSet->GetAprinfo().GetRideDate();
    std::int32_t km = 0;
    int metres = 0;
    std::wstring place;
    // The coordinates have a count of their own, so it is tested besides the trip's; if either
    // test fails, km and metres stay 0 and the place is left out.
    if (IsInside() && static_cast<std::uint64_t>(frame) < dataSet->GetAbsCoord().GetCount())
    {
        const double x = dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(frame));
        const VWayCoord coord = dataSet->GetAprinfo().GetRealCoord(x);
        km = coord.km;
        metres = static_cast<int>(std::trunc(coord.m));
        place = L"_" + dataSet->GetAprinfo().GetPntName(x, 1, false);
    }
    wchar_t head[128];
    // Km 7 and metre 45.8 appear as km=00007_m=0045. The texts of free length are appended after
    // this call, so they take no room in the fixed buffer.
    std::swprintf(head, sizeof(head) / sizeof(head[0]), L"%ls_%u.%02u.%02u_%02u.%02u.%02u_km=%05i_m=%04i_dir=",
                  requestedSide == -1 ? L"ЛВ" : L"ПР", unsigned(date.year), unsigned(date.month), unsigned(date.day),
                  unsigned(date.hour), unsigned(date.minute), unsigned(date.second), int(km), metres);
    return head + dataSet->GetAprinfo().GetDirCode() + L"_" + dataSet->GetAprinfo().GetWayName() + place;
}

std::wstring VImageSourceZazor::GetCoordText()
{
    return IsInside() ? CoordText(static_cast<std::uint64_t>(frame), L"Выход за границы проезда")
                      : L"Выход за границы проезда";
}

std::wstring VImageSourceZazor::GetFrameText()
{
    const std::optional<std::uint32_t> value =
        IsInside() ? Counter(DPP, static_cast<std::uint64_t>(frame)) : std::nullopt;
    return value ? std::to_wstring(*value) : std::wstring();
}

std::wstring VImageSourceZazor::GetTitle()
{
    return GetWayText() + L" " + GetCoordText() + L" [" + SideShortName(requestedSide) + L"]";
}

void VImageSourceZazor::Prev()
{
    // Frame mode may leave the trip: from frame 0 this goes to -1, ReadFrame finds no counter and
    // leaves the picture cleared, and Next returns to 0.
    if (mode == FRAME_MODE)
        --frame;
    else
        shift -= SHIFT_STEP;
    ReadFrame();
}

void VImageSourceZazor::Next()
{
    if (mode == FRAME_MODE)
        ++frame;
    else
        shift += SHIFT_STEP;
    ReadFrame();
}

void VImageSourceZazor::SetFrame(std::uint64_t index)
{
    if (mode != FRAME_MODE || index >= FrameCount())
        return;
    frame = static_cast<std::int64_t>(index);
    ReadFrame();
}

void VImageSourceZazor::GoToFrame(std::uint64_t index)
{
    // Tested before the assignment, so a throw leaves the frame and its picture as they were.
    if (index >= FrameCount())
        throw OUT_OF_BOUNDS_ERROR;
    frame = static_cast<std::int64_t>(index);
    ReadFrame();
}

void VImageSourceZazor::UpdateShift()
{
    if (!IsYes(L"UPDATE_CAMERA_SHIFT"))
        return;
    // The same side and orientation that the constructor read the shift with, so a later source
    // for that pair starts from the stored value.
    const std::wstring key = CameraShiftKey(side, carOrientation);
    VOption& option = CalcOption(key);
    option.SetValue(std::to_wstring(shift));
    const wchar_t* mark = side == -1 ? (carOrientation == 1 ? L" (левый борт +)" : L" (левый борт -)")
                                     : (carOrientation == 1 ? L" (правый борт +)" : L" (правый борт -)");
    VLogStream(LOG_LEVEL_DEBUG) << L"Обновлено смещение ДПП: " << shift << mark << option.GetValue();
    VSingleton<VCalcOptions>::Instance().SaveToFile();
}
