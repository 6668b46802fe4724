// The curve table curvestable.csv of the curve packages on the curve trip of the ЛИРС export.

#include "calclib/lirs/lirsprocessor.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscurvespeeds.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace lirscurvetrip;

// The order is that of the table file, 69 columns with the image in fourth place. The package
// description lists the same columns in another order, so the two lists can't be shared.
const std::vector<std::wstring> CTR_HEADER = {
    L"Direction", L"Way", L"id", L"image", L"Rix", L"km_beg", L"m_beg", L"km_end", L"m_end", L"Rmin", L"Rmax",
    L"Ravg", L"NUCHK", L"NUCHM", L"KUCHK", L"KUCHM", L"Hmin", L"Hmax", L"Havg", L"otv1_len", L"otv1_max",
    L"otv1_avg", L"otv2_len", L"otv2_max", L"otv2_avg", L"izn_max", L"izn_s", L"LIz6", L"LIz10", L"LIz15",
    L"sh_k_min", L"sh_k_max", L"sh_k_s", L"anp_pass", L"anp_gruz", L"anpp_avg", L"anpc_avg", L"danp_pass",
    L"danp_gruz", L"Psi", L"Panp", L"Ppl", L"Plev", L"Sanp", L"Spl", L"Slev", L"VkrPass", L"VkrCargo", L"Vpr",
    L"Viz", L"VAP", L"VAM", L"ElemCnt", L"Date", L"izn_max_unload", L"izn_s_unload", L"izn_min", L"izn_min_unload",
    L"Vdp", L"Vdpc", L"Pint", L"Pdlt", L"Sdlt", L"Vpz_pass", L"Vpz_gruz", L"HasAdj", L"LIz0", L"file", L"DataType"};

// Compared with whole log lines by Count(), so it has to match the logged text to the letter.
const wchar_t* const NO_PAINTER_WARNING = L"Карточки кривых не рисуются: изображения в таблицу кривых не записаны";

// The column's position in the "ctr" header.
std::size_t Column(const std::wstring& name)
{
    // Throws on an unknown name instead of returning the end position: a mistyped column then
    // fails the test with its name and can't index past the row.
    const auto found = std::find(CTR_HEADER.begin(), CTR_HEADER.end(), name);
    if (found == CTR_HEADER.end())
        throw std::logic_error("no column " + WStringToUtf8(name));
    return static_cast<std::size_t>(found - CTR_HEADER.begin());
}

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// The lines of a table of the work folder, without their CR LF, and each line's fields.
struct VTable
{
    // The two vectors run in parallel: rows[i] is lines[i] split at the semicolons, and index 0 is
    // the header.
    std::vector<std::wstring> lines;
    std::vector<std::vector<std::wstring>> rows;

    // The row of the id.
    const std::vector<std::wstring>& Row(std::size_t id) const
    {
        // Looks the row up by its id field, not by its place. On the full trip Row(5) is rows[3],
        // because curves 3 and 4 have no row. The returned reference lives as long as the table.
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rows[i][Column(L"id")] == std::to_wstring(id))
                return rows[i];
        throw std::logic_error("no row of curve " + std::to_string(id));
    }
};

VTable ReadTable(const VLIRS_Processor& processor, const std::string& name)
{
    // Reads the file from the work folder, so an export must have run. The bytes are cp1251 and
    // are widened first, so that Cyrillic fields compare with wide literals.
    const std::wstring text = Cp1251ToWString(ReadBytes(fs::u8path(processor.workFolder) / name));
    VTable table;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find(L"\r\n", from)) != std::wstring::npos; from = end + 2)
        table.lines.push_back(text.substr(from, end - from));
    // The loop leaves from just behind the last CR LF, which equals the size only if no text
    // follows it. This is EXPECT and not ASSERT because the function returns a value.
    EXPECT_EQ(from, text.size()) << "the table does not end with a line end";
    for (const std::wstring& line : table.lines)
    {
        // Begins with one empty field and adds one per semicolon, so "a;b;" gives "a", "b" and "".
        // An empty last column is thus counted as a field. Quoting is not handled.
        std::vector<std::wstring> fields(1);
        for (const wchar_t c : line)
        {
            if (c == L';')
                fields.emplace_back();
            else
                fields.back() += c;
        }
        table.rows.push_back(fields);
    }
    return table;
}

