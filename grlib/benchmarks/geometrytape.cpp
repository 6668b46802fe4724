// The geometry tape over the kilometre records of a ride: OutputKm of every kilometre with its
// kilometre PDF, one temporary page image a page and printing on (the print queue emptied as the
// processor does), then the trip PDF; against cairo alone drawing the same curves of the same
// frames, the norm lines and the header text onto the same outputs (a recorded page, the
// kilometre PDF, the page image as PNG, a raw printed page and the trip PDF at the end).
// Reported: pages a second, seconds a kilometre, the trip PDF's bytes and the bytes the tape's
// finished pages keep on disk until the trip PDF takes them.
//
// Then the tape stage over a ride of PROCESSOR_RIDE_KMS kilometres (the ride's records taken in
// turn): all four tapes with their kilometre PDFs and page images, the three printable ones
// printing, the raw pages taken off as the print queue does; against cairo alone drawing four
// pages a kilometre onto the same outputs. Reported besides: each tape's pages a second, each
// trip PDF's bytes and the bytes the four page lists keep at the end, before the trip PDFs.

#include "baselib/text/strlib.h"
#include "calclib/frames/liveparameter.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/tapes/livegeometrygraph.h"
#include "grlib/tapes/livegraphprocessor.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "t6flib/files/programfolders.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The kilometres of the tape test way that have track (16 has none), taken in turn.
constexpr std::int32_t KMS[] = {12, 13, 14, 15, 17};
// Twice the length of KMS, so each kilometre number occurs in two records, which differ by their
// seeds.
constexpr int RIDE_KMS = 10;
// Longer than the ten records of VRide, which are therefore put ten times over.
constexpr int PROCESSOR_RIDE_KMS = 100;

// Pages are laid out in these pixels and scaled to the PDF size below, which cairo takes in points
// of 1/72 inch: 841.89 / 72 is 11.69 inches, so 3508 pixels come to about 300 an inch.
constexpr int PAGE_WIDTH = 3508;
constexpr int PAGE_HEIGHT = 2480;
constexpr double PDF_WIDTH = 841.89;
constexpr double PDF_HEIGHT = 595.28;

// The input shared by the benchmarks: one situation and the kilometre records made for it. The
// situation is declared before the records because the constructor passes it to MakeKmRecord, and
// the benchmarks make the same object current while they draw.
struct VRide
{
    VSituation situation = VTapeTestWay::MakeSituation();
    std::vector<boost::shared_ptr<VLiveKmData>> kms;

    VRide()
    {
        for (int i = 0; i < RIDE_KMS; ++i)
        {
            VKmRecordSpec spec = TypicalKmRecord();
            // The index wraps around the list: record 7 takes KMS[2], kilometre 14.
            spec.km = KMS[i % std::size(KMS)];
            // Replaces the whole frame specification, so the seed, variations and noise have to be
            // set after it or they would be lost.
            spec.frames = VKmRecordSpec::Stream();
            // A seed of its own for each record: kilometre 12 comes at i = 0 and i = 5 with seeds
            // 1 and 6. The seeds are fixed, so runs can be compared.
            spec.frames.seed = static_cast<std::uint64_t>(i + 1);
            spec.frames.levelVariation = 20;
            spec.frames.gaugeVariation = 6;
            spec.frames.noise = 1;
            spec.oversteps.clear();
            kms.push_back(MakeKmRecord(situation, spec));
        }
    }
};

const VRide& Ride()
{
    // Built on the first call and then reused. The benchmarks call this before their timing loop,
    // so making the records is not part of the measured time.
    static const VRide ride;
    return ride;
}

std::uintmax_t FolderBytes(const std::filesystem::path& folder)
{
    // A folder that does not exist counts as 0 bytes, so the size can be taken before anything has
    // been written there.
    std::uintmax_t bytes = 0;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                bytes += entry.file_size();
    return bytes;
}

std::filesystem::path ProgramTemp()
{
    // The program's own temporary folder, not the scratch folder handed to the tapes; the finished
    // pages are measured here as growth against a size taken beforehand.
    return std::filesystem::path(VProgramFolders::Instance().GetTempFolder().GetPath());
}

