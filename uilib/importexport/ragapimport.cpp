/*
 * Converts joint records into a trip's gap lists, rail temperatures, joint records and pictures.
 * For each trip the shared import loop calls Prepare, then ProcessRecord for each record, then
 * Finish. Gaps and pictures go straight into the data set, whereas joints are collected in a
 * member vector and handed over, sorted, in Finish. Each rail also remembers the frames with an
 * accepted temperature, from which Finish fills the rest of the rail. One VRaGapKind serves a
 * whole batch, so Prepare has to clear what the previous trip left in it.
 */
#include "uilib/importexport/ragapimport.h"

#include "baselib/core/singleton.h"
#include "baselib/helpers/base64.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/jpeg12topng.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/helpers/imagehandlers.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The size given to each stored picture, whatever the size of the JPEG.
constexpr int PICTURE_WIDTH = 640;
constexpr int PICTURE_HEIGHT = 480;
// The camera numbers serve as picture types in RA_PICTURES: AddPicture stores under them and
// Prepare removes by them, so both must use the same pair.
constexpr std::int32_t LEFT_CAMERA = 1;
constexpr std::int32_t RIGHT_CAMERA = 2;
// The record version of the rail temperatures made anew.
constexpr std::int32_t TEMPERATURE_VERSION = 1;

// Filled by position, so the order must follow the fields of VRaKindTexts. The %1% of the second
// text takes the counters of the finished trip.
const VRaKindTexts TEXTS{L"Импорт зазоров от Радиоавионики",
                         L"Импорт зазоров от Радиоавионики (%1%)",
                         L"Импорт зазоров из файла ",
                         L"XML не содержит зазоров: ",
                         L"Импорт зазоров: ",
                         L"Всего зазоров: ",
                         L"Импорт зазоров завершен с ошибками",
                         L"RA_ZAZ_XML_FOLDER"};

// Reads the joint's keys from the record's attributes, each with its check; a failed check logs
// its message and leaves the key out.
class VJointReader
{
public:
    // Keeps references only, so the record, the path and the joint must outlive the reader.
    VJointReader(const VRaRecord& record, const std::wstring& xmlPath, VRaRailgap& joint)
        : record(record), xmlPath(xmlPath), joint(joint)
    {
    }

    // The integer of the attribute when it lies in [low, high]; an absent or empty attribute is
    // fallback when one is given.
    std::optional<std::int64_t> Integer(const char* name, const wchar_t* message, std::int64_t low, std::int64_t high,
                                        std::optional<std::int64_t> fallback = std::nullopt) const
    {
        const std::string text = record.Get(name);
        // Get gives an empty text for an absent attribute and for an empty one, so both take the
        // fallback. The fallback is returned without the range check and without a message.
        if (text.empty() && fallback)
            return fallback;
        const std::optional<std::int64_t> value = ReadRaInteger(text);
        if (value && *value >= low && *value <= high)
            return value;
        Report(LOG_LEVEL_WARN, message, name);
        return std::nullopt;
    }

    // The attribute's name is also the key under which the joint keeps the value. A rejected value
    // sets no key, which differs from storing a zero.
    void Set(const char* name, const wchar_t* message, std::int64_t low, std::int64_t high,
             std::optional<std::int64_t> fallback = std::nullopt) const
    {
        if (const std::optional<std::int64_t> value = Integer(name, message, low, high, fallback))
            joint.SetInt(Utf8ToWString(name), *value);
    }

    // The message normally ends with an opening bracket that the default text closes, as in
    // "Неверный километр [12x] (path)". A message ending with a colon passes its own opening
    // instead.
    void Report(int level, const wchar_t* message, const char* name, const wchar_t* opening = L"] (") const
    {
        VLogStream(level) << message << record.GetText(name) << opening << xmlPath << L")";
    }

private:
    const VRaRecord& record;
    const std::wstring& xmlPath;
    VRaRailgap& joint;
};

// Bounds for attributes where any 64-bit integer is accepted and only the reading can fail.
constexpr std::int64_t ANY_LOW = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t ANY_HIGH = std::numeric_limits<std::int64_t>::max();