std::vector<std::uint8_t> CardJpeg()
{
    return MakeJpeg8(40, 30, 3, [](int x, int y, int c) { return static_cast<std::uint8_t>(x * 4 + y * 2 + c * 60); });
}

// What a painter was asked for.
struct VPainterCall
{
    std::int32_t listCode;
    bool showWear;
    // Position in the curve list, counted from 0; the id in the table is one more.
    std::size_t index;
};

// A painter giving a JPEG of 40 × 30 pixels for every card, and recording the calls.
VCurvePictureFunction RecordingPainter(std::shared_ptr<std::vector<VPainterCall>> calls)
{
    // The picture is encoded once and copied into the function, which outlives this call. The
    // record of calls is shared, since the processor holds the function while the test reads the
    // record afterwards.
    const std::vector<std::uint8_t> jpeg = CardJpeg();
    return [calls, jpeg](const boost::shared_ptr<VDataSet>&, std::int32_t listCode, bool showWear,
                         std::size_t index) {
        calls->push_back(VPainterCall{listCode, showWear, index});
        return VCurvePicture{std::string(jpeg.begin(), jpeg.end()), "image/jpeg"};
    };
}

// Gives the table writer the shape of an ExportPackage step. With this as the sole step a package
// holds the curve table, its card images and info.xml, without the other tables of the full curve
// package.
bool WriteCurves(VLIRS_Processor& processor)
{
    processor.WriteCurvesTable();
    return true;
}

// Counts lines that equal the text as a whole; a line that merely contains it does not count.
std::size_t Count(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

class LirsCurveTableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The trip file is written once for the whole suite and shared. What a test writes goes
        // into its own scratch folder, and changes to the curve list are made in its processor's
        // data set, not in this file.
        folder = new VScratchFolder;
        WriteLirsCurveTrip(Wide(*folder / "curves.t6f"));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        // Cleared so that no dangling pointer is left between two runs of the suite in one
        // process, as with gtest's repeat option.
        folder = nullptr;
    }

    std::unique_ptr<VLIRS_Processor> MakeProcessor()
    {
        fs::create_directories(scratch / "export");
        auto processor = std::make_unique<VLIRS_Processor>(Wide(*folder / "curves.t6f"), Wide(scratch / "export"));
        processor->workRoot = (scratch / "work").string() + "/";
        // WriteCurves calls the table writer directly and loads nothing itself, so the marks have
        // to be in the data set before the export. Tests that assign their own curve list replace
        // what is loaded here.
        EXPECT_TRUE(processor->dataSet->Load(CURVE_MARKS));
        return processor;
    }

    // The archive the package of the kind was packed into.
    fs::path Archive(const VLIRS_Processor& processor, const std::wstring& kind) const
    {
        // The name is asked of the processor, so these tests check that the archive exists and
        // what it holds, while the text of its name is not pinned here.
        return scratch / "export" / fs::u8path(WStringToUtf8(processor.MakePackageName(kind)) + ".zip");
    }

    static VScratchFolder* folder;
    // The option sets as a program has them once it has read its option files.
    const VLoadedOptions options;
    VScratchFolder scratch;
};

VScratchFolder* LirsCurveTableTest::folder = nullptr;

