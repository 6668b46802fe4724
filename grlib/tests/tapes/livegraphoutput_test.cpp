/*
 * Draws kilometres through a live graph tape and reads the results back from disk and memory.
 * `OutputKm` takes one kilometre record and may produce a kilometre PDF under `out/Графики`,
 * images under `temp/graph` and a page for the printer. Its pages also collect for the trip PDF
 * `out/B.pdf`, which `FinishTrip` writes, so tests call that before reading it. The fixture
 * supplies the situation, the record, the tape and the expected paths, while detect options set in
 * a scope steer sorting, orientation and marking. Page labels such as "Л:2" number pages in
 * drawing order, which lets the tests tell pages apart after sorting.
 */
#include "grlib/tapes/livegraph.h"

#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/drawing/layer.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "grlib/tests/fixtures/picture.h"
#include "grlib/tests/tapes/outputtape.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The names in the folder, sorted: a folder lists them in no particular order.
std::vector<std::string> SortedFiles(const std::filesystem::path& path)
{
    std::vector<std::string> names = FolderFiles(path);
    std::sort(names.begin(), names.end());
    return names;
}

// A missing key yields "(none)", so a failed comparison shows that the field was absent instead of
// showing an empty string.
std::string Field(const std::map<std::string, std::string>& fields, const std::string& name)
{
    const auto found = fields.find(name);
    return found == fields.end() ? "(none)" : found->second;
}

// The page texts without blanks and line ends: pdftotext splits words where the page spaces
// letters apart.
std::wstring PageText(const std::filesystem::path& pdf, int page)
{
    std::wstring text = ReadPdfText(pdf, page);
    // Texts searched for in the result must have no blanks themselves: "Л : 1" on the page becomes
    // "Л:1" here. The form feed goes too, as pdftotext puts one at the end of a page.
    std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\f'; });
    return text;
}

// Without a "Pages" field, `std::stoi` gets "(none)" and throws, which fails the calling test.
int PageCount(const std::filesystem::path& pdf) { return std::stoi(Field(ReadPdfInfo(pdf), "Pages")); }

// The log is one instance shared by the whole process, so callers take its record count before the
// action and pass it as `first`; older records then stay out of the count. A record counts once
// however often it contains `part`.
std::size_t CountLogRecords(std::size_t first, const std::wstring& part)
{
    std::size_t count = 0;
    for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
        if (VLog::Instance().GetRecord(i).GetText().find(part) != std::wstring::npos)
            ++count;
    return count;
}

class LiveGraphOutputTest : public VTestFolder
{
protected:
    LiveGraphOutputTest() : situation(VTapeTestWay::MakeSituation()) {}

    // Km 12 [0, 1000), its frames ascending or descending.
    boost::shared_ptr<VLiveKmData> Km(bool descending = false, std::int32_t km = 12) const
    {
        VKmRecordSpec spec;
        spec.km = km;
        spec.frames.descending = descending;
        return MakeKmRecord(situation, spec);
    }

    // The output always goes to `out` in the test folder. An empty `temp` stands for a tape
    // without a temporary folder, which then writes no images.
    std::unique_ptr<VOutputTestTape> Tape(const std::wstring& temp = L"") const
    {
        return std::make_unique<VOutputTestTape>(Path("out"), temp);
    }

    // `number` is the tape's running number for kilometre PDFs, starting at 0, and not the
    // kilometre: every record here is of km 12. A record is made just to obtain the postfix that
    // the tape puts in the name.
    std::filesystem::path KmPdf(int number) const
    {
        return folder / "out" / "Графики" /
               WStringToUtf8(L"B_" + Km()->GetAdminSectionPostfix() + L"_" + std::to_wstring(number) + L".pdf");
    }

    VSituation situation;
    // Images are on for each test by default; a test that needs them off declares its own option
    // object over this one.
    VScopedDetectOption imagesOn{L"SAVE_POLICY_T6F", L"Да"};
};

} // namespace

