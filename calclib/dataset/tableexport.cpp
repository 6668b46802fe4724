// Text table exports of a trip.
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/datasetcodes.h"

#include "calclib/dataset/corruptflags.h"

#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/utf8stream.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <boost/format.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

namespace {

// The computed float parameters a trip can always offer: they are made from what it holds.
constexpr std::int32_t COMPUTED_FLOAT_CODES[] = {
    SPEED, MID_WIDTH, MID_RICH_LEFT, MID_RICH_RIGHT, MID_LEVEL, MID_CURV, UNI_WEAR, UNI_WEAR_UNLOADED, SUM_WEAR,
    EXT_WEAR, WIDTH_CORRECTION_WEAR, REDUCED_WEAR_LEFT, REDUCED_WEAR_RIGHT, PROFILE, DIFF_PROFILE, APROX_PROFILE,
    JAGGY_PROFILE, PLAN_OFFSET, MODEL_PLAN_OFFSET, CLIMBING_SPEED, ANP_REAL, JAGGY_PLAN, PSI_REAL,
    JAGGY_ACCELERATION_HORIZONTAL, JAGGY_ACCELERATION_VERTICAL, LEVEL_ZLINE, COURSE, COURSE_LEFT, COURSE_RIGHT,
    IDEAL_COURSE, CURV_FROM_KURS, MID_CURV_FROM_KURS, AWMA_CURV, AWMA_LEVEL, AWMA_CURV_LOW, AWMA_LEVEL_LOW,
    DIFF_LEVEL, DIFF_LEVEL_MODEL, DIFF_WIDTH, NSHAB_LIRS, ZSHP_LIRS, TIMESTAMP, TILT, USK_SUMMARY, USK_INTEGRAL,
    COMFORT_INDICATOR_DISCRETE, USK_BUKS_SUM_LEFT, USK_BUKS_SUM_RIGHT, KRIV_L_LIRS, KRIV_R_LIRS, KRIV_L_F_LIRS,
    KRIV_R_F_LIRS, BALLAST_DEPTH_PERCENT, CURVE_SECTIONS, LEVEL_WEIGHT, WEIGHTED_LEVEL, ACTIVE_WIDTH};
// ExportMeasurementsCsv picks the cell format by these tables, and GetExportableCodes offers the
// same codes when the file holds them. A code added here therefore becomes both selectable and
// writable as an integer column.
constexpr std::int32_t ULONG_CODES[] = {PPR_FILE_CODE,  PPR_KADR_CODE, PPR_DPP,   LSF_NAME_LEFT, LSF_INDEX_LEFT,
                                        LSF_NAME_RIGHT, LSF_INDEX_RIGHT, RA_SYSCOORD, LOCAL_TIME,  RIDE_TIME};
// Columns for these words appear in the measurements table whenever the block is loaded, also when
// the caller asked for it only indirectly.
constexpr std::int32_t CORRUPT_BLOCK_CODES[] = {CORRUPT_BLOCK, CORRUPT_EXT_BLOCK, HAND_CORRUPT_BLOCK,
                                                HAND_CORRUPT_EXT_BLOCK};
// Lists a trip file may offer besides the arrays.
constexpr std::int32_t OFFERED_LISTS[] = {GPS_STATUS,     ZAZOR_LEFT,      ZAZOR_RIGHT,   MAG_ZAZOR_LEFT,
                                          MAG_ZAZOR_RIGHT, PPR_ZAZOR_LEFT, PPR_ZAZOR_RIGHT, MAG_ZAZOR,
                                          UGON_LEFT,       UGON_RIGHT,     RFID,            RAIL_LEN_LEFT,
                                          RAIL_LEN_RIGHT,  BEACONS_LEFT,   BEACONS_RIGHT,   SLEEPERS};
// The order here is the column order of the statistics table, two columns for each code that
// loads.
constexpr std::int32_t STATISTICS_CODES[] = {PIT_LEFT,  PIT_RIGHT, ACTIVE_WIDTH, WIDTH_FRONT, WIDTH_BACK,
                                             PPR_WIDTH, RICH_LEFT, RICH_RIGHT,   LEVEL};
// Each of these codes also stands in STATISTICS_CODES. ExportStatisticsTable relies on that: its
// deviation loop tests IsLoaded but loads nothing itself, so a code listed only here would depend
// on an earlier load.
constexpr std::int32_t DEVIATION_CODES[] = {RICH_LEFT, RICH_RIGHT, LEVEL};
// The window of the moving mean the deviations are taken from, m.
constexpr double DEVIATION_BASE = 50;

// A number with a point and no grouping: decimals < 0 gives six significant digits.
std::wstring Number(double value, int decimals)
{
    // The classic locale is set on the stream so that the program's global locale cannot bring in
    // a decimal comma or digit grouping. Number(2.5, 2) gives 2.50, while Number(2.5, -1) leaves
    // the stream's default format and gives 2.5.
    std::wostringstream text;
    text.imbue(std::locale::classic());
    if (decimals >= 0)
        text << std::fixed << std::setprecision(decimals);
    text << value;
    return text.str();
}

// One line of cells: text cells are quoted where they need it.
class VCsvLine
{
public:
    // The separator is kept by reference, so the string passed in must outlive the line. The
    // exports pass on their own parameter, which lives through the whole call.
    explicit VCsvLine(const std::wstring& separator) : separator(separator) {}