TEST_F(LirsCurveTableTest, OneRowPerWrittenCurveWithItsCardImage)
{
    // Created before the processor, so that messages from loading the marks count as well.
    const VDebugLogCapture log;
    auto processor = MakeProcessor();
    const auto calls = std::make_shared<std::vector<VPainterCall>>();
    processor->SetCurvePictureFunction(RecordingPainter(calls));
    processor->ExportPackage(L"ctr", {WriteCurves});

    // The side-track curve (id 4), the one with bad marks (3) and the one beyond the way (11) are
    // left out; the others keep their list position as id and name their image after it.
    const std::vector<std::size_t> written = {1, 2, 5, 6, 7, 8, 9, 10};
    std::vector<std::wstring> files;
    std::vector<VLirsExpectedMember> members;
    for (std::size_t id : written)
    {
        files.push_back(L"curve_" + std::to_wstring(id - 1) + L".jpg");
        members.emplace_back("curve_" + std::to_string(id - 1) + ".jpg", VLirsJpegSize{40, 30});
    }
    files.push_back(L"curvestable.csv");
    files.push_back(L"info.xml");
    // The comparison includes the order: the images by list position, then the table, then
    // info.xml.
    EXPECT_EQ(processor->packageFiles, files);
    members.emplace_back("curvestable.csv", ReadBytes(fs::u8path(processor->workFolder) / "curvestable.csv"));
    members.emplace_back("info.xml", ReadBytes(fs::u8path(processor->workFolder) / "info.xml"));
    EXPECT_EQ(CheckLirsPackage(Archive(*processor, L"ctr"), members), "");

    // Eight calls for a list of eleven curves: no card is drawn for a curve that gets no row.
    // Being fatal, this check also guards the indexing below.
    ASSERT_EQ(calls->size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
    {
        EXPECT_EQ((*calls)[i].listCode, CURVE_MARKS);
        EXPECT_TRUE((*calls)[i].showWear);
        EXPECT_EQ((*calls)[i].index, written[i] - 1);
    }
    // Holds ids, not list positions: the side-track curve is at position 3 and is recorded as 4.
    EXPECT_EQ(processor->sideTrackCurves, (std::set<std::uint64_t>{4}));

    const VTable table = ReadTable(*processor, "curvestable.csv");
    ASSERT_EQ(table.rows.size(), written.size() + 1);
    EXPECT_EQ(table.rows[0], CTR_HEADER);
    for (std::size_t i = 0; i < written.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::vector<std::wstring>& row = table.rows[i + 1];
        ASSERT_EQ(row.size(), 69u);
        // The last column, DataType, is empty, so the line ends with the semicolon before it. The
        // split still has to give 69 fields.
        EXPECT_EQ(table.lines[i + 1].back(), L';');
        EXPECT_EQ(row[Column(L"id")], std::to_wstring(written[i]));
        EXPECT_EQ(row[Column(L"image")], L"curve_" + std::to_wstring(written[i] - 1) + L".jpg");
        EXPECT_EQ(row[Column(L"Direction")], L"12345");
        EXPECT_EQ(row[Column(L"Way")], L"1");
        EXPECT_EQ(row[Column(L"Date")], L"05.03.2024");
        EXPECT_EQ(row[Column(L"file")], L"");
        EXPECT_EQ(row[Column(L"DataType")], L"");
    }

    // The log holds each left-out curve once, the side-track curve not at all.
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_EQ(Count(errors, L"Кривая №3 имеет неверный порядок меток"), 1u);
    EXPECT_EQ(Count(errors, L"Кривая №11 лежит за пределами границ пути"), 1u);
    // Looks through the lines of every level, because a side-track curve is left out silently,
    // whereas bad marks and a place beyond the way are logged as errors.
    for (const std::wstring& line : log.Lines())
        EXPECT_EQ(line.find(L"Кривая №4"), std::wstring::npos) << WStringToUtf8(line);
    EXPECT_EQ(Count(log.LinesOf(LOG_LEVEL_WARN), NO_PAINTER_WARNING), 0u);
}

TEST_F(LirsCurveTableTest, RowsHoldTheCurvesPlaceShapeAndNeighbours)
{
    auto processor = MakeProcessor();
    processor->ExportPackage(L"ctr", {WriteCurves});
    const VTable table = ReadTable(*processor, "curvestable.csv");

    struct Expected
    {
        std::size_t id;
        const wchar_t* rix;
        const wchar_t* kmBeg;
        // Metres within the kilometre, without decimals. Curve 10 begins at 2445.01 m and km 14 at
        // 2000.6 m; the difference of 444.41 is written as 444.
        const wchar_t* mBeg;
        const wchar_t* kmEnd;
        const wchar_t* mEnd;
        // Ramp lengths carry one decimal, unlike the metres of the curve's place.
        const wchar_t* entryRamp;
        const wchar_t* exitRamp;
        const wchar_t* elements;
        // "да" when a neighbour on either side is at most 15 m away: curve 7 has it through its
        // successor, curve 8 through its predecessor. At 15.01 m, between curves 9 and 10, it is
        // "нет". Neighbours come from the full list, so a curve without a row can still count, as
        // the side-track one does for curve 5.
        const wchar_t* hasAdj;
    };
    // km 12 over [0, 999.9), km 13 over [999.9, 2000.6), km 14 after; the coordinates from
    // 2445 m on lie 0.01 m further.
    const Expected cases[] = {
        // The first curve is measured against its successor only (80 m on).
        {1, L"правая", L"12", L"200", L"12", L"520", L"60.0", L"60.0", L"1", L"нет"},
        {2, L"правая", L"12", L"600", L"12", L"840", L"40.0", L"40.0", L"2", L"нет"},
        // 15 m after the side-track curve, which the table leaves out.
        {5, L"правая", L"13", L"245", L"13", L"485", L"40.0", L"40.0", L"2", L"да"},
        {6, L"правая", L"13", L"600", L"13", L"840", L"40.0", L"40.0", L"2", L"нет"},
        {7, L"левая", L"13", L"900", L"14", L"29", L"30.0", L"30.0", L"1", L"да"},
        {8, L"правая", L"14", L"44", L"14", L"174", L"30.0", L"30.0", L"1", L"да"},
        {9, L"правая", L"14", L"299", L"14", L"429", L"30.0", L"30.0", L"1", L"нет"},
        // 15.01 m after the previous one.
        {10, L"правая", L"14", L"444", L"14", L"574", L"30.0", L"30.0", L"1", L"нет"},
    };
    for (const Expected& c : cases)
    {
        SCOPED_TRACE(c.id);
        const std::vector<std::wstring>& row = table.Row(c.id);
        EXPECT_EQ(row[Column(L"Rix")], c.rix);
        EXPECT_EQ(row[Column(L"km_beg")], c.kmBeg);
        EXPECT_EQ(row[Column(L"m_beg")], c.mBeg);
        EXPECT_EQ(row[Column(L"km_end")], c.kmEnd);
        EXPECT_EQ(row[Column(L"m_end")], c.mEnd);
        // The level marks lie on the plan marks' frames.
        EXPECT_EQ(row[Column(L"NUCHK")], c.kmBeg);
        EXPECT_EQ(row[Column(L"NUCHM")], c.mBeg);
        EXPECT_EQ(row[Column(L"KUCHK")], c.kmEnd);
        EXPECT_EQ(row[Column(L"KUCHM")], c.mEnd);
        EXPECT_EQ(row[Column(L"otv1_len")], c.entryRamp);
        EXPECT_EQ(row[Column(L"otv2_len")], c.exitRamp);
        EXPECT_EQ(row[Column(L"ElemCnt")], c.elements);
        EXPECT_EQ(row[Column(L"HasAdj")], c.hasAdj);
        // No picture function is set in this test, so the image field has to be empty rather than
        // name a file that was not made.
        EXPECT_EQ(row[Column(L"image")], L"");
    }
}

TEST_F(LirsCurveTableTest, NumbersAndSpeedsTakeTheirColumnsForms)
{
    auto processor = MakeProcessor();
    processor->ExportPackage(L"ctr", {WriteCurves});
    const VTable table = ReadTable(*processor, "curvestable.csv");
    // regex_match takes the whole field, so exactly one digit must follow a decimal point: "600.0"
    // passes, while "600", "600.00" and "600,0" do not.
    const std::wregex oneDecimal(L"-?[0-9]+\\.[0-9]");
    const std::wregex integer(L"-?[0-9]+");
    // The four backslashes in the literal stand for one in the field. A list such as 80\70 or -\60
    // passes, and a single "-" is a list of one missing speed.
    const std::wregex speedList(L"([0-9]+|-)(\\\\([0-9]+|-))*");
    // Also accepts an empty field, which is what VdpText returns when the lengths of its speed
    // lists differ.
    const std::wregex speedListOrNone(L"(([0-9]+|-)(\\\\([0-9]+|-))*)?");
    for (std::size_t r = 1; r < table.rows.size(); ++r)
    {
        const std::vector<std::wstring>& row = table.rows[r];
        SCOPED_TRACE(WStringToUtf8(table.lines[r]));
        for (const wchar_t* name :
             {L"Rmin", L"Rmax", L"Ravg", L"Hmin", L"Hmax", L"Havg", L"otv1_max", L"otv1_avg", L"otv2_max",
              L"otv2_avg", L"izn_max", L"izn_s", L"LIz6", L"LIz10", L"LIz15", L"sh_k_min", L"sh_k_max", L"sh_k_s",
              L"anp_pass", L"anp_gruz", L"anpp_avg", L"anpc_avg", L"danp_pass", L"danp_gruz", L"Psi", L"Panp",
              L"Ppl", L"Plev", L"izn_max_unload", L"izn_s_unload", L"izn_min", L"izn_min_unload", L"Pint", L"Pdlt",
              L"LIz0"})
            EXPECT_TRUE(std::regex_match(row[Column(name)], oneDecimal)) << WStringToUtf8(name);
        for (const wchar_t* name : {L"m_beg", L"m_end", L"NUCHM", L"KUCHM", L"Sanp", L"Spl", L"Slev", L"VAP",
                                    L"VAM", L"Sdlt", L"Vpz_pass", L"Vpz_gruz"})
            EXPECT_TRUE(std::regex_match(row[Column(name)], integer)) << WStringToUtf8(name);
        for (const wchar_t* name : {L"VkrPass", L"VkrCargo", L"Vpr", L"Viz"})
            EXPECT_TRUE(std::regex_match(row[Column(name)], speedList)) << WStringToUtf8(name);
        for (const wchar_t* name : {L"Vdp", L"Vdpc"})
            EXPECT_TRUE(std::regex_match(row[Column(name)], speedListOrNone)) << WStringToUtf8(name);
    }
    // The simple curve: radius 600 m and 100 mm over its circular part.
    const std::vector<std::wstring>& simple = table.Row(1);
    EXPECT_EQ(simple[Column(L"Ravg")], L"600.0");
    EXPECT_EQ(simple[Column(L"Hmax")], L"100.0");
    // Where no freight speed is set, the freight lists hold "-" and the single speed "-1".
    const std::vector<std::wstring>& noFreight = table.Row(10);
    EXPECT_EQ(noFreight[Column(L"Vpz_gruz")], L"-1");
    EXPECT_EQ(noFreight[Column(L"VkrCargo")], L"-");
    // The passenger speed is set on the same curve, so the missing freight speed comes from the
    // freight side alone.
    EXPECT_EQ(noFreight[Column(L"Vpz_pass")], L"60");
}

// The speeds of a speed list field, -1 for "-".
std::vector<int> Speeds(const std::wstring& text)
{
    // For 80\70 the first pass takes "80" and moves to 3. No further separator is found, so min()
    // cuts the end to the size of 5, "70" is taken, and 6 ends the loop. An empty field still
    // makes one pass, where stoi throws on the empty item and fails the test.
    std::vector<int> speeds;
    std::size_t from = 0;
    while (from <= text.size())
    {
        const std::size_t end = std::min(text.find(L'\\', from), text.size());
        const std::wstring item = text.substr(from, end - from);
        // A missing speed becomes -1, below any real speed, so taking the minimum lets it win
        // without a special case.
        speeds.push_back(item == L"-" ? -1 : std::stoi(item));
        from = end + 1;
    }
    return speeds;
}

// The passenger Vдп is, interval by interval, the smallest of the passenger Vkr, Vpr and Viz of
// the same row, a missing speed winning.
TEST_F(LirsCurveTableTest, ThePassengerVdpIsTheSmallestOfTheRowsThreeLists)
{
    auto processor = MakeProcessor();
    processor->ExportPackage(L"ctr", {WriteCurves});
    const VTable table = ReadTable(*processor, "curvestable.csv");
    // Counts the rows with more than one interval. Without such rows the comparison interval by
    // interval would prove nothing beyond single speeds.
    std::size_t several = 0;
    for (std::size_t r = 1; r < table.rows.size(); ++r)
    {
        const std::vector<std::wstring>& row = table.rows[r];
        SCOPED_TRACE(WStringToUtf8(table.lines[r]));
        const std::vector<int> vkr = Speeds(row[Column(L"VkrPass")]);
        const std::vector<int> vpr = Speeds(row[Column(L"Vpr")]);
        const std::vector<int> viz = Speeds(row[Column(L"Viz")]);
        // Fatal, because the loop below indexes all three lists by the length of the first.
        ASSERT_EQ(vkr.size(), vpr.size());
        ASSERT_EQ(vkr.size(), viz.size());
        std::vector<int> smallest;
        // With 80, "-" and 70 this gives min(80, -1, 70) = -1, so the Vdp field must hold "-" for
        // that interval.
        for (std::size_t i = 0; i < vkr.size(); ++i)
            smallest.push_back(std::min({vkr[i], vpr[i], viz[i]}));
        EXPECT_EQ(Speeds(row[Column(L"Vdp")]), smallest);
        several += vkr.size() > 1;
    }
    // Curves over two speed zones give lists of two intervals.
    EXPECT_GE(several, 2u);
}

TEST_F(LirsCurveTableTest, TheDescriptionPutsTheImageAfterTheFileColumn)
{
    auto processor = MakeProcessor();
    processor->ExportPackage(L"ctr", {WriteCurves});
    // Just the table has a record here; info.xml is a member of the package but is not described
    // in it.
    ASSERT_EQ(processor->PackageInfo.files.size(), 1u);
    const VLIRS_FileRecord& file = processor->PackageInfo.files[0];
    EXPECT_EQ(file.name, L"curvestable.csv");
    EXPECT_EQ(file.description, L"Информация о кривой");
    EXPECT_EQ(file.object, L"curvestable");
    std::vector<std::wstring> names;
    for (const VLIRS_Column& column : file.columns)
        names.push_back(column.name);
    // The same 69 columns as in the table file, except that image stands between file and DataType
    // instead of after id.
    const std::vector<std::wstring> expected = {
        L"Direction", L"Way", L"id", L"Rix", L"km_beg", L"m_beg", L"km_end", L"m_end", L"Rmin", L"Rmax", L"Ravg",
        L"NUCHK", L"NUCHM", L"KUCHK", L"KUCHM", L"Hmin", L"Hmax", L"Havg", L"otv1_len", L"otv1_max", L"otv1_avg",
        L"otv2_len", L"otv2_max", L"otv2_avg", L"izn_max", L"izn_s", L"LIz6", L"LIz10", L"LIz15", L"sh_k_min",
        L"sh_k_max", L"sh_k_s", L"anp_pass", L"anp_gruz", L"anpp_avg", L"anpc_avg", L"danp_pass", L"danp_gruz",
        L"Psi", L"Panp", L"Ppl", L"Plev", L"Sanp", L"Spl", L"Slev", L"VkrPass", L"VkrCargo", L"Vpr", L"Viz", L"VAP",
        L"VAM", L"ElemCnt", L"Date", L"izn_max_unload", L"izn_s_unload", L"izn_min", L"izn_min_unload", L"Vdp",
        L"Vdpc", L"Pint", L"Pdlt", L"Sdlt", L"Vpz_pass", L"Vpz_gruz", L"HasAdj", L"LIz0", L"file", L"image",
        L"DataType"};
    EXPECT_EQ(names, expected);
    const auto description = [&](const std::wstring& name) {
        for (const VLIRS_Column& column : file.columns)
            if (column.name == name)
                return column.description;
        // A marker for a column that is not there. Returning an empty text would let a missing
        // column pass the checks for empty descriptions below.
        return std::wstring(L"(none)");
    };
    EXPECT_EQ(description(L"Direction"), L"Направление");
    EXPECT_EQ(description(L"id"), L"Номер кривой");
    EXPECT_EQ(description(L"Hmax"), L"Уровень макс.");
    EXPECT_EQ(description(L"VAP"), L"V+03");
    EXPECT_EQ(description(L"izn_s_unload"), L"Износ ср. нн");
    for (const wchar_t* name : {L"izn_min", L"Vdp", L"Pint", L"HasAdj", L"file", L"image", L"DataType"})
        EXPECT_EQ(description(name), L"") << WStringToUtf8(name);
}

TEST_F(LirsCurveTableTest, WithoutAPainterTheImagesStayEmptyWithOneWarning)
{
    const VDebugLogCapture log;
    auto processor = MakeProcessor();
    processor->ExportPackage(L"ctr", {WriteCurves});
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"curvestable.csv", L"info.xml"}));
    const VTable table = ReadTable(*processor, "curvestable.csv");
    ASSERT_EQ(table.rows.size(), 9u);
    for (std::size_t r = 1; r < table.rows.size(); ++r)
        EXPECT_EQ(table.rows[r][Column(L"image")], L"");
    // One warning for the whole table, not one for each of its eight rows.
    EXPECT_EQ(Count(log.LinesOf(LOG_LEVEL_WARN), NO_PAINTER_WARNING), 1u);
}