void Report(benchmark::State& state, std::int64_t pages, std::uintmax_t pdfBytes, std::uintmax_t keptBytes,
            int rideKms = RIDE_KMS)
{
    // Pages become the items-per-second figure. For s_per_km the rate of kilometres is inverted: 2
    // iterations of 10 km in 30 s are 20 km, thus 1.5 s a kilometre. Pages must therefore be the
    // sum over the iterations, while the two byte counts are plain values of the last one.
    state.SetItemsProcessed(pages);
    state.counters["s_per_km"] = benchmark::Counter(static_cast<double>(state.iterations() * rideKms),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["trip_pdf_bytes"] = static_cast<double>(pdfBytes);
    state.counters["kept_page_bytes"] = static_cast<double>(keptBytes);
}

void BM_GeometryTapeRide(benchmark::State& state)
{
    const VRide& ride = Ride();
    // This and the options below are named objects so that they last until the function returns;
    // an unnamed temporary would end with its own statement.
    const VScopedCurrentSituation current(ride.situation);
    const VScopedDetectOption save(L"SAVE_POLICY_GEOMETRY", L"все");
    const VScopedDetectOption print(L"PRINT_POLICY_GEOMETRY", L"все");
    const VScopedDetectOption images(L"SAVE_POLICY_T6F", L"Да");
    std::int64_t pages = 0;
    std::uintmax_t pdfBytes = 0;
    std::uintmax_t keptBytes = 0;
    for (auto _ : state)
    {
        // New folders for each iteration, so no output of the previous one is met. They are
        // declared before the tape and so are destroyed after it, while it may still hold files
        // there.
        const VScratchFolder output;
        const VScratchFolder temp;
        const std::uintmax_t before = FolderBytes(ProgramTemp());
        VLiveGeometryGraph tape(output.GetPath().wstring(), temp.GetPath().wstring(), L"B");
        tape.SetPrint(true);
        for (const auto& km : ride.kms)
        {
            tape.OutputKm(*km, ride.situation);
            // Emptied after every kilometre, so that printed pages do not pile up in memory over
            // the ride. DoNotOptimize makes the pixels count as used.
            while (tape.GetPageCount() > 0)
                benchmark::DoNotOptimize(tape.TakePrintPage().GetPixels());
        }
        // Taken from GetPageCounter because GetPageCount has just been brought down to 0 by the
        // loop above.
        pages += static_cast<std::int64_t>(tape.GetPageCounter());
        // Has to come before FinishTrip, which hands the kept pages to the trip PDF.
        keptBytes = FolderBytes(ProgramTemp()) - before;
        tape.FinishTrip();
        // The file's size is read after FinishTrip, when the trip PDF has been written.
        pdfBytes = std::filesystem::file_size(output.GetPath() / WStringToUtf8(tape.GetPdfFileName()));
    }
    Report(state, pages, pdfBytes, keptBytes);
}
// A fixed number of iterations instead of a minimum time: two rides, 20 kilometres in all.
BENCHMARK(BM_GeometryTapeRide)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ProcessorRide(benchmark::State& state)
{
    const VRide& ride = Ride();
    const VScopedCurrentSituation current(ride.situation);
    const VScopedDetectOption images(L"SAVE_POLICY_T6F", L"Да");
    // The options are held through pointers in a vector so that those made in the loop outlive it
    // and stay in force during the measurement.
    std::vector<std::unique_ptr<VScopedDetectOption>> policies;
    for (const wchar_t* key : {L"SAVE_POLICY_GEOMETRY", L"SAVE_POLICY_EXTRA", L"SAVE_POLICY_EXTRA_2330",
                               L"SAVE_POLICY_EXTRA_EXPERIMENT", L"PRINT_POLICY_GEOMETRY", L"PRINT_POLICY_EXTRA",
                               L"PRINT_POLICY_EXTRA_2330"})
        policies.push_back(std::make_unique<VScopedDetectOption>(key, L"все"));
    // The order must match the tapes array below, since names, page counts and PDF sizes are
    // paired by index alone.
    const char* names[] = {"geometry", "extra436", "extra2230", "experiment"};
    double tapePages[4] = {};
    std::uintmax_t pdfBytes[4] = {};
    std::uintmax_t keptBytes = 0;
    std::int64_t pages = 0;
    for (auto _ : state)
    {
        const VScratchFolder output;
        const VScratchFolder temp;
        const std::uintmax_t before = FolderBytes(ProgramTemp());
        // Kept outside the inner block because the names are needed after the processor, and its
        // tapes with it, are gone.
        std::vector<std::wstring> pdfNames;
        {
            VLiveGraphProcessor processor(output.GetPath().wstring(), temp.GetPath().wstring(), L"B", VTime(),
                                          L" перешифровка [trip.t6f]", L"01.02.2024", L"Раб.", L"0123", L"Вагон",
                                          L"ЦНИИ-4");
            processor.SetGeometryPrint(true);
            processor.SetExtraPrint(true);
            processor.SetExtra2230Print(true);
            for (int i = 0; i < PROCESSOR_RIDE_KMS; ++i)
            {
                processor.Put(ride.kms[static_cast<std::size_t>(i) % ride.kms.size()]);
                // The queue is drained after each kilometre; the front page's pixels are used
                // before Pop removes it.
                while (processor.Ready())
                {
                    benchmark::DoNotOptimize(processor.Front().GetPixels());
                    processor.Pop();
                }
            }
            const VLiveGraph* tapes[] = {&processor.GetGeometryTape(), &processor.GetExtraTape(),
                                         &processor.GetExtra2230Tape(), &processor.GetExperimentTape()};
            for (int t = 0; t < 4; ++t)
            {
                tapePages[t] += static_cast<double>(tapes[t]->GetPageCounter());
                pages += static_cast<std::int64_t>(tapes[t]->GetPageCounter());
                pdfNames.push_back(tapes[t]->GetPdfFileName());
            }
            // Measured while the processor still lives, thus before its end at the closing brace
            // below.
            keptBytes = FolderBytes(ProgramTemp()) - before;
        }
        // No call finishes the trip here: the block's end destroys the processor, and the four
        // PDFs are sized after that. Moving this loop into the block would read them too early.
        for (int t = 0; t < 4; ++t)
            pdfBytes[t] = std::filesystem::file_size(output.GetPath() / WStringToUtf8(pdfNames[t]));
    }
    // Four PDFs have no single size, so 0 is passed and the common counter erased; each tape gets
    // a counter of its own below.
    Report(state, pages, 0, keptBytes, PROCESSOR_RIDE_KMS);
    state.counters.erase("trip_pdf_bytes");
    for (int t = 0; t < 4; ++t)
    {
        state.counters[std::string(names[t]) + "_pages_per_s"] =
            benchmark::Counter(tapePages[t], benchmark::Counter::kIsRate);
        state.counters[std::string(names[t]) + "_pdf_bytes"] = static_cast<double>(pdfBytes[t]);
    }
}
BENCHMARK(BM_ProcessorRide)->Unit(benchmark::kMillisecond)->Iterations(1);

// The page of one kilometre as cairo alone draws it: white, the six curves of the frames on
// their bands, twenty dashed norm lines and the header text.
void PaintPage(cairo_t* cr, const VLiveKmData& km)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double left = 118;
    const double width = 3212;
    const double metres = 1088;
    // Positions are relative to the first frame, so the record must hold at least one.
    const double base = km.GetFrame(0)->absCoord;
    // The coordinate runs from right to left: base falls on 118 + 3212 = 3330, base + 544 on 1724
    // and base + 1088 on 118.
    const auto pixelX = [&](double x) { return left + width - (x - base) * width / metres; };
    // Each band pairs the pixel row of its zero line with the frame member to draw, so that one
    // loop serves all six curves.
    const std::vector<std::pair<double, const VLiveChannelValue VLiveParameter::*>> bands = {
        {250, &VLiveParameter::pitLeft},  {420, &VLiveParameter::pitRight},  {650, &VLiveParameter::width},
        {1000, &VLiveParameter::richLeft}, {1250, &VLiveParameter::richRight}, {1600, &VLiveParameter::level}};
    SetSourceColor(cr, 0x0000ffff);
    const double dash[] = {3, 12};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1);
    for (int line = 0; line < 20; ++line)
    {
        // The lines lie 80 pixels apart, from 200 down to 200 + 19 * 80 = 1720.
        const double y = 200 + line * 80.0;
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, left + width, y);
        cairo_stroke(cr);
    }
    // Without this reset the curves would be dashed like the norm lines.
    cairo_set_dash(cr, nullptr, 0, 0);
    SetSourceColor(cr, 0x000000ff);
    for (const auto& [y0, channel] : bands)
    {
        // The width channel is drawn as its difference from 1520, at 5 pixels a unit: 1524 gives
        // 650 - 4 * 5 = 630. Undiminished, it would land thousands of pixels above the page.
        const double offset = channel == &VLiveParameter::width ? 1520 : 0;
        for (std::size_t i = 0; i < km.GetFrameCount(); ++i)
        {
            const VLiveParameter& frame = *km.GetFrame(i);
            const double x = pixelX(frame.absCoord);
            const double y = y0 - ((frame.*channel).GetValue() - offset) * 5;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        // One stroke for the whole curve, after its last point; the stroke also clears the path
        // for the next band.
        cairo_stroke(cr);
    }
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 30);
    cairo_move_to(cr, left, 40);
    // The header text depends on the current situation, so the caller must have set one before
    // painting.
    CairoShowText(cr, km.GetHeaderText(CurrentSituation()));
    cairo_move_to(cr, 3330, 40);
    CairoShowText(cr, L"Л: 1");
}