    // The other cell methods end here, so numbers go through CsvCell as well and are treated
    // correctly when the separator could occur in them. Returning the line itself allows chained
    // calls.
    VCsvLine& Text(const std::wstring& text)
    {
        cells.push_back(CsvCell(text, separator));
        return *this;
    }
    VCsvLine& Value(double value, int decimals) { return Text(Number(value, decimals)); }
    VCsvLine& Integer(long long value) { return Text(std::to_wstring(value)); }
    // An empty cell still takes its place between separators, which keeps the later cells under
    // their headings.
    VCsvLine& Empty() { return Text(std::wstring()); }

    // Cells are not cleared by writing, so a row needs its own VCsvLine. With lineEnds of 2 a
    // blank line follows the row.
    void Write(VUtf8Stream& out, int lineEnds = 1) const
    {
        std::wstring line;
        for (std::size_t i = 0; i < cells.size(); ++i)
        {
            // The separator goes between cells and not after the last one: three cells give two
            // separators.
            if (i != 0)
                line += separator;
            line += cells[i];
        }
        out << line;
        out.WriteNewLines(lineEnds);
    }

private:
    const std::wstring& separator;
    std::vector<std::wstring> cells;
};

// The loaded-or-load of an export's requirement.
bool Require(VDataSet& dataSet, std::int32_t code)
{
    // The order of the test matters: data already in memory is used as it is, and Load runs just
    // for what is absent.
    return dataSet.IsLoaded(code) || dataSet.Load(code);
}

} // namespace

