/*
 * Builds ЛИРС packages from one trip. The constructor opens the trip, loads the coordinates and
 * the a priori information and fills PackageInfo, whose header texts then serve each export.
 * ExportPackage locks and empties a folder named after the package, runs the steps, writes
 * info.xml from what they registered and packs the files listed in packageFiles. A busy folder, a
 * stopped step or a failed archive is recorded in statusCodes, while a trip that cannot be used
 * and an info.xml that cannot be written end in an exception. Pictures pass a check of their
 * announced size before they are decoded.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/core/version.h"
#include "baselib/helpers/imagehandlers.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirszip.h"
#include "calclib/lists/jpeg12topng.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/files/programfolders.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// FillHeaderTexts compares the road code with this text, so it must match the answer of
// GetRoadCode letter for letter.
const wchar_t* const OUTSIDE_DIRECTION = L"Выход за пределы направления";
const char* const LOCK_FILE_NAME = ".lock";

// Thrown while the constructor runs, this leaves no processor object behind.
[[noreturn]] void Refuse(const std::wstring& details)
{
    throw VSimpleException(L"Ошибка", details, V_SOURCE);
}

// The largest picture decoded: the pictures come from outside programs and stores, and a header
// announcing more would make the decoder allocate gigabytes before it finds the data short.
constexpr std::uint32_t LARGEST_SIDE = 20000;
// The side limit alone would admit 20000 x 20000, which is 400 million pixels; with this one 20000
// x 5000 is the largest picture of full width.
constexpr std::uint64_t LARGEST_AREA = 100000000;

// The decoder for a picture, by the end of its name as the image library chooses it: "png", else
// "jpeg" or "jpg", otherwise whichever form the bytes are.
wxBitmapType PictureType(const std::wstring& name)
{
    // The length test comes first because the subtraction would wrap for a name shorter than the
    // tail. Case counts: "a.PNG" matches no tail and is judged by its bytes.
    const auto endsWith = [&name](const std::wstring& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith(L"png"))
        return wxBITMAP_TYPE_PNG;
    if (endsWith(L"jpeg") || endsWith(L"jpg"))
        return wxBITMAP_TYPE_JPEG;
    return wxBITMAP_TYPE_ANY;
}

// Each byte is widened before the shift, since a plain byte would be promoted to a signed int,
// which 0x80 << 24 overflows. The bytes 00 00 01 F4 give 500.
std::uint32_t Big32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// The size a PNG announces in its first chunk, which must be IHDR.
bool ReadPngSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    static const std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes are the signature (8), the chunk's length (4) and type (4), then width and
    // height (4 each), so this test also covers the reads at 16 and 20.
    if (bytes.size() < 24 || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    width = Big32(bytes.data() + 16);
    height = Big32(bytes.data() + 20);
    return true;
}

bool ReadJpegSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    // The frame header of a JPEG follows a varying number of segments, so it has to be searched
    // for; there is no fixed offset to read.
    VJpegFrameHeader header;
    if (!ReadJpegFrameHeader(bytes.data(), bytes.size(), header))
        return false;
    width = header.width;
    height = header.height;
    return true;
}

// The low byte comes first: F4 01 gives 500.
std::uint32_t Little16(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8;
}

std::uint32_t Little32(const std::uint8_t* bytes)
{
    return Little16(bytes) | Little16(bytes + 2) << 16;
}

// The size of a Windows bitmap's info header; a negative height marks rows stored top down.
bool ReadBmpSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    // The file header takes 14 bytes and the shortest info header 12, hence 26. The info header
    // begins with its own length, which tells the two layouts below apart.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M' || Little32(bytes.data() + 14) < 12)
        return false;
    // The 12-byte header holds 16-bit sides; the longer ones hold signed 32-bit sides.
    if (Little32(bytes.data() + 14) == 12)
    {
        width = Little16(bytes.data() + 18);
        height = Little16(bytes.data() + 20);
        return true;
    }
    const auto w = static_cast<std::int32_t>(Little32(bytes.data() + 18));
    const auto h = static_cast<std::int32_t>(Little32(bytes.data() + 22));
    // INT32_MIN has no positive counterpart in 32 bits, so the negation below would overflow; any
    // other negative height, such as -600, becomes 600.
    if (w < 0 || h == INT32_MIN)
        return false;
    width = static_cast<std::uint32_t>(w);
    height = static_cast<std::uint32_t>(h < 0 ? -h : h);
    return true;
}

// The logical screen of a GIF, which bounds every frame the decoder allocates.
bool ReadGifSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    // Six bytes of signature and two 16-bit sides make the 10 bytes needed.
    if (bytes.size() < 10 || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0))
        return false;
    width = Little16(bytes.data() + 6);
    height = Little16(bytes.data() + 8);
    return true;
}

// The image width and length tags of a TIFF's first directory.
bool ReadTiffSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    if (bytes.size() < 8)
        return false;
    // The first two letters set the byte order for all later numbers, II low byte first and MM
    // high byte first; the 42 after them ('*') is compared in the same order.
    const bool little = std::memcmp(bytes.data(), "II*\0", 4) == 0;
    if (!little && std::memcmp(bytes.data(), "MM\0*", 4) != 0)
        return false;
    const auto read16 = [&](std::size_t at) {
        return little ? Little16(bytes.data() + at) : std::uint32_t(bytes[at]) << 8 | bytes[at + 1];
    };
    const auto read32 = [&](std::size_t at) { return little ? Little32(bytes.data() + at) : Big32(bytes.data() + at); };
    // Held in 64 bits so that adding to it cannot wrap: an offset of 0xFFFFFFFF plus 2 would be 1
    // in 32 bits and pass the test below.
    const std::uint64_t directory = read32(4);
    if (directory + 2 > bytes.size())
        return false;
    const std::uint32_t entries = read16(directory);
    bool hasWidth = false;
    bool hasHeight = false;
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        // An entry has 12 bytes: tag (2), type (2), count (4), value (4). With the directory at 8,
        // entry 1 begins at 8 + 2 + 12 = 22.
        const std::uint64_t entry = directory + 2 + std::uint64_t(i) * 12;
        if (entry + 12 > bytes.size())
            return false;
        const std::uint32_t tag = read16(entry);
        const std::uint32_t type = read16(entry + 2);
        if (tag != 256 && tag != 257)
            continue;
        // A SHORT value stands in the first two bytes of the value field, a LONG fills it.
        std::uint32_t value = 0;
        // The value begins 8 bytes into the entry. In a high-byte-first file a SHORT read as a
        // LONG would come out 65536 times too large, so the type has to be respected.
        if (type == 3)
            value = read16(entry + 8);
        else if (type == 4)
            value = read32(entry + 8);
        else
            return false;
        (tag == 256 ? width : height) = value;
        (tag == 256 ? hasWidth : hasHeight) = true;
    }
    // One side alone tells no size, so both tags must have been met.
    return hasWidth && hasHeight;
}

// The size a picture announces in its header, read before a pixel is allocated, in the forms
// whose headers tell it.
bool ReadAnnouncedSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height)
{
    // The first reader that knows the form settles the size, and the later ones do not run.
    return ReadPngSize(bytes, width, height) || ReadJpegSize(bytes, width, height) ||
           ReadBmpSize(bytes, width, height) || ReadGifSize(bytes, width, height) ||
           ReadTiffSize(bytes, width, height);
}

// The 64-bit parameters keep the product from overflowing for any pair of 32-bit sides. SaveImage
// applies the same test to the decoded picture.
bool IsDecodableSize(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= LARGEST_SIDE && height <= LARGEST_SIDE &&
           width * height <= LARGEST_AREA;
}

// Whether the picture may go to the decoder: a PNG or a JPEG by its name must carry that header
// and a size worth decoding; a picture of any other name is judged by the size its header
// announces, and one in a form whose header tells no size by its decoded size afterwards.
bool MayDecode(const std::vector<std::uint8_t>& bytes, wxBitmapType type)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The name has already fixed the decoder, so bytes of another form, such as a JPEG named
    // "a.png", are refused here.
    if (type == wxBITMAP_TYPE_PNG)
        return ReadPngSize(bytes, width, height) && IsDecodableSize(width, height);
    if (type == wxBITMAP_TYPE_JPEG)
        return ReadJpegSize(bytes, width, height) && IsDecodableSize(width, height);
    return !ReadAnnouncedSize(bytes, width, height) || IsDecodableSize(width, height);
}

// Numbers outside 0 to 4 share the last name, so the type text filled from here is not empty.
std::wstring TrailTypeName(int type)
{
    switch (type)
    {
    case 0:
        return L"Рабочая";
    case 1:
        return L"Контрольная";
    case 2:
        return L"Сверочная";
    case 3:
        return L"Дополнительная";
    case 4:
        return L"Отладочная";
    default:
        return L"Другая";
    }
}

// The process-wide detection options hold the user's settings of the car.
std::wstring DetectOption(const std::wstring& key)
{
    return VSingleton<VDetectOptions>::Instance().GetOption(key).GetValue();
}

// The value, else the detection option of the key; an error record when both are empty.
std::wstring ValueOrOption(const std::wstring& value, const std::wstring& key, const wchar_t* missing)
{
    // A missing value is only logged: the empty text is returned and the export goes on with it.
    std::wstring text = value.empty() ? DetectOption(key) : value;
    if (text.empty())
        VLogStream(LOG_LEVEL_ERROR) << missing;
    return text;
}

// The folder of one package held by an advisory lock on a file inside it while the package is
// built, so that two exports of the same package never mix their files; emptied once held.
class VPackageFolderLock
{
public:
    // Does not throw when the folder cannot be held; the caller has to ask IsHeld. The folder must
    // end with a slash, since the lock file's name is appended directly.
    explicit VPackageFolderLock(const std::string& folder)
    {
        std::error_code error;
        // The error is not looked at here, because without the folder the open below fails and
        // reports it.
        std::filesystem::create_directories(std::filesystem::u8path(folder), error);
        // O_CLOEXEC keeps a started program from inheriting the descriptor, which would hold the
        // lock after this object has closed its own.
        descriptor = ::open((folder + LOCK_FILE_NAME).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0)
        {
            failure = L"Не удалось создать папку пакета " + Utf8ToWString(folder);
            return;
        }
        int result = 0;
        // LOCK_NB makes a busy folder fail at once instead of waiting; only a call interrupted by
        // a signal is repeated.
        while ((result = ::flock(descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
        {
        }
        if (result != 0)
        {
            ::close(descriptor);
            // -1 marks the folder as not held and keeps the destructor from closing the descriptor
            // again.
            descriptor = -1;
            failure = L"Папка пакета занята другим экспортом";
            return;
        }
        // Leftovers of an earlier export go, but the lock file must stay: were it removed, another
        // export could create a new one under the same name and lock that, and both would hold the
        // folder.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder), error))
            if (entry.path().filename() != LOCK_FILE_NAME)
                std::filesystem::remove_all(entry.path(), error);
    }
    ~VPackageFolderLock()
    {
        // Closing the descriptor releases the lock; the folder and its files remain on disk.
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // A copy would close the same descriptor a second time.
    VPackageFolderLock(const VPackageFolderLock&) = delete;
    VPackageFolderLock& operator=(const VPackageFolderLock&) = delete;

    bool IsHeld() const { return descriptor >= 0; }
    // Why the folder is not held.
    const std::wstring& GetFailure() const { return failure; }

private:
    int descriptor = -1;
    std::wstring failure;
};

} // namespace

// The coordinates and the a priori information are loaded before FillHeaderTexts, which reads
// both, and a trip without either is refused. A missing HEADER_ADDON is only logged, and without
// SIDEWAYS IsOnSideway answers false.
VLIRS_Processor::VLIRS_Processor(const std::wstring& tripPath, const std::wstring& exportFolderPath)
    : supportedOverstepCodes{2,  1,  5,  6,  88, 89, 11, 9,     84, 85, 13,    14, 92, 7,  8,  12, 37, 38,
                             17, 10012, 18, 10011, 86, 77, 3, 93, 56, 57, 58, 59, 76, 21, 22, 4,  90}
{
    dataSet.reset(new VDataSet);
    SetSourceCodes();
    dataSet->Open(VFileName(tripPath), 1);
    if (!dataSet->IsOpen())
        Refuse(L"Не удалось открыть файл проезда");
    if (!dataSet->Load(ABS_COORD))
        Refuse(L"Не удалось загрузить абсолютную координату");
    if (!dataSet->Load(APRINFO))
        Refuse(L"Не удалось загрузить априорную информацию");
    if (!dataSet->Load(HEADER_ADDON))
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить T6F header";
    sidewaysLoaded = dataSet->Load(SIDEWAYS);
    exportFolder = WStringToUtf8(exportFolderPath) + "/";
    workRoot = WStringToUtf8(VProgramFolders::Instance().GetVektonLirsFolder().GetPath());
    // Paths are made by plain appending, so the root has to end with a slash.
    if (workRoot.empty() || workRoot.back() != '/')
        workRoot += "/";
    // Until ExportPackage chooses a package folder, SaveImage writes directly into the root.
    workFolder = workRoot;
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    if (aprinfo.error)
        VLogStream(LOG_LEVEL_ERROR) << L"ЛИРС: ошибка априорной информации: " << aprinfo.message;
    const std::size_t frames = dataSet->GetAbsCoord().GetCount();
    // Needed by MiddleRoadCode, so it is set before the header texts are filled. With 1001 frames
    // it is the coordinate of frame 500; with none it is 0.
    middleCoordinate = frames ? dataSet->GetAbsCoord().GetItem(frames / 2) : 0;
    FillHeaderTexts();
}

VLIRS_Processor::~VLIRS_Processor() = default;

// The argument -1 stands for the left side, 1 for the right.
void VLIRS_Processor::SetSourceCodes()
{
    zazorCodeLeft = dataSet->GetZazorSourceCode(-1);
    zazorCodeRight = dataSet->GetZazorSourceCode(1);
    temperatureCodeLeft = dataSet->GetTemperatureSourceCode(-1);
    temperatureCodeRight = dataSet->GetTemperatureSourceCode(1);
}

// A trip that touches two roads gets the code of the road at its middle frame.
std::wstring VLIRS_Processor::MiddleRoadCode() const
{
    return dataSet->GetAprinfo().GetRoadCode(middleCoordinate);
}

// Expects the loaded coordinates and a priori information as well as middleCoordinate. Missing
// texts are logged and left empty; only a trip for which no road can be found is refused.
void VLIRS_Processor::FillHeaderTexts()
{
    VLIRS_PackageInfo& info = PackageInfo;
    const VTime date = dataSet->GetHeader().GetTripDate();
    VLIRS_TripStart start;
    start.year = date.year;
    start.month = date.month;
    start.day = date.day;
    start.hour = date.hour;
    start.minute = date.minute;
    start.second = date.second;
    info.SetTripStart(start);
    info.device = ValueOrOption(dataSet->GetVps(), L"VPS", L"Название ВПС пустое!");
    info.deviceid = ValueOrOption(dataSet->GetVpsVektonCode(), L"VPS_VEKTON", L"Идентификатор вагона ВЕКТОН пустой!");
    // The instruction is known from the overstep analysis, so that is loaded first; if it fails,
    // the text stays empty and the trip is still accepted.
    if (dataSet->Load(OVRS3))
        info.instruction = GetInstructionName(dataSet->GetOverstepAnalysis().GetInstruction());
    else
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось определить инструкцию!";
    // The car's vendor falls back to the user's options like its name, not to the trip's own.
    info.manufacturer = ValueOrOption(dataSet->GetTrailProperties().Get(L"VPS_VENDOR"), L"VPS_VENDOR",
                                      L"Производитель ВПС не указан!");

    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    std::wstring roadCode = MiddleRoadCode();
    if (roadCode == OUTSIDE_DIRECTION)
    {
        const std::vector<VAprinfoDistRecord> distances = aprinfo.GetSectionPchList();
        if (distances.empty())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Проезд за пределами направления";
            Refuse(L"Проезд за пределами направления");
        }
        // When the middle lies outside the direction, the first section in the list supplies the
        // road for the whole trip.
        roadCode = std::to_wstring(distances.front().roadCode);
    }
    info.type = TrailTypeName(dataSet->GetTrailType());
    info.railwaydb = roadCode;
    info.direction = dataSet->GetDirCode();
    info.way = dataSet->GetWayCode();
    info.dirType = dataSet->GetDirType();
    info.stationCode = dataSet->GetStationCode();
    // For other direction types the park stays empty, and info.xml then has no park element.
    if (info.dirType == 1 || info.dirType == 2)
        info.park = dataSet->GetPeregon();
    // The way is looked up by road, so this has to follow the fallback above.
    info.Assetnum = aprinfo.GetVektonWayCode(roadCode);
    const VWaySection section = dataSet->GetWaySection();
    info.SetWaySection(VLIRS_Section{section.start.km, section.start.m, section.end.km, section.end.m});
    const std::size_t dateChange = dataSet->GetDateChangeFrame();
    // Frame 0 means that the date does not change during the trip; km_next then stays empty and
    // info.xml leaves out both "next" elements.
    if (dateChange != 0)
    {
        const VWayCoord next = aprinfo.GetRealCoord(dataSet->GetAbsCoord().GetItem(dateChange));
        info.km_next = (ClassicFormat(L"%d") % next.km).str();
        info.m_next = (ClassicFormat(L"%.0f") % next.m).str();
    }
    info.nachvag = dataSet->GetChief();
    info.soprov = dataSet->GetAccompanied();
    info.softver = dataSet->GetProgVersion();
    if (info.softver.empty())
        info.softver = GetVersionWithDate();
}

// Without a sink the message goes to the log, so it is not lost.
void VLIRS_Processor::ShowMessage(const std::wstring& caption, const std::wstring& text) const
{
    if (messageSink)
        messageSink(caption, text);
    else
        VLogStream(LOG_LEVEL_WARN) << caption << L": " << text;
}

// The user sees the data set's own error text, while `warning` goes only to the log and may be
// empty. The result lets the caller go on without the data.
bool VLIRS_Processor::LoadOrShow(std::int32_t code, const std::wstring& warning, const std::wstring& caption)
{
    if (dataSet->Load(code))
        return true;
    ShowMessage(caption, dataSet->GetLastError());
    if (!warning.empty())
        VLogStream(LOG_LEVEL_WARN) << warning;
    return false;
}

bool VLIRS_Processor::IsOnSideway(double start, double end)
{
    if (!sidewaysLoaded)
        return false;
    // On a trip towards falling coordinates the start lies at the later frame.
    const std::size_t a = dataSet->GetAbsCoord().FindIndex(start, true);
    const std::size_t b = dataSet->GetAbsCoord().FindIndex(end, true);
    // Intersects gets the lower frame first: a start at frame 90 and an end at frame 40 become 40
    // and 90.
    return dataSet->GetSideways().Intersects(std::min(a, b), std::max(a, b));
}

// Decodes a picture, scales it if `longerSide` is positive and writes it into workFolder as a
// JPEG, whatever its form was. A failure is logged and answered with false, and the file is then
// not listed for the archive.
bool VLIRS_Processor::SaveImage(const VPicture& picture, const std::wstring& fileName, int longerSide)
{
    // The image library decodes only with handlers registered beforehand. The full set is added
    // just for names that do not tell the form.
    RegisterJpegPngHandlers();
    // The image library's own reports would pop up as boxes; the failure is logged here.
    const wxLogNull quiet;
    const wxBitmapType type = PictureType(picture.name);
    if (type == wxBITMAP_TYPE_ANY)
        RegisterAllImageHandlers();
    wxImage image;
    // A picture refused here leaves `image` empty, so it ends in the same failure branch as one
    // that does not decode.
    if (MayDecode(picture.image, type))
    {
        wxMemoryInputStream stream(picture.image.data(), picture.image.size());
        image.LoadFile(stream, type);
    }
    // The second size test catches pictures whose headers told no size.
    if (!image.IsOk() || !IsDecodableSize(image.GetWidth(), image.GetHeight()))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось прочитать изображение " << fileName;
        return false;
    }
    if (longerSide > 0)
    {
        // The other side follows in proportion: 4000 x 3000 with a longer side of 1000 becomes
        // 1000 x 750, and 400 x 300 is enlarged to the same. For 20000 x 5 the division gives 0,
        // which is raised to 1 because a picture needs at least one row.
        const std::int64_t width = image.GetWidth();
        const std::int64_t height = image.GetHeight();
        if (width > height)
            image.Rescale(longerSide, static_cast<int>(std::max<std::int64_t>(1, height * longerSide / width)),
                          wxIMAGE_QUALITY_HIGH);
        else
            image.Rescale(static_cast<int>(std::max<std::int64_t>(1, width * longerSide / height)), longerSide,
                          wxIMAGE_QUALITY_HIGH);
    }
    const std::string path = workFolder + WStringToUtf8(fileName);
    if (!image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_JPEG))
    {
        // A failed save may leave part of a file, which is removed.
        std::error_code error;
        std::filesystem::remove(std::filesystem::u8path(path), error);
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось сохранить изображение " << fileName;
        return false;
    }
    // Only listed files reach the archive, so the name is added after the save has succeeded.
    packageFiles.push_back(fileName);
    return true;
}

void VLIRS_Processor::SetWorkRoot(const std::wstring& folder)
{
    workRoot = WStringToUtf8(folder) + "/";
    workFolder = workRoot;
}

// Steps must not change the fields the package name is made of: the folder is named before they
// run, info.xml and the archive after them, and the names would no longer agree.
void VLIRS_Processor::ExportPackage(const std::wstring& kind, const std::vector<VPackageStep>& steps)
{
    packageFiles.clear();
    ClearPackageInfo();
    // Set anew for each package, so that a value given by a step of the previous one does not
    // carry over.
    PackageInfo.dver = L"2";
    const std::string folder = workRoot + WStringToUtf8(MakePackageName(kind)) + "/";
    // Held until the function returns, by a throw too, so the lock covers the steps, info.xml and
    // the packing.
    const VPackageFolderLock lock(folder);
    if (!lock.IsHeld())
    {
        VLogStream(LOG_LEVEL_ERROR) << lock.GetFailure();
        statusCodes.insert(STATUS_NO_ARCHIVE);
        return;
    }
    workFolder = folder;
    // A step that returns false ends the export with neither info.xml nor an archive. The files
    // written so far stay until the next export of the same package empties the folder.
    for (const VPackageStep& step : steps)
        if (!step(*this))
        {
            statusCodes.insert(STATUS_STOPPED);
            return;
        }
    // Written after the steps, because it describes the tables and blocks they registered.
    WriteInfoXml(kind, workFolder + "info.xml");
    packageFiles.push_back(L"info.xml");
    MakeZip(kind);
}

bool VLIRS_Processor::SetRepairSection(const VMultiData& repairEstimation)
{
    static const wchar_t* const keys[] = {L"repair.start.km", L"repair.start.m", L"repair.end.km", L"repair.end.m"};
    // All four values are needed; if one is missing, an earlier repair section stays as it was.
    for (const wchar_t* key : keys)
        if (!repairEstimation.Has(key))
            return false;
    VLIRS_Section section;
    section.startKm = static_cast<std::int32_t>(repairEstimation.GetInt(L"repair.start.km", 0));
    section.startM = static_cast<float>(repairEstimation.GetDouble(L"repair.start.m", 0));
    section.endKm = static_cast<std::int32_t>(repairEstimation.GetInt(L"repair.end.km", 0));
    section.endM = static_cast<float>(repairEstimation.GetDouble(L"repair.end.m", 0));
    // A section given from its far end is kept from its near end: the lower kilometre, on the
    // same kilometre the lower metre, first.
    if (section.endKm < section.startKm || (section.endKm == section.startKm && section.endM < section.startM))
    {
        // Kilometre and metre change places together, as each pair is one point: 745 km 880 m to
        // 712 km 250 m becomes 712 km 250 m to 745 km 880 m.
        std::swap(section.startKm, section.endKm);
        std::swap(section.startM, section.endM);
    }
    PackageInfo.repairSection = section;
    return true;
}

// Packs the listed files of workFolder into exportFolder, so the lock file, which is not listed,
// stays out. The password remains empty unless `encrypt` is set.
void VLIRS_Processor::MakeZip(const std::wstring& kind)
{
    std::string password;
    if (encrypt)
    {
        const VTime date = dataSet->GetHeader().GetTripDate();
        password = MakePackagePassword(dataSet->GetDirCode(), MiddleRoadCode(), kind, date.year, date.month, date.day);
    }
    const std::string archive = exportFolder + WStringToUtf8(MakePackageName(kind)) + ".zip";
    // The leading :: is needed, because inside the class the plain name would find this method
    // instead of the free function.
    if (!::MakeZip(workFolder, packageFiles, archive, password))
        statusCodes.insert(STATUS_NO_ARCHIVE);
}
