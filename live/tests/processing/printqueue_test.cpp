#include "live/processing/printqueue.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/pythonpeer.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "calclib/tests/fixtures/uninitialised.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tapes/livegraphprocessor.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::wstring JOB_NAME = L"Путеизмерительная лента";
const std::wstring PRINT_ERROR = L"Ошибка печати";

constexpr std::uint32_t WHITE = 0xffffff;
constexpr std::uint32_t RED = 0xff0000;
constexpr std::uint32_t GREEN = 0x00ff00;
constexpr std::uint32_t BLUE = 0x0000ff;
// Red by the luma weights 0.299, 0.587 and 0.114.
constexpr std::uint32_t RED_AS_GREY = 0x4c4c4c;

// A page whose pixel at (x, y) has the colour the function gives (0xRRGGBB).
VImageBuffer MakePage(std::int64_t width, std::int64_t height,
                      const std::function<std::uint32_t(std::int64_t, std::int64_t)>& colour)
{
    VImageBuffer page(width, height);
    std::uint8_t* pixel = page.GetPixels();
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x, pixel += 3)
        {
            const std::uint32_t rgb = colour(x, y);
            pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
            pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
            pixel[2] = static_cast<std::uint8_t>(rgb);
        }
    return page;
}

VImageBuffer PlainPage(std::uint32_t rgb)
{
    return MakePage(40, 20, [rgb](std::int64_t, std::int64_t) { return rgb; });
}