TEST_F(LirsCurveTableTest, ACardThatFailsLeavesItsRowWithoutAnImage)
{
    const VDebugLogCapture log;
    auto processor = MakeProcessor();
    const std::vector<std::uint8_t> jpeg = CardJpeg();
    // The first card throws, the second gives no bytes, the fifth bytes that are no picture.
    processor->SetCurvePictureFunction(
        [jpeg](const boost::shared_ptr<VDataSet>&, std::int32_t, bool, std::size_t index) -> VCurvePicture {
            // The index is the list position, so 0, 1 and 4 are the curves with ids 1, 2 and 5.
            // Positions 2 and 3 belong to left-out curves.
            if (index == 0)
                throw VSimpleException(L"Сбой", L"карточка", V_SOURCE);
            if (index == 1)
                return {};
            if (index == 4)
                return VCurvePicture{"not a picture", "image/png"};
            return VCurvePicture{std::string(jpeg.begin(), jpeg.end()), "image/jpeg"};
        });
    processor->ExportPackage(L"ctr", {WriteCurves});
    const VTable table = ReadTable(*processor, "curvestable.csv");
    ASSERT_EQ(table.rows.size(), 9u);
    EXPECT_EQ(table.Row(1)[Column(L"image")], L"");
    EXPECT_EQ(table.Row(2)[Column(L"image")], L"");
    EXPECT_EQ(table.Row(5)[Column(L"image")], L"");
    EXPECT_EQ(table.Row(6)[Column(L"image")], L"curve_5.jpg");
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // This message numbers the card by list position, so №0 is the curve with id 1, whereas the
    // messages about left-out curves use the id. A painter that returns no bytes leaves the field
    // empty without an error, hence the count of 0 for №1.
    EXPECT_EQ(Count(errors, L"Отсутствует графическое изображение карточки кривой №0"), 1u);
    EXPECT_EQ(Count(errors, L"Отсутствует графическое изображение карточки кривой №1"), 0u);
    EXPECT_EQ(Count(errors, L"Отсутствует графическое изображение карточки кривой №4"), 1u);
    // The package holds only the images that were saved.
    EXPECT_EQ(processor->packageFiles.front(), L"curve_5.jpg");
    // Bytes that are not a picture must not leave a file behind either, as the row names none.
    EXPECT_FALSE(fs::exists(fs::u8path(processor->workFolder) / "curve_4.jpg"));
    // Failed cards cost their images, not the package: the archive is made and the status does not
    // say otherwise.
    EXPECT_TRUE(fs::exists(Archive(*processor, L"ctr")));
    EXPECT_FALSE(processor->HasStatus(VLIRS_Processor::STATUS_NO_ARCHIVE));
}