// The argument: pages a kilometre (1 as the geometry tape, 4 as the tape stage), over RIDE_KMS
// or PROCESSOR_RIDE_KMS kilometres.
void BM_CairoAloneRide(benchmark::State& state)
{
    const int pagesPerKm = static_cast<int>(state.range(0));
    const int rideKms = pagesPerKm == 1 ? RIDE_KMS : PROCESSOR_RIDE_KMS;
    const VRide& ride = Ride();
    const VScopedCurrentSituation current(ride.situation);
    std::int64_t pages = 0;
    std::uintmax_t pdfBytes = 0;
    for (auto _ : state)
    {
        const VScratchFolder output;
        const VScratchFolder temp;
        // Holds the recorded pages of the ride until the trip PDF at the end replays them.
        std::vector<VCairoSurface> recorded;
        int number = 0;
        for (int page = 0; page < rideKms * pagesPerKm; ++page)
        {
            // Pages of one kilometre follow one another: with 4 pages a kilometre, pages 4 to 7
            // all give record 1.
            const VLiveKmData* km = ride.kms[static_cast<std::size_t>(page / pagesPerKm) % ride.kms.size()].get();
            const cairo_rectangle_t extents{0, 0, double(PAGE_WIDTH), double(PAGE_HEIGHT)};
            VCairoSurface recording;
            // A recording surface stores the drawing commands, so the page is painted once and
            // replayed into the PDFs and the image.
            AttachCairoSurface(recording, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
            {
                VCairoContext context;
                AttachCairoContext(context, cairo_create(recording.get()));
                PaintPage(context.get(), *km);
            }
            const std::string stem = std::to_string(number++);
            {
                VCairoSurface pdf;
                AttachCairoSurface(pdf, cairo_pdf_surface_create((output.GetPath() / (stem + ".pdf")).c_str(),
                                                                 PDF_WIDTH, PDF_HEIGHT));
                VCairoContext context;
                AttachCairoContext(context, cairo_create(pdf.get()));
                // Must precede cairo_set_source_surface, because cairo fixes a source to the
                // transformation in force when it is set; scaled later, the page would keep its
                // pixel size and overrun the sheet.
                cairo_scale(context.get(), PDF_WIDTH / PAGE_WIDTH, PDF_HEIGHT / PAGE_HEIGHT);
                cairo_set_source_surface(context.get(), recording.get(), 0, 0);
                cairo_paint(context.get());
                // Finishing completes the file, including the page just painted, for which no
                // cairo_show_page is called.
                cairo_surface_finish(pdf.get());
            }
            VCairoSurface image;
            AttachCairoSurface(image, cairo_image_surface_create(CAIRO_FORMAT_RGB24, PAGE_WIDTH, PAGE_HEIGHT));
            {
                VCairoContext context;
                AttachCairoContext(context, cairo_create(image.get()));
                cairo_set_source_surface(context.get(), recording.get(), 0, 0);
                cairo_paint(context.get());
            }
            // Cairo requires a flush before the pixel memory is read directly, as the loop below
            // does.
            cairo_surface_flush(image.get());
            cairo_surface_write_to_png(image.get(), (temp.GetPath() / (stem + ".tmp")).c_str());
            // The printed raw page: three bytes a pixel.
            std::vector<std::uint8_t> raw(std::size_t{3} * PAGE_WIDTH * PAGE_HEIGHT);
            const unsigned char* pixels = cairo_image_surface_get_data(image.get());
            // Rows are addressed by cairo's stride and not by width * 4, since cairo may pad them.
            const int stride = cairo_image_surface_get_stride(image.get());
            for (int y = 0; y < PAGE_HEIGHT; ++y)
                for (int x = 0; x < PAGE_WIDTH; ++x)
                {
                    std::uint32_t pixel = 0;
                    // RGB24 keeps a pixel as one 32-bit number in the machine's byte order, with
                    // red in bits 16 to 23. Copying it whole and shifting gives the right colours
                    // on either byte order.
                    std::memcpy(&pixel, pixels + y * stride + x * 4, 4);
                    // The raw page has no row padding: pixel x = 2 of row y = 1 starts at byte
                    // (3508 + 2) * 3 = 10530.
                    std::uint8_t* out = raw.data() + (std::size_t(y) * PAGE_WIDTH + x) * 3;
                    out[0] = (pixel >> 16) & 0xff;
                    out[1] = (pixel >> 8) & 0xff;
                    out[2] = pixel & 0xff;
                }
            benchmark::DoNotOptimize(raw.data());
            // Moved last, because the PDF and the image above still use the recording as their
            // source.
            recorded.push_back(std::move(recording));
        }
        pages += static_cast<std::int64_t>(recorded.size());
        const std::filesystem::path trip = output.GetPath() / "trip.pdf";
        {
            VCairoSurface pdf;
            AttachCairoSurface(pdf, cairo_pdf_surface_create(trip.c_str(), PDF_WIDTH, PDF_HEIGHT));
            VCairoContext context;
            AttachCairoContext(context, cairo_create(pdf.get()));
            // Set once for the document; the scale stays in force from page to page.
            cairo_scale(context.get(), PDF_WIDTH / PAGE_WIDTH, PDF_HEIGHT / PAGE_HEIGHT);
            for (const VCairoSurface& page : recorded)
            {
                cairo_set_source_surface(context.get(), page.get(), 0, 0);
                cairo_paint(context.get());
                // Ends the page; without it the recordings would be painted over one another on a
                // single sheet.
                cairo_show_page(context.get());
            }
            // The file must be complete before its size is read below.
            cairo_surface_finish(pdf.get());
        }
        pdfBytes = std::filesystem::file_size(trip);
    }
    // The kept bytes are given as 0 because the pages stay in memory here and nothing is measured
    // on disk.
    Report(state, pages, pdfBytes, 0, rideKms);
}
// Argument and iterations are chosen to match the tape benchmarks: 1 page a kilometre over two
// rides of 10 km, and below 4 pages a kilometre over one ride of 100 km.
BENCHMARK(BM_CairoAloneRide)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CairoAloneRide)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