TEST_F(LiveGraphOutputTest, AOnePageKilometreGoesToEachDestinationOnce)
{
    auto tape = Tape(Path("temp"));
    tape->SetPrint(true);
    tape->printNeeded = true;
    tape->OutputKm(*Km(), situation);

    EXPECT_EQ(tape->GetPageCounter(), 1u);
    EXPECT_EQ(tape->GetPageCount(), 1u);
    // The same A4 sheet as in the PDF, at 300 dots per inch: 841.89 / 72 * 300 = 3508 and 595.276
    // / 72 * 300 = 2480.
    const VImageBuffer printed = tape->TakePrintPage();
    EXPECT_EQ(printed.GetWidth(), 3508);
    EXPECT_EQ(printed.GetHeight(), 2480);

    // The expected gap source and the creator are read from the running program, so a changed
    // default or build number does not break the comparison.
    const auto info = ReadPdfInfo(KmPdf(0));
    EXPECT_EQ(Field(info, "Pages"), "1");
    EXPECT_EQ(Field(info, "Page size"), "841.89 x 595.276 pts (A4)");
    EXPECT_EQ(Field(info, "Title"), "ГД");
    EXPECT_EQ(Field(info, "Subject"), "Тестовая лента");
    EXPECT_EQ(Field(info, "Keywords"), "ШК - авто (сзади) Износ - ППР по рабочей грани Зазоры - " +
                                           WStringToUtf8(DetectOptions().GetOption(L"ZAZOR_SOURCE").GetValue()) +
                                           " Кривые - автоматический выбор");
    EXPECT_EQ(Field(info, "Creator"), WStringToUtf8(GetVersionWithBuild()));
    const std::wstring text = PageText(KmPdf(0), 1);
    EXPECT_NE(text.find(L"Л:1"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Шаблон"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Проезд"), std::wstring::npos) << text;

    // The temporary image of the page, portrait by the table's default.
    EXPECT_EQ(SortedFiles(folder / "temp" / "graph"), std::vector<std::string>{"T_12_0.tmp"});
    const VPngSize size = PngSize(ReadBytes(Path("temp/graph/T_12_0.tmp")));
    EXPECT_EQ(size.width, 2480);
    EXPECT_EQ(size.height, 3508);
    // Nothing but the kilometre PDF until the trip ends.
    EXPECT_EQ(SortedFiles(folder / "out"), std::vector<std::string>{"Графики"});

    // Between kilometres the providers are empty again.
    EXPECT_EQ(tape->GetSeries()->GetCount(), 0u);
    EXPECT_EQ(tape->GetEventProvider()->GetCount(), 0u);
}

TEST_F(LiveGraphOutputTest, PdfFontsAreEmbeddedAndTheTripPdfHasEveryPage)
{
    auto tape = Tape();
    tape->saveNeeded = false;
    tape->OutputKm(*Km(), situation);
    tape->OutputKm(*Km(), situation);
    // Nothing saved, nothing printed, and still every page in the trip PDF.
    EXPECT_FALSE(std::filesystem::exists(folder / "out" / "Графики"));
    tape->FinishTrip();
    const std::filesystem::path trip = folder / "out" / "B.pdf";
    EXPECT_EQ(PageCount(trip), 2);
    EXPECT_EQ(Field(ReadPdfInfo(trip), "Page size"), "841.89 x 595.276 pts (A4)");
    std::istringstream fonts(RunProgram({"pdffonts", trip.string()}));
    std::string line;
    int rows = 0;
    // pdffonts prints two heading lines first, the column titles and a rule, hence the rows start
    // at index 2.
    for (int i = 0; std::getline(fonts, line); ++i)
        if (i >= 2)
        {
            ++rows;
            EXPECT_NE(line.find(" yes "), std::string::npos) << line;
        }
    // Without this, an empty font list would pass, because the loop would have checked nothing.
    EXPECT_GT(rows, 0);
}

