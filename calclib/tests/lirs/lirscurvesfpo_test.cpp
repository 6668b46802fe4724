// The curve table curvestable.csv of the repair-assessment package, copied from the records of
// the outside program's store.

#include "calclib/lirs/lirsprocessor.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Joined to the expected records and compared as a whole, CR LF included, so a column added,
// dropped or moved here shifts the fields of EMPTY_RECORD and of the records expected further
// down.
const char* const FPO_HEADER =
    "Direction;Way;id;image;Rix;km_beg;m_beg;km_end;m_end;Rmin;Rmax;Ravg;NUCHK;NUCHM;KUCHK;KUCHM;Hmin;Hmax;Havg;"
    "otv1_len;otv1_max;otv1_avg;otv2_len;otv2_max;otv2_avg;izn_max;izn_s;LIz6;LIz10;LIz15;sh_k_min;sh_k_max;sh_k_s;"
    "anp_pass;anp_gruz;anpp_avg;anpc_avg;danp_pass;danp_gruz;Psi;Pint;Panp;Pdlt;Ppl;Plev;Sanp;Sdlt;Spl;Slev;"
    "Vpz_pass;Vpz_gruz;VkrPass;VkrCargo;Vpr;Viz;VAP;VAM;ElemCnt;Date;izn_max_unload;izn_s_unload;izn_min;"
    "izn_min_unload;Vdp;Vdpc;HasAdj;LIz0;file;DataType\r\n";

// A record without any key: empty texts, 0 in the integers, 0 in the reals by their formats.
const char* const EMPTY_RECORD =
    ";;0;;;0;0;0;0;0.0;0.0;0.0;0;0;0;0;0.0;0.0;0.0;"
    "0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;"
    "0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.0;0.00;0.0;0.0;0.0;0;0;0;0;"
    "0;0;0;0;0;0;0;0;0;05.03.2024;0.0;0.0;0.0;"
    "0.0;0;0;;0.0;;\r\n";

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// Records are numbered from 0: Key(1, L"id") gives "ctrfpo.curvestable.1.id".
std::wstring Key(std::size_t i, const std::wstring& field)
{
    return L"ctrfpo.curvestable." + std::to_wstring(i) + L"." + field;
}

// The bytes go into the store as given, with no check here, so a test can also store bytes that
// are no picture at all.
void SetPicture(VMultiData& store, const std::wstring& key, const std::vector<std::uint8_t>& bytes,
                const std::wstring& format)
{
    VMultiDataValue value;
    value.type = MULTIDATA_PICTURE;
    value.picture.Set(bytes.data(), bytes.size(), format, 0, 0, VTime(), 0);
    store.Set(key, value);
}

// Gives the table writer the form of a package step, a callable over the processor that returns
// bool. The result is true whatever was written, so from here a failure could reach ExportPackage
// only as an exception.
bool WriteCurvesFpo(VLIRS_Processor& processor)
{
    processor.WriteCurvesTableFpo();
    return true;
}

class LirsCurveTableFpoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trip file and the export folder are made first, since the processor is constructed
        // on their paths.
        WriteLirsTrip(Wide(scratch / "trip.t6f"));
        fs::create_directories(scratch / "export");
        processor = std::make_unique<VLIRS_Processor>(Wide(scratch / "trip.t6f"), Wide(scratch / "export"));
        // Keeps the working files inside the scratch folder, where Table() and the info.xml checks
        // later read them through workFolder.
        processor->workRoot = (scratch / "work").string() + "/";
    }

    // A reference into the processor's own data set, not a copy: what a test sets here is what the
    // export reads, so the records must be in place before ExportPackage.
    VMultiData& Store() { return processor->dataSet->GetRepairEstimation(); }

    // Raw bytes, so the tests compare encoding and line ends too. It needs an earlier
    // ExportPackage and relies on the work folder still being there after the export.
    std::string Table() const { return ReadBytes(fs::u8path(processor->workFolder) / "curvestable.csv"); }

    // The name is asked for anew after the export, so the tests rely on MakePackageName giving the
    // same name as during it.
    fs::path Archive() const
    {
        return scratch / "export" / fs::u8path(WStringToUtf8(processor->MakePackageName(L"ctrfpo")) + ".zip");
    }

    // Declared before the processor, and so destroyed after it: the folder outlives the object
    // that works in it.
    VScratchFolder scratch;
    std::unique_ptr<VLIRS_Processor> processor;
};