TEST_F(LirsCurveTableTest, EveryWritingOfTheTableLogsTheLeftOutCurvesAgain)
{
    const VDebugLogCapture log;
    auto processor = MakeProcessor();
    processor->ExportPackage(L"ctr", {WriteCurves});
    // The same processor writes the table a second time, and each writing logs the two curves
    // once, which makes two lines for each. The side-track ids stay at {4}, as the set takes no
    // duplicates.
    processor->ExportPackage(L"ctr", {WriteCurves});
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_EQ(Count(errors, L"Кривая №3 имеет неверный порядок меток"), 2u);
    EXPECT_EQ(Count(errors, L"Кривая №11 лежит за пределами границ пути"), 2u);
    EXPECT_EQ(processor->sideTrackCurves, (std::set<std::uint64_t>{4}));
}

TEST_F(LirsCurveTableTest, ASingleCurveHasNoNeighbourAndAZeroSumNoSide)
{
    auto processor = MakeProcessor();
    const std::vector<VCurve> marked = MarkedCurves();
    // A curve whose plan marks sum to 0 over the frames of the simple one.
    VCurve flat;
    // Copies the frames of the simple curve's four plan and level marks but gives every mark the
    // value 0. The order of the marks stays valid, so the curve is written and not left out, and
    // just its side can't be told.
    for (std::size_t i = 0; i < 4; ++i)
    {
        flat.AddPlanMark(marked[SIMPLE].GetPlanMark(i).index, 0);
        flat.AddLevelMark(marked[SIMPLE].GetLevelMark(i).index, 0);
    }
    // A reference into the processor's data set: what is assigned through it replaces the curves
    // loaded from the trip and is what the next export writes.
    VCurveList& curves = processor->dataSet->GetCurveList(CURVE_MARKS);
    const std::size_t frames = processor->dataSet->GetAbsCoord().GetCount();
    curves.Assign({marked[ADJACENT_FIRST]}, frames);
    processor->ExportPackage(L"ctr", {WriteCurves});
    VTable table = ReadTable(*processor, "curvestable.csv");
    ASSERT_EQ(table.rows.size(), 2u);
    // Ids follow the position in the assigned list, so the lone curve has id 1 whatever its id in
    // the trip. With neither predecessor nor successor there is no distance to measure.
    EXPECT_EQ(table.Row(1)[Column(L"HasAdj")], L"нет");
    EXPECT_EQ(table.Row(1)[Column(L"Rix")], L"левая");

    curves.Assign({flat}, frames);
    processor->ExportPackage(L"ctr", {WriteCurves});
    // The second export writes the table anew in the work folder, so it has to be read again; the
    // earlier copy still shows the first curve.
    table = ReadTable(*processor, "curvestable.csv");
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.Row(1)[Column(L"Rix")], L"не определено");
}