bool Near(std::uint32_t rgb, std::uint32_t expected, int tolerance = 12)
{
    for (const int shift : {16, 8, 0})
    {
        const int a = static_cast<int>(rgb >> shift & 0xff);
        const int b = static_cast<int>(expected >> shift & 0xff);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

// The share of the picture's pixels near the colour.
double Share(const VTestPicture& picture, std::uint32_t rgb)
{
    std::size_t count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            count += Near(picture.At(x, y), rgb);
    return static_cast<double>(count) / (picture.GetWidth() * picture.GetHeight());
}

// Sets the printing system's address of the test process (libcups reads it on each new thread)
// and puts the old one back.
class VScopedCupsServer
{
public:
    explicit VScopedCupsServer(const std::string& server)
    {
        if (const char* value = std::getenv("CUPS_SERVER"))
            old = value;
        ::setenv("CUPS_SERVER", server.c_str(), 1);
    }
    ~VScopedCupsServer()
    {
        if (old)
            ::setenv("CUPS_SERVER", old->c_str(), 1);
        else
            ::unsetenv("CUPS_SERVER");
    }
    VScopedCupsServer(const VScopedCupsServer&) = delete;
    VScopedCupsServer& operator=(const VScopedCupsServer&) = delete;

private:
    std::optional<std::string> old;
};

std::string LocalServer(unsigned short port) { return "127.0.0.1:" + std::to_string(port); }

class PrintQueueTest : public VTestFolder
{
protected:
    std::wstring PrintFolder() const { return Path("print"); }

    std::unique_ptr<VPrintQueue> FolderQueue() const
    {
        return std::make_unique<VPrintQueue>(JOB_NAME, PrintFolder());
    }

    // The PDF files of the print folder, by name: in the order they were printed.
    std::vector<std::filesystem::path> PrintedFiles() const
    {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(folder / "print"))
            for (const auto& entry : std::filesystem::directory_iterator(folder / "print"))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::wstring> Errors() const { return log.LinesOf(LOG_LEVEL_ERROR); }

    bool WaitForErrors(std::size_t count) const
    {
        return WaitUntil([&] { return Errors().size() >= count; }, 20s);
    }

    VLoadedOptions options;
    VDebugLogCapture log;
};

} // namespace

TEST_F(PrintQueueTest, TheDetectionOptionsMustBeLoaded)
{
    VDetectOptions& detect = VSingleton<VDetectOptions>::Instance();
    detect.SetLoaded(false);
    ExpectNotInitialised("VDetectOptions", [] { VPrintQueue queue(JOB_NAME); });
    detect.SetLoaded(true);
}

// Left half red, right half blue, the lowest fifth green: stretched over the whole landscape
// A4 page, whose aspect ratio differs, with no white margin left.
TEST_F(PrintQueueTest, APageFillsTheWholeLandscapeA4Page)
{
    VScopedDetectOption colour(L"FORCE_GREYSCALE_PRINTING", L"Нет");
    FolderQueue()->Put(MakePage(1000, 500, [](std::int64_t x, std::int64_t y) {
        if (y >= 400)
            return GREEN;
        return x < 500 ? RED : BLUE;
    }));
    const auto files = PrintedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_NE(files[0].filename().string().find(WStringToUtf8(JOB_NAME)), std::string::npos) << files[0];
    auto info = ReadPdfInfo(files[0]);
    EXPECT_EQ(info["Pages"], "1");
    EXPECT_EQ(info["Title"], WStringToUtf8(JOB_NAME));
    EXPECT_EQ(info["Page size"], "841.89 x 595.276 pts (A4)");

    const VTestPicture picture = RasterisePdfPage(files[0], 1, 297, 210);
    ASSERT_EQ(picture.GetWidth(), 297);
    ASSERT_EQ(picture.GetHeight(), 210);
    EXPECT_TRUE(Near(picture.At(3, 3), RED));
    EXPECT_TRUE(Near(picture.At(293, 3), BLUE));
    EXPECT_TRUE(Near(picture.At(3, 206), GREEN));
    EXPECT_TRUE(Near(picture.At(293, 206), GREEN));
    EXPECT_NEAR(Share(picture, RED), 0.4, 0.02);
    EXPECT_NEAR(Share(picture, BLUE), 0.4, 0.02);
    EXPECT_NEAR(Share(picture, GREEN), 0.2, 0.02);
    EXPECT_LT(Share(picture, WHITE), 0.005);
}

// A red band across a white page: grey with the option "Да", red otherwise; white stays white.
TEST_F(PrintQueueTest, TheGreyscaleOptionTurnsTheRedLineGrey)
{
    const struct
    {
        const wchar_t* option;
        bool colour;
        std::uint32_t band;
    } cases[] = {{L"Да", false, RED_AS_GREY}, {L"Нет", true, RED}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.option));
        std::filesystem::remove_all(folder / "print");
        VScopedDetectOption greyscale(L"FORCE_GREYSCALE_PRINTING", c.option);
        auto queue = FolderQueue();
        EXPECT_EQ(queue->IsColour(), c.colour);
        queue->Put(MakePage(1000, 500, [](std::int64_t, std::int64_t y) { return y >= 200 && y < 300 ? RED : WHITE; }));
        queue.reset();
        const auto files = PrintedFiles();
        ASSERT_EQ(files.size(), 1u);
        const VTestPicture picture = RasterisePdfPage(files[0], 1, 297, 210);
        EXPECT_TRUE(Near(picture.At(148, 105), c.band, 3)) << std::hex << picture.At(148, 105);
        EXPECT_TRUE(Near(picture.At(148, 20), WHITE, 3)) << std::hex << picture.At(148, 20);
        EXPECT_NEAR(Share(picture, c.band), 0.2, 0.02);
        EXPECT_NEAR(Share(picture, RED), c.colour ? 0.2 : 0.0, 0.02);
    }
}

TEST_F(PrintQueueTest, PagesArePrintedInTheOrderPutEachAJobOfItsOwn)
{
    VScopedDetectOption colour(L"FORCE_GREYSCALE_PRINTING", L"Нет");
    const std::vector<std::uint32_t> colours = {RED, GREEN, BLUE, WHITE, RED, BLUE};
    {
        auto queue = FolderQueue();
        for (const std::uint32_t rgb : colours)
        {
            // A full queue would drop a page: each waits for the one before to be written.
            const std::size_t written = PrintedFiles().size();
            queue->Put(PlainPage(rgb));
            ASSERT_TRUE(WaitUntil([&] { return PrintedFiles().size() > written; }, 20s));
        }
    }
    const auto files = PrintedFiles();
    ASSERT_EQ(files.size(), colours.size());
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadPdfInfo(files[i])["Pages"], "1");
        EXPECT_TRUE(Near(RasterisePdfPage(files[i], 1, 30, 21).At(15, 10), colours[i]));
    }
    EXPECT_TRUE(Errors().empty());
}

// The caller's page is copied: it stays as it was and may be reused at once.
TEST_F(PrintQueueTest, APagePutByReferenceStaysWithTheCaller)
{
    const VImageBuffer page = PlainPage(BLUE);
    FolderQueue()->Put(page);
    ASSERT_TRUE(page.IsValid());
    EXPECT_EQ(page.GetPixels()[2], 0xff);
    EXPECT_EQ(PrintedFiles().size(), 1u);
}