TEST_F(LiveGraphOutputTest, EachPageOfAKilometreIsCountedAndKeepsItsOwnImage)
{
    VScopedDetectOption landscape(L"PORTRAIT_ORIENTATION_TMP", L"Нет");
    auto tape = Tape(Path("temp"));
    // 544 m a page at 20 m/cm: two pages for the 1000 m.
    tape->SetAllScalesX(20);
    tape->OutputKm(*Km(), situation);
    // 1000 / 544 is about 1.8, so the second page carries the last 456 m and still counts as a
    // whole page.
    EXPECT_EQ(tape->GetPageCounter(), 2u);
    EXPECT_EQ(PageCount(KmPdf(0)), 2);
    EXPECT_NE(PageText(KmPdf(0), 2).find(L"Л:2"), std::wstring::npos);
    // The suffix is a page number that runs on through the trip: two kilometres of one page each
    // also give `T_12_0` and `T_12_1`. Two images of the same kilometre therefore do not overwrite
    // each other.
    EXPECT_EQ(SortedFiles(folder / "temp" / "graph"), (std::vector<std::string>{"T_12_0.tmp", "T_12_1.tmp"}));
    const VPngSize size = PngSize(ReadBytes(Path("temp/graph/T_12_1.tmp")));
    EXPECT_EQ(size.width, 3508);
    EXPECT_EQ(size.height, 2480);
    // The two images are the two pages, not the same one twice.
    EXPECT_FALSE(ReadPicturePng(folder / "temp/graph/T_12_0.tmp") == ReadPicturePng(folder / "temp/graph/T_12_1.tmp"));
}

TEST_F(LiveGraphOutputTest, EventsThatDoNotFitGoOntoSpillPagesWithoutFramesAndGraphs)
{
    auto tape = Tape();
    // Events stand half a metre apart from 100 to 299.5, the last one with the text "399": too
    // many labels for the room beside 200 m of track.
    for (int i = 0; i < 400; ++i)
        tape->events.emplace_back(100 + i * 0.5, std::to_wstring(i));
    tape->OutputKm(*Km(), situation);
    const int pages = PageCount(KmPdf(0));
    // Stops here if nothing spilled, as the loop over the spill pages would otherwise have no page
    // to check.
    ASSERT_GT(pages, 1);
    EXPECT_EQ(tape->GetPageCounter(), static_cast<std::uint64_t>(pages));
    EXPECT_NE(PageText(KmPdf(0), 1).find(L"Шаблон"), std::wstring::npos);
    for (int page = 2; page <= pages; ++page)
    {
        const std::wstring text = PageText(KmPdf(0), page);
        EXPECT_EQ(text.find(L"Шаблон"), std::wstring::npos) << page;
        EXPECT_NE(text.find(L"Проезд"), std::wstring::npos) << page;
        EXPECT_NE(text.find(L"Л:" + std::to_wstring(page)), std::wstring::npos) << page;
        EXPECT_NE(text.find(L"событие"), std::wstring::npos) << page;
    }
    // Every event on some page, and none left for the next kilometre.
    std::wstring all;
    for (int page = 1; page <= pages; ++page)
        all += ReadPdfText(KmPdf(0), page);
    // The raw text is searched, not `PageText`: with the blanks dropped, a 39 followed by a 9
    // would read as "399". The last event is the one that would be lost if paging ended too early.
    EXPECT_NE(all.find(L"399"), std::wstring::npos);
    EXPECT_EQ(tape->GetEventProvider()->GetCount(), 0u);
    // The spill pages are drawn with these two layers hidden. If they stayed hidden, the next
    // kilometre would come out without frames and graphs.
    EXPECT_TRUE(tape->GetLayer(L"Frames")->IsVisible());
    EXPECT_TRUE(tape->GetLayer(L"Graphs")->IsVisible());
    tape->FinishTrip();
    // Spill pages belong to the trip PDF as well, not only to the kilometre's own.
    EXPECT_EQ(PageCount(folder / "out" / "B.pdf"), pages);
}

