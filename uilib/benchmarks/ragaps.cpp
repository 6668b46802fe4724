// The rail-gap import of the flaw-detector system's XML files. A file of 20,000 records without
// pictures, both rails every 2.5 m over 25 km, imported into its trip file whole (reading, parse,
// records, save) runs against the baseline of the same run: libxml2's parse of the same file and
// a save of the same trip with lists of the same sizes built directly. 2,000 records with a
// 640 x 480 JPEG each run through the records' import (without saving) against decoding, scaling
// and encoding the same pictures with wxImage alone; "items_per_second" is pictures per second.
// Each import works on a fresh copy of the trip file, made outside the timing.

#include "baselib/core/singleton.h"
#include "baselib/helpers/base64.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/xml/safexml.h"
#include "uilib/importexport/ragapimport.h"
#include "baselib/helpers/imagehandlers.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// An even count gives each rail 10,000 gaps. The last pair is at frame 40 + 9,999 * 10 = 100,030.
constexpr std::size_t RECORDS = 20000;
constexpr std::size_t PICTURE_RECORDS = 2000;
// Frames between the gaps of a rail (2.5 m), the first gap's frame.
constexpr std::size_t GAP_FRAMES = 10;
constexpr std::size_t FIRST_GAP = 40;
// Must reach past the last gap: frame 100,030 at 0.25 m a frame is 25,007.5 m. Raising RECORDS or
// GAP_FRAMES means lengthening the trip as well.
constexpr double TRIP_LENGTH = 26000;

const std::filesystem::path& Root()
{
    // Built on the first call and shared by all the benchmarks of the process; the process id in
    // the name keeps two runs at the same time apart.
    static const std::filesystem::path root = [] {
        auto path = std::filesystem::temp_directory_path() / ("uilib_bench_ragaps_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        // The handler works the path out again because atexit takes a plain function, so the
        // lambda can capture nothing. Nor can it read the static: root is destroyed before this
        // handler runs, having finished its construction after the handler was registered.
        std::atexit([] {
            std::error_code ignored;
            // The error_code overload reports a failed removal through its argument, so that no
            // filesystem_error is thrown while the process exits.
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("uilib_bench_ragaps_" + std::to_string(::getpid())), ignored);
        });
        return path;
    }();
    return root;
}

// The trip of 26 km from 100000 m (km 101 m 0), written once.
const std::filesystem::path& PristineTrip()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = Root() / "pristine.t6f";
        VSyntheticTripSpec spec;
        spec.length = TRIP_LENGTH;
        spec.codes = {ABS_COORD};
        spec.aprinfoBlocks = {10};
        // No benchmark saves into this file: the gap import and its baseline save into the copy
        // that FreshTrip makes, and the picture import only opens it.
        WriteSyntheticTrip(file.wstring(), spec);
        return file;
    }();
    return path;
}

// Record i: left when even, at frame FIRST_GAP + (i / 2) * GAP_FRAMES.
std::size_t FrameOf(std::size_t i)
{
    // The integer division puts two successive records on one frame, one for each rail: records 6
    // and 7 are both at 40 + 3 * 10 = 70.
    return FIRST_GAP + (i / 2) * GAP_FRAMES;
}

// Builds the whole document in memory. An empty picture gives self-closed records; otherwise the
// same picture text, already in Base64, is repeated inside every record.
std::string Records(std::size_t count, const std::string& picture)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Proezd>\n";
    for (std::size_t i = 0; i < count; ++i)
    {
        // Kilometre and metre are derived from the frame, so that they agree with the trip's
        // coordinate. Record 8,000 is at frame 40,040, or 10,010 m, which gives km 111 and m 10.
        const double metres = static_cast<double>(FrameOf(i)) * syntheticFrameStep;
        const int km = 101 + static_cast<int>(metres / 1000);
        const double m = metres - 1000.0 * (km - 101);
        text += "<zazor left=\"" + std::string(i % 2 == 0 ? "1" : "0") + "\" km=\"" + std::to_string(km) + "\" m=\"" +
                std::to_string(m) + "\" syskoor=\"" + std::to_string(1000 + FrameOf(i)) + "\" temp=\"" +
                std::to_string(static_cast<int>(i % 40)) + "\" gaptype=\"1\" val=\"" + std::to_string(i % 20) +
                ".5\" nakltype=\"1\" nakl=\"1\" bolt=\"2\" skrepl=\"0\" shpal=\"0\" epur=\"0\" sneg=\"0\" "
                "diffelasticity=\"0\"";
        // Closes the start tag left open above, either at once or around a foto child.
        text += picture.empty() ? "/>\n" : ">\n<foto pic=\"" + picture + "\"/>\n</zazor>\n";
    }
    return text + "</Proezd>\n";
}

