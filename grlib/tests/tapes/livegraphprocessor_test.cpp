/*
 * Drives a processor that feeds one kilometre record at a time to four tapes (geometry, extra,
 * extra 2230 and experiment), and checks the raw print pages it offers and the PDFs it leaves on
 * disk. Put draws a kilometre on the tapes, the print flags decide which tapes' pages can then be
 * taken through Ready, Front and Pop, and destroying the processor writes the trip PDFs. The
 * failure tests block a path or unload the situation and then read the error log. Most tests share
 * a fixture that supplies a temporary folder, an installed situation and fixed save and print
 * options.
 */
#include "grlib/tapes/livegraphprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "grlib/tapes/liveheaderprovider.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const VTime TRIP_TIME(static_cast<std::uint32_t>(1700000000));
const std::wstring TITLE = L" перешифровка [поездка.t6f]";

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// How many bytes of the two pages differ.
std::size_t DifferingBytes(const VImageBuffer& a, const VImageBuffer& b)
{
    std::size_t count = 0;
    // The loop is bounded by the first page alone, so the second must hold at least as many bytes.
    for (std::size_t i = 0; i < a.GetByteCount(); ++i)
        count += a.GetPixels()[i] != b.GetPixels()[i];
    return count;
}

// Member order matters here: the situation is built first, then installed as the current one, then
// the options are set, and destruction runs the other way round. The tests write into subfolders
// of the folder inherited from the base class.
class LiveGraphProcessorTest : public VTestFolder
{
protected:
    LiveGraphProcessorTest() : situation(VTapeTestWay::MakeSituation()), current(situation) {}

    // Each call makes a fresh processor on the same two folders with the same name prefix, so the
    // path helpers below fit whichever processor a test makes.
    std::unique_ptr<VLiveGraphProcessor> Processor() const
    {
        return std::make_unique<VLiveGraphProcessor>(Path("out"), Path("temp"), L"B", TRIP_TIME, TITLE,
                                                     L"01.02.2024", L"Раб.", L"0123", L"Вагон", L"ЦНИИ-4");
    }

    boost::shared_ptr<VLiveKmData> Km(std::int32_t number) const
    {
        VKmRecordSpec spec = TypicalKmRecord();
        spec.km = number;
        // A zero length here does not make an empty record: the tests that use it expect a page
        // from it. The record without frames comes from MakeEmptyKmRecord.
        spec.frames.length = 0;
        return MakeKmRecord(situation, spec);
    }

    std::filesystem::path KmPdf(const std::wstring& tag, const VLiveKmData& km) const
    {
        // For the tag "_ГРК" the name is "B_ГРК_", then the record's section postfix, then
        // "_(0).pdf". The postfix depends on the record, so a test must pass the same one it puts
        // into the processor.
        const std::wstring name = L"B" + tag + L"_" + km.GetAdminSectionPostfix() + L"_(0).pdf";
        return folder / "out" / "Графики" / WStringToUtf8(name);
    }
    std::filesystem::path TripPdf(const std::wstring& tag) const
    {
        // Trip PDFs lie directly in the output folder, beside the subfolder of kilometre PDFs: the
        // tag "_ГРК" gives "B_ГРК.pdf".
        return folder / "out" / WStringToUtf8(L"B" + tag + L".pdf");
    }

    // The raw pages the processor offers now, taken off it.
    static std::vector<VImageBuffer> TakeOutput(VLiveGraphProcessor& processor)
    {
        std::vector<VImageBuffer> pages;
        while (processor.Ready())
        {
            // The page is moved out before Pop removes its entry; after Pop, Front would no longer
            // refer to it.
            pages.push_back(std::move(processor.Front()));
            processor.Pop();
        }
        return pages;
    }