TEST_F(PrintQueueTest, AnEmptyPageGivesOnePrintErrorAndNothingElse)
{
    const struct
    {
        const char* what;
        std::function<VImageBuffer()> page;
    } cases[] = {
        {"no pixel block", [] { return VImageBuffer(); }},
        {"0 x 0", [] { return VImageBuffer(0, 0); }},
        {"no columns", [] { return VImageBuffer(0, 10); }},
        {"no rows", [] { return VImageBuffer(10, 0); }},
    };
    std::size_t errors = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FolderQueue()->Put(c.page());
        EXPECT_EQ(Errors(), std::vector<std::wstring>(++errors, PRINT_ERROR));
        EXPECT_FALSE(std::filesystem::exists(folder / "print"));
    }
}

TEST_F(PrintQueueTest, AFolderThatCannotBeMadeGivesAPrintErrorPerPage)
{
    WriteBytes(Path("print"), "a file where the folder should be");
    {
        VPrintQueue queue(JOB_NAME, PrintFolder());
        queue.Put(PlainPage(RED));
        ASSERT_TRUE(WaitForErrors(1));
        queue.Put(PlainPage(BLUE));
        ASSERT_TRUE(WaitForErrors(2));
    }
    EXPECT_EQ(Errors(), std::vector<std::wstring>(2, PRINT_ERROR));
    EXPECT_EQ(ReadBytes(Path("print")), "a file where the folder should be");
}

// Nothing listens where the printing system should be: every page is one "Ошибка печати".
TEST_F(PrintQueueTest, WithoutAPrintingSystemEveryPageGivesOnePrintError)
{
    const VScopedCupsServer server(LocalServer(VTestPeer::ClosedPort()));
    {
        VPrintQueue queue(JOB_NAME);
        for (std::size_t page = 1; page <= 3; ++page)
        {
            queue.Put(PlainPage(RED));
            ASSERT_TRUE(WaitForErrors(page));
        }
    }
    EXPECT_EQ(Errors(), std::vector<std::wstring>(3, PRINT_ERROR));
    EXPECT_FALSE(std::filesystem::exists(folder / "print"));
}

// The printing system takes the connection and never answers: the print thread waits in its
// exchange while the ride thread's Put returns for every page; what does not fit in the queue is
// dropped at once; the end of the queue gives up the waiting pages instead of waiting on.
TEST_F(PrintQueueTest, ASilentPrinterNeverHoldsTheRideThread)
{
    VTestPeer printer({8, false}, [](const std::string&) { return VTestPeer::VReply{"", VTestPeer::VReply::SILENT}; });
    const VScopedCupsServer server(LocalServer(printer.GetPort()));
    const std::size_t extra = 2;
    {
        VPrintQueue queue(JOB_NAME);
        queue.Put(PlainPage(RED));
        ASSERT_TRUE(WaitUntil([&] { return printer.Requests().size() == 1; }, 20s));

        auto puts = std::async(std::launch::async, [&] {
            for (std::size_t i = 0; i < VPrintQueue::MAX_WAITING_PAGES + extra; ++i)
                queue.Put(PlainPage(BLUE));
        });
        ASSERT_EQ(puts.wait_for(20s), std::future_status::ready);
        EXPECT_EQ(Errors(), std::vector<std::wstring>(extra, PRINT_ERROR));
        EXPECT_EQ(printer.ConnectionCount(), 1u);
    }
    EXPECT_EQ(Errors(), std::vector<std::wstring>(1 + VPrintQueue::MAX_WAITING_PAGES + extra, PRINT_ERROR));
    EXPECT_EQ(printer.ConnectionCount(), 1u);
}

namespace {

// The printing system played by a script: one printer, the default destination or none.
class PrintingSystemTest : public PrintQueueTest
{
protected:
    // A printing system in place of any before.
    void Start(const std::string& mode)
    {
        server.reset();
        printer.reset();
        printer = std::make_unique<VPythonPeer>(
            std::vector<std::string>{SLEDIX_SOURCE_DIR "/live/tests/processing/ippprinter.py", folder.string(), mode},
            "printing system");
        server = std::make_unique<VScopedCupsServer>(LocalServer(printer->GetPort()));
    }

