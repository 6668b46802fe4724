/*
 * Imports the input as an XML document of rail gaps into a data set opened on a synthetic trip,
 * then checks what the import left there. The trip is written once per process and shared, while
 * the data set is made anew for each input, so its lists can be compared directly with the count
 * of added records. Check first settles whether the document was refused, then goes through
 * joints, gaps, pictures and temperatures. The seeds are built from a few record texts, with their
 * system coordinates chosen to fall on the trip.
 */
#include "uilib/fuzz/ragapsfuzz.h"

#include "baselib/helpers/base64.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"
#include "uilib/importexport/ragapimport.h"
#include "baselib/helpers/imagehandlers.h"

#include <boost/make_shared.hpp>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The trip's length in frames. InFrameOrder uses it as the bound of a frame index, and the
// temperature check as the expected number of values.
constexpr std::size_t FRAMES = 400;
constexpr std::size_t PICTURE_LIMIT = 64 * 1024;

// The trip of the documents, written once per process.
const std::wstring& TripPath()
{
    // Declared before the path and static as well, so the scratch file exists when the trip is
    // written and stays until the process ends.
    static const VScratchFile file(".t6f");
    static const std::wstring path = [] {
        VSyntheticTripSpec spec;
        spec.length = FRAMES * syntheticFrameStep;
        spec.codes = {ABS_COORD};
        spec.aprinfoBlocks = {10};
        std::vector<std::uint32_t> sysCoord(FRAMES);
        // Frame i has system coordinate 1000 + i, so the trip covers 1000 to 1399, and
        // syskoor="1100" in the seeds is the value of frame 100.
        for (std::size_t i = 0; i < FRAMES; ++i)
            sysCoord[i] = static_cast<std::uint32_t>(1000 + i);
        spec.counterChannels[RA_SYSCOORD] = sysCoord;
        WriteSyntheticTrip(file.GetPath(), spec);
        return file.GetPath();
    }();
    return path;
}

// The most significant byte comes first: 00 00 02 80 gives 2 * 256 + 128 = 640. Widening before
// the shift keeps a high first byte out of the sign bit of an int. The caller must make sure that
// four bytes exist at the offset.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

// The size is tested first, because the height takes bytes 20 to 23. The picture's name must hold
// the media type.
bool IsJointPicture(const VPicture& picture)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const std::vector<std::uint8_t>& png = picture.image;
    // The IHDR chunk follows the signature: its width and height lie at bytes 16 and 20.
    return png.size() > 24 && std::equal(std::begin(signature), std::end(signature), png.begin()) &&
           BigEndian(png, 16) == 640 && BigEndian(png, 20) == 480 && picture.name == L"image/png";
}

// Takes the frame through a callable, since joints give it by a method and gaps by a field. Equal
// neighbours pass, so several items may share a frame; a frame of 400 or more does not.
template <class List, class Frame>
bool InFrameOrder(const List& list, Frame frame)
{
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        if (frame(list.GetItem(i)) >= FRAMES || (i > 0 && frame(list.GetItem(i - 1)) > frame(list.GetItem(i))))
            return false;
    }
    return true;
}

void Check(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    if (size == 0)
        return;
    // The first byte is taken modulo 3, so each value selects a binding: 200 % 3 = 2 gives
    // SYSTEM_AFTER_120.
    const VRaBinding bindings[] = {VRaBinding::WAY, VRaBinding::SYSTEM, VRaBinding::SYSTEM_AFTER_120};
    const VRaBinding binding = bindings[data[0] % 3];
    const auto dataSet = boost::make_shared<VDataSet>();
    // A failure here concerns the trip and not the input, but is reported all the same, as the
    // import could not be judged without these channels.
    if (!dataSet->Open(VFileName(TripPath()), 1) || !dataSet->Load(ABS_COORD) || !dataSet->Load(APRINFO) ||
        !dataSet->Load(RA_SYSCOORD))
    {
        outcome.failure = "the trip of the documents does not open";
        return;
    }
    VRaGapKind kind(PICTURE_LIMIT);
    VQuietProgress progress;
    const VRaDocumentResult result = ImportRaDocument(
        kind, *dataSet, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), L"fuzz.xml", binding, progress);
    // Tested for refused documents too, before the two outcomes part.
    if (result.added > result.total)
    {
        outcome.failure = "more records added than read";
        return;
    }
    const VRaRailgapList& joints = dataSet->GetRaRailgaps();
    const VZazorList& left = dataSet->GetZazorList(RA_ZAZOR_LEFT);
    const VZazorList& right = dataSet->GetZazorList(RA_ZAZOR_RIGHT);
    if (!result.failure.empty())
    {
        outcome.reached.insert("refused");
        // A refusal must add nothing. The joints must also be empty and unmarked as changed,
        // except when the document is refused for its starting coordinate; in that case only the
        // count is checked.
        if (result.added != 0 || (!result.failure.starts_with(L"Неверная координата начала файла XML: ") &&
                                  (joints.GetCount() != 0 || dataSet->IsChanged(RA_RAILGAP))))
            outcome.failure = "a refused document changed the lists";
        return;
    }
    outcome.reached.insert(result.added == result.total ? "all added" : "some skipped");
    // Each added record stands for one joint and for one gap on either the left or the right rail:
    // three added records mean three joints, and left and right gaps that sum to three.
    if (joints.GetCount() != result.added || left.GetCount() + right.GetCount() != result.added)
    {
        outcome.failure = "the joints or gaps are not as many as added";
        return;
    }
    const auto zazorFrame = [](const VZazor& gap) { return gap.frameIndex; };
    if (!InFrameOrder(joints, [](const VRaRailgap& joint) { return joint.GetFrameIndex(); }) ||
        !InFrameOrder(left, zazorFrame) || !InFrameOrder(right, zazorFrame))
    {
        outcome.failure = "a list out of frame order or off the trip";
        return;
    }
    for (const VZazorList* gaps : {&left, &right})
    {
        for (std::size_t i = 0; i < gaps->GetCount(); ++i)
        {
            // Written as a negation so that a NaN, which fails every comparison, is caught as
            // well.
            if (!(gaps->GetItem(i).value >= 0))
                outcome.failure = "a negative gap";
        }
    }
    const VPictureList& pictures = dataSet->GetPictureList(RA_PICTURES);
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
    {
        const VPicture& picture = pictures.GetItem(i);
        // The sign is tested before the casts, which would turn -1 into a huge index. A gap on
        // either rail at the picture's frame is enough.
        if (!IsJointPicture(picture) || picture.frameIndex < 0 ||
            !(left.FindByIndex(static_cast<std::uint64_t>(picture.frameIndex)) >= 0 ||
              right.FindByIndex(static_cast<std::uint64_t>(picture.frameIndex)) >= 0))
            outcome.failure = "a joint picture that is no 640 x 480 PNG at a joint";
        outcome.reached.insert("picture");
    }
    for (std::int32_t code : {RA_TEMP_LEFT, RA_TEMP_RIGHT})
    {
        const VParameter& temperature = dataSet->GetParameter(code);
        // Both temperatures must exist for the whole trip after any accepted document, even one
        // without records, with 400 values each.
        if (temperature.GetCount() != FRAMES)
        {
            outcome.failure = "a rail temperature without a value per frame";
            return;
        }
        for (float value : temperature.GetValues())
        {
            // The negated form rejects NaN too; both limits, -100 and 100, are accepted.
            if (!(value >= -100 && value <= 100))
                outcome.failure = "a rail temperature out of the accepted range";
        }
    }
}

