/*
 * Implements the base shared by picture sources over a trip, together with the free functions that
 * build requests, read answers and log failures. A derived source builds a request, passes it to
 * FetchPicture or ExchangePicture, and hands the received bytes to SetPicture, from where the
 * image readers serve them. One connection is shared by successive exchanges, so an answer must be
 * read to its end before the next request, and any exception closes the link. Caption helpers look
 * values up by frame and turn a missing one into an empty result or a given text.
 */
#include "calclib/imagesource/imagesource.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/packedtime.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/coords/waycoord.h"

#include <boost/endian/conversion.hpp>

#include <boost/system/system_error.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Appends the lowest byte first, whatever the byte order of the machine: 0x1234 with size 2 gives
// 34 12. The size must not exceed 4, as a 32-bit value cannot be shifted further.
void PutLittle(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

} // namespace

std::string ServerSetting(const wchar_t* key)
{
    return WStringToUtf8(TrimCopy(VSingleton<VCalcOptions>::Instance().GetOption(key).GetValue()));
}

std::string MakeLsfRequest(std::uint32_t fileCode, std::uint16_t frameCode, std::int16_t kind)
{
    std::string bytes;
    PutLittle(bytes, fileCode, 4);
    PutLittle(bytes, frameCode, 2);
    // The cast keeps the bit pattern of a negative kind: -1 is sent as FF FF.
    PutLittle(bytes, static_cast<std::uint16_t>(kind), 2);
    return bytes;
}

std::string MakeLsfRequest(std::uint32_t fileCode, std::uint32_t frameCode)
{
    std::string bytes;
    PutLittle(bytes, fileCode, 4);
    PutLittle(bytes, frameCode, 4);
    return bytes;
}

void LogLsfFrameNotFound(std::uint32_t fileCode, std::uint64_t frameCode)
{
    VLogStream(LOG_LEVEL_ERROR) << L"Запрошенный кадр не обнаружен (" << FormatPackedTime(fileCode) << L".lsf["
                                << frameCode << L"])";
}

void LogPictureReadError(const std::exception& error)
{
    VLogStream(LOG_LEVEL_ERROR) << L"Ошибка чтения";
    VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(error.what());
}

// Leaves connecting to the derived source, which knows its address and port settings.
VTripImageSource::VTripImageSource(const boost::shared_ptr<VDataSet>& dataSet, std::chrono::milliseconds timeout)
    : link(timeout), dataSet(dataSet)
{
}

void VTripImageSource::ReadImage(char* buffer, std::uint64_t n)
{
    const std::string_view bytes = picture.view();
    // Copies the smaller of both sizes: for a 500-byte picture and n of 800, the last 300 bytes of
    // the buffer stay untouched. The caller has to compare with GetImageSize.
    std::memcpy(buffer, bytes.data(), static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes.size())));
    picture.clear();
    picture.seekg(0);
}

std::istream& VTripImageSource::GetImageStream()
{
    // An earlier reader may have run into the end of the stream. The state is cleared first
    // because seekg does nothing on a stream in a failed state.
    picture.clear();
    picture.seekg(0);
    return picture;
}

std::wstring VTripImageSource::GetDateText()
{
    return dataSet->GetAprinfo().GetRideDate().ToWStringRu(2);
}

std::wstring VTripImageSource::GetWayText()
{
    return dataSet->GetAprinfo().GetDirWayString();
}

std::uint64_t VTripImageSource::FrameCount() const
{
    return dataSet ? dataSet->GetFrameCount() : 0;
}

std::optional<std::uint32_t> VTripImageSource::Counter(std::int32_t code, std::uint64_t frame) const
{
    // The loaded check comes before the values are asked for, and the frame is tested against the
    // trip and then against the counter itself, which may be shorter.
    if (!dataSet || frame >= FrameCount() || !dataSet->IsLoaded(code))
        return std::nullopt;
    const VTemplateParameter<unsigned int>& values = dataSet->GetUlongParameter(code);
    if (frame >= values.GetCount())
        return std::nullopt;
    return values.GetItem(static_cast<std::size_t>(frame));
}

