/*
 * Shows the joint picture that belongs to a frame of the trip and keeps the step values sent with
 * it. Construction settles the side, reads that side's settings, connects and fetches the first
 * frame; afterwards each accepted move changes the frame and fetches again. A fetch shifts the
 * frame's distance counter, looks for a frame with exactly that counter, and requests the picture
 * by that frame's two codes. Captions keep using the unshifted frame.
 */
#include "calclib/imagesource/imagesourcejoint.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/coords/tracktexts.h"

#include <boost/endian/conversion.hpp>

#include <array>

namespace {

const wchar_t OUTSIDE[] = L"Выход за пределы проезда";

} // namespace

// The data set is dereferenced at once and must not be null.
VImageSourceJoint::VImageSourceJoint(const boost::shared_ptr<VDataSet>& dataSet, std::uint64_t frame, int side,
                                     std::chrono::milliseconds timeout)
    : VTripImageSource(dataSet, timeout), frame(frame)
{
    moveDirection = dataSet->GetMoveDirection();
    carOrientation = CarOrientationFromSpeed();
    // Direction and orientation must be known before this call. The turned side, not the requested
    // one, chooses the settings, the server and the shift.
    this->side = OrientBySides(side == -1 ? -1 : 1, moveDirection, carOrientation);
    const std::wstring prefix = this->side == -1 ? L"LEFT_JOINT_" : L"RIGHT_JOINT_";
    // Any direction other than 1 takes the negative shift. Side -1 with direction 1 reads
    // LEFT_JOINT_SHIFT_POSITIVE.
    const std::wstring shiftKey = prefix + (moveDirection == 1 ? L"SHIFT_POSITIVE" : L"SHIFT_NEGATIVE");
    dppShift = VSingleton<VCalcOptions>::Instance().GetOption(shiftKey).GetInt();
    const std::string address = ServerSetting((prefix + L"SERVER_ADDRESS").c_str());
    const std::string port = ServerSetting((prefix + L"SERVER_PORT").c_str());
    VLogStream(LOG_LEVEL_DEBUG) << L"Запрос ступеньки в стыке: " << (this->side == -1 ? L"левый" : L"правый")
                                << L" борт";
    link.Connect(address, port);
    ReadFrame();
}

void VImageSourceJoint::ReadFrame()
{
    // Cleared before the lookup, since the early returns below never reach FetchPicture.
    ClearPicture();
    const std::optional<std::uint32_t> dpp = Counter(DPP, frame);
    // The counter is found as it is: a miss (FindIndex gives the next index then) is off the trip.
    std::size_t matched = parameterNoIndex;
    std::uint32_t counter = 0;
    if (dpp)
    {
        // The unsigned addition also works for a negative shift by wrapping round: 1000 with a
        // shift of -20 gives 980.
        counter = *dpp + static_cast<std::uint32_t>(dppShift);
        matched = dataSet->GetUlongParameter(DPP).FindIndex(counter);
        // An index without a DPP value yields an empty optional, which differs from every counter
        // and so counts as a miss too.
        if (matched != parameterNoIndex && Counter(DPP, matched) != counter)
            matched = parameterNoIndex;
    }
    const std::optional<std::uint32_t> file = Counter(PPR_FILE_CODE, matched);
    const std::optional<std::uint32_t> code = Counter(PPR_KADR_CODE, matched);
    // A miss is logged and returns normally, leaving no picture. Connection failures throw
    // instead.
    if (!file || !code)
    {
        VLogStream(LOG_LEVEL_ERROR) << OUTSIDE;
        return;
    }
    std::string bytes;
    // When the server has no picture, no step block follows, so returning here leaves nothing
    // unread on the link.
    if (!FetchPicture(MakeLsfRequest(*file, *code), bytes))
    {
        LogLsfFrameNotFound(*file, *code);
        return;
    }
    // These 12 bytes follow the picture on the same connection. Left unread, they would be taken
    // for the size of the next answer.
    std::array<std::uint8_t, 12> step{};
    try
    {
        link.Read(step.data(), step.size());
    }
    catch (...)
    {
        // A partly read block would shift all later answers, so the connection is given up. The
        // picture bytes are dropped as well, because they have not been set yet.
        link.Close();
        throw;
    }
    // Set only after the step block has arrived whole, so a picture is not shown without its
    // steps.
    SetPicture(std::move(bytes));
    answeredDpp = static_cast<std::int32_t>(boost::endian::load_little_u32(step.data()));
    verticalStep = boost::endian::load_little_u32(step.data() + 4);
    horizontalStep = boost::endian::load_little_u32(step.data() + 8);
    VLogStream(LOG_LEVEL_DEBUG) << L"ДПП: " << counter;
    // Dividing by 1000 turns micrometres into millimetres: 1500 is logged as 1.5.
    VLogStream(LOG_LEVEL_DEBUG) << L"ДПП: " << answeredDpp << L" Вертикальная: " << RoundTo(verticalStep / 1000.0, 2)
                                << L" Горизонтальная: " << RoundTo(horizontalStep / 1000.0, 2);
}

std::wstring VImageSourceJoint::GetImageName()
{
    return LsfName(PPR_FILE_CODE, PPR_KADR_CODE, frame, OUTSIDE);
}

std::wstring VImageSourceJoint::GetCoordText()
{
    return CoordText(frame, OUTSIDE);
}

std::wstring VImageSourceJoint::GetFrameText()
{
    const std::optional<std::uint32_t> dpp = Counter(DPP, frame);
    return dpp ? std::to_wstring(*dpp) : std::wstring();
}

std::wstring VImageSourceJoint::GetTitle()
{
    return GetWayText() + L" " + GetCoordText() + L" " + GetDateText() + L" [" + GetFrameText() + L"]";
}

void VImageSourceJoint::Prev()
{
    if (frame > 0)
        --frame;
    // At frame 0 the position stays but the picture is fetched again.
    ReadFrame();
}

void VImageSourceJoint::Next()
{
    // Adding to the frame instead of subtracting from the count also holds for an empty trip. With
    // 100 frames, 98 moves to 99 and 99 stays.
    if (frame + 1 < FrameCount())
        ++frame;
    // The frame has already moved if this throws, so the captions then belong to the new frame and
    // there is no picture.
    ReadFrame();
}

void VImageSourceJoint::SetFrame(std::uint64_t index)
{
    // An index outside the trip returns before any fetch, so the current picture is kept.
    if (index >= FrameCount())
        return;
    frame = index;
    ReadFrame();
}