TEST_F(LiveGraphOutputTest, PageSortingOrdersTheTripPdf)
{
    struct VCase
    {
        const wchar_t* sorting;
        bool descending;
        bool reversed;
    };
    // Pages are reversed just when the wanted direction is opposite to the one travelled: falling
    // order for ascending frames, or rising order for descending ones. Without sorting, the
    // drawing order stands in both directions.
    const VCase cases[] = {
        {L"на убывание пикетажа", false, true},  {L"на нарастание пикетажа", true, true},
        {L"на нарастание пикетажа", false, false}, {L"на убывание пикетажа", true, false},
        {L"без сортировки", false, false},        {L"без сортировки", true, false},
    };
    for (const VCase& c : cases)
    {
        // The option stays set until after `FinishTrip`, so it covers both the drawing and the
        // writing of the trip PDF.
        VScopedDetectOption sorting(L"PAGE_SORTING", c.sorting);
        auto tape = Tape();
        tape->saveNeeded = false;
        for (int i = 0; i < 3; ++i)
            tape->OutputKm(*Km(c.descending), situation);
        tape->FinishTrip();
        // All cases write this same path, so the file has to be read before the next case replaces
        // it.
        const std::filesystem::path trip = folder / "out" / "B.pdf";
        for (int page = 1; page <= 3; ++page)
        {
            // With three pages reversed, page 1 shows "Л:3", page 2 "Л:2" and page 3 "Л:1".
            const int number = c.reversed ? 4 - page : page;
            EXPECT_NE(PageText(trip, page).find(L"Л:" + std::to_wstring(number)), std::wstring::npos)
                << WStringToUtf8(c.sorting) << " " << c.descending << " page " << page;
        }
    }
}

TEST_F(LiveGraphOutputTest, ACoordinateSignOfZeroKeepsTheDrawingOrder)
{
    VScopedDetectOption sorting(L"PAGE_SORTING", L"на убывание пикетажа");
    VKmRecordSpec spec;
    // So short a stretch holds a single frame, which gives no direction of travel, and the
    // coordinate sign ends up 0.
    spec.frames.length = 0.25;
    spec.frames.start = 500;
    auto tape = Tape();
    tape->saveNeeded = false;
    tape->OutputKm(*Km(), situation);
    const auto still = MakeKmRecord(situation, spec);
    ASSERT_EQ(still->GetFrameCount(), 1u);
    // This kilometre has to come last, since the sign left by it is the one in force when the trip
    // is finished.
    tape->OutputKm(*still, situation);
    EXPECT_EQ(tape->GetCoordSign(), 0);
    tape->FinishTrip();
    // The first kilometre ascends and falling order is asked for, so a reversal would have put
    // "Л:2" here.
    EXPECT_NE(PageText(folder / "out" / "B.pdf", 1).find(L"Л:1"), std::wstring::npos);
}

TEST_F(LiveGraphOutputTest, DuplicatesAreMarkedInThePdfsOnly)
{
    VImageBuffer printed[2];
    VTestPicture images[2];
    for (const int duplicate : {0, 1})
    {
        VScopedDetectOption mark(L"MARK_AS_DUPLICATE", duplicate ? L"Да" : L"Нет");
        // Each run has its own image folder, but both write the same PDF names under `out`, as a
        // new tape numbers from 0 again. The PDFs are therefore checked inside the loop.
        const std::string temp = "temp" + std::to_string(duplicate);
        auto tape = Tape(Path(temp));
        // The same kilometre time on both runs.
        tape->SetPrint(true);
        tape->printNeeded = true;
        tape->OutputKm(*Km(), situation);
        tape->FinishTrip();
        for (const std::filesystem::path& pdf : {KmPdf(0), folder / "out" / "B.pdf"})
            EXPECT_EQ(PageText(pdf, 1).find(L"Дубликат") != std::wstring::npos, duplicate == 1) << pdf;
        printed[duplicate] = tape->TakePrintPage();
        images[duplicate] = ReadPicturePng(folder / temp / "graph" / "T_12_0.tmp");
    }
    // Three bytes a pixel. The size is settled first because `std::equal` over an empty buffer
    // would report equality.
    ASSERT_EQ(printed[0].GetByteCount(), 3508u * 2480u * 3u);
    EXPECT_TRUE(std::equal(printed[0].GetPixels(), printed[0].GetPixels() + printed[0].GetByteCount(),
                           printed[1].GetPixels()));
    EXPECT_TRUE(images[0] == images[1]);
}