// The options belong to a process-wide singleton and are not put back afterwards. BM_ImportGaps
// needs them before its first import; BM_ImportPictures gets its binding as an argument instead.
void SetOptions()
{
    VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    options.GetOption(L"RA_ZAZ_XML_FOLDER").SetValue(Root().wstring() + L"/");
    options.GetOption(L"RA_XMLNAME_GUID").SetValue(L"Нет");
    options.GetOption(L"RA_COORD_TYPE").SetValue(L"Путевая координата");
}

// The trip copy of the gap file and the file itself, written once.
const std::filesystem::path& GapFile()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = Root() / "trip.xml";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed out. It lies in the folder set by SetOptions, under the same
        // stem as trip.t6f.
        std::ofstream(file, std::ios::binary) << Records(RECORDS, std::string());
        return file;
    }();
    return path;
}

// Called before each timed import or save, since the one before has changed trip.t6f. The first
// call also writes the pristine trip; a failed copy throws.
void FreshTrip()
{
    std::filesystem::copy_file(PristineTrip(), Root() / "trip.t6f", std::filesystem::copy_options::overwrite_existing);
}

void BM_ImportGaps(benchmark::State& state)
{
    SetOptions();
    // Called for its effect alone: the XML is written here, ahead of the timed loop.
    GapFile();
    const std::vector<VFileName> trips{VFileName((Root() / "trip.t6f").wstring())};
    for (auto _ : state)
    {
        state.PauseTiming();
        FreshTrip();
        std::wstring journal;
        state.ResumeTiming();
        // Text in the journal counts as a failure even when the import returns true, so a run that
        // reported problems is not taken as a result.
        if (!ImportRaGaps(trips, journal, QuietProgressFactory()) || !journal.empty())
        {
            state.SkipWithError(("the import failed: " + WStringToUtf8(journal)).c_str());
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * RECORDS));
}
BENCHMARK(BM_ImportGaps)->Unit(benchmark::kMillisecond);

// The joints with the keys the import writes, made outside the timing.
std::vector<VRaRailgap> Joints()
{
    // The parity, frame, syskoor, temperature and gap value follow the same formulas as Records:
    // record 23 has the value 3.5 in both. Km and M are constants here.
    std::vector<VRaRailgap> joints(RECORDS);
    for (std::size_t i = 0; i < RECORDS; ++i)
    {
        VRaRailgap& joint = joints[i];
        joint.SetFrameIndex(FrameOf(i));
        joint.SetSyskoor(static_cast<std::int64_t>(1000 + FrameOf(i)));
        joint.SetKm(101);
        joint.SetM(1.5);
        joint.SetLeft(i % 2 == 0);
        joint.SetTemp(static_cast<std::int64_t>(i % 40));
        joint.SetGapType(1);
        joint.SetZazor(static_cast<double>(i % 20) + 0.5);
        joint.SetNaklType(1);
        joint.SetNakl(1);
        joint.SetBolt(2);
        joint.SetSkrepl(0);
        joint.SetShpal(0);
        joint.SetEpur(0);
        joint.SetSneg(false);
        joint.SetDiffElasticity(0);
    }
    return joints;
}