// Works in three stages: load what the table may need, build the heading together with a list of
// column functions, then run those functions for each chosen frame. Returns the number of data
// rows, without the heading. Without coordinates or way data it returns 0 before anything is
// written to out.
std::uint64_t VDataSet::ExportMeasurementsCsv(VUtf8Stream& out, const std::set<std::int32_t>& codes,
                                              std::uint64_t minStep, float minDistance, const VWaySection& section,
                                              int sidewayMode, bool hexCorrupt, const std::wstring& separator,
                                              VProgressBox* progress)
{
    VLogStream(LOG_LEVEL_INFO) << L"Запись измерений файла " << fileName.GetName() << L" в CSV";
    if (progress != nullptr)
        progress->SetMessage(0, L"Загрузка параметров");
    // The results are ignored on purpose of the later checks: a block that did not load simply
    // gets no column, and just ABS_COORD and APRINFO are mandatory.
    for (std::int32_t code : {CORRUPT, ABS_COORD, OP_MARKS, DPP, GPS_STATUS, RA_SYSCOORD})
        Load(code);
    if (!IsLoaded(APRINFO))
        Load(APRINFO);
    if (progress != nullptr)
        progress->SetRange(0, static_cast<int>(codes.size()));
    // A parameter that fails to load is logged and passed over. It then fails the IsLoaded test
    // below and has neither heading nor cells, so one bad parameter does not stop the export.
    for (std::int32_t code : codes)
    {
        if (progress != nullptr)
            progress->SetMessage(0, L"Загрузка параметров: " + GetParameterTitle(code));
        if (!Load(code))
            VLogStream(LOG_LEVEL_WARN) << GetParameterTitle(code) << L": " << lastError;
        if (progress != nullptr)
            progress->Step(0);
    }
    // False for mode 0 and also when SIDEWAYS does not load. In both cases side tracks are not
    // told apart, and their frames are written like the others, even in mode 2.
    const bool sidewaysCount = sidewayMode != 0 && Load(SIDEWAYS);
    if (!IsLoaded(ABS_COORD) || absCoord.GetCount() == 0 || !IsLoaded(APRINFO))
        return 0;

    // Each column writes the cell of a frame; zero tells a row inside a side track.
    using VCell = std::function<void(VCsvLine&, std::size_t, bool)>;
    // The heading and the column functions grow side by side. Each function must write exactly as
    // many cells as headings were added for it, in the same order, or the rest of the row slides
    // under the wrong titles.
    VCsvLine head(separator);
    std::vector<VCell> columns;
    head.Text(L"Номер кадра");
    // Frames are counted from 0 in memory and from 1 in the table, so frame 0 is written as 1.
    columns.push_back([](VCsvLine& line, std::size_t n, bool) { line.Integer(static_cast<long long>(n) + 1); });
    if (IsLoaded(DPP))
    {
        head.Text(GetParameterTitle(DPP));
        columns.push_back([this](VCsvLine& line, std::size_t n, bool)
                          { line.Integer(ulongs.At(DPP).GetItem(n)); });
    }
    // One function serves these three headings, so the way coordinate is worked out once per row.
    head.Text(GetParameterTitle(ABS_COORD)).Text(L"км").Text(L"м");
    columns.push_back(
        [this](VCsvLine& line, std::size_t n, bool)
        {
            const double x = absCoord.GetItem(n);
            const VWayCoord way = aprInfo.GetRealCoord(x);
            line.Value(x, 2).Integer(way.km).Value(way.m, 2);
        });
    for (std::int32_t code : CORRUPT_BLOCK_CODES)
    {
        if (!IsLoaded(code))
            continue;
        head.Text(GetParameterTitle(code));
        // The code is captured by value because the function runs long after this loop variable
        // has gone.
        columns.push_back(
            [this, code, hexCorrupt](VCsvLine& line, std::size_t n, bool)
            {
                const std::uint32_t word = GetCorruptBlock(code).GetItem(n);
                // The hexadecimal form has a fixed width of eight digits: a word of 5 is written
                // as 0x00000005. The other form spells the flags out as text.
                line.Text(hexCorrupt ? (boost::wformat(L"0x%08x") % word).str() : CorruptFlagsText(word));
            });
    }
    if (IsLoaded(OP_MARKS))
    {
        head.Text(GetParameterTitle(OP_MARKS));
        columns.push_back(
            [this](VCsvLine& line, std::size_t n, bool zero)
            {
                // An index of -1 stands for no mark. Rows inside a side track are given it without
                // a search, so their cell stays empty.
                const std::int64_t mark = zero ? -1 : opMarks.FindByIndex(n);
                line.Text(mark < 0 ? std::wstring() : opMarks.GetItem(static_cast<std::size_t>(mark)).GetObjectText());
            });
    }
    // A list's value at the frame, empty when it has none.
    auto listColumn = [&](std::int32_t code, auto& list)
    {
        head.Text(GetParameterTitle(code));
        // The list is captured by reference and belongs to the data set, not to this helper. It
        // has to stay loaded and unchanged until the last row is written.
        columns.push_back(
            [&list](VCsvLine& line, std::size_t n, bool zero)
            {
                const std::int64_t found = zero ? -1 : list.FindByIndex(n);
                if (found < 0)
                    line.Empty();
                else
                    line.Value(list.GetItem(static_cast<std::size_t>(found)).value, -1);
            });
    };
    // These columns depend on what is loaded and not on the requested set, unlike the gap lists
    // further down, which are tested against codes too.
    for (std::int32_t code : UGON_CODES)
    {
        if (IsLoaded(code))
            listColumn(code, GetUgonList(code));
    }
    // The set is walked in ascending order of codes, so the column order does not follow the order
    // in which a user picked them. Codes of other kinds fall through all three branches here and
    // are handled separately, or have no column.
    for (std::int32_t code : codes)
    {
        if (!IsLoaded(code))
            continue;
        if (IsVParameterCode(code))
        {
            const VParameter& values = GetParameter(code);
            head.Text(GetParameterTitle(code));
            // Frames past the end of a shorter array and frames inside a side track are written as
            // 0.000000, so the row keeps its full number of cells.
            columns.push_back([&values](VCsvLine& line, std::size_t n, bool zero)
                              { line.Value(zero || n >= values.GetCount() ? 0.0 : values.GetItem(n), 6); });
        }
        else if (std::ranges::count(DOUBLE_CODES, code) != 0)
        {
            const VTemplateParameter<double>& values = doubles.At(code);
            head.Text(GetParameterTitle(code));
            // The same rule as for the float arrays, but with 15 decimals for the wider type.
            columns.push_back([&values](VCsvLine& line, std::size_t n, bool zero)
                              { line.Value(zero || n >= values.GetCount() ? 0.0 : values.GetItem(n), 15); });
        }
        else if (std::ranges::count(ULONG_CODES, code) != 0)
        {
            const VTemplateParameter<unsigned int>& values = ulongs.At(code);
            // Decided once per column and captured, so the row function does not compare codes for
            // each frame.
            const bool time = code == LOCAL_TIME || code == RIDE_TIME;
            head.Text(GetParameterTitle(code));
            columns.push_back(
                [&values, time](VCsvLine& line, std::size_t n, bool zero)
                {
                    // This test comes before the time format, so a side track row holds a plain 0
                    // in a time column too, not a formatted time.
                    if (zero || n >= values.GetCount())
                        line.Integer(0);
                    else if (time)
                        line.Text(VTime(static_cast<std::uint32_t>(values.GetItem(n))).ToWStringRu());
                    else
                        line.Integer(values.GetItem(n));
                });
        }
    }
    // PLAN is a list of points and not a number array, so it needs its own branch with two
    // headings and two cells. Frames beyond its end take a default point. The side track flag has
    // no effect here.
    if (codes.count(PLAN) != 0 && IsLoaded(PLAN))
    {
        const std::wstring title = GetParameterTitle(PLAN);
        head.Text(title + L" (X)").Text(title + L" (Y)");
        columns.push_back(
            [this](VCsvLine& line, std::size_t n, bool)
            {
                const VPlanePoint point = n < plan.GetCount() ? plan.GetItem(n) : VPlanePoint{};
                line.Value(point.x, 6).Value(point.y, 6);
            });
    }
    // GPS_STATUS is loaded above for each export, so being loaded does not show that the caller
    // wants it. The test against codes decides.
    if (codes.count(GPS_STATUS) != 0 && IsLoaded(GPS_STATUS))
    {
        head.Text(GetParameterTitle(GPS_STATUS));
        columns.push_back([this](VCsvLine& line, std::size_t n, bool)
                          { line.Integer(n < gpsStatus.GetCount() ? gpsStatus.GetItem(n) : 0); });
    }
    // As with the GPS status, a gap list must be both requested and loaded. A frame without a gap
    // leaves the cell empty rather than 0, which could pass for a measured value.
    for (std::int32_t code : RAIL_GAP_CODES)
    {
        if (codes.count(code) != 0 && IsLoaded(code))
            listColumn(code, GetZazorList(code));
    }
    if (codes.count(RFID) != 0 && IsLoaded(RFID))
        listColumn(RFID, spalaMarkers);
    // The heading can be written only now, when the last column has been added, and must precede
    // the first row.
    head.Write(out);

    // The section is turned first into absolute coordinates and then into frame numbers. The last
    // frame belongs to the range, hence the +1 in the counts: frames 200 to 299 make 100.
    const lix::interval<double> range = aprInfo.GetAbsSection(section);
    const std::size_t first = absCoord.FindIndex(range.begin, true);
    const std::size_t last = absCoord.FindIndex(range.end, true);
    if (progress != nullptr)
        progress->SetRange(0, static_cast<int>(last - first + 1));
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t rows = 0;
    // The frame of the last written row. It has a meaning only once rows is above 0, which the
    // skip test checks first.
    std::size_t previous = 0;
    for (std::size_t n = first; n <= last && last != parameterNoIndex; ++n)
    {
        // Mode 2 drops side track frames altogether. The other nonzero modes keep the rows and
        // pass the flag on to the columns, which write zeros or empty cells.
        const bool inSideway = sidewaysCount && sideways.FindIndex(n) >= 0;
        if (inSideway && sidewayMode == 2)
            continue;
        // Both limits count from the last written row, not from the preceding frame, so small
        // steps add up. With minStep 10 and a first row at frame 100 the next rows are 110 and
        // 120. When both limits are set, a row must satisfy both, and a limit of 0 is switched
        // off. The first eligible frame is written in any case.
        const bool skipped =
            rows != 0 && ((minStep != 0 && n - previous < minStep) ||
                          (minDistance > 0 && absCoord.GetItem(n) - absCoord.GetItem(previous) < minDistance));
        if (!skipped)
        {
            // A fresh line for each row; the functions run in the order of the headings.
            VCsvLine line(separator);
            for (const VCell& column : columns)
                column(line, n, inSideway);
            line.Write(out);
            previous = n;
            ++rows;
        }
        // The message is renewed at frame numbers divisible by 1000, to keep its cost low. For
        // frames 500 to 2499 the first message comes at 1000 and shows 500 * 100 / 2000 = 25.0
        // percent.
        if (progress != nullptr && n % 1000 == 0)
        {
            const double percent = double(n - first) * 100.0 / double(last - first + 1);
            progress->SetMessage(0, L"Экспорт параметров в таблицу [" + Number(percent, 1) + L"%]");
            progress->SetPosition(0, static_cast<int>(n - first));
        }
    }
    // The steady clock is used because a change of the system time during a long export does not
    // affect it.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    VLogStream(LOG_LEVEL_INFO) << L"Запись измерений в файл CSV заняла " << FormatDuration(seconds);
    return rows;
}