// The joint of a record bound to the frame, in the order of its keys; none (logged) when its gap
// does not read. temperature is the rail temperature when it passed its check.
std::optional<VRaRailgap> ReadJoint(const VRaRecord& record, bool left, std::size_t frame, const std::wstring& xmlPath,
                                    std::optional<std::int64_t>& temperature)
{
    VRaRailgap joint;
    joint.SetFrameIndex(frame);
    const VJointReader reader(record, xmlPath, joint);
    // The frame is already bound by now, so an unreadable syskoor costs the joint this one key and
    // not its place.
    if (const std::optional<std::int64_t> syskoor = ReadRaInteger(record.Get("syskoor")))
        joint.SetSyskoor(*syskoor);
    else
        reader.Report(LOG_LEVEL_WARN, L"Неверная системная координата: ", "syskoor", L"(");
    reader.Set("km", L"Неверный километр [", ANY_LOW, ANY_HIGH);
    if (const std::optional<double> m = ReadClassicReal(record.Get("m"), std::chars_format::fixed))
        joint.SetM(*m);
    else
        reader.Report(LOG_LEVEL_ERROR, L"Неверный метр [", "m");
    joint.SetLeft(left);
    // Both limits are included: "100" is kept, "101" gives no temperature. The caller needs the
    // empty result as well, to leave this frame out of those it interpolates from.
    temperature = reader.Integer("temp", L"Неверная температура [", -100, 100);
    if (temperature)
        joint.SetTemp(*temperature);
    const std::optional<std::int64_t> gapType = reader.Integer("gaptype", L"Неверный тип стыка [", 0, 2);
    if (gapType)
        joint.SetGapType(*gapType);
    // The sign of the gap is dropped, so "-7.5" is stored as 7.5. An unreadable or absent val
    // counts as 0 only for gap type 2; a gap type that failed its own check is empty and compares
    // unequal to 2, so the record is then skipped.
    std::optional<double> zazor = ReadClassicReal(record.Get("val"), std::chars_format::fixed);
    if (zazor)
        zazor = std::abs(*zazor);
    else if (gapType == 2)
        zazor = 0;
    else
    {
        reader.Report(LOG_LEVEL_ERROR, L"Неверная величина зазора [", "val");
        return std::nullopt;
    }
    joint.SetZazor(*zazor);
    reader.Set("nakltype", L"Неверный тип накладки [", 1, 2);
    // An absent nakl is passed over silently. One that is present but empty has no fallback and is
    // reported.
    if (record.Has("nakl"))
        reader.Set("nakl", L"Неверные дефектные накладки [", 1, 3);
    // From here on each attribute has a fallback, so leaving it out is normal and logs nothing;
    // only a present value that does not read or lies out of range is warned about.
    reader.Set("bolt", L"Неверное отсутствие болтов [", 1, 5, 1);
    reader.Set("skrepl", L"Неверное кол-во отсутствующих/негодных скреплений [", ANY_LOW, ANY_HIGH, 0);
    reader.Set("shpal", L"Неверное кол-во негодных шпал [", ANY_LOW, ANY_HIGH, 0);
    reader.Set("epur", L"Неверное наличие развернутых шпал [", 0, 1, 0);
    reader.Set("sneg", L"Неверное наличие снега [", 0, 1, 0);
    reader.Set("diffelasticity", L"Неверная разноупругость основания [", 0, 1, 0);
    return joint;
}

} // namespace

// An empty vector is the only sign of failure, whether the header, the decoding or the encoding
// failed; nothing is logged here.
std::vector<std::uint8_t> MakeRaJointPicture(const std::string& base64)
{
    const std::string bytes = Base64Decode(base64);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The frame header is checked before the decoder allocates its pixels.
    VJpegFrameHeader header;
    // The product is formed in 64 bits so that large dimensions cannot wrap below the limit. A
    // header of 4000 x 3000 asks for 36,000,000 bytes of RGB, and that number is what gets
    // compared.
    if (!ReadJpegFrameHeader(data, bytes.size(), header) || header.width == 0 || header.height == 0 ||
        std::uint64_t{header.width} * header.height * 3 > JPEG_MAX_RGB_BYTES)
        return {};
    // wxImage finds its JPEG and PNG code through registered handlers, so this must precede both
    // LoadFile and SaveFile.
    RegisterJpegPngHandlers();
    // A picture that does not decode is reported by the caller, not in a box of the library.
    wxLogNull quiet;
    // The stream reads from the string's own buffer, so bytes must stay alive and unchanged until
    // the image is loaded.
    wxMemoryInputStream input(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(input, wxBITMAP_TYPE_JPEG) || !image.IsOk())
        return {};
    image.Rescale(PICTURE_WIDTH, PICTURE_HEIGHT, wxIMAGE_QUALITY_HIGH);
    wxMemoryOutputStream output;
    if (!image.SaveFile(output, wxBITMAP_TYPE_PNG))
        return {};
    // The size is known only after SaveFile has filled the stream.
    std::vector<std::uint8_t> png(output.GetSize());
    output.CopyTo(png.data(), png.size());
    return png;
}