void BM_ParseAndSaveBaseline(benchmark::State& state)
{
    // Built once and only read in the loop, so that making the 20,000 joints does not count as
    // baseline time.
    const std::vector<VRaRailgap> joints = Joints();
    const VFileName trip((Root() / "trip.t6f").wstring());
    for (auto _ : state)
    {
        state.PauseTiming();
        FreshTrip();
        state.ResumeTiming();
        std::ifstream stream(GapFile(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // Nothing is taken from the parsed tree, as the lists below come from the formulas;
        // DoNotOptimize keeps the parse from being dropped as unused.
        benchmark::DoNotOptimize(ParseSafeXml(bytes, L"trip.xml").get());

        const auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(trip, 2);
        dataSet->Load(ABS_COORD);
        const std::uint64_t frames = dataSet->GetFrameCount();
        for (std::int32_t side = 0; side < 2; ++side)
        {
            std::vector<VZazor> gaps;
            gaps.reserve(RECORDS / 2);
            // Starting at the side and stepping by two picks one rail: 0, 2, 4 for the left and 1,
            // 3, 5 for the right, 10,000 each, which is what was reserved.
            for (std::size_t i = side; i < RECORDS; i += 2)
                gaps.emplace_back(FrameOf(i), 1.5f, false);
            const std::int32_t zazorCode = side == 0 ? RA_ZAZOR_LEFT : RA_ZAZOR_RIGHT;
            const std::int32_t temperatureCode = side == 0 ? RA_TEMP_LEFT : RA_TEMP_RIGHT;
            dataSet->GetZazorList(zazorCode).Assign(std::move(gaps), frames);
            dataSet->GetParameter(temperatureCode).Create(frames, 1, 0.0f);
            dataSet->MarkChanged(zazorCode);
            dataSet->MarkChanged(temperatureCode);
        }
        dataSet->GetRaRailgaps().Assign(joints, frames);
        dataSet->MarkChanged(RA_RAILGAP);
        dataSet->Load(HISTORY);
        dataSet->AddHistoryRecord(L"Импорт зазоров от Радиоавионики (всего 20000; доб 20000)");
        if (!dataSet->Save())
        {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * RECORDS));
}
BENCHMARK(BM_ParseAndSaveBaseline)->Unit(benchmark::kMillisecond);

// A 640 x 480 camera-like JPEG: smooth shading with a fine texture.
const std::string& CameraJpeg()
{
    static const std::string jpeg = [] {
        // The handlers must be registered before wxImage can write a JPEG. BM_ImportPictures
        // reaches this through CameraJpeg, before its loop.
        RegisterJpegPngHandlers();
        wxImage image(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
            {
                // At x = 300, y = 200 the grey is 100 + 100 + 0 = 200, and the blue below is 140.
                // The sum can reach the 450s, so it wraps at 256; blue stays at 167 or less and
                // fits a byte.
                const auto grey = static_cast<unsigned char>((x / 3 + y / 2 + ((x * 7 + y * 13) % 5)) % 256);
                image.SetRGB(x, y, grey, grey, static_cast<unsigned char>(grey / 2 + 40));
            }
        wxMemoryOutputStream stream;
        image.SaveFile(stream, wxBITMAP_TYPE_JPEG);
        std::string bytes(stream.GetSize(), '\0');
        stream.CopyTo(bytes.data(), bytes.size());
        return bytes;
    }();
    return jpeg;
}

void BM_ImportPictures(benchmark::State& state)
{
    // Encoding the picture and building the text happen once, outside the loop, so the timing
    // starts from a finished document.
    const std::string document = Records(PICTURE_RECORDS, Base64Encode(CameraJpeg()));
    const VFileName trip(PristineTrip().wstring());
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(trip, 1);
        dataSet->Load(ABS_COORD);
        dataSet->Load(APRINFO);
        VRaGapKind kind;
        VQuietProgress progress;
        state.ResumeTiming();
        const VRaDocumentResult result =
            ImportRaDocument(kind, *dataSet, document, L"pictures.xml", VRaBinding::WAY, progress);
        // Counted before Unload, which drops the loaded data. Unloading is done with the clock
        // paused, so that it is not charged to the import.
        const std::size_t pictures = dataSet->GetPictureList(RA_PICTURES).GetCount();
        state.PauseTiming();
        dataSet->Unload(VDataSet::ALL_CODES);
        state.ResumeTiming();
        // Both counts are checked, since a record could be added without its picture and the run
        // would then look faster than it is.
        if (result.added != PICTURE_RECORDS || pictures != PICTURE_RECORDS)
        {
            state.SkipWithError(("the pictures were not imported: " + std::to_string(result.added) + " records, " +
                                 std::to_string(pictures) + " pictures of " + std::to_string(document.size()) +
                                 " bytes: " + WStringToUtf8(result.failure))
                                    .c_str());
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PICTURE_RECORDS));
    state.counters["jpegBytes"] = static_cast<double>(CameraJpeg().size());
    state.counters["xmlBytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_ImportPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WxImagePicturesBaseline(benchmark::State& state)
{
    RegisterJpegPngHandlers();
    const std::string& jpeg = CameraJpeg();
    for (auto _ : state)
    {
        // One iteration handles as many pictures as one import does, so the two times compare
        // directly.
        for (std::size_t i = 0; i < PICTURE_RECORDS; ++i)
        {
            wxMemoryInputStream input(jpeg.data(), jpeg.size());
            wxImage image(input, wxBITMAP_TYPE_JPEG);
            image.Rescale(640, 480, wxIMAGE_QUALITY_HIGH);
            wxMemoryOutputStream output;
            image.SaveFile(output, wxBITMAP_TYPE_PNG);
            // Sized from the finished stream, so that the whole PNG is copied out, as bytes that
            // could be stored.
            std::vector<std::uint8_t> png(output.GetSize());
            output.CopyTo(png.data(), png.size());
            benchmark::DoNotOptimize(png.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PICTURE_RECORDS));
}
BENCHMARK(BM_WxImagePicturesBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