TEST_F(LiveGraphOutputTest, PortraitOptionsTurnTheSheetsOfEachPdf)
{
    struct VCase
    {
        const wchar_t* splitted;
        const wchar_t* single;
    };
    // The two options are set opposite to each other, so a PDF that followed the wrong one would
    // show the wrong sheet size.
    for (const VCase c : {VCase{L"Да", L"Нет"}, VCase{L"Нет", L"Да"}})
    {
        VScopedDetectOption splitted(L"PORTRAIT_ORIENTATION_SPLITTED_PDF", c.splitted);
        VScopedDetectOption single(L"PORTRAIT_ORIENTATION_SINGLE_PDF", c.single);
        auto tape = Tape();
        tape->OutputKm(*Km(), situation);
        tape->FinishTrip();
        const std::string portrait = "595.276 x 841.89 pts (A4)";
        const std::string landscape = "841.89 x 595.276 pts (A4)";
        const bool kmPortrait = std::wstring(c.splitted) == L"Да";
        EXPECT_EQ(Field(ReadPdfInfo(KmPdf(0)), "Page size"), kmPortrait ? portrait : landscape);
        EXPECT_EQ(Field(ReadPdfInfo(folder / "out" / "B.pdf"), "Page size"), kmPortrait ? landscape : portrait);
        // The landscape page lies turned across the portrait sheet, whole.
        const VTestPicture turned = RasterisePdfPage(kmPortrait ? KmPdf(0) : folder / "out" / "B.pdf");
        const VTestPicture flat = RasterisePdfPage(kmPortrait ? folder / "out" / "B.pdf" : KmPdf(0));
        // Both size checks must hold before the loop below, which uses the flat page's coordinates
        // to index the turned one.
        ASSERT_EQ(turned.GetWidth(), flat.GetHeight());
        ASSERT_EQ(turned.GetHeight(), flat.GetWidth());
        // The page is turned clockwise by a quarter: flat pixel (0, 0) is found at (width - 1, 0)
        // of the turned sheet, its top right corner.
        int differing = 0;
        for (int y = 0; y < flat.GetHeight(); ++y)
            for (int x = 0; x < flat.GetWidth(); ++x)
                differing += flat.At(x, y) != turned.At(turned.GetWidth() - 1 - y, x);
        // Up to 2 percent of the pixels may differ, since lines and letters need not rasterise
        // identically once turned.
        EXPECT_LT(differing, flat.GetWidth() * flat.GetHeight() / 50);
    }
}

TEST_F(LiveGraphOutputTest, NoTemporaryImageWithoutATemporaryFolder)
{
    auto tape = Tape();
    tape->OutputKm(*Km(), situation);
    EXPECT_EQ(SortedFiles(folder), std::vector<std::string>{"out"});
    // An empty folder name joined with "/graph" would point at the root of the file system.
    EXPECT_FALSE(std::filesystem::exists("/graph"));
}

TEST_F(LiveGraphOutputTest, SpeedStatus4MakesPortraitImagesWhateverTheOptionsSay)
{
    // Both options ask for the contrary, no images and landscape ones, so the portrait image below
    // can come only from the speed status.
    VScopedDetectOption imagesOff(L"SAVE_POLICY_T6F", L"Нет");
    VScopedDetectOption landscape(L"PORTRAIT_ORIENTATION_TMP", L"Нет");
    VAprinfo aprinfo = VTapeTestWay::Make();
    aprinfo.speedStatus = 4;
    VSituation status4(aprinfo);
    status4.SetLoaded(true);
    ASSERT_TRUE(status4.HasSpeedStatus4());
    auto tape = Tape(Path("temp"));
    // The record is made from the same situation that is passed to the tape; the fixture's own
    // situation plays no part here.
    tape->OutputKm(*MakeKmRecord(status4, VKmRecordSpec()), status4);
    const VPngSize size = PngSize(ReadBytes(Path("temp/graph/T_12_0.tmp")));
    EXPECT_EQ(size.width, 2480);
    EXPECT_EQ(size.height, 3508);
}