// Writes one line per plan mark, with the level mark of the same position beside it. Returns the
// number of those lines: headings and curves without plan marks are not counted. When one of the
// three required blocks is absent, it returns 0 and writes nothing.
std::uint64_t VDataSet::ExportCurveMarks(VUtf8Stream& out, const std::wstring& separator, bool model)
{
    const std::int32_t listCode = model ? MODEL_CURVES : CURVE_MARKS;
    if (!Require(*this, listCode) || !Require(*this, ABS_COORD) || !Require(*this, APRINFO))
        return 0;
    const VCurveList& curves = GetCurveList(listCode);
    // The upper heading row puts its title over the third column, where the plan part starts after
    // the two number columns.
    VCsvLine(separator).Empty().Empty().Text(L"кривизна").Empty().Empty().Empty().Write(out);
    VCsvLine(separator)
        .Text(L"№ кривой")
        .Text(L"№ метки")
        .Text(L"абс.к-та")
        .Text(L"км")
        .Text(L"м")
        .Text(L"значение")
        .Text(L"радиус")
        .Text(L"абс.к-та")
        .Text(L"км")
        .Text(L"м")
        .Text(L"значение")
        .Write(out, 2);
    // A mark's coordinate, km, metres and value.
    auto markCells = [this](VCsvLine& line, const VCurveMark& mark)
    {
        // A mark holds a frame number, and its place on the way is looked up through the
        // coordinates. The lambda adds four cells and is used for plan and level marks alike, so
        // the two halves of a line have the same form.
        const double x = absCoord.GetItem(static_cast<std::size_t>(mark.index));
        const VWayCoord way = aprInfo.GetRealCoord(x);
        line.Value(x, 6).Integer(way.km).Value(way.m, 6).Value(mark.value, 6);
    };
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        const VCurve& curve = curves.GetItem(i);
        // Such a curve keeps its number in the table, so the numbering stays in step with the
        // list. The continue also skips the blank line that closes the other curves.
        if (curve.GetPlanMarkCount() == 0)
        {
            VCsvLine(separator).Integer(static_cast<long long>(i) + 1).Write(out);
            continue;
        }
        for (std::size_t j = 0; j < curve.GetPlanMarkCount(); ++j)
        {
            VCsvLine line(separator);
            // The curve number stands on the first line of its group; the lines below have an
            // empty cell in its place.
            if (j == 0)
                line.Integer(static_cast<long long>(i) + 1);
            else
                line.Empty();
            line.Integer(static_cast<long long>(j) + 1);
            const VCurveMark& plan = curve.GetPlanMark(j);
            markCells(line, plan);
            // A value of 0 has no finite reciprocal. The cell is left empty but still added,
            // because the level cells follow it.
            if (plan.value == 0)
                line.Empty();
            else
                line.Value(RadiusToCurvature(plan.value), 6);
            // A curve with fewer level marks than plan marks leaves the level part empty.
            if (j < curve.GetLevelMarkCount())
                markCells(line, curve.GetLevelMark(j));
            line.Write(out);
            ++lines;
        }
        // A blank line separates this curve from the next.
        out.WriteNewLines(1);
    }
    return lines;
}