// Only the record count is set. The one record still gets a full line, its date being the trip's,
// as the store holds none.
TEST_F(LirsCurveTableFpoTest, ARecordWithoutKeysGivesTheDefaultsAndTheTripDate)
{
    const VDebugLogCapture log;
    Store().SetInt(L"ctrfpo.curvestable.recCount", 1);
    processor->ExportPackage(L"ctrfpo", {WriteCurvesFpo});
    EXPECT_EQ(Table(), std::string(FPO_HEADER) + EMPTY_RECORD);
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"curvestable.csv", L"info.xml"}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Looks for exactly one line with this text, numbered from 0 like the record; other errors in
    // the log would not fail the test.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), L"Отсутствует графическое изображение карточки кривой ФПО №0"),
              1);
    // An empty text means that the archive agrees with the list. The expected info.xml is read
    // from the work folder, so this shows that the archive holds the same bytes, not that they are
    // right.
    EXPECT_EQ(CheckLirsPackage(Archive(), {{"curvestable.csv", Table()},
                                           {"info.xml", ReadBytes(fs::u8path(processor->workFolder) / "info.xml")}}),
              "");
}

// Some keys are spelled otherwise than their columns: "way" fills Way and "HMax" fills Hmax.
// Changing a key to match the header would lose the value.
TEST_F(LirsCurveTableFpoTest, RecordsAreCopiedByTheirKeysAndFormats)
{
    VMultiData& store = Store();
    store.SetInt(L"ctrfpo.curvestable.recCount", 2);
    store.SetString(Key(0, L"Direction"), L"12345");
    store.SetString(Key(0, L"way"), L"2");
    store.SetInt(Key(0, L"id"), 42);
    store.SetString(Key(0, L"Rix"), L"левая");
    store.SetInt(Key(0, L"km_beg"), 13);
    // Metres are stored as reals and written whole: 120.4 gives 120, and 99.5 under NUCHM gives
    // 100.
    store.SetDouble(Key(0, L"m_beg"), 120.4);
    store.SetDouble(Key(0, L"NUCHM"), 99.5);
    store.SetDouble(Key(0, L"Rmin"), 612.345);
    // 55.55 has no exact binary form and lies slightly below, so one decimal gives 55.5; 12.35
    // under LIz0 gives 12.3 likewise. 1.25 under Pint is exact, and its tie goes to the even
    // digit, 1.2.
    store.SetDouble(Key(0, L"HMax"), 55.55);
    store.SetDouble(Key(0, L"anp_pass"), 0.456);
    store.SetDouble(Key(0, L"Pint"), 1.25);
    store.SetInt(Key(0, L"VkrPass"), 80);
    store.SetInt(Key(0, L"Vdpc"), -1);
    store.SetString(Key(0, L"HasAdj"), L"да");
    store.SetDouble(Key(0, L"LIz0"), 12.35);
    // The second record: the level maximum under the column's own spelling is not read, a real
    // under an integer column and an integer under a real column are not either, and texts with
    // the separator are quoted.
    store.SetDouble(Key(1, L"Hmax"), 70);
    store.SetDouble(Key(1, L"id"), 7);
    store.SetInt(Key(1, L"Rmax"), 800);
    store.SetString(Key(1, L"Direction"), L"a;b");
    store.SetString(Key(1, L"Rix"), L"\"правая\"");
    SetPicture(store, Key(1, L"image"),
               MakeJpeg8(30, 20, 3, [](int x, int y, int c) { return static_cast<std::uint8_t>(x + y + c); }),
               L"image/jpeg");
    processor->ExportPackage(L"ctrfpo", {WriteCurvesFpo});

    const std::string table = Table();
    // With position 0, rfind matches at the start of the text alone. The check must stop the test
    // on failure, because the next line cuts the header off by its length.
    ASSERT_EQ(table.rfind(FPO_HEADER, 0), 0u);
    const std::string first = table.substr(std::string(FPO_HEADER).size());
    const std::string expected0 = WStringToCp1251(
        L"12345;2;42;;левая;13;120;0;0;612.3;0.0;0.0;0;100;0;0;0.0;55.5;0.0;"
        L"0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;"
        L"0.46;0.00;0.00;0.00;0.00;0.00;0.00;1.2;0.00;0.0;0.0;0.0;0;0;0;0;"
        L"0;0;80;0;0;0;0;0;0;05.03.2024;0.0;0.0;0.0;"
        L"0.0;0;-1;да;12.3;;\r\n");
    // Fatal as well: the second record is found by skipping the length of the first, so a wrong
    // first line would make the next comparison meaningless.
    ASSERT_EQ(first.substr(0, expected0.size()), expected0);
    // Covers the record up to Havg. The quotes inside the orientation are doubled and the whole
    // text quoted again; id and Rmax show 0 and 0.0 because their values have the wrong type.
    const std::string expected1 = WStringToCp1251(
        L"\"a;b\";;0;curve_1.jpg;\"\"\"правая\"\"\";0;0;0;0;0.0;0.0;0.0;0;0;0;0;0.0;0.0;0.0;");
    EXPECT_EQ(first.substr(expected0.size(), expected1.size()), expected1);
    // The images come first, then the table.
    EXPECT_EQ(processor->packageFiles,
              (std::vector<std::wstring>{L"curve_1.jpg", L"curvestable.csv", L"info.xml"}));
    // The image is checked by its width and height, 30 by 20 as drawn above, and not by its bytes.
    EXPECT_EQ(CheckLirsPackage(Archive(), {{"curve_1.jpg", VLirsJpegSize{30, 20}},
                                           {"curvestable.csv", table},
                                           {"info.xml", ReadBytes(fs::u8path(processor->workFolder) / "info.xml")}}),
              "");
}