// A curve of the list without marks is left out as one with bad marks; its neighbour's HasAdj
// does not measure against it.
TEST_F(LirsCurveTableTest, ANeighbourWithoutMarksIsLeftOutAndFarAway)
{
    const VDebugLogCapture log;
    auto processor = MakeProcessor();
    const std::vector<VCurve> marked = MarkedCurves();
    processor->dataSet->GetCurveList(CURVE_MARKS)
        .Assign({VCurve(), marked[ADJACENT_FIRST]}, processor->dataSet->GetAbsCoord().GetCount());
    processor->ExportPackage(L"ctr", {WriteCurves});
    const VTable table = ReadTable(*processor, "curvestable.csv");
    // The header and one row. The unmarked curve keeps its place in the count, so the curve after
    // it has id 2, not 1.
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.Row(2)[Column(L"HasAdj")], L"нет");
    EXPECT_EQ(Count(log.LinesOf(LOG_LEVEL_ERROR), L"Кривая №1 имеет неверный порядок меток"), 1u);
}

TEST_F(LirsCurveTableTest, ATripWithoutCurvesGivesTheHeaderAloneRegistered)
{
    auto processor = MakeProcessor();
    // An empty list is a valid input: the table is still written with its header and registered in
    // the package.
    processor->dataSet->GetCurveList(CURVE_MARKS).Assign({}, processor->dataSet->GetAbsCoord().GetCount());
    processor->ExportPackage(L"ctr", {WriteCurves});
    const VTable table = ReadTable(*processor, "curvestable.csv");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0], CTR_HEADER);
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"curvestable.csv", L"info.xml"}));
    ASSERT_EQ(processor->PackageInfo.files.size(), 1u);
    // The column descriptions don't depend on rows, so all 69 are there for a table without
    // curves.
    EXPECT_EQ(processor->PackageInfo.files[0].columns.size(), 69u);
}

