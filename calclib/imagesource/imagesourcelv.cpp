/*
 * Turns a trip frame into a line-camera picture: two per-frame counters, a file code and an index,
 * name the picture, and the camera server is asked for it. The constructor settles the side first,
 * because the counter codes and the server settings depend on it, then connects and reads the
 * start frame. Prev, Next and SetFrame share the frame number and end in ReadFrame.
 */
#include "calclib/imagesource/imagesourcelv.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/coords/tracktexts.h"

namespace {

const wchar_t OUTSIDE[] = L"Выход за пределы проезда";

} // namespace

VImageSourceLV::VImageSourceLV(const boost::shared_ptr<VDataSet>& dataSet, std::uint64_t frame, int side,
                               std::chrono::milliseconds timeout)
    : VTripImageSource(dataSet, timeout), frame(frame)
{
    moveDirection = dataSet->GetMoveDirection();
    carOrientation = CarOrientationFromSpeed();
    // From here on the member decides, not the parameter that hides it. Any side but -1 counts as
    // 1 before the orientation is applied.
    this->side = OrientBySides(side == -1 ? -1 : 1, moveDirection, carOrientation);
    nameCode = this->side == -1 ? LSF_NAME_LEFT : LSF_NAME_RIGHT;
    indexCode = this->side == -1 ? LSF_INDEX_LEFT : LSF_INDEX_RIGHT;
    for (const std::int32_t code : {std::int32_t(DPP), std::int32_t(PPR_DPP), nameCode, indexCode})
        LoadCounter(code);
    const wchar_t* addressKey = this->side == -1 ? L"LEFT_LV_SERVER_ADDRESS" : L"RIGHT_LV_SERVER_ADDRESS";
    const wchar_t* portKey = this->side == -1 ? L"LEFT_LV_SERVER_PORT" : L"RIGHT_LV_SERVER_PORT";
    VLogStream(LOG_LEVEL_DEBUG) << L"Запрос изображения с линейной камеры: "
                                << (this->side == -1 ? L"левый" : L"правый") << L" борт";
    link.Connect(ServerSetting(addressKey), ServerSetting(portKey));
    ReadFrame();
}

void VImageSourceLV::ReadFrame()
{
    // Cleared first, so that an early return or a failed exchange does not leave the previous
    // frame's picture under the new frame's captions.
    ClearPicture();
    const std::optional<std::uint32_t> file = Counter(nameCode, frame);
    const std::optional<std::uint32_t> index = Counter(indexCode, frame);
    if (!file || !index)
    {
        VLogStream(LOG_LEVEL_ERROR) << OUTSIDE;
        return;
    }
    // The request carries 16 bits of the index: 65537 is asked for, and logged when not found, as
    // 1.
    const auto frameCode = static_cast<std::uint16_t>(*index);
    std::string bytes;
    if (!FetchPicture(MakeLsfRequest(*file, frameCode, 0), bytes))
    {
        LogLsfFrameNotFound(*file, frameCode);
        return;
    }
    SetPicture(std::move(bytes));
}

std::wstring VImageSourceLV::GetImageName()
{
    return LsfName(nameCode, indexCode, frame, OUTSIDE);
}

std::wstring VImageSourceLV::GetCoordText()
{
    return CoordText(frame, OUTSIDE);
}

std::wstring VImageSourceLV::GetFrameText()
{
    const std::optional<std::uint32_t> dpp = Counter(DPP, frame);
    return dpp ? std::to_wstring(*dpp) : std::wstring();
}

std::wstring VImageSourceLV::GetTitle()
{
    return GetWayText() + L" " + GetCoordText() + L" " + GetDateText() + L" [" + GetFrameText() + L"]";
}

void VImageSourceLV::Prev()
{
    if (frame > 0)
        --frame;
    ReadFrame();
}

void VImageSourceLV::Next()
{
    // On the last of 10 frames, 9, the test 10 < 10 fails and frame 9 is fetched again.
    if (frame + 1 < FrameCount())
        ++frame;
    ReadFrame();
}

void VImageSourceLV::SetFrame(std::uint64_t index)
{
    if (index < FrameCount())
        frame = index;
    ReadFrame();
}