// No record count is set, so the columns are described even when the table has no records.
TEST_F(LirsCurveTableFpoTest, TheDescriptionFollowsTheHeaderWithTheImageDescribed)
{
    processor->ExportPackage(L"ctrfpo", {WriteCurvesFpo});
    ASSERT_EQ(processor->PackageInfo.files.size(), 1u);
    const VLIRS_FileRecord& file = processor->PackageInfo.files[0];
    EXPECT_EQ(file.name, L"curvestable.csv");
    EXPECT_EQ(file.description, L"Информация о кривой");
    std::wstring names;
    for (const VLIRS_Column& column : file.columns)
        names += column.name + L";";
    // Turns the separator after the last name into the CR of the line end: "...;DataType;" becomes
    // "...;DataType\r", and the LF is added in the comparison.
    names.back() = L'\r';
    EXPECT_EQ(WStringToUtf8(names) + "\n", FPO_HEADER);
    // "(none)" tells a column that is missing from one whose description is empty, which the loop
    // at the end of the test depends on.
    const auto description = [&](const std::wstring& name) {
        for (const VLIRS_Column& column : file.columns)
            if (column.name == name)
                return column.description;
        return std::wstring(L"(none)");
    };
    EXPECT_EQ(description(L"image"), L"Ссылка на графическое изображение карточки кривой");
    EXPECT_EQ(description(L"Rix"), L"Ориентация кривой");
    EXPECT_EQ(description(L"Psi"), L"Psi");
    EXPECT_EQ(description(L"Panp"), L"Pанп");
    EXPECT_EQ(description(L"Date"), L"Дата поездки");
    for (const wchar_t* name : {L"Pint", L"Pdlt", L"Sdlt", L"Vpz_pass", L"Vpz_gruz", L"izn_min", L"Vdp", L"HasAdj",
                                L"LIz0", L"file", L"DataType"})
        EXPECT_EQ(description(name), L"") << WStringToUtf8(name);
}

// One processor serves all the cases, so the test also shows that a new export starts its file
// list and description afresh instead of adding to the last one.
TEST_F(LirsCurveTableFpoTest, NoCountZeroOrAnAbsurdCountGiveTheHeaderAlone)
{
    struct Case
    {
        const char* what;
        bool set;
        std::int64_t count;
        bool refused;
    };
    // Counts below one pass without an error, while 1000001 must be reported; the table is the
    // same header in all four cases.
    const Case cases[] = {
        {"absent", false, 0, false},
        {"zero", true, 0, false},
        {"negative", true, -5, false},
        {"beyond a million", true, 1000001, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VDebugLogCapture log;
        // Removes the count of the previous case, which would otherwise still be there for a case
        // that sets none.
        Store().Clear();
        if (c.set)
            Store().SetInt(L"ctrfpo.curvestable.recCount", c.count);
        processor->ExportPackage(L"ctrfpo", {WriteCurvesFpo});
        EXPECT_EQ(Table(), FPO_HEADER);
        EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"curvestable.csv", L"info.xml"}));
        ASSERT_EQ(processor->PackageInfo.files.size(), 1u);
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        // The key and the count must stand in the same log line.
        const bool named = std::any_of(errors.begin(), errors.end(), [&](const std::wstring& line) {
            return line.find(L"ctrfpo.curvestable.recCount") != std::wstring::npos &&
                   line.find(std::to_wstring(c.count)) != std::wstring::npos;
        });
        EXPECT_EQ(named, c.refused);
    }
}

// Four bytes that are no PNG give the same line and the same error as no picture at all, and the
// package is still completed.
TEST_F(LirsCurveTableFpoTest, APictureThatDoesNotDecodeLeavesTheFieldEmpty)
{
    const VDebugLogCapture log;
    Store().SetInt(L"ctrfpo.curvestable.recCount", 1);
    SetPicture(Store(), Key(0, L"image"), {1, 2, 3, 4}, L"image/png");
    processor->ExportPackage(L"ctrfpo", {WriteCurvesFpo});
    EXPECT_EQ(Table(), std::string(FPO_HEADER) + EMPTY_RECORD);
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"curvestable.csv", L"info.xml"}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), L"Отсутствует графическое изображение карточки кривой ФПО №0"),
              1);
    EXPECT_TRUE(fs::exists(Archive()));
}

} // namespace