TEST_F(LiveGraphOutputTest, NoTemporaryImageUnlessAskedFor)
{
    VScopedDetectOption imagesOff(L"SAVE_POLICY_T6F", L"Нет");
    auto tape = Tape(Path("temp"));
    tape->OutputKm(*Km(), situation);
    // Not even the folder is made when no image is going to be written.
    EXPECT_FALSE(std::filesystem::exists(folder / "temp"));
}

TEST_F(LiveGraphOutputTest, TheKmPdfNumbersCountOnlySavedKilometres)
{
    auto tape = Tape();
    tape->saveNeeded = false;
    tape->OutputKm(*Km(), situation);
    tape->saveNeeded = true;
    tape->OutputKm(*Km(), situation);
    tape->OutputKm(*Km(), situation);
    // Three kilometres are drawn and two saved. The unsaved first one uses up no number, so the
    // files are 0 and 1.
    EXPECT_EQ(SortedFiles(folder / "out" / "Графики"),
              (std::vector<std::string>{KmPdf(0).filename().string(), KmPdf(1).filename().string()}));
}

TEST_F(LiveGraphOutputTest, AnExistingOutputIsLoggedAndOverwritten)
{
    std::filesystem::create_directories(KmPdf(0).parent_path());
    WriteBytes(FromFsPath(KmPdf(0)), "old");
    // Taken after the old file is in place and before the tape runs, so that only the tape's own
    // records are counted.
    const std::size_t first = VLog::Instance().GetRecordCount();
    auto tape = Tape();
    tape->OutputKm(*Km(), situation);
    EXPECT_EQ(CountLogRecords(first, FromFsPath(KmPdf(0))), 1u);
    // The page count can be read only from a real PDF, which shows that the bytes "old" are gone.
    EXPECT_EQ(PageCount(KmPdf(0)), 1);
}

TEST_F(LiveGraphOutputTest, ATripWithoutPagesStillGetsItsPdf)
{
    auto tape = Tape(Path("temp"));
    tape->OutputKm(*MakeEmptyKmRecord(situation, 12), situation);
    EXPECT_EQ(tape->GetPageCounter(), 0u);
    EXPECT_EQ(tape->drawnKms, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "temp"));
    tape->FinishTrip();
    EXPECT_TRUE(IsPdf(ReadBytes(Path("out/B.pdf"))));
    EXPECT_EQ(PageCount(folder / "out" / "B.pdf"), 1) << "cairo ends a document with no page with one blank page";
}

TEST_F(LiveGraphOutputTest, AFailedKilometreLeavesNothingBehindForTheNext)
{
    auto tape = Tape(Path("temp"));
    tape->events.emplace_back(100, L"1");
    tape->failDrawing = true;
    EXPECT_THROW(tape->OutputKm(*Km(), situation), std::runtime_error);
    // The exception leaves `OutputKm` before its normal end, so the series and events have to be
    // cleared on that path too, or they would be drawn into the next kilometre.
    EXPECT_EQ(tape->GetSeries()->GetCount(), 0u);
    EXPECT_EQ(tape->GetEventProvider()->GetCount(), 0u);
    // The unfinished kilometre PDF is not there, the kilometre devices are closed.
    EXPECT_EQ(SortedFiles(folder / "out" / "Графики"), std::vector<std::string>{});

    tape->failDrawing = false;
    tape->OutputKm(*Km(), situation);
    // The page of the failed kilometre was not counted.
    EXPECT_EQ(tape->GetPageCounter(), 1u);
    // The failed kilometre did use up its number: its file 0 is gone, and the next one is saved as
    // 1.
    EXPECT_EQ(PageCount(KmPdf(1)), 1);
}