    VSituation situation;
    VScopedCurrentSituation current;
    VScopedDetectOption margin{L"LARGE_LEFT_MARGIN", L"Нет"};
    VScopedDetectOption images{L"SAVE_POLICY_T6F", L"Да"};
    // Saving and printing are both allowed by policy for all the tapes, so in these tests the
    // processor's print flags alone decide whether a page is offered.
    VScopedDetectOption saveGeometry{L"SAVE_POLICY_GEOMETRY", L"все"};
    VScopedDetectOption saveExtra{L"SAVE_POLICY_EXTRA", L"все"};
    VScopedDetectOption save2230{L"SAVE_POLICY_EXTRA_2330", L"все"};
    VScopedDetectOption saveExperiment{L"SAVE_POLICY_EXTRA_EXPERIMENT", L"все"};
    VScopedDetectOption printGeometry{L"PRINT_POLICY_GEOMETRY", L"все"};
    VScopedDetectOption printExtra{L"PRINT_POLICY_EXTRA", L"все"};
    VScopedDetectOption print2230{L"PRINT_POLICY_EXTRA_2330", L"все"};
    VScopedDetectOption printExperiment{L"PRINT_POLICY_EXTRA_EXPERIMENT", L"все"};
};

} // namespace

TEST_F(LiveGraphProcessorTest, EveryTapeHeaderHoldsTheTrip)
{
    // The chief is not among the processor's arguments; the header takes him from this option,
    // which is set before the processor is made.
    VScopedDetectOption chief(L"CHIEF", L"Петров");
    const auto processor = Processor();
    const std::vector<const VLiveGraph*> tapes = {&processor->GetGeometryTape(), &processor->GetExtraTape(),
                                                  &processor->GetExtra2230Tape(), &processor->GetExperimentTape()};
    for (const VLiveGraph* tape : tapes)
    {
        EXPECT_EQ(tape->GetTitle(), TITLE);
        const std::wstring line = tape->GetHeaderProvider()->GetLine(0);
        // Fragments are compared instead of the whole line, since the line also carries the
        // program version and a kilometre time that this test does not fix.
        const std::vector<std::wstring> parts = {L"Вагон: ПО ", L"ЦНИИ-4: 0123 (Петров)", L"(БПД от 01.02.2024)",
                                                 L"Раб.", L"<Проезд:" + TRIP_TIME.ToWStringRu(1)};
        for (const std::wstring& part : parts)
            EXPECT_TRUE(Contains(line, part)) << WStringToUtf8(line) << " / " << WStringToUtf8(part);
    }
}

TEST_F(LiveGraphProcessorTest, AKilometreWithoutFramesChangesNothing)
{
    auto processor = Processor();
    // The flags are on so that an empty output can only come from the missing frames, not from
    // printing being off.
    processor->SetGeometryPrint(true);
    processor->SetExtraPrint(true);
    processor->SetExtra2230Print(true);
    processor->Put(MakeEmptyKmRecord(situation, 12));
    EXPECT_TRUE(processor->Empty());
    EXPECT_FALSE(processor->Ready());
    EXPECT_EQ(processor->GetGeometryTape().GetPageCounter(), 0u);
    EXPECT_EQ(processor->GetExtraTape().GetPageCounter(), 0u);
    EXPECT_EQ(processor->GetExtra2230Tape().GetPageCounter(), 0u);
    EXPECT_EQ(processor->GetExperimentTape().GetPageCounter(), 0u);
    // This must be checked while the processor is alive, because its destruction writes the trip
    // PDFs into the output folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
    EXPECT_FALSE(std::filesystem::exists(folder / "temp"));
}

TEST_F(LiveGraphProcessorTest, WithoutPrintFlagsNothingIsOffered)
{
    auto processor = Processor();
    for (const std::int32_t km : {12, 13})
    {
        processor->Put(Km(km));
        EXPECT_FALSE(processor->Ready()) << km;
        EXPECT_TRUE(processor->Empty()) << km;
    }
    // The tape has drawn its pages all the same: a print flag governs what is offered, not what is
    // drawn.
    EXPECT_GT(processor->GetGeometryTape().GetPageCounter(), 0u);
}

TEST_F(LiveGraphProcessorTest, TheGeometryFlagGivesOneRawPageAKilometre)
{
    auto processor = Processor();
    processor->SetGeometryPrint(true);
    processor->Put(Km(12));
    ASSERT_EQ(processor->GetGeometryTape().GetPageCounter(), 1u);
    const std::vector<VImageBuffer> pages = TakeOutput(*processor);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].GetWidth(), 3508);
    EXPECT_EQ(pages[0].GetHeight(), 2480);
    // Three bytes a pixel without row padding: 3508 * 2480 * 3 = 26099520 bytes.
    EXPECT_EQ(pages[0].GetByteCount(), 3508u * 2480u * 3u);
    EXPECT_TRUE(processor->Empty());
}