// Writes one line per operator mark. The marks and the coordinates are required, while the way
// position and the system coordinate are optional columns. Returns the number of marks, or 0 with
// nothing written when a required block is absent.
std::uint64_t VDataSet::ExportCoordinates(VUtf8Stream& out, const std::wstring& separator)
{
    if (!Require(*this, OP_MARKS) || !Require(*this, ABS_COORD))
        return 0;
    for (std::int32_t code : {APRINFO, APRINFO_2, RA_SYSCOORD})
        Require(*this, code);
    // Both flags are read once, after the loading, and steer the heading as well as each line, so
    // the two cannot differ in their number of cells.
    const bool withWay = IsLoaded(APRINFO);
    const bool withRa = IsLoaded(RA_SYSCOORD);
    VCsvLine head(separator);
    head.Text(L"абс.координата");
    if (withWay)
        head.Text(L"координата");
    if (withRa)
        head.Text(L"сист.координата РА");
    head.Text(L"метки").Write(out);
    for (std::size_t i = 0; i < opMarks.GetCount(); ++i)
    {
        const VOpMark& mark = opMarks.GetItem(i);
        const auto frame = static_cast<std::size_t>(mark.frameIndex);
        const double x = absCoord.GetItem(frame);
        VCsvLine line(separator);
        line.Value(x, -1);
        if (withWay)
        {
            const VWayCoord way = aprInfo.GetRealCoord(x);
            // Metres are rounded to a whole number: km 12 and 345.6 m are written as 12 км 346 м.
            line.Text((boost::wformat(L"%1% км %2% м") % way.km % std::lround(way.m)).str());
        }
        if (withRa)
            line.Integer(ulongs.At(RA_SYSCOORD).GetItem(frame));
        line.Text(mark.GetObjectText()).Write(out);
    }
    return opMarks.GetCount();
}