    // The requests the printing system was sent, each its operation's name and its attributes.
    struct VRequest
    {
        std::string operation;
        std::map<std::string, std::string> attributes;
    };
    std::vector<VRequest> Requests() const
    {
        std::vector<VRequest> requests;
        std::ifstream lines(folder / "requests.txt");
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream fields(line);
            VRequest request;
            std::getline(fields, request.operation, '\t');
            for (std::string field; std::getline(fields, field, '\t');)
            {
                const std::size_t equals = field.find('=');
                request.attributes[field.substr(0, equals)] = field.substr(equals + 1);
            }
            requests.push_back(request);
        }
        return requests;
    }
    std::vector<VRequest> RequestsOf(const std::string& operation) const
    {
        std::vector<VRequest> found;
        for (const VRequest& request : Requests())
            if (request.operation == operation)
                found.push_back(request);
        return found;
    }

    std::unique_ptr<VPythonPeer> printer;
    std::unique_ptr<VScopedCupsServer> server;
};

} // namespace

// Each page is a job of its own on the default destination, named after the queue, its document
// the landscape A4 PDF page.
TEST_F(PrintingSystemTest, EachPageIsAJobOnTheDefaultDestination)
{
    Start("default");
    VScopedDetectOption colour(L"FORCE_GREYSCALE_PRINTING", L"Нет");
    const std::vector<std::uint32_t> colours = {RED, BLUE};
    {
        VPrintQueue queue(JOB_NAME);
        for (const std::uint32_t rgb : colours)
            queue.Put(PlainPage(rgb));
    }
    EXPECT_TRUE(Errors().empty());
    const auto jobs = RequestsOf("Create-Job");
    const auto documents = RequestsOf("Send-Document");
    ASSERT_EQ(jobs.size(), colours.size());
    ASSERT_EQ(documents.size(), colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i].attributes.at("job-name"), WStringToUtf8(JOB_NAME));
        const std::string uri = "ipp://" + LocalServer(printer->GetPort()) + "/printers/tape";
        EXPECT_EQ(jobs[i].attributes.at("printer-uri"), uri);
        EXPECT_EQ(documents[i].attributes.at("printer-uri"), uri);
        // The job the printing system made (the script numbers every job 7).
        EXPECT_EQ(documents[i].attributes.at("job-id"), "00000007");
        EXPECT_EQ(documents[i].attributes.at("document-name"), WStringToUtf8(JOB_NAME));
        EXPECT_EQ(documents[i].attributes.at("document-format"), "application/pdf");
        EXPECT_EQ(documents[i].attributes.at("last-document"), "01");
        const std::filesystem::path pdf = folder / ("document-" + std::to_string(i + 1) + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_EQ(ReadPdfInfo(pdf)["Page size"], "841.89 x 595.276 pts (A4)");
        EXPECT_TRUE(Near(RasterisePdfPage(pdf, 1, 30, 21).At(15, 10), colours[i]));
    }
}