// Each raw page is nearest to the page its own tape draws alone (the header's clock may differ).
TEST_F(LiveGraphProcessorTest, ThePagesLeaveInTapeOrderAndTheExperimentalTapeNeverPrints)
{
    // The lone tapes and the processor draw this same record, so that a difference between their
    // pages comes from the tape and not from the data.
    const auto km = Km(12);
    VLiveGeometryGraph geometry(Path("alone"), L"", L"G");
    VLiveExtraGraph extra(Path("alone"), L"", L"X");
    VLiveExtraGraph2230 extra2230(Path("alone"), L"", L"T");
    std::vector<VImageBuffer> alone;
    // The order of this list is the order in which the processor is expected to offer its pages:
    // geometry, extra, extra 2230.
    for (VLiveGraph* tape : std::vector<VLiveGraph*>{&geometry, &extra, &extra2230})
    {
        tape->SetPrint(true);
        tape->OutputKm(*km, situation);
        ASSERT_EQ(tape->GetPageCount(), 1u);
        alone.push_back(tape->TakePrintPage());
    }

    auto processor = Processor();
    processor->SetGeometryPrint(true);
    processor->SetExtraPrint(true);
    processor->SetExtra2230Print(true);
    processor->Put(km);
    // The experiment tape did draw its page, yet the size check below allows three pages for four
    // tapes, so its page was not offered.
    EXPECT_EQ(processor->GetExperimentTape().GetPageCounter(), 1u);
    const std::vector<VImageBuffer> pages = TakeOutput(*processor);
    ASSERT_EQ(pages.size(), alone.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        for (std::size_t other = 0; other < alone.size(); ++other)
            if (other != i) {
                // With three pages this makes six comparisons, two for each page. A swapped pair
                // would be nearer to the other tape's page and fail.
                EXPECT_LT(DifferingBytes(pages[i], alone[i]), DifferingBytes(pages[i], alone[other]))
                    << i << " " << other;
            }
}

TEST_F(LiveGraphProcessorTest, AChangedFlagActsFromTheNextKilometre)
{
    auto processor = Processor();
    processor->SetGeometryPrint(true);
    processor->Put(Km(12));
    EXPECT_EQ(TakeOutput(*processor).size(), 1u);
    // Kilometre 12 was offered with the flag on; 13 must give nothing, and 14 a page of another
    // tape whose flag is set in between.
    processor->SetGeometryPrint(false);
    processor->Put(Km(13));
    EXPECT_TRUE(processor->Empty());
    processor->SetExtra2230Print(true);
    processor->Put(Km(14));
    EXPECT_EQ(TakeOutput(*processor).size(), 1u);
    // The counter is 3 though one page was offered: the tape also drew kilometres 12 and 13 while
    // its flag was off.
    EXPECT_EQ(processor->GetExtra2230Tape().GetPageCounter(), 3u);
}

TEST_F(LiveGraphProcessorTest, FlushAndEndKeepTheOutput)
{
    auto processor = Processor();
    processor->SetGeometryPrint(true);
    processor->Put(Km(12));
    processor->Flush();
    processor->End();
    // The page put before Flush and End is still there to be taken, and a single Pop empties the
    // output.
    ASSERT_TRUE(processor->Ready());
    processor->Pop();
    EXPECT_TRUE(processor->Empty());
}

TEST_F(LiveGraphProcessorTest, AProcessorWithoutKilometresWritesEveryTripPdf)
{
    // The temporary processor is destroyed at once, and it is the destruction that writes the trip
    // PDFs, even with no kilometre drawn.
    Processor().reset();
    for (const wchar_t* tag : {L"_ГРК", L"_ДОП_436р", L"_ДОП_2230", L"_ДОП_Эксперимент"})
    {
        const auto info = ReadPdfInfo(TripPdf(tag));
        // This asks whether the page entry is present, which shows a readable PDF; it does not
        // check the number of pages.
        EXPECT_EQ(info.count("Pages"), 1u) << WStringToUtf8(tag);
    }
}

TEST_F(LiveGraphProcessorTest, AKilometrePdfThatCannotBeWrittenFailsThatTapeAlone)
{
    const auto km = Km(12);
    // A directory standing at the PDF's own path keeps a file from being written there. It must
    // exist before Put, which writes the kilometre PDFs.
    std::filesystem::create_directories(KmPdf(L"_ДОП_436р", *km));
    VDebugLogCapture log;
    auto processor = Processor();
    processor->Put(km);
    EXPECT_FALSE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    EXPECT_TRUE(std::filesystem::is_directory(KmPdf(L"_ДОП_436р", *km)));
    for (const wchar_t* tag : {L"_ГРК", L"_ДОП_2230", L"_ДОП_Эксперимент"})
        EXPECT_EQ(ReadPdfInfo(KmPdf(tag, *km)).at("Pages"), "1") << WStringToUtf8(tag);
}

TEST_F(LiveGraphProcessorTest, ATripPdfThatCannotBeWrittenFailsThatTapeAlone)
{
    std::filesystem::create_directories(TripPdf(L"_ГРК"));
    VDebugLogCapture log;
    auto processor = Processor();
    processor->Put(Km(12));
    // Errors are counted after Put, so that the growth checked below belongs to the destruction,
    // where the trip PDFs are written.
    const std::size_t before = log.LinesOf(LOG_LEVEL_ERROR).size();
    processor.reset();
    EXPECT_GT(log.LinesOf(LOG_LEVEL_ERROR).size(), before);
    EXPECT_TRUE(std::filesystem::is_directory(TripPdf(L"_ГРК")));
    for (const wchar_t* tag : {L"_ДОП_436р", L"_ДОП_2230", L"_ДОП_Эксперимент"})
        EXPECT_EQ(ReadPdfInfo(TripPdf(tag)).at("Pages"), "1") << WStringToUtf8(tag);
}

// The system's own exception is no standard one; it must be caught all the same.
TEST(RunTapeStepTest, AFailureOfEitherKindIsLoggedAndReported)
{
    const VSimpleException own(L"Нет данных", L"километр 12", L"tape.cpp", 7);
    // One step with its expected result. An empty text means that no error may be logged;
    // otherwise exactly one line with that text is expected.
    struct VCase
    {
        std::function<void()> step;
        bool succeeds;
        std::wstring logged;
    };
    const std::vector<VCase> cases = {
        {[] {}, true, L""},
        {[&own] { throw own; }, false, own.GetFullDescription()},
        {[] { throw std::runtime_error("сбой ленты"); }, false, L"сбой ленты"},
    };
    for (const VCase& c : cases)
    {
        // A new capture for each case keeps the lines of one step out of the next one's count.
        VDebugLogCapture log;
        EXPECT_EQ(RunTapeStep(c.step), c.succeeds);
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        if (c.logged.empty())
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_EQ(errors, std::vector<std::wstring>{c.logged});
    }
}

TEST_F(LiveGraphProcessorTest, AKilometreBeforeTheSituationIsInstalledIsSkipped)
{
    // The situation is unloaded before the processor is made, so construction logs the first error
    // and the Put below the second.
    CurrentSituation().SetLoaded(false);
    VDebugLogCapture log;
    auto processor = Processor();
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
    processor->SetGeometryPrint(true);
    EXPECT_NO_THROW(processor->Put(Km(12)));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // The size is asserted first because errors[1], the line logged by Put, is read next.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(Contains(errors[1], L"Object VSituation is not initialaized.")) << WStringToUtf8(errors[1]);
    EXPECT_EQ(processor->GetGeometryTape().GetPageCounter(), 0u);
    EXPECT_TRUE(processor->Empty());

    // The same processor is used on: once a situation is installed the next kilometre is drawn,
    // and the print flag set before still holds.
    InstallSituation(VTapeTestWay::Make());
    processor->Put(Km(12));
    EXPECT_EQ(processor->GetGeometryTape().GetPageCounter(), 1u);
    EXPECT_EQ(TakeOutput(*processor).size(), 1u);
}