// Index 0 is the left rail and index 1 the right one; ProcessRecord picks by these positions.
VRaGapKind::VRaGapKind(std::size_t pictureLimit)
    : pictureLimit(pictureLimit),
      rails{{RA_ZAZOR_LEFT, RA_TEMP_LEFT, LEFT_CAMERA, {}}, {RA_ZAZOR_RIGHT, RA_TEMP_RIGHT, RIGHT_CAMERA, {}}}
{
}

const VRaKindTexts& VRaGapKind::GetTexts() const
{
    return TEXTS;
}

// Leaves the lists empty but sized to the trip's frames, so that records can be appended and
// temperatures set by frame index. The vectors of this object are cleared too, since the previous
// trip used them.
void VRaGapKind::Prepare(VRaImportFile& file)
{
    VDataSet& dataSet = file.GetDataSet();
    const std::uint64_t frames = dataSet.GetFrameCount();
    joints.clear();
    joints.reserve(file.GetRecordCount());
    for (VRail& rail : rails)
    {
        rail.measuredFrames.clear();
        // The stored gaps are not read first, as nothing of them is kept.
        dataSet.GetZazorList(rail.zazorCode).Assign({}, frames);
        dataSet.SetLoaded(rail.zazorCode);
        // Replaced here only: the stored block stays in the file until the save writes the new one.
        dataSet.GetParameter(rail.temperatureCode).Create(frames, TEMPERATURE_VERSION, 0.0f);
        dataSet.SetLoaded(rail.temperatureCode);
    }
    dataSet.GetRaRailgaps().Assign({}, frames);
    dataSet.SetLoaded(RA_RAILGAP);
    VPictureList& pictures = dataSet.GetPictureList(RA_PICTURES);
    // Unlike the other lists, the pictures must be loaded before they are changed: those of other
    // types stay and are saved together with the new ones. When loading fails, the list starts
    // empty.
    if (dataSet.Load(RA_PICTURES))
    {
        pictures.RemoveType(LEFT_CAMERA);
        pictures.RemoveType(RIGHT_CAMERA);
        pictures.RemoveEmpty();
    }
    else
        pictures.Clear();
}

// A record is added once its joint reads; what happens to its picture afterwards does not change
// the result. Rejections return before anything is written to the data set.
bool VRaGapKind::ProcessRecord(VRaImportFile& file, const VRaRecord& record, std::size_t)
{
    const std::string side = record.Get("left");
    // Only the exact texts "1" and "0" are taken; an absent attribute reads as empty and is
    // refused here.
    if (side != "1" && side != "0")
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Неверная сторона нити [" << record.GetText("left") << L"] ("
                                    << file.GetXmlPath() << L")";
        return false;
    }
    const bool left = side == "1";
    const std::optional<std::size_t> frame = file.Bind(record);
    if (!frame)
        return false;
    // Frames are claimed per rail, so a left and a right joint may share a frame.
    if (!file.UseFrame(left ? VRaSide::LEFT : VRaSide::RIGHT, *frame))
    {
        file.LogDuplicate(left ? L"Уже был импортирован левый зазор с координатой "
                               : L"Уже был импортирован правый зазор с координатой ",
                          *frame);
        return false;
    }
    std::optional<std::int64_t> temperature;
    std::optional<VRaRailgap> joint = ReadJoint(record, left, *frame, file.GetXmlPath(), temperature);
    if (!joint)
        return false;

    VDataSet& dataSet = file.GetDataSet();
    VRail& rail = left ? rails[0] : rails[1];
    dataSet.GetZazorList(rail.zazorCode).Add(VZazor(*frame, static_cast<float>(joint->GetZazor()), false));
    // A rejected temperature leaves 0 here for the time being. Its frame is not put into
    // measuredFrames, so Finish does not take that 0 as a measurement.
    dataSet.GetParameter(rail.temperatureCode).GetItem(*frame) = temperature ? static_cast<float>(*temperature) : 0.0f;
    if (temperature)
        rail.measuredFrames.push_back(*frame);
    // The joint is moved away here, so its gap has to be read before this line.
    joints.push_back(std::move(*joint));
    AddPicture(file, record, rail, *frame);
    return true;
}