std::wstring VTripImageSource::CoordText(std::uint64_t frame, const wchar_t* outside) const
{
    if (!dataSet || frame >= FrameCount() || frame >= dataSet->GetAbsCoord().GetCount())
        return outside;
    return WayCoordToString(
        dataSet->GetAprinfo().GetRealCoord(dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(frame))));
}

std::wstring VTripImageSource::LsfName(std::int32_t fileCode, std::int32_t frameCode, std::uint64_t frame,
                                       const wchar_t* outside) const
{
    const std::optional<std::uint32_t> file = Counter(fileCode, frame);
    const std::optional<std::uint32_t> index = Counter(frameCode, frame);
    // A name needs both codes, so one missing value is enough to give the outside text.
    if (!file || !index)
        return outside;
    return L"PPR_" + FormatPackedTime(*file) + L"[" + std::to_wstring(*index) + L"]";
}

int VTripImageSource::CarOrientationFromSpeed()
{
    // The result of the load is not tested here, because a failed load shows up as an empty
    // parameter below.
    if (!dataSet->IsLoaded(SPEED))
        dataSet->Load(SPEED);
    const VParameter& speed = dataSet->GetParameter(SPEED);
    if (speed.GetCount() == 0)
        throw std::out_of_range("SPEED");
    // The middle index is count / 2, so 4 and 5 values both use index 2. A speed of exactly zero
    // counts as forward.
    return speed.GetItem(speed.GetCount() / 2) >= 0 ? 1 : -1;
}

void VTripImageSource::LoadCounter(std::int32_t code)
{
    if (!dataSet->Load(code))
        VLogStream(LOG_LEVEL_ERROR) << L"В файле отсутствует необходимый параметр: " << GetParameterTitle(code);
}

bool ReadPictureAnswer(const std::function<void(void*, std::size_t)>& read, std::string& bytes)
{
    bytes.clear();
    std::array<std::uint8_t, 4> head{};
    read(head.data(), head.size());
    // The size is decoded byte by byte as little-endian: 00 02 00 00 means 512.
    const std::uint32_t size = boost::endian::load_little_u32(head.data());
    if (size == 0)
        return false;
    // The limit itself is accepted: 67108864 bytes pass and 67108865 throw. Checking before the
    // resize keeps a wrong size from causing a huge allocation.
    if (size > VTripImageSource::MAX_PICTURE_SIZE)
        throw RUNTIME_ERROR("Сервер сообщил недопустимый размер изображения: " + std::to_string(size) + " байт");
    bytes.resize(size);
    read(bytes.data(), bytes.size());
    return true;
}

bool VTripImageSource::FetchPicture(const std::string& request, std::string& bytes)
{
    // Dropping the old picture first means that an exception or a false result leaves the source
    // empty.
    ClearPicture();
    return ExchangePicture(request, bytes);
}

bool VTripImageSource::ExchangePicture(const std::string& request, std::string& bytes)
{
    bytes.clear();
    try
    {
        // An earlier failure closes the link, so the next request starts on a new connection.
        if (!link.IsOpen())
            link.Reconnect();
        link.Write(request.data(), request.size());
        // A false result leaves the link open: the zero size is the whole answer, so the stream is
        // ready for the next request.
        return ReadPictureAnswer([this](void* data, std::size_t size) { link.Read(data, size); }, bytes);
    }
    catch (...)
    {
        // Whatever of the answer is still on its way would be read as the next one.
        link.Close();
        // Part of the answer may already be stored, and the caller must not take it for a picture.
        bytes.clear();
        throw;
    }
}

void VTripImageSource::SetPicture(std::string bytes)
{
    // A new stream replaces the old one, so its read position and state start afresh.
    picture = std::istringstream(std::move(bytes));
}

void VTripImageSource::ClearPicture()
{
    picture = std::istringstream();
}