TEST_F(LiveGraphOutputTest, AFailureWhilePagingShowsTheLayersAgain)
{
    // A kilometre PDF that cannot be written fails after the events spilled.
    auto tape = Tape();
    for (int i = 0; i < 400; ++i)
        tape->events.emplace_back(100 + i * 0.5, std::to_wstring(i));
    // A plain file named `out` keeps the folder `out/Графики` from being made, so opening the
    // kilometre PDF fails.
    WriteBytes(Path("out"), "a file where the output folder should be");
    EXPECT_THROW(tape->OutputKm(*Km(), situation), std::runtime_error);
    EXPECT_TRUE(tape->GetLayer(L"Frames")->IsVisible());
    EXPECT_TRUE(tape->GetLayer(L"Graphs")->IsVisible());
    EXPECT_EQ(tape->GetEventProvider()->GetCount(), 0u);
}

TEST_F(LiveGraphOutputTest, FolderAndImageFailuresAreLoggedOncePerTapeWithThePath)
{
    {
        // The temporary folder is a file: "graph" cannot be made in it.
        WriteBytes(Path("tempfile"), "not a folder");
        const std::size_t first = VLog::Instance().GetRecordCount();
        auto tape = Tape(Path("tempfile"));
        tape->OutputKm(*Km(), situation);
        tape->OutputKm(*Km(), situation);
        EXPECT_EQ(CountLogRecords(first, Path("tempfile") + L"/graph"), 1u);
        // Losing the images does not stop the rest: the second kilometre still has its PDF.
        EXPECT_EQ(PageCount(KmPdf(1)), 1);
    }
    {
        // A folder where each image should be: the picture cannot take its place.
        for (const char* name : {"T_12_0.tmp", "T_12_1.tmp"})
            std::filesystem::create_directories(folder / "temp" / "graph" / name);
        const std::size_t first = VLog::Instance().GetRecordCount();
        auto tape = Tape(Path("temp"));
        tape->OutputKm(*Km(), situation);
        tape->OutputKm(*Km(), situation);
        // Both images fail, yet the message comes once, as the tape reports only the first failure
        // of this kind.
        EXPECT_EQ(CountLogRecords(first, L"Не удалось записать изображение"), 1u);
        // Two records name this path while the failure message above occurs once, so one of the
        // two has another text.
        EXPECT_EQ(CountLogRecords(first, Path("temp/graph/T_12_0.tmp")), 2u);
        EXPECT_EQ(tape->GetPageCounter(), 2u);
    }
}

TEST_F(LiveGraphOutputTest, ALongRideKeepsItsFinishedPagesOffTheHeap)
{
    auto tape = Tape();
    tape->saveNeeded = false;
    // One record serves all the calls, so building records does not add to the heap being
    // measured.
    const auto km = Km();
    // glibc's count of bytes in allocated blocks; memory already freed is not in it.
    const auto heap = [] { return mallinfo2().uordblks; };
    // The first 20 kilometres let caches and buffers that are allocated once reach their size, so
    // the later growth is due to the pages.
    for (int i = 0; i < 20; ++i)
        tape->OutputKm(*km, situation);
    const std::size_t settled = heap();
    for (int i = 20; i < 200; ++i)
        tape->OutputKm(*km, situation);
    // The sizes are unsigned: if the heap shrank, a plain subtraction would wrap to a huge number.
    // The limit of 2 MiB over 180 pages leaves about 11 KB a page.
    const std::size_t grown = heap() > settled ? heap() - settled : 0;
    // A recorded page of these 4000 frames holds about a hundred kilobytes; 180 of them in
    // memory would be tens of megabytes.
    EXPECT_LT(grown, 2u << 20) << grown;
    tape->FinishTrip();
    EXPECT_EQ(PageCount(folder / "out" / "B.pdf"), 200);
    // The pages on disk go with the tape.
    const std::filesystem::path pages = ToFsPath(tape->GetPagesFolder());
    // Finishing the trip leaves the page files in place, one for each page. The folder's path is
    // taken while the tape exists, as it is needed again after the tape is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pages), std::filesystem::directory_iterator()), 200);
    tape.reset();
    EXPECT_FALSE(std::filesystem::exists(pages));
}