// The printing system answers but has no default destination, or refuses the job: one "Ошибка
// печати" a page, and no document is sent.
TEST_F(PrintingSystemTest, APageThePrintingSystemDoesNotTakeGivesOnePrintError)
{
    const struct
    {
        const char* mode;
        std::size_t jobs;
    } cases[] = {{"nodefault", 0}, {"refuse", 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::filesystem::remove(folder / "requests.txt");
        Start(c.mode);
        const std::size_t before = Errors().size();
        {
            VPrintQueue queue(JOB_NAME);
            for (std::size_t page = 1; page <= 3; ++page)
            {
                queue.Put(PlainPage(RED));
                ASSERT_TRUE(WaitForErrors(before + page));
            }
        }
        EXPECT_EQ(Errors(), std::vector<std::wstring>(before + 3, PRINT_ERROR));
        EXPECT_EQ(RequestsOf("CUPS-Get-Default").size(), 3u);
        EXPECT_EQ(RequestsOf("Create-Job").size(), c.jobs);
        EXPECT_TRUE(RequestsOf("Send-Document").empty());
    }
}

namespace {

// The tape processor of the ride over the tape test way, every tape's print policy accepting
// every kilometre.
class PrintedTapesTest : public PrintQueueTest
{
protected:
    PrintedTapesTest() : situation(VTapeTestWay::MakeSituation()), current(situation) {}

    std::unique_ptr<VLiveGraphProcessor> Processor() const
    {
        return std::make_unique<VLiveGraphProcessor>(Path("out"), Path("temp"), L"B", VTime(1700000000u),
                                                     L" поездка", L"01.02.2024", L"Раб.", L"0123", L"Вагон",
                                                     L"ЦНИИ-4");
    }

    boost::shared_ptr<VLiveKmData> Km(std::int32_t number) const
    {
        VKmRecordSpec spec = TypicalKmRecord();
        spec.km = number;
        spec.frames.length = 0;
        return MakeKmRecord(situation, spec);
    }

    VSituation situation;
    VScopedCurrentSituation current;
    VScopedDetectOption margin{L"LARGE_LEFT_MARGIN", L"Нет"};
    VScopedDetectOption printGeometry{L"PRINT_POLICY_GEOMETRY", L"все"};
    VScopedDetectOption printExtra{L"PRINT_POLICY_EXTRA", L"все"};
    VScopedDetectOption print2230{L"PRINT_POLICY_EXTRA_2330", L"все"};
    VScopedDetectOption printExperiment{L"PRINT_POLICY_EXTRA_EXPERIMENT", L"все"};
    VScopedDetectOption colour{L"FORCE_GREYSCALE_PRINTING", L"Нет"};
};

} // namespace

// The pages the processor hands out for the tapes whose print flag is set reach the queue, one
// PDF each, and leave the processor.
TEST_F(PrintedTapesTest, OnlyThePagesOfTapesWithThePrintFlagReachTheQueue)
{
    const struct
    {
        const char* what;
        bool geometry, extra, extra2230;
        std::size_t pages;
    } cases[] = {
        {"none", false, false, false, 0},
        {"geometry", true, false, false, 1},
        {"all three", true, true, true, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder / "print");
        std::filesystem::remove_all(folder / "out");
        auto processor = Processor();
        processor->SetGeometryPrint(c.geometry);
        processor->SetExtraPrint(c.extra);
        processor->SetExtra2230Print(c.extra2230);
        {
            auto queue = FolderQueue();
            processor->Put(Km(12));
            MovePrintPages(*processor, *queue);
            EXPECT_TRUE(processor->Empty());
        }
        EXPECT_EQ(PrintedFiles().size(), c.pages);
    }
    EXPECT_TRUE(Errors().empty());
}

// The geometry page printed is the raw page the processor rendered: both reduced to the same
// small size, they match but for the smoothing of the reductions.
TEST_F(PrintedTapesTest, TheGeometryPageIsPrintedAsRendered)
{
    auto processor = Processor();
    processor->SetGeometryPrint(true);
    processor->Put(Km(12));
    ASSERT_TRUE(processor->Ready());
    const VImageBuffer raw = processor->Front();
    {
        auto queue = FolderQueue();
        MovePrintPages(*processor, *queue);
    }
    const auto files = PrintedFiles();
    ASSERT_EQ(files.size(), 1u);
    // Blocks of raw pixels averaged onto a grid of 50 x 25 cells against the printed page at that size.
    constexpr int columns = 50;
    constexpr int rows = 25;
    const VTestPicture printed = RasterisePdfPage(files[0], 1, columns, rows);
    std::size_t differing = 0;
    std::size_t inked = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const std::int64_t x0 = raw.GetWidth() * column / columns;
            const std::int64_t x1 = raw.GetWidth() * (column + 1) / columns;
            const std::int64_t y0 = raw.GetHeight() * row / rows;
            const std::int64_t y1 = raw.GetHeight() * (row + 1) / rows;
            double sum = 0;
            for (std::int64_t y = y0; y < y1; ++y)
                for (std::int64_t x = x0; x < x1; ++x)
                {
                    const std::uint8_t* p = raw.GetPixels() + (y * raw.GetWidth() + x) * 3;
                    sum += (p[0] + p[1] + p[2]) / 3.0;
                }
            const double expected = sum / static_cast<double>((x1 - x0) * (y1 - y0));
            const std::uint32_t rgb = printed.At(column, row);
            const double actual = ((rgb >> 16 & 0xff) + (rgb >> 8 & 0xff) + (rgb & 0xff)) / 3.0;
            inked += expected < 250;
            differing += std::abs(expected - actual) > 40;
        }
    EXPECT_GT(inked, 50u);
    EXPECT_LT(differing, columns * rows / 20u);
}
