#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/jpeg12topng.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest side of a picture that is decoded: the pictures come from an outside program, and
// a header announcing more would make the decoder allocate gigabytes.
constexpr std::uint32_t LARGEST_SIDE = 20000;
constexpr int DUPLICATE_SIDE = 2000;
// The most kilometres walked: the repair section comes from the outside store too, and a section
// of absurd kilometres would log a missing picture for each of billions of them.
constexpr std::int64_t LONGEST_SECTION = 10000;

bool EndsWith(const std::wstring& text, const wchar_t* tail)
{
    const std::size_t length = std::wcslen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

std::uint32_t Big32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// The size a PNG announces in its first chunk, which must be IHDR.
bool ReadPngSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    static const std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    width = Big32(bytes.data() + 16);
    height = Big32(bytes.data() + 20);
    return true;
}

bool ReadJpegSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    VJpegFrameHeader header;
    if (!ReadJpegFrameHeader(bytes.data(), bytes.size(), header))
        return false;
    width = header.width;
    height = header.height;
    return true;
}

// Whether the picture announces a size worth decoding, read from its header before a pixel is
// allocated: by the end of its name as the image library chooses the decoder ("png", else "jpeg"
// or "jpg"), otherwise by its bytes, PNG and JPEG being the forms the library reads.
bool HasDecodableSize(const VPicture& picture)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool read = false;
    if (EndsWith(picture.name, L"png"))
        read = ReadPngSize(picture.image, width, height);
    else if (EndsWith(picture.name, L"jpeg") || EndsWith(picture.name, L"jpg"))
        read = ReadJpegSize(picture.image, width, height);
    else
        read = ReadPngSize(picture.image, width, height) || ReadJpegSize(picture.image, width, height);
    return read && width > 0 && height > 0 && width <= LARGEST_SIDE && height <= LARGEST_SIDE;
}

} // namespace

void VLIRS_Processor::WriteTapeDuplicates()
{
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (HasRepairSection())
    {
        first = GetRepairSection().startKm;
        last = GetRepairSection().endKm;
    }
    else
    {
        const VTemplateParameter<double>& absCoord = dataSet->GetAbsCoord();
        if (absCoord.GetCount() == 0)
            return;
        first = dataSet->GetAprinfo().GetRealCoord(absCoord.GetItem(0)).km;
        last = dataSet->GetAprinfo().GetRealCoord(absCoord.GetItem(absCoord.GetCount() - 1)).km;
        // A trip towards falling kilometres has them the other way round.
        if (first > last)
            std::swap(first, last);
    }
    if (std::int64_t(last) - first >= LONGEST_SECTION)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Дубликаты лент не выгружены: участок с " << first << L" по " << last
                                    << L" км слишком длинный";
        statusCodes.insert(STATUS_NO_TAPE_PICTURE);
        return;
    }
    const VMultiData& store = dataSet->GetRepairEstimation();
    bool missing = false;
    for (std::int64_t km = first; km <= last; ++km)
    {
        const VPicture& picture = store.GetPicture(L"grkfpo.tapedup." + std::to_wstring(km));
        const std::wstring name = (ClassicFormat(L"tapedup_%d.jpg") % km).str();
        if (picture.image.empty() || !HasDecodableSize(picture) || !SaveImage(picture, name, DUPLICATE_SIDE))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Отсутствует графический дубликат ленты для " << km << L" км";
            missing = true;
            continue;
        }
        AddBlockFile(static_cast<std::int32_t>(km), name, L"Файл дубликатов лент ГРК", L"jpg", L"Изображение");
    }
    if (missing)
        statusCodes.insert(STATUS_NO_TAPE_PICTURE);
}
