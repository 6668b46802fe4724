/*
 * Tests the two writers of the deviations.csv table in an export package: the one that takes a
 * trip's own oversteps and the one that takes the repair assessment records of a key-value store.
 * A test plants data, builds the package through the processor and compares the archive with the
 * expected table as CP1251 bytes, so order, rounding, quoting and empty fields all count. Trip
 * tests change the trip spec first, then write the trip file with its oversteps, then export.
 * Repair tests fill the store first, and it is put into a processor opened on a trip without
 * oversteps. Export options are set before the export whose output they change.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The 24 column names in the order of the table. Every expected line must have the same 24 fields,
// hence 23 separators outside quotes, including those around empty fields.
const wchar_t* const HEADER = L"Direction;Way;km;m;dlen;dtype;pdcount;Step;pampl;pspeedogr;pthread;corr;Type_corr;"
                              L"OBall;norma;ismost;isstr;isstk;iskriv;panp;img;Lat;Lon;Alt";

// Takes the narrow form of the path to be UTF-8.
std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// The table as the receiver reads it: the header, then the lines, in CP1251 with CR LF.
std::string Table(const std::vector<std::wstring>& lines)
{
    // The header comes even when there are no lines, which is what an empty list or a refused
    // record count must give.
    std::wstring text = std::wstring(HEADER) + L"\r\n";
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    // Converted as a whole at the end, so the comparison is of bytes and a wrong encoding or line
    // ending in the archive fails it too.
    return WStringToCp1251(text);
}

// A stored overstep and what the planting test does to its stored form.
struct VPlanted
{
    VStoredOverstepSpec spec;
    // Penalty and amount are not set through the spec: Trip puts them on the finished list entry.
    // They show in the OBall and pdcount columns.
    int penalty = 0;
    int amount = 1;
    // A correction of the kind made as the correction tools make it (the original hidden behind
    // a corrected copy), or, with `storedKind`, a stored correction kind of its own.
    int correction = 0;
    int storedKind = 0;
};

// The type is stored as given, so a test can add high bits to the code, as in 1 | 0x1000000. The
// coordinate is also the key by which Trip finds the entry again, so it must differ between the
// oversteps of one trip.
VPlanted At(double coordinate, std::uint32_t type, std::function<void(VPlanted&)> change = {})
{
    VPlanted planted;
    planted.spec.type = type;
    planted.spec.coordinate = coordinate;
    // The change runs last and so overrides the defaults. The default argument is an empty
    // std::function, and calling that would throw.
    if (change)
        change(planted);
    return planted;
}

// Holds the trip spec and a scratch folder for the trip file, the work folder and the archives. A
// change to the spec has an effect only if made before Trip, which writes the file from it.
class LirsDeviationsTest : public ::testing::Test
{
protected:
    // The crossover's coordinates follow from a start at 100 and 0.25 m a frame: 100 + 2000 · 0.25
    // = 600 and 100 + 2040 · 0.25 = 610. Oversteps of other cases must stay out of that range, or
    // they are excluded as lying on a side track.
    void SetUp() override
    {
        // Without the satellite channels every point is "0;0;0"; a case of its own has them.
        spec.trip.codes = VSyntheticTripSpec::SupportedCodes();
        // A crossover over the frames 2000 to 2040, coordinates 600 to 610.
        spec.trip.recordBlocks[131] = LirsSideTrackBlock({{2000, 2040, VSideway::CROSSOVER}});
        // The folder must be there before Export walks it, since directory_iterator throws on a
        // missing one.
        fs::create_directories(folder / "export");
    }

    // The fixture trip with the oversteps stored in it, in the order of their coordinates.
    std::wstring Trip(const std::vector<VPlanted>& planted)
    {
        const std::wstring path = Wide(folder / "trip.t6f");
        // The plain trip is written first, and the oversteps are saved into that same file at the
        // end.
        WriteLirsTrip(path, spec);
        std::vector<VStoredOverstepSpec> specs;
        for (const VPlanted& p : planted)
            specs.push_back(p.spec);
        VOverstepAnalysisList list = MakeStoredOverstepList(specs);
        // One entry for each spec is needed, as the loops below pair the two by coordinate.
        EXPECT_EQ(list.GetEntries().size(), planted.size());
        std::vector<std::uint64_t> corrected;
        for (const VPlanted& p : planted)
        {
            for (const VOverstepAnalysisList::VEntry& entry : list.GetEntries())
            {
                // The comparison of doubles is exact on purpose: the coordinate went in through
                // the spec unchanged. An overstep with start and end of its own needs a coordinate
                // that agrees with them.
                if (entry->GetAbsCoordExact() != p.spec.coordinate)
                    continue;
                entry->SetPenalty(p.penalty);
                entry->SetAmount(p.amount);
                if (p.storedKind != 0)
                    entry->SetCorrection(p.storedKind, 0, 0);
                // Only the hash is noted here. Applying a correction puts a corrected copy into
                // the list, which must not happen while its entries are being walked.
                if (p.correction != 0)
                    corrected.push_back(entry->GetHash());
            }
        }
        // Counts only the planted oversteps with a correction, in the order in which their hashes
        // were gathered. This relies on each of them having matched exactly one entry above.
        std::size_t k = 0;
        for (const VPlanted& p : planted)
        {
            if (p.correction == 0)
                continue;
            std::wstring log;
            // An empty result means that the correction was applied; otherwise the text shows in
            // the failure.
            EXPECT_EQ(list.ApplyCorrection(corrected[k++], log, p.correction, 0, 0), L"");
        }
        // Must follow the corrections, as the processor reads the list back from the file.
        SaveStoredOversteps(path, list);
        return path;
    }

    // Builds the package of the kind with the one step and gives its archive.
    fs::path Export(VLIRS_Processor& processor, const std::wstring& kind, std::function<void(VLIRS_Processor&)> step)
    {
        processor.workRoot = (folder / "work").string() + "/";
        // The step is wrapped to report success each time, so a writer's failure can only come out
        // as an exception.
        processor.ExportPackage(kind, {[&step](VLIRS_Processor& p) {
                                    step(p);
                                    return true;
                                }});
        // The underscores on both sides keep the kinds apart: "_grk_" is not found in a name with
        // "_grkfpo_".
        for (const auto& entry : fs::directory_iterator(folder / "export"))
            if (entry.path().filename().string().find("_" + WStringToUtf8(kind) + "_") != std::string::npos)
                return entry.path();
        // A non-fatal failure, because the fatal assertions of GoogleTest work only in functions
        // that return void. The empty path then goes on to the caller.
        ADD_FAILURE() << "no archive of " << WStringToUtf8(kind);
        return {};
    }

    // The package holds deviations.csv as expected, then info.xml.
    std::string Check(const VLIRS_Processor& processor, const fs::path& archive, const std::vector<std::wstring>& lines)
    {
        // The result is empty when the package matches. The expected info.xml is read from the
        // work folder, so this checks that it was packed unchanged and says nothing of its
        // content. Call it after Export, which fills that folder.
        return CheckLirsPackage(archive, {VLirsExpectedMember("deviations.csv", Table(lines)),
                                          VLirsExpectedMember("info.xml", ReadBytes(fs::u8path(processor.workFolder) /
                                                                                     "info.xml"))});
    }

    // Gives the table's lines without the header, so that a test can compare them as a list and
    // see which one differs. A new processor is made for each call, and the export options in
    // force at the call apply.
    std::vector<std::wstring> TripWriterLines(const std::wstring& tripPath)
    {
        VLIRS_Processor processor(tripPath, Wide(folder / "export"));
        const fs::path archive = Export(processor, L"grk", [](VLIRS_Processor& p) { p.WriteDeviations(); });
        const std::string table = ReadBytes(fs::u8path(processor.workFolder) / "deviations.csv");
        std::vector<std::wstring> lines;
        const std::wstring text = Cp1251ToWString(table);
        // Cuts at each CR LF and drops whatever follows the last one. For "a\r\nb\r\n" the finds
        // are at 1 and 4, giving "a" and "b"; the search from 6 finds nothing and ends the loop.
        for (std::size_t at = 0, next = 0; (next = text.find(L"\r\n", at)) != std::wstring::npos; at = next + 2)
            lines.push_back(text.substr(at, next - at));
        // The table is compared with its own copy from the work folder: this covers the packing,
        // while the caller checks the content.
        EXPECT_EQ(CheckLirsPackage(archive, {VLirsExpectedMember("deviations.csv", table),
                                             VLirsExpectedMember("info.xml", ReadBytes(fs::u8path(processor.workFolder) /
                                                                                        "info.xml"))}),
                  "");
        // front and erase are undefined on an empty vector, which a file without any CR LF would
        // give.
        if (!lines.empty())
        {
            EXPECT_EQ(lines.front(), HEADER);
            lines.erase(lines.begin());
        }
        return lines;
    }

    VScratchFolder folder;
    VLirsTripSpec spec;
};

// A line of the default overstep (code 1, 4 m, degree 2, value 10, norm 1520) at a metre of km 12,
// with the middle fields from Step to OBall given.
std::wstring Line(int metre, const std::wstring& middle)
{
    // The middle is seven fields: Step, pampl, pspeedogr, pthread, corr, Type_corr and OBall.
    // "2;10.0;-/-;Обе;;;" leaves the last three empty. With seven fields before it and ten after,
    // the line has its 24.
    return L"12345;1;12;" + std::to_wstring(metre) + L";4;Уш;1;" + middle + L";1520.00;0;0;0;0;;;0;0;0";
}

// One trip holds all the cases, so they also check that a line left out does not disturb its
// neighbours. An excluded or corrected overstep loses its Step, and outside the joint gaps with
// forced points it has no OBall either.
TEST_F(LirsDeviationsTest, TripOverstepsAsTheReceiverReadsThem)
{
    const VSpeeds set(120, 80);
    const VSpeeds restriction(60, 40);
    VSpeeds high = set;
    // A third speed changes the form of pspeedogr: 60/40 alone is written as "60/40", but with 100
    // added it becomes "60/40/100/-/-".
    high.SetSpeed(SPEED_TARVEL, 200);
    VSpeeds highRestriction = restriction;
    highRestriction.SetSpeed(SPEED_TARVEL, 100);
    // The speeds are captured by value, as the returned lambda outlives the parameters they come
    // from.
    const auto restricts = [](const VSpeeds& speeds, const VSpeeds& limit) {
        return [speeds, limit](VPlanted& p) {
            p.spec.speeds = speeds;
            p.spec.restriction = limit;
            p.spec.restricts = true;
        };
    };
    const auto excluded = [](const wchar_t* reason, int penalty = 0) {
        return [reason, penalty](VPlanted& p) {
            p.spec.exclusion = reason;
            p.penalty = penalty;
        };
    };
    struct Case
    {
        VPlanted overstep;
        std::wstring line; // empty: left out
    };
    // Oversteps are planted in growing coordinate, the order in which the lines are expected.
    // Within km 12 the metre equals the coordinate; in km 13 the start is taken off, so 1100 -
    // 999.9 = 100.1 is written as 100.
    const Case cases[] = {
        {At(120, 1), Line(120, L"2;10.0;-/-;Обе;;;")},
        {At(140, 90), L"12345;1;12;140;4;ДН проф;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;0;0;0"},
        // The joint gaps get points whether or not they restrict and are excluded.
        {At(160, 21, [](VPlanted& p) { p.penalty = 30; }),
         L"12345;1;12;160;4;Заз.лв;1;2;10.0;-/-;Обе;;?;20;1520.00;0;0;0;0;;;0;0;0"},
        {At(180, 22,
            [&](VPlanted& p) {
                // The restriction raises the forced points: 50 here against 20 for the gap at 160.
                // The planted penalty of 30 shows in neither line, and the mark is "?" where the
                // same reason gives "У" for other kinds.
                restricts(set, restriction)(p);
                excluded(L"Ошибка ПМО", 30)(p);
            }),
         L"12345;1;12;180;4;Заз.пр;1;;10.0;60/40;Обе;Ошибка ПМО;?;50;1520.00;0;0;0;0;;;0;0;0"},
        {At(200, 1, excluded(L"Сбой аппаратуры", 30)), Line(200, L";10.0;-/-;Обе;Сбой аппаратуры;У;")},
        // The marks of the exclusion reasons, and a reason of the outside text with a ";".
        {At(220, 1, excluded(L"Стрелка или уравнительный прибор")),
         Line(220, L";10.0;-/-;Обе;Стрелка или уравнительный прибор;?;")},
        {At(240, 1, excluded(L"Крестовина")), Line(240, L";10.0;-/-;Обе;Крестовина;?;")},
        {At(260, 1, excluded(L"Несоответствие паспортных данных")),
         Line(260, L";10.0;-/-;Обе;Несоответствие паспортных данных;У;")},
        {At(280, 1, excluded(L"Ошибка привязки")), Line(280, L";10.0;-/-;Обе;Ошибка привязки;У;")},
        {At(300, 1, excluded(L"Ошибка ПМО")), Line(300, L";10.0;-/-;Обе;Ошибка ПМО;У;")},
        {At(320, 1, excluded(L"Съезд на боковой путь")), Line(320, L";10.0;-/-;Обе;Съезд на боковой путь;?;")},
        {At(340, 1, excluded(L"Плеть бесстыкового пути")), Line(340, L";10.0;-/-;Обе;Плеть бесстыкового пути;У;")},
        {At(360, 1, excluded(L"Не оценивается")), Line(360, L";10.0;-/-;Обе;Не оценивается;~;")},
        {At(380, 1, excluded(L"Близкое к предельному")), Line(380, L";10.0;-/-;Обе;Близкое к предельному;~;")},
        {At(400, 1, excluded(L"Км исключен из оценки")), Line(400, L";10.0;-/-;Обе;Км исключен из оценки;?;")},
        {At(420, 1, excluded(L"Прочее; см. \"журнал\"")), Line(420, L";10.0;-/-;Обе;\"Прочее; см. \"\"журнал\"\"\";;")},
        // In no category set, though the receiver knows it; a kind it does not know.
        {At(440, 10012), L""},
        {At(460, 53), L""},
        // A corrected overstep is written once, as its corrected copy; one deleted by the
        // correction (kind 1) not at all; a stored kind other than 1 is written.
        {At(480, 1, [](VPlanted& p) { p.correction = 4; }), Line(480, L";10.0;-/-;Обе;Произведена коррекция;;")},
        {At(500, 1, [](VPlanted& p) { p.correction = 1; }), L""},
        {At(520, 1, [](VPlanted& p) { p.storedKind = 2; }), Line(520, L"2;10.0;-/-;Обе;;;")},
        {At(540, 1, restricts(high, highRestriction)), Line(540, L"2;10.0;60/40/100/-/-;Обе;;;")},
        {At(560, 1, [](VPlanted& p) { p.spec.side = -1; }), Line(560, L"2;10.0;-/-;Левая;;;")},
        // Over the crossover, whatever it was excluded with before.
        {At(605, 1, excluded(L"Ошибка привязки", 30)), Line(605, L";10.0;-/-;Обе;Съезд на боковой путь;?;")},
        {At(640, 1, [](VPlanted& p) { p.spec.side = 1; }), Line(640, L"2;10.0;-/-;Правая;;;")},
        {At(660, 1, [](VPlanted& p) { p.spec.side = 5; }), Line(660, L"2;10.0;-/-;ERROR;;;")},
        {At(680, 1 | 0x1000000), L"12345;1;12;680;4;Уш;1;2;10.0;-/-;Обе;;;;1520.00;1;0;0;0;;;0;0;0"},
        {At(700, 1 | 0x2000000), L"12345;1;12;700;4;Уш;1;2;10.0;-/-;Обе;;;;1520.00;0;0;1;0;;;0;0;0"},
        {At(720, 1, [](VPlanted& p) { p.spec.comments = {L"стр."}; }),
         L"12345;1;12;720;4;Уш;1;2;10.0;-/-;Обе;;;;1520.00;0;1;0;0;;;0;0;0"},
        {At(740, 1, [](VPlanted& p) { p.spec.comments = {L"стрелка"}; }), Line(740, L"2;10.0;-/-;Обе;;;")},
        {At(760, 1,
            [](VPlanted& p) {
                // A value for each field that is otherwise at its default: amount 3, degree 3,
                // penalty 15, 12.34 cut to one decimal as 12.3, and 1535.5 filled up to two as
                // 1535.50.
                p.penalty = 15;
                p.amount = 3;
                p.spec.value = 12.34;
                p.spec.norma = 1535.5;
                p.spec.degree = 3;
            }),
         L"12345;1;12;760;4;Уш;3;3;12.3;-/-;Обе;;;15;1535.50;0;0;0;0;;;0;0;0"},
        // 794 + 12.4 / 2 = 800.2.
        {At(800.2, 1,
            [](VPlanted& p) {
                // The metre is rounded to 800, while the length keeps its decimal as 12.4.
                p.spec.start = 794;
                p.spec.end = 806.4;
                p.spec.length = 12.4;
            }),
         L"12345;1;12;800;12.4;Уш;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;0;0;0"},
        // Centres at exact halves go to the even neighbour.
        {At(820.5, 1,
            [](VPlanted& p) {
                // The centre is (820 + 821) / 2 = 820.5 and gives 820. The next case gives 842
                // from 841.5, so rounding halves always up or always down would fail one of the
                // two.
                p.spec.start = 820;
                p.spec.end = 821;
                p.spec.length = 1;
            }),
         L"12345;1;12;820;1;Уш;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;0;0;0"},
        {At(841.5, 1,
            [](VPlanted& p) {
                p.spec.start = 841;
                p.spec.end = 842;
                p.spec.length = 1;
            }),
         L"12345;1;12;842;1;Уш;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;0;0;0"},
        // Km 13 begins at 999.9; the passport curve's circular part lies over [1250, 1350].
        {At(1100, 1), L"12345;1;13;100;4;Уш;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;0;0;0"},
        {At(1300, 1), L"12345;1;13;300;4;Уш;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;1;;;0;0;0"},
    };
    std::vector<VPlanted> planted;
    std::vector<std::wstring> expected;
    for (const Case& c : cases)
    {
        planted.push_back(c.overstep);
        // A case without a line is still planted. If the writer let it through, the table would
        // have a line too many and the comparison would fail.
        if (!c.line.empty())
            expected.push_back(c.line);
    }
    const std::wstring trip = Trip(planted);
    // Both options must be in place before the export and last until it is over.
    const VScopedExportOption supported(L"LIRS_DEVIATIONS_IGNORE_UNSUPPORTED_BY_LIRS", L"Да");
    const VScopedExportOption forced(L"LIRS_DEVIATIONS_FORCE_BALL_FOR_ZAZOR_25_30", L"Да");
    VLIRS_Processor processor(trip, Wide(folder / "export"));
    // Without the side tracks loaded, the overstep at 605 would keep its old reason, and the
    // failure would be harder to read.
    ASSERT_TRUE(processor.sidewaysLoaded);
    std::vector<std::wstring> errors;
    // The capture lives only around the writer, so that messages of opening the trip or packing do
    // not count. The lines are copied out before it ends.
    const fs::path archive = Export(processor, L"grk", [&errors](VLIRS_Processor& p) {
        const VDebugLogCapture log;
        p.WriteDeviations();
        errors = log.LinesOf(LOG_LEVEL_ERROR);
    });
    EXPECT_EQ(Check(processor, archive, expected), "");
    // The single error belongs to the overstep at 660 with side 5; the sides -1, 0 and 1 are
    // known. The line is written all the same, with ERROR as its thread.
    EXPECT_EQ(errors, std::vector<std::wstring>{L"Ошибочная сторона отступления!"});
    // The crossover's exclusion stays in the loaded list.
    bool crossoverExcluded = false;
    // The overstep at 605 was planted with another reason. Finding the crossover's reason here
    // shows that the writer changes the loaded entry and not just the line.
    for (const VOverstepAnalysisList::VEntry& entry : processor.dataSet->GetOverstepAnalysis().GetEntries())
        if (entry->GetAbsCoordExact() == 605)
            crossoverExcluded = entry->GetExclReason() == L"Съезд на боковой путь";
    EXPECT_TRUE(crossoverExcluded);
}

// The counterpart of the gaps at 160 and 180 in the test above. Without forcing, the gap at 160
// has its own penalty of 30 and no mark, and the excluded one at 180 has "У" and no points in
// place of "?" and 50.
TEST_F(LirsDeviationsTest, JointGapsWithoutForcedPointsHaveTheirMarkAndPenalty)
{
    VSpeeds set(120, 80);
    const std::wstring trip = Trip({
        At(160, 21, [](VPlanted& p) { p.penalty = 30; }),
        At(180, 22,
           [&set](VPlanted& p) {
               p.spec.speeds = set;
               p.spec.restriction = VSpeeds(60, 40);
               p.spec.restricts = true;
               p.spec.exclusion = L"Ошибка ПМО";
               p.penalty = 30;
           }),
        At(200, 21, [](VPlanted& p) { p.spec.exclusion = L"Не оценивается"; }),
    });
    const VScopedExportOption forced(L"LIRS_DEVIATIONS_FORCE_BALL_FOR_ZAZOR_25_30", L"Нет");
    EXPECT_EQ(TripWriterLines(trip),
              (std::vector<std::wstring>{
                  L"12345;1;12;160;4;Заз.лв;1;2;10.0;-/-;Обе;;;30;1520.00;0;0;0;0;;;0;0;0",
                  L"12345;1;12;180;4;Заз.пр;1;;10.0;60/40;Обе;Ошибка ПМО;У;;1520.00;0;0;0;0;;;0;0;0",
                  L"12345;1;12;200;4;Заз.лв;1;;10.0;-/-;Обе;Не оценивается;~;;1520.00;0;0;0;0;;;0;0;0",
              }));
}

TEST_F(LirsDeviationsTest, KindsTheReceiverDoesNotKnowAreLeftOutOnlyWhenAsked)
{
    // Codes with the names expected in the dtype column when they are written.
    const std::vector<std::pair<std::uint32_t, std::wstring>> unsupported = {
        {53, L"Ш10"},       {54, L"К100"},       {55, L"К60"},        {74, L"3Пр"},      {81, L"3Ст"},
        {83, L"НШ"},        {87, L"8Пр"},        {94, L"кривая"},     {96, L"ШК>1546 стр."}, {97, L"крив. изн."},
        {101, L"Р+Пр.лв"},  {102, L"Р+Пр.пр"},   {103, L"Рнр+Пр.лв"}, {104, L"Рнр+Пр.пр"}, {10083, L"Доп.Aнп"},
        {20100, L"УДНг"},   {20101, L"УДНв"},
    };
    std::vector<VPlanted> planted;
    std::vector<std::wstring> all;
    // Steps of 20 m put the 17 kinds at 120 to 440 and the two known ones at 460 and 480. That is
    // short of the crossover at 600 and within km 12, so the lines differ only in metre and name.
    int metre = 120;
    for (const auto& [code, name] : unsupported)
    {
        planted.push_back(At(metre, code));
        all.push_back(L"12345;1;12;" + std::to_wstring(metre) + L";4;" + name +
                      L";1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;0;0;0");
        metre += 20;
    }
    // Known kinds stay either way: 13 and 10011.
    planted.push_back(At(metre, 13));
    const std::wstring known13 = L"12345;1;12;" + std::to_wstring(metre) + L";4;Р;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;0;0;0";
    planted.push_back(At(metre + 20, 10011));
    const std::wstring known10011 =
        L"12345;1;12;" + std::to_wstring(metre + 20) + L";4;Рнр+П;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;0;0;0";
    all.push_back(known13);
    all.push_back(known10011);
    const std::wstring trip = Trip(planted);
    {
        // The inner scope ends this setting before the other one is made. Both exports read the
        // same trip file, so the option alone accounts for the difference.
        const VScopedExportOption option(L"LIRS_DEVIATIONS_IGNORE_UNSUPPORTED_BY_LIRS", L"Нет");
        EXPECT_EQ(TripWriterLines(trip), all);
    }
    const VScopedExportOption option(L"LIRS_DEVIATIONS_IGNORE_UNSUPPORTED_BY_LIRS", L"Да");
    EXPECT_EQ(TripWriterLines(trip), (std::vector<std::wstring>{known13, known10011}));
}

TEST_F(LirsDeviationsTest, AnEmptyListGivesTheHeaderAloneRegisteredWithItsColumns)
{
    const std::wstring trip = Trip({});
    VLIRS_Processor processor(trip, Wide(folder / "export"));
    const fs::path archive = Export(processor, L"grk", [](VLIRS_Processor& p) { p.WriteDeviations(); });
    EXPECT_EQ(Check(processor, archive, {}), "");
    // The table comes before info.xml, and only the table has a record in PackageInfo, as the next
    // check shows.
    EXPECT_EQ(processor.packageFiles, (std::vector<std::wstring>{L"deviations.csv", L"info.xml"}));
    // Fatal, because the first element is taken right after it.
    ASSERT_EQ(processor.PackageInfo.files.size(), 1u);
    const VLIRS_FileRecord& file = processor.PackageInfo.files[0];
    EXPECT_EQ(file.name, L"deviations.csv");
    EXPECT_EQ(file.description, L"Отступления ГРК");
    EXPECT_EQ(file.object, L"deviations");
    // In the order of the header. Type_corr and img are registered with an empty description.
    const std::pair<const wchar_t*, const wchar_t*> columns[] = {
        {L"Direction", L"Направление/Станция"},
        {L"Way", L"Номер пути"},
        {L"km", L"Километр"},
        {L"m", L"Метр"},
        {L"dlen", L"Длина"},
        {L"dtype", L"Неисправность"},
        {L"pdcount", L"Количество"},
        {L"Step", L"Степень"},
        {L"pampl", L"Амплитуда"},
        {L"pspeedogr", L"Ограничение скорости"},
        {L"pthread", L"Нить"},
        {L"corr", L"Причина корректировки"},
        {L"Type_corr", L""},
        {L"OBall", L"Балл по отступлению"},
        {L"norma", L"Нормативное значение"},
        {L"ismost", L"1, если расположен на мосту"},
        {L"isstr", L"1, если расположен на стрелке"},
        {L"isstk", L"1, если расположен в зоне изостыка"},
        {L"iskriv", L"1, если расположен на кривой"},
        {L"panp", L"Динамическое ускорение"},
        {L"img", L""},
        {L"Lat", L"Широта"},
        {L"Lon", L"Долгота"},
        {L"Alt", L"Высота"},
    };
    // The loop below indexes both arrays by the same i, so unequal sizes must stop the test here.
    ASSERT_EQ(file.columns.size(), std::size(columns));
    for (std::size_t i = 0; i < file.columns.size(); ++i)
    {
        EXPECT_EQ(file.columns[i].name, columns[i].first) << i;
        EXPECT_EQ(file.columns[i].description, columns[i].second) << i;
    }
}

TEST_F(LirsDeviationsTest, ThePointOfTheTripIsWrittenInDegrees)
{
    // The channels must be added before Trip writes the file. The trip heads north, so the
    // longitude stays at 37.62 and only latitude and altitude change; all three are written with
    // six decimals.
    spec.trip.codes.push_back(GPS_LATITUDE);
    spec.trip.codes.push_back(GPS_LONGITUDE);
    spec.trip.codes.push_back(GPS_ALTITUDE);
    const std::wstring trip = Trip({At(500, 1)});
    // Frame (500 - 100) / 0.25 of the trip heading north from 55.75° N, 37.62° E: 400 m north,
    // 55.75 + 400 / 6371000 · 180 / π degrees, at 150 m + 4 · 5000 / 2π · (1 - cos(2π 400 / 5000)) / 1000.
    EXPECT_EQ(TripWriterLines(trip),
              std::vector<std::wstring>{
                  L"12345;1;12;500;4;Уш;1;2;10.0;-/-;Обе;;;;1520.00;0;0;0;0;;;55.753597;37.620000;150.393728"});
}

TEST_F(LirsDeviationsTest, DeviationNames)
{
    // Only 90 has a name of its own here, and its neighbours and -90 give an empty one. For other
    // codes the trip writer uses the overstep's own name, such as "Уш" for code 1.
    EXPECT_EQ(VLIRS_Processor::GetDeviationName(90), L"ДН проф");
    for (std::int32_t code : {0, 1, 21, 89, 91, 10012, -90})
        EXPECT_EQ(VLIRS_Processor::GetDeviationName(code), L"") << code;
}

// The repair assessment: records of the outside store under "grkfpo.deviations.<i>.<field>".
class LirsDeviationsFpoTest : public LirsDeviationsTest
{
protected:
    // An integer has to be passed as std::int64_t: a plain int converts equally well to this
    // overload and to the one for double, and the call would be ambiguous.
    void Set(int index, const std::wstring& field, std::int64_t value)
    {
        store.SetInt(MakeMultiDataKey(L"grkfpo.deviations", index, field), value);
    }
    void Set(int index, const std::wstring& field, double value)
    {
        store.SetDouble(MakeMultiDataKey(L"grkfpo.deviations", index, field), value);
    }
    void Set(int index, const std::wstring& field, const std::wstring& value)
    {
        store.SetString(MakeMultiDataKey(L"grkfpo.deviations", index, field), value);
    }

    // The package check of the table; `errors` the error records of the writer.
    std::string Write(const std::vector<std::wstring>& lines)
    {
        // The trip has no oversteps of its own, so any line in the table comes from the store.
        VLIRS_Processor processor(Trip({}), Wide(folder / "export"));
        // Records set in the store after this point do not belong to this export, so a test fills
        // it before calling Write.
        processor.dataSet->GetRepairEstimation() = store;
        const fs::path archive = Export(processor, L"grkfpo", [this](VLIRS_Processor& p) {
            const VDebugLogCapture log;
            p.WriteDeviationsFpo();
            errors = log.LinesOf(LOG_LEVEL_ERROR);
        });
        EXPECT_EQ(processor.packageFiles, (std::vector<std::wstring>{L"deviations.csv", L"info.xml"}));
        // The count is tested before the element is taken. ASSERT_EQ cannot be used, since this
        // method returns a value.
        if (processor.PackageInfo.files.size() == 1)
            EXPECT_EQ(processor.PackageInfo.files[0].columns.size(), 24u);
        else
            ADD_FAILURE() << processor.PackageInfo.files.size() << " files registered";
        return Check(processor, archive, lines);
    }

    VMultiData store;
    // Replaced by each Write, not added to, so it holds the errors of the latest export only.
    std::vector<std::wstring> errors;
};

TEST_F(LirsDeviationsFpoTest, RecordsAreWrittenAsStored)
{
    // Six records are announced and five lines expected, as record 2 is left out.
    store.SetInt(L"grkfpo.deviations.recCount", 6);
    // The name belonging to code 90 wins over the stored dtype: "ДН проф" is written, not
    // "Нер.Проф.".
    Set(0, L"dcode", std::int64_t{90});
    Set(0, L"Direction", L"54321");
    Set(0, L"way", L"2");
    Set(0, L"km", std::int64_t{712});
    // Metre and length are both rounded to whole numbers here, 500.4 to 500 and 12.4 to 12,
    // whereas the trip writer keeps the decimal of the length.
    Set(0, L"m", 500.4);
    Set(0, L"dlen", 12.4);
    Set(0, L"dtype", L"Нер.Проф.");
    Set(0, L"pdcount", std::int64_t{2});
    Set(0, L"Step", L"3");
    Set(0, L"pampl", 25.5);
    store.SetSpeeds(MakeMultiDataKey(L"grkfpo.deviations", 0, L"pspeedogr"), VSpeeds(60, 40));
    Set(0, L"pthread", std::int64_t{-1});
    Set(0, L"corr", L"Сбой аппаратуры");
    Set(0, L"Type_corr", L"У");
    // A stored zero is written as 0, while a record without this key has an empty OBall.
    Set(0, L"OBall", std::int64_t{0});
    Set(0, L"norma", 10.0);
    Set(0, L"ismost", std::int64_t{1});
    Set(0, L"isstk", std::int64_t{1});
    Set(0, L"iskriv", std::int64_t{1});
    Set(0, L"Lat", 55.123456789);
    // The longitude is read from "Long", although the column is named Lon.
    Set(0, L"Long", 37.5);
    Set(0, L"Alt", 150.25);
    // Written though in no category set; its outside texts hold ";".
    Set(1, L"dcode", std::int64_t{10012});
    Set(1, L"dtype", L"Рнр; Пр");
    Set(1, L"corr", L"причина; вторая");
    Set(1, L"Type_corr", L"?");
    Set(1, L"OBall", std::int64_t{50});
    // A negative kilometre is written as it stands.
    Set(1, L"km", std::int64_t{-3});
    Set(1, L"pthread", std::int64_t{1});
    // A kind the receiver does not know, left out.
    Set(2, L"dcode", std::int64_t{53});
    // Every other key absent.
    Set(3, L"dcode", std::int64_t{1});
    Set(4, L"dcode", std::int64_t{2});
    // An unknown side gives ERROR and the one logged error, just as in the trip writer.
    Set(4, L"pthread", std::int64_t{5});
    // The key "Lon" of the column is not the stored one.
    Set(5, L"dcode", std::int64_t{1});
    Set(5, L"Lon", 37.5);
    Set(5, L"lat", 55.0);
    // A latitude stored as zero comes out as 0.000000, but a missing one as a bare 0. The
    // longitude of this record stays 0, since "Lon" is not read.
    Set(5, L"Lat", 0.0);
    const VScopedExportOption supported(L"LIRS_DEVIATIONS_IGNORE_UNSUPPORTED_BY_LIRS", L"Да");
    // The forced points are the trip writer's only.
    const VScopedExportOption forced(L"LIRS_DEVIATIONS_FORCE_BALL_FOR_ZAZOR_25_30", L"Да");
    EXPECT_EQ(Write({
                  L"54321;2;712;500;12;ДН проф;2;3;25.5;60/40;Левая;Сбой аппаратуры;У;0;10.00;1;0;1;1;;;55.123457;"
                  L"37.500000;150.250000",
                  L";;-3;0;0;\"Рнр; Пр\";0;;0.0;-/-;Правая;\"причина; вторая\";?;50;0.00;0;0;0;0;;;0;0;0",
                  L";;0;0;0;;0;;0.0;-/-;Обе;;;;0.00;0;0;0;0;;;0;0;0",
                  L";;0;0;0;;0;;0.0;-/-;ERROR;;;;0.00;0;0;0;0;;;0;0;0",
                  L";;0;0;0;;0;;0.0;-/-;Обе;;;;0.00;0;0;0;0;;;0.000000;0;0",
              }),
              "");
    EXPECT_EQ(errors, std::vector<std::wstring>{L"Ошибочная сторона отступления!"});
}

// The second record has no dtype and its field stays empty: this writer does not look up a name,
// though the trip writer gives "УДНв" for the same code 20101.
TEST_F(LirsDeviationsFpoTest, UnknownKindsAreWrittenWhenNotAsked)
{
    store.SetInt(L"grkfpo.deviations.recCount", 2);
    Set(0, L"dcode", std::int64_t{53});
    Set(0, L"dtype", L"Ш10");
    Set(1, L"dcode", std::int64_t{20101});
    const VScopedExportOption supported(L"LIRS_DEVIATIONS_IGNORE_UNSUPPORTED_BY_LIRS", L"Нет");
    EXPECT_EQ(Write({
                  L";;0;0;0;Ш10;0;;0.0;-/-;Обе;;;;0.00;0;0;0;0;;;0;0;0",
                  L";;0;0;0;;0;;0.0;-/-;Обе;;;;0.00;0;0;0;0;;;0;0;0",
              }),
              "");
}

TEST_F(LirsDeviationsFpoTest, CountsOfNoneOrBeyondTrustGiveTheHeaderAlone)
{
    struct Case
    {
        // When false the count key is not stored at all, and the count beside it is not used.
        bool present;
        std::int64_t count;
        std::vector<std::wstring> errors;
    };
    // None and negative counts pass silently, while too large ones log an error with the number.
    // The lowest 64-bit value is written as a subtraction because its magnitude does not fit a
    // signed literal.
    const Case cases[] = {
        {false, 0, {}},
        {true, 0, {}},
        {true, -3, {}},
        {true, -9223372036854775807 - 1, {}},
        {true, 2000000,
         {L"Число записей grkfpo.deviations.recCount слишком велико: 2000000, записи не выгружены"}},
        // Four records cannot be in a store of two records' keys and the count.
        {true, 4, {L"Число записей grkfpo.deviations.recCount слишком велико: 4, записи не выгружены"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // The store is shared by the cases, so a count left from the previous one would spoil the
        // case without a count.
        store.Clear();
        if (c.present)
            store.SetInt(L"grkfpo.deviations.recCount", c.count);
        // Two real records are there in every case, so a header alone shows that the count decided
        // and not a lack of data.
        Set(0, L"dcode", std::int64_t{1});
        Set(1, L"dcode", std::int64_t{1});
        EXPECT_EQ(Write({}), "");
        EXPECT_EQ(errors, c.errors);
    }
}

TEST_F(LirsDeviationsFpoTest, AFileThatCannotBeMadeThrowsAndRegistersNothing)
{
    VLIRS_Processor processor(Trip({}), Wide(folder / "export"));
    // Neither folder exists, so the file cannot be created. The writers are called directly here,
    // without ExportPackage around them.
    processor.workFolder = (folder / "missing" / "folder").string() + "/";
    // Both writers make a file of the same name; the "(ФПО)" in the details tells which of them
    // failed.
    for (const auto& [write, details] :
         {std::pair<std::function<void()>, std::wstring>{[&processor] { processor.WriteDeviations(); },
                                                          L"Не удалось создать файл deviations.csv"},
          std::pair<std::function<void()>, std::wstring>{[&processor] { processor.WriteDeviationsFpo(); },
                                                          L"Не удалось создать файл deviations.csv (ФПО)"}})
    {
        try
        {
            write();
            // Reached only when the writer returns normally. It records a failure without
            // throwing, so the second writer is still tried.
            ADD_FAILURE() << "no exception";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Ошибка");
            EXPECT_EQ(e.GetDetails(), details);
        }
    }
    // Checked after both attempts: a failed writer must leave no trace in either list, or the
    // package would name a file that it does not hold.
    EXPECT_TRUE(processor.packageFiles.empty());
    EXPECT_TRUE(processor.PackageInfo.files.empty());
}

} // namespace