TEST(LirsVdpText, ListsOfDifferentLengthsLogTheFullDescriptionAndLeaveTheFieldEmpty)
{
    const VDebugLogCapture log;
    // The first number of a segment is its speed, as the text 80\70 below shows; the other two are
    // bounds, with each segment starting where the one before it ends.
    const VCurveSpeedList two = {VCurveSpeedSegment{80, 0, 10}, VCurveSpeedSegment{70, 10, 20}};
    const VCurveSpeedList three = {VCurveSpeedSegment{80, 0, 10}, VCurveSpeedSegment{70, 10, 20},
                                   VCurveSpeedSegment{60, 20, 30}};
    EXPECT_EQ(VdpText(two, two, three), L"");
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests whether the line starts with this text. What follows the colon
    // is left open, so the check does not depend on it.
    EXPECT_EQ(errors[0].rfind(L"Ошибка поиска Vдп Разные длины векторов скоростей lirscurvespeeds.cpp:", 0), 0u)
        << WStringToUtf8(errors[0]);
    // With equal lengths the minimum is taken by position; three equal lists give back their own
    // speeds, joined by one backslash.
    EXPECT_EQ(VdpText(two, two, two), L"80\\70");
    // Still the one error from the first call, so the matching lists logged nothing.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
}

} // namespace