// The marks hold frame numbers, so ABS_COORD is needed to place them and APRINFO to express the
// place in km and metres. Each mark gives one line, and the result is the size of the list.
std::uint64_t VDataSet::ExportProfileMarks(VUtf8Stream& out, const std::wstring& separator)
{
    if (!Require(*this, PROF_MARKS) || !Require(*this, ABS_COORD) || !Require(*this, APRINFO))
        return 0;
    VCsvLine(separator).Text(L"№ метки").Text(L"абс.к-та").Text(L"км").Text(L"м").Text(L"величина").Write(out);
    for (std::size_t i = 0; i < profileMarks.GetCount(); ++i)
    {
        const VProfileMark& mark = profileMarks.GetItem(i);
        const double x = absCoord.GetItem(static_cast<std::size_t>(mark.frameIndex));
        const VWayCoord way = aprInfo.GetRealCoord(x);
        VCsvLine(separator)
            .Integer(static_cast<long long>(i) + 1)
            .Value(x, 6)
            .Integer(way.km)
            .Value(way.m, 6)
            .Value(mark.height, 6)
            .Write(out);
    }
    return profileMarks.GetCount();
}

// Builds one row per kilometre with a mean (МО) and a standard deviation (СКО) for each value. The
// plain parameters come first, then the deviations from the moving mean; headings and rows both
// keep this order.
void VDataSet::ExportStatisticsTable(VUtf8Stream& out, const std::wstring& separator)
{
    VCsvLine head(separator);
    head.Text(L"Км").Text(L"Длина");
    Require(*this, ABS_COORD);
    Require(*this, APRINFO);
    // Pointers to the parameters that received headings, in heading order. The rows walk this list
    // and do not test the codes again, so headings and cells stay matched.
    std::vector<const VParameter*> statistics;
    for (std::int32_t code : STATISTICS_CODES)
    {
        Load(code);
        if (!IsLoaded(code) || !GetParameter(code).IsLoaded())
            continue;
        statistics.push_back(&GetParameter(code));
        head.Text(GetParameterTitle(code) + L"(МО)").Text(GetParameterTitle(code) + L"(СКО)");
    }
    // Deviations from the centred moving mean.
    std::vector<VParameter> deviations;
    const bool hasFrames = IsLoaded(ABS_COORD) && absCoord.GetCount() != 0;
    // The averaging window is given in metres, so deviations need coordinates. They are worked out
    // once for the whole trip and not per kilometre, which lets the window reach across a
    // kilometre boundary.
    for (std::int32_t code : DEVIATION_CODES)
    {
        if (!hasFrames || !IsLoaded(code) || !GetParameter(code).IsLoaded())
            continue;
        const VParameter& source = GetParameter(code);
        // This reference holds only until the next emplace_back, which may move the elements. It
        // is used within this pass of the loop alone.
        VParameter& deviation = deviations.emplace_back();
        deviation.Create(source.GetCount(), 0, 0.0f);
        for (std::size_t i = 0; i < source.GetCount() && i < absCoord.GetCount(); ++i)
            deviation.GetItem(i) = static_cast<float>(source.GetDeviationFromMeanAround(i, DEVIATION_BASE, absCoord));
        // The items were written directly through GetItem, so the caches are reset before GetMean
        // and GetStdDev read the array.
        deviation.ResetCaches();
        const std::wstring title = GetParameterTitle(code) + L"-среднее";
        head.Text(title + L"(МО)").Text(title + L"(СКО)");
    }
    head.Write(out);
    // A trip without coordinates has no km to write.
    if (!hasFrames)
        return;
    const double begin = absCoord.GetItem(0);
    const double end = absCoord.GetItem(absCoord.GetCount() - 1);
    for (const VAprinfoKmRecord& km : aprInfo.GetSectionKmList())
    {
        // Skips kilometres that lie wholly outside the trip. For a trip from 5200 to 9800 the
        // kilometre from 10000 to 11000 is passed over, while the one from 9000 to 10000 is kept.
        if (km.end < begin || km.base > end)
            continue;
        const std::size_t a = absCoord.FindIndex(km.base, true);
        const std::size_t b = absCoord.FindIndex(km.end, true);
        // Both ends fell on the same frame, so there is no length and no spread to report.
        if (a == b)
            continue;
        VCsvLine line(separator);
        // The length is taken between the frames found and not from the nominal kilometre, so
        // 5200.3 and 6000.1 give 800.
        line.Integer(km.km).Value(std::round(absCoord.GetItem(b) - absCoord.GetItem(a)), 0);
        auto meanAndDeviation = [&](const VParameter& values)
        {
            // The mean is handed on to GetStdDev, so the spread is taken about the same value that
            // is printed.
            const double mean = values.GetMean(a, b);
            line.Value(mean, 2).Value(values.GetStdDev(a, b, mean), 2);
        };
        for (const VParameter* values : statistics)
            meanAndDeviation(*values);
        for (const VParameter& values : deviations)
            meanAndDeviation(values);
        line.Write(out);
    }
}