std::string Jpeg(int width, int height)
{
    // The JPEG handler has to be registered before SaveFile can write that format.
    RegisterJpegPngHandlers();
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 8), static_cast<unsigned char>(y * 8), 90);
    wxMemoryOutputStream stream;
    image.SaveFile(stream, wxBITMAP_TYPE_JPEG);
    // Sized beforehand, because CopyTo fills an existing buffer and does not grow the string.
    std::string bytes(stream.GetSize(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string Document(const std::string& records)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Proezd>\n" + records + "</Proezd>\n";
}

} // namespace

VFuzzOutcome FuzzRaGaps(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the gap import", [&](VFuzzOutcome& outcome) { Check(data, size, outcome); });
}

std::vector<VFuzzSeed> MakeRaGapsSeeds()
{
    // A negative value on purpose: the gap stored from it must still pass the check for values of
    // zero or more.
    const std::string joint = "<zazor left=\"1\" km=\"101\" m=\"25\" syskoor=\"1100\" temp=\"20\" gaptype=\"1\" "
                              "val=\"-2.5\" nakltype=\"1\" nakl=\"2\" bolt=\"3\" skrepl=\"1\" shpal=\"0\" epur=\"1\" "
                              "sneg=\"0\" diffelasticity=\"1\"/>\n";
    const std::string other = "<zazor left=\"0\" km=\"101\" m=\"27.5\" syskoor=\"1110\" temp=\"30\" gaptype=\"2\" "
                              "nakltype=\"2\"/>\n";
    // Each record departs from the plain one in its own way: a coordinate between two frames, a
    // temperature of 150 beyond the limit of 100, letters where numbers are usual, a decimal
    // comma. The last repeats the place of the joint record above, so together they make a
    // duplicate.
    const std::string failing = "<zazor left=\"1\" km=\"101\" m=\"30\" syskoor=\"1120.5\" temp=\"150\" gaptype=\"7\" "
                                "val=\"3\" nakltype=\"x\" nakl=\"5\" bolt=\"7\" epur=\"2\" sneg=\"y\"/>\n"
                                "<zazor left=\"L\" km=\"101\" m=\"31\" val=\"1\"/>\n"
                                "<zazor left=\"1\" km=\"101\" m=\"32\" gaptype=\"1\" val=\"2,5\"/>\n"
                                "<zazor left=\"1\" km=\"101\" m=\"25\" syskoor=\"1100\" val=\"1\"/>\n";
    // The embedded picture is a 32 x 24 JPEG, while the check accepts only a 640 x 480 PNG, so the
    // import has to produce a picture of its own from the document.
    const std::string picture = "<zazor left=\"1\" km=\"101\" m=\"40\" syskoor=\"1160\" temp=\"10\" gaptype=\"0\" "
                                "val=\"4\" nakltype=\"1\">\n  <foto pic=\"" +
                                Base64Encode(Jpeg(32, 24)) + "\"/>\n</zazor>\n";
    // The binding byte 0 is built as a string of length 1, because a "\0" literal would add
    // nothing and the document's first character would be taken for the binding.
    return {
        {"way", std::string(1, '\0') + Document(joint + other)},
        {"system", "\x01" + Document(joint + other)},
        {"system-after-120", "\x02" + Document(joint + other + picture)},
        {"failing-checks", std::string(1, '\0') + Document(joint + failing)},
        {"picture", std::string(1, '\0') + Document(picture)},
        {"bad-start", "\x02" + Document("<zazor left=\"1\" km=\"x\" m=\"1\" val=\"1\"/>\n")},
        {"other-root", std::string(1, '\0') + "<Zazors>" + joint + "</Zazors>"},
        {"no-records", std::string(1, '\0') + Document("<!-- пусто -->\n")},
        {"not-xml", std::string(1, '\0') + "<Proezd><zazor"},
    };
}