void VRaGapKind::AddPicture(VRaImportFile& file, const VRaRecord& record, const VRail& rail, std::size_t frame)
{
    // The picture is the "pic" attribute of the record's first child element; later children are
    // not looked at. A record with no child or with an empty "pic" simply has no picture, and
    // nothing is logged.
    const xmlNode* child = record.GetFirstChildElement();
    if (child == nullptr)
        return;
    const std::string text = GetRaAttribute(child, "pic");
    if (text.empty())
        return;
    const VWayCoord place = file.GetFrameWayCoord(frame);
    // The length of the text is tested before decoding, so an oversized picture costs no decoding
    // memory. Base64 turns four characters into three bytes: a text of 16 MiB stands for about 12
    // MiB of JPEG.
    if (text.size() > pictureLimit)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Изображение стыка " << WayCoordToString(place) << L" больше " << pictureLimit
                                   << L" байт и не загружено (" << file.GetXmlPath() << L")";
        return;
    }
    const std::vector<std::uint8_t> png = MakeRaJointPicture(text);
    if (png.empty())
    {
        VLogStream(LOG_LEVEL_WARN) << L"Не удалось прочитать изображение стыка " << WayCoordToString(place) << L" ("
                                   << file.GetXmlPath() << L")";
        return;
    }
    // The picture carries the time of the import, not that of the shot.
    VTime now;
    now.Now();
    VPicture picture;
    picture.Set(png.data(), png.size(), L"image/png", static_cast<std::int32_t>(frame), place.km, now,
                rail.pictureType);
    file.GetDataSet().GetPictureList(RA_PICTURES).Add(std::move(picture));
}

// Needs all records to have been processed: sorting and filling work on the complete lists. The
// temperatures stay at 0 outside the accepted frames until this runs.
void VRaGapKind::Finish(VRaImportFile& file)
{
    VDataSet& dataSet = file.GetDataSet();
    const std::uint64_t frames = dataSet.GetFrameCount();
    // The sort is stable, so joints that IsBefore does not tell apart keep the order of the XML.
    std::stable_sort(joints.begin(), joints.end(), VRaRailgap::IsBefore);
    dataSet.GetRaRailgaps().Assign(std::move(joints), frames);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    joints.clear();
    for (VRail& rail : rails)
    {
        VZazorList& gaps = dataSet.GetZazorList(rail.zazorCode);
        // The gaps are copied out, sorted and assigned back, because records arrive in the order
        // of the XML and not of the frames. UseFrame admitted each frame once per rail, so no two
        // gaps here share one.
        std::vector<VZazor> sorted(gaps.GetCount());
        for (std::size_t i = 0; i < gaps.GetCount(); ++i)
            sorted[i] = gaps.GetItem(i);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const VZazor& a, const VZazor& b) { return a.frameIndex < b.frameIndex; });
        gaps.Assign(std::move(sorted), frames);

        // A rejected temperature is no value to fill from: the frames between the accepted ones
        // take theirs, the rejected gaps' frames among them.
        std::sort(rail.measuredFrames.begin(), rail.measuredFrames.end());
        // A temporary gap list serves as the carrier of the frames to interpolate between. Its gap
        // widths are a constant 0 and are stored nowhere; the temperatures themselves already
        // stand in the parameter at these frames.
        std::vector<VZazor> measured;
        measured.reserve(rail.measuredFrames.size());
        for (std::uint64_t frame : rail.measuredFrames)
            measured.emplace_back(frame, 0.0f, false);
        VZazorList measuredGaps;
        measuredGaps.Assign(std::move(measured), frames);
        measuredGaps.InterpolateParameter(dataSet.GetParameter(rail.temperatureCode));
        dataSet.MarkChanged(rail.zazorCode);
        dataSet.MarkChanged(rail.temperatureCode);
    }
    // Marked even when no picture was added, since Prepare may have removed stored ones.
    dataSet.MarkChanged(RA_PICTURES);
    dataSet.MarkChanged(RA_RAILGAP);
}

// The cast comes before the multiplication so that the product is formed in size_t. An option of
// 16 gives 16 * 1024 * 1024 = 16,777,216 bytes.
std::size_t RaPictureLimitOption()
{
    return static_cast<std::size_t>(VSingleton<VCalcOptions>::Instance().GetOption(L"RA_PICTURE_MAX_SIZE").GetInt()) *
           1024 * 1024;
}

bool ImportRaGaps(const std::vector<VFileName>& trips, std::wstring& journal, const VTripProgressFactory& newProgress)
{
    // The limit is read once, so it holds for the whole batch.
    VRaGapKind kind(RaPictureLimitOption());
    return RunRaImport(kind, trips, journal, newProgress);
}