// Answers from the contents of the file and loads nothing. Without coordinates and way data the
// set is empty, in line with ExportMeasurementsCsv, which writes nothing in that case.
std::set<std::int32_t> VDataSet::GetExportableCodes() const
{
    std::set<std::int32_t> result;
    if (!FileHasParameter(ABS_COORD) || !FileHasParameter(APRINFO))
        return result;
    result.insert(std::begin(COMPUTED_FLOAT_CODES), std::end(COMPUTED_FLOAT_CODES));
    for (std::int32_t code = 1; code <= 266; ++code)
    {
        // Computed codes are left out of this test because they are already in the result and need
        // no block of their own. The rest must belong to a known kind and be present in the file.
        const bool array = (IsVParameterCode(code) && std::ranges::count(COMPUTED_FLOAT_CODES, code) == 0) ||
                           std::ranges::count(DOUBLE_CODES, code) != 0 || std::ranges::count(ULONG_CODES, code) != 0 ||
                           std::ranges::count(CORRUPT_BLOCK_CODES, code) != 0 ||
                           std::ranges::count(OFFERED_LISTS, code) != 0;
        if (array && FileHasParameter(code))
            result.insert(code);
    }
    if (FileHasParameter(KURS))
        result.insert(COURSE);
    // PLAN is offered when the file holds the course and both geographic coordinates; one or two
    // of them are not enough.
    if (FileHasParameter(KURS) && FileHasParameter(GPS_LATITUDE) && FileHasParameter(GPS_LONGITUDE))
        result.insert(PLAN);
    return result;
}
