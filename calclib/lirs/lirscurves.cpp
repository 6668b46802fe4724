// The curve table curvestable.csv of the curve packages: computed from the trip's marked curves
// with a card image per curve ("ctr"), or copied from the records of the repair assessment
// ("ctrfpo").

#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirscurvespeeds.h"
#include "calclib/lirs/lirscurvetables.h"
#include "calclib/lirs/lirsfpo.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/curvecells.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Both packages use this file name; WriteCurvesTableFpo also passes FPO_TABLE_SUFFIX when it opens
// its table.
const wchar_t* const CURVES_FILE = L"curvestable.csv";
const wchar_t* const CURVES_DESCRIPTION = L"Информация о кривой";
// Prefix of the record keys. The number of records is read from the key
// ctrfpo.curvestable.recCount.
const wchar_t* const FPO_PREFIX = L"ctrfpo.curvestable";
// Replaces the empty description that CTR_COLUMNS holds for the image column, in the repair table
// only.
const wchar_t* const FPO_IMAGE_DESCRIPTION = L"Ссылка на графическое изображение карточки кривой";
// Curves whose ends lie this close are neighbours, m.
constexpr double ADJACENT_DISTANCE = 15;
// The picture source type of a drawn curve card.
constexpr std::int32_t CARD_SOURCE_TYPE = 6;

// An entry supplies the header cell and the registration of a column, but not its value.
// WriteCurvesTable fills the cells by position in hand-written order, so an entry added, moved or
// removed here needs the same change in its row code, or the values shift under the wrong
// headings.
struct VCurveColumn
{
    // Header text, registration name and the key by which DescriptionOf finds the entry.
    const wchar_t* name;
    // Empty means the column is registered through AddColumnNoDesc.
    const wchar_t* description;
};

// The columns in the order of the "ctr" header, with their descriptions ("image" has one only in
// "ctrfpo").
const VCurveColumn CTR_COLUMNS[] = {
    {L"Direction", L"Направление"},
    {L"Way", L"Путь"},
    {L"id", L"Номер кривой"},
    {L"image", L""},
    {L"Rix", L"Ориентация кривой"},
    {L"km_beg", L"Начало кривой, км"},
    {L"m_beg", L"Начало кривой, м"},
    {L"km_end", L"Конец кривой, км"},
    {L"m_end", L"Конец кривой, м"},
    {L"Rmin", L"Радиус мин."},
    {L"Rmax", L"Радиус макс."},
    {L"Ravg", L"Радиус ср."},
    {L"NUCHK", L"Начало кривой по уровню, км"},
    {L"NUCHM", L"Начало кривой по уровню, м"},
    {L"KUCHK", L"Конец кривой по уровню, км"},
    {L"KUCHM", L"Конец кривой по уровню, м"},
    {L"Hmin", L"Уровень мин."},
    {L"Hmax", L"Уровень макс."},
    {L"Havg", L"Уровень ср."},
    {L"otv1_len", L"Отвод 1 длина"},
    {L"otv1_max", L"Отвод 1 макс."},
    {L"otv1_avg", L"Отвод 1 ср."},
    {L"otv2_len", L"Отвод 2 длина"},
    {L"otv2_max", L"Отвод 2 макс."},
    {L"otv2_avg", L"Отвод 2 ср."},
    {L"izn_max", L"Износ макс."},
    {L"izn_s", L"Износ ср."},
    {L"LIz6", L"Износ 6 мм"},
    {L"LIz10", L"Износ 10 мм"},
    {L"LIz15", L"Износ 15 мм"},
    {L"sh_k_min", L"Ширина колеи мин."},
    {L"sh_k_max", L"Ширина колеи макс."},
    {L"sh_k_s", L"Ширина колеи ср."},
    {L"anp_pass", L"Анп пасс."},
    {L"anp_gruz", L"Анп груз."},
    {L"anpp_avg", L"Анп пасс. ср."},
    {L"anpc_avg", L"Анп груз. ср."},
    {L"danp_pass", L"ДАнп пасс."},
    {L"danp_gruz", L"ДАнп груз."},
    {L"Psi", L"Psi"},
    {L"Panp", L"Pанп"},
    {L"Ppl", L"Pпл"},
    {L"Plev", L"Pур"},
    {L"Sanp", L"Степень Pанп"},
    {L"Spl", L"Степень Pпл"},
    {L"Slev", L"Степень Pур"},
    {L"VkrPass", L"Скорость Vкр пасс."},
    {L"VkrCargo", L"Скорость Vкр груз."},
    {L"Vpr", L"Скорость Vпр"},
    {L"Viz", L"Скорость Vиз"},
    {L"VAP", L"V+03"},
    {L"VAM", L"V-03"},
    {L"ElemCnt", L"Кол. элем. кривых"},
    {L"Date", L"Дата поездки"},
    {L"izn_max_unload", L"Износ макс. нн"},
    {L"izn_s_unload", L"Износ ср. нн"},
    {L"izn_min", L""},
    {L"izn_min_unload", L""},
    {L"Vdp", L""},
    {L"Vdpc", L""},
    {L"Pint", L""},
    {L"Pdlt", L""},
    {L"Sdlt", L""},
    {L"Vpz_pass", L""},
    {L"Vpz_gruz", L""},
    {L"HasAdj", L""},
    {L"LIz0", L""},
    {L"file", L""},
    {L"DataType", L""},
};

// How a "ctrfpo" column is read from its record: text, integer, real with its decimals, the picture,
// the trip date or nothing.
enum class VFpoValue
{
    // Passed through VLIRS_CSV::Cell before it enters the row.
    TEXT,
    // Written as a plain whole number; the decimals of the column entry are ignored.
    INTEGER,
    // The only kind that uses the decimals of its column entry.
    REAL,
    // The picture is saved as a separate image and the cell receives its name, or stays empty.
    IMAGE,
    // Taken from the trip header and not from the record, so it is the same in each row of the
    // table.
    DATE,
    // Reads nothing from the record. Of the two columns of this kind, file gets an empty cell and
    // DataType gets no call to Field at all.
    NONE
};

// An entry drives the header, the cell and the registration together, since WriteCurvesTableFpo
// loops over the same array for all three. Reordering entries therefore keeps headings and values
// in step. The description is not held here but looked up by name in CTR_COLUMNS.
struct VFpoColumn
{
    // Must match a name in CTR_COLUMNS exactly, case included, to receive a description.
    const wchar_t* name;
    // The field of the record key; the column name when null.
    const wchar_t* key;
    // Selects the branch of the switch in WriteCurvesTableFpo that fills the cell.
    VFpoValue value;
    // The decimals of a real.
    int decimals;
};

// The "ctrfpo" header in order, each column with its key, getter and decimals.
const VFpoColumn FPO_COLUMNS[] = {
    {L"Direction", nullptr, VFpoValue::TEXT, 0},
    {L"Way", L"way", VFpoValue::TEXT, 0},
    {L"id", nullptr, VFpoValue::INTEGER, 0},
    {L"image", nullptr, VFpoValue::IMAGE, 0},
    {L"Rix", nullptr, VFpoValue::TEXT, 0},
    {L"km_beg", nullptr, VFpoValue::INTEGER, 0},
    {L"m_beg", nullptr, VFpoValue::REAL, 0},
    {L"km_end", nullptr, VFpoValue::INTEGER, 0},
    {L"m_end", nullptr, VFpoValue::REAL, 0},
    {L"Rmin", nullptr, VFpoValue::REAL, 1},
    {L"Rmax", nullptr, VFpoValue::REAL, 1},
    {L"Ravg", nullptr, VFpoValue::REAL, 1},
    {L"NUCHK", nullptr, VFpoValue::INTEGER, 0},
    {L"NUCHM", nullptr, VFpoValue::REAL, 0},
    {L"KUCHK", nullptr, VFpoValue::INTEGER, 0},
    {L"KUCHM", nullptr, VFpoValue::REAL, 0},
    {L"Hmin", nullptr, VFpoValue::REAL, 1},
    {L"Hmax", L"HMax", VFpoValue::REAL, 1},
    {L"Havg", nullptr, VFpoValue::REAL, 1},
    {L"otv1_len", nullptr, VFpoValue::REAL, 1},
    {L"otv1_max", nullptr, VFpoValue::REAL, 1},
    {L"otv1_avg", nullptr, VFpoValue::REAL, 1},
    {L"otv2_len", nullptr, VFpoValue::REAL, 1},
    {L"otv2_max", nullptr, VFpoValue::REAL, 1},
    {L"otv2_avg", nullptr, VFpoValue::REAL, 1},
    {L"izn_max", nullptr, VFpoValue::REAL, 1},
    {L"izn_s", nullptr, VFpoValue::REAL, 1},
    {L"LIz6", nullptr, VFpoValue::REAL, 1},
    {L"LIz10", nullptr, VFpoValue::REAL, 1},
    {L"LIz15", nullptr, VFpoValue::REAL, 1},
    {L"sh_k_min", nullptr, VFpoValue::REAL, 1},
    {L"sh_k_max", nullptr, VFpoValue::REAL, 1},
    {L"sh_k_s", nullptr, VFpoValue::REAL, 1},
    {L"anp_pass", nullptr, VFpoValue::REAL, 2},
    {L"anp_gruz", nullptr, VFpoValue::REAL, 2},
    {L"anpp_avg", nullptr, VFpoValue::REAL, 2},
    {L"anpc_avg", nullptr, VFpoValue::REAL, 2},
    {L"danp_pass", nullptr, VFpoValue::REAL, 2},
    {L"danp_gruz", nullptr, VFpoValue::REAL, 2},
    {L"Psi", nullptr, VFpoValue::REAL, 2},
    {L"Pint", nullptr, VFpoValue::REAL, 1},
    {L"Panp", nullptr, VFpoValue::REAL, 2},
    {L"Pdlt", nullptr, VFpoValue::REAL, 1},
    {L"Ppl", nullptr, VFpoValue::REAL, 1},
    {L"Plev", nullptr, VFpoValue::REAL, 1},
    {L"Sanp", nullptr, VFpoValue::INTEGER, 0},
    {L"Sdlt", nullptr, VFpoValue::INTEGER, 0},
    {L"Spl", nullptr, VFpoValue::INTEGER, 0},
    {L"Slev", nullptr, VFpoValue::INTEGER, 0},
    {L"Vpz_pass", nullptr, VFpoValue::INTEGER, 0},
    {L"Vpz_gruz", nullptr, VFpoValue::INTEGER, 0},
    {L"VkrPass", nullptr, VFpoValue::INTEGER, 0},
    {L"VkrCargo", nullptr, VFpoValue::INTEGER, 0},
    {L"Vpr", nullptr, VFpoValue::INTEGER, 0},
    {L"Viz", nullptr, VFpoValue::INTEGER, 0},
    {L"VAP", nullptr, VFpoValue::INTEGER, 0},
    {L"VAM", nullptr, VFpoValue::INTEGER, 0},
    {L"ElemCnt", nullptr, VFpoValue::INTEGER, 0},
    {L"Date", nullptr, VFpoValue::DATE, 0},
    {L"izn_max_unload", nullptr, VFpoValue::REAL, 1},
    {L"izn_s_unload", nullptr, VFpoValue::REAL, 1},
    {L"izn_min", nullptr, VFpoValue::REAL, 1},
    {L"izn_min_unload", nullptr, VFpoValue::REAL, 1},
    {L"Vdp", nullptr, VFpoValue::INTEGER, 0},
    {L"Vdpc", nullptr, VFpoValue::INTEGER, 0},
    {L"HasAdj", nullptr, VFpoValue::TEXT, 0},
    {L"LIz0", nullptr, VFpoValue::REAL, 1},
    {L"file", nullptr, VFpoValue::NONE, 0},
    {L"DataType", nullptr, VFpoValue::NONE, 0},
};

// Linear search through CTR_COLUMNS, so that the repair table shares the texts of the trip table.
// An unknown name gives an empty string, which RegisterColumn treats like a column without
// description.
std::wstring DescriptionOf(const std::wstring& name)
{
    for (const VCurveColumn& column : CTR_COLUMNS)
        if (name == column.name)
            return column.description;
    return {};
}

void RegisterColumn(VLIRS_Processor& processor, const std::wstring& name, const std::wstring& description)
{
    // An empty text has to take the separate call; this is how columns such as izn_min and Vdp are
    // registered.
    if (description.empty())
        processor.AddColumnNoDesc(name);
    else
        processor.AddColumn(name, description);
}

// A field: the text and its separator.
void Field(std::wstring& row, const std::wstring& text)
{
    // The text is appended as it is, so a value that could hold a separator must go through
    // VLIRS_CSV::Cell first. Because the separator follows each field, a finished row ends with
    // one: "a;b;" reads as three fields, the third empty.
    row += text;
    row += L';';
}

// The way coordinate of an absolute one: the kilometre, then the metres by "%0.0f".
void WayFields(std::wstring& row, const VAprinfo& aprinfo, double coordinate)
{
    // Adds two fields, not one, which matches the km and m column pairs of the header. A position
    // of 12 km 345.6 m becomes "12;346;".
    const VWayCoord way = aprinfo.GetRealCoord(coordinate);
    Field(row, std::to_wstring(way.km));
    Field(row, FixedText(way.m, 0));
}

// The start and end of a curve over both mark kinds; false for a curve whose marks do not give
// them (a neighbour that the table leaves out for its marks).
bool CurveEnds(VDataSet& dataSet, const VCurve& curve, double& start, double& end)
{
    // Only std::out_of_range counts as missing marks; other exceptions go on to the caller. The
    // start may already be overwritten when reading the end throws, so the outputs are meaningful
    // only after a true result.
    try
    {
        start = curve.GetMarkAbsCoord(dataSet, CURVE_MARK_BOTH, CURVE_ENTRY_START, WHOLE_CURVE);
        end = curve.GetMarkAbsCoord(dataSet, CURVE_MARK_BOTH, CURVE_EXIT_END, WHOLE_CURVE);
        return true;
    }
    catch (const std::out_of_range&)
    {
        return false;
    }
}

// Whether a neighbour of curve p of the list starts or ends within 15 m of it, the neighbours
// left out of the table included.
bool HasAdjacentCurve(VDataSet& dataSet, const VCurveList& curves, std::size_t p)
{
    double start = 0;
    double end = 0;
    // A curve without readable ends of its own is reported as having no neighbour.
    if (!CurveEnds(dataSet, curves.GetItem(p), start, end))
        return false;
    // Any start value above ADJACENT_DISTANCE would do: it stands for no neighbour found. For a
    // curve from 1200 to 1500 with the previous one ending at 1190 and the next starting at 1540,
    // the gaps are 10 and 40, the minimum is 10, and the answer is true.
    double distance = 100;
    double otherStart = 0;
    double otherEnd = 0;
    // The test of p comes first because p is unsigned and p - 1 would wrap around for the first
    // curve. Only the entries directly before and after in the list are compared. The absolute
    // value makes an overlap count by its length, so neighbours overlapping by 20 m are not
    // adjacent through that end.
    if (p > 0 && CurveEnds(dataSet, curves.GetItem(p - 1), otherStart, otherEnd))
        distance = std::min(distance, std::fabs(start - otherEnd));
    // The bounds test keeps the last curve from reading past the list. A neighbour whose ends
    // cannot be read leaves the distance as it was.
    if (p + 1 < curves.GetCount() && CurveEnds(dataSet, curves.GetItem(p + 1), otherStart, otherEnd))
        distance = std::min(distance, std::fabs(end - otherStart));
    return distance <= ADJACENT_DISTANCE;
}

// The speed of the first interval, -1 for none.
std::wstring FirstSpeed(const VCurveSpeedList& list)
{
    // The empty test must come first, since front() on an empty vector is undefined.
    return std::to_wstring(list.empty() ? NoSpeed : list.front().speed);
}

// The card of curve p saved as its image; empty, with the failure logged, when it is not drawn or
// not saved, and empty without a record when the painter gives no bytes.
std::wstring SaveCurveCard(VLIRS_Processor& processor, std::size_t p)
{
    // The name uses the index counted from 0, while the id column counts from 1: the row with id 1
    // refers to curve_0.jpg.
    const std::wstring name = (ClassicFormat(L"curve_%u.jpg") % p).str();
    try
    {
        // The painter must be set; WriteCurvesTable checks curvePicture before it calls this
        // function.
        const VCurvePicture card = processor.GetCurvePictureFunction()(processor.dataSet, CURVE_MARKS, true, p);
        if (card.bytes.empty())
            return {};
        VPicture picture;
        VTime now;
        now.Now();
        // The MIME type is widened character by character, which is enough for its ASCII text. The
        // curve index is stored with the picture as a 32-bit number.
        picture.Set(reinterpret_cast<const std::uint8_t*>(card.bytes.data()), card.bytes.size(),
                    std::wstring(card.mimeType.begin(), card.mimeType.end()), static_cast<std::int32_t>(p), 0, now,
                    CARD_SOURCE_TYPE);
        // A false result runs past the handlers to the error record below, the same end that a
        // caught exception reaches.
        if (processor.SaveImage(picture, name))
            return name;
    }
    catch (const VException&)
    {
        // The row goes on without its picture, whatever failure the painter reported; a user's
        // cancel and a shortage of memory pass.
    }
    catch (const std::exception&)
    {
    }
    VLogStream(LOG_LEVEL_ERROR) << L"Отсутствует графическое изображение карточки кривой №" << p;
    return {};
}

// The stored picture of record i saved as its image; empty, with the failure logged, when the
// record has none or it is not saved.
std::wstring SaveFpoCurveCard(VLIRS_Processor& processor, const VPicture& picture, std::uint64_t i)
{
    // The same name pattern as in SaveCurveCard, here with the record index, also counted from 0.
    const std::wstring name = (ClassicFormat(L"curve_%u.jpg") % i).str();
    // The emptiness test comes first, so SaveImage is not called for a record without picture
    // bytes; both cases end in the same error record.
    if (!picture.image.empty() && processor.SaveImage(picture, name))
        return name;
    VLogStream(LOG_LEVEL_ERROR) << L"Отсутствует графическое изображение карточки кривой ФПО №" << i;
    return {};
}

} // namespace

// Walks the curve list once and does two jobs: it writes a row for each curve that passes the
// filters, and it collects the numbers of the side-track curves in sideTrackCurves. The latter is
// why this method has to run before the other table writers of the package. Header, row and
// registration each need the columns, but only the header and the registration take them from
// CTR_COLUMNS.
void VLIRS_Processor::WriteCurvesTable()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, CURVES_FILE);
    std::vector<std::wstring> header;
    for (const VCurveColumn& column : CTR_COLUMNS)
        header.push_back(column.name);
    table.WriteHeader(header);

    VDataSet& data = *dataSet;
    const VAprinfo& aprinfo = data.GetAprinfo();
    const VCurveList& curves = data.GetCurveList(CURVE_MARKS);
    const std::wstring date = data.GetHeader().GetTripDate().FormatDate();
    const std::wstring direction = VLIRS_CSV::Cell(data.GetDirCode());
    const std::wstring way = VLIRS_CSV::Cell(data.GetWayCode());
    // Keeps the warning about missing curve cards to one per table instead of one per curve.
    bool pictureWarned = false;
    for (std::size_t p = 0; p < curves.GetCount(); ++p)
    {
        const VCurve& curve = curves.GetItem(p);
        // The position in the full list, counted from 1. It advances for skipped curves too, so
        // the ids in the table can have gaps: if the second of three curves is on a side track,
        // the rows carry 1 and 3.
        const std::uint64_t number = p + 1;
        // The side-track test needs plan coordinates, so a curve without plan marks bypasses it
        // and is judged by IsCurveWritable alone.
        if (curve.GetPlanMarkCount() != 0)
        {
            const double start = curve.GetMarkAbsCoord(data, CURVE_MARK_PLAN, CURVE_ENTRY_START, WHOLE_CURVE);
            const double end = curve.GetMarkAbsCoord(data, CURVE_MARK_PLAN, CURVE_EXIT_END, WHOLE_CURVE);
            // Either test is enough to drop the curve: its two ends as seen by IsOnSideway, or the
            // curve's own intersection check.
            if (IsOnSideway(start, end) || curve.IntersectsSideway(data))
            {
                // Stores the number counted from 1, the same as the id column, not the list index
                // p.
                sideTrackCurves.insert(number);
                continue;
            }
        }
        // A curve refused here gets no row either, but this branch does not add it to
        // sideTrackCurves.
        if (!IsCurveWritable(data, curve, number))
            continue;

        std::wstring row;
        Field(row, direction);
        Field(row, way);
        Field(row, std::to_wstring(number));
        // Stays empty when there is no painter or the card fails. The field is still written
        // below, so the later cells keep their columns.
        std::wstring image;
        if (curvePicture)
            image = SaveCurveCard(*this, p);
        else if (!pictureWarned)
        {
            VLogStream(LOG_LEVEL_WARN) << L"Карточки кривых не рисуются: изображения в таблицу кривых не записаны";
            pictureWarned = true;
        }
        Field(row, image);
        Field(row, SideName(curve.GetOrientation()));
        // Shorthand for a mark of the whole curve as an absolute coordinate. It captures the
        // loop's curve by reference and must not outlive the iteration.
        const auto mark = [&](int kind, int position) {
            return curve.GetMarkAbsCoord(data, kind, position, WHOLE_CURVE);
        };
        // The general start and end columns come from the plan marks; the four NUCH and KUCH
        // columns further down repeat the pair for the level marks, so the two can differ for one
        // curve.
        WayFields(row, aprinfo, mark(CURVE_MARK_PLAN, CURVE_ENTRY_START));
        WayFields(row, aprinfo, mark(CURVE_MARK_PLAN, CURVE_EXIT_END));
        Field(row, FixedText(curve.GetMinRadius(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetMaxRadius(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetAvgRadius(data, WHOLE_CURVE), 1));
        WayFields(row, aprinfo, mark(CURVE_MARK_LEVEL, CURVE_ENTRY_START));
        WayFields(row, aprinfo, mark(CURVE_MARK_LEVEL, CURVE_EXIT_END));
        Field(row, FixedText(curve.GetMinLevel(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetMaxLevel(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetAvgLevel(data, WHOLE_CURVE), 1));
        // Serves both as the ElemCnt value and as the index of the last transition. The transition
        // calls below pass 0 for the entry and this count for the exit, so a curve with two radii
        // asks for transitions 0 and 2.
        const std::size_t radii = curve.GetRadiusCount();
        // The length of the entry transition is a difference of absolute coordinates, so it needs
        // no conversion to kilometres and metres. An entry start at 1200 and an arc start at 1280
        // give "80.0".
        Field(row,
              FixedText(mark(CURVE_MARK_LEVEL, CURVE_ARC_START) - mark(CURVE_MARK_LEVEL, CURVE_ENTRY_START), 1));
        Field(row, FixedText(curve.GetMaxLevelOtvod(data, 0), 1));
        Field(row, FixedText(curve.GetAvgLevelOtvod(data, 0), 1));
        // The exit transition is measured the other way round, from the end of the arc to the end
        // of the curve, which keeps the length positive for marks in ascending order.
        Field(row, FixedText(mark(CURVE_MARK_LEVEL, CURVE_EXIT_END) - mark(CURVE_MARK_LEVEL, CURVE_ARC_END), 1));
        Field(row, FixedText(curve.GetMaxLevelOtvod(data, radii), 1));
        Field(row, FixedText(curve.GetAvgLevelOtvod(data, radii), 1));
        Field(row, FixedText(curve.GetMaxWear(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetAvgWear(data, WHOLE_CURVE), 1));
        // The order of the thresholds must follow the header: LIz6, LIz10, LIz15.
        for (float threshold : {6.0f, 10.0f, 15.0f})
            Field(row, FixedText(curve.GetWearLenOver(data, threshold, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetMinWidth(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetMaxWidth(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetAvgWidth(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetMaxAnp(data, nullptr, SPEED_PASSENGER, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetMaxAnp(data, nullptr, SPEED_FREIGHT, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetAvgAnp(data, SPEED_PASSENGER, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetAvgAnp(data, SPEED_FREIGHT, WHOLE_CURVE), 1));
        // GetAnpDiff takes a mark index and not WHOLE_CURVE, so the entry start is translated into
        // its index once for both categories.
        const std::size_t firstMark = curve.GetMarkIndex(WHOLE_CURVE, CURVE_ENTRY_START);
        Field(row, FixedText(curve.GetAnpDiff(data, SPEED_PASSENGER, firstMark), 1));
        Field(row, FixedText(curve.GetAnpDiff(data, SPEED_FREIGHT, firstMark), 1));
        Field(row, FixedText(curve.GetMaxPsi(data, nullptr, SPEED_PASSENGER, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetPanp(data), 1));
        Field(row, FixedText(curve.GetPpl(data), 1));
        Field(row, FixedText(curve.GetPlev(data), 1));
        Field(row, std::to_wstring(curve.GetSanp(data)));
        Field(row, std::to_wstring(curve.GetSpl(data)));
        Field(row, std::to_wstring(curve.GetSlev(data)));
        // These four lists are kept in variables because each is used twice: as a column of its
        // own and again as input for the Vdp or Vdpc column.
        const VCurveSpeedList vkrPassenger = curve.GetVkr(data, SPEED_PASSENGER, WHOLE_CURVE);
        const VCurveSpeedList vkrFreight = curve.GetVkr(data, SPEED_FREIGHT, WHOLE_CURVE);
        const VCurveSpeedList vprPassenger = curve.GetVpr(data, SPEED_PASSENGER, false, WHOLE_CURVE);
        const VCurveSpeedList vizPassenger = curve.GetViz(data, SPEED_PASSENGER, WHOLE_CURVE);
        Field(row, SpeedListText(vkrPassenger));
        Field(row, SpeedListText(vkrFreight));
        Field(row, SpeedListText(vprPassenger));
        Field(row, SpeedListText(vizPassenger));
        Field(row, std::to_wstring(curve.GetVPlus03(data, WHOLE_CURVE)));
        Field(row, std::to_wstring(curve.GetVMinus03(data, WHOLE_CURVE)));
        Field(row, std::to_wstring(radii));
        Field(row, date);
        Field(row, FixedText(curve.GetMaxWearUnloaded(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetAvgWearUnloaded(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetMinWear(data, WHOLE_CURVE), 1));
        Field(row, FixedText(curve.GetMinWearUnloaded(data, WHOLE_CURVE), 1));
        // The lowest of the three speeds per interval: 120, 100 and 110 give 100. Lists of
        // different lengths leave the cell empty with a log record, and the row goes on.
        Field(row, VdpText(vkrPassenger, vprPassenger, vizPassenger));
        // The freight Vpr and Viz lists have no columns of their own, so they are fetched only
        // here.
        Field(row, VdpText(vkrFreight, curve.GetVpr(data, SPEED_FREIGHT, false, WHOLE_CURVE),
                           curve.GetViz(data, SPEED_FREIGHT, WHOLE_CURVE)));
        Field(row, FixedText(curve.GetPint(data), 1));
        Field(row, FixedText(curve.GetPdlt(data), 1));
        Field(row, std::to_wstring(curve.GetSdlt(data)));
        // A curve whose set speeds lack the category has no interval: "-1", as the other single speeds.
        Field(row, FirstSpeed(curve.GetVpz(data, SPEED_PASSENGER, WHOLE_CURVE)));
        Field(row, FirstSpeed(curve.GetVpz(data, SPEED_FREIGHT, WHOLE_CURVE)));
        Field(row, HasAdjacentCurve(data, curves, p) ? L"да" : L"нет");
        Field(row, FixedText(curve.GetWearUnloadedLenOver(data, 1, WHOLE_CURVE), 1));
        // The empty "file", then the empty last field.
        Field(row, L"");
        // The row is built completely before it is sent to the table, so an exception while
        // computing a curve leaves no partial line.
        table << row << L'\n';
    }

    table.Close(CURVES_DESCRIPTION);
    // Registers the columns in header order except for image, which is skipped at its place and
    // registered between file and DataType. Image is reached only through the DataType entry, so
    // removing that entry would also drop the registration of image.
    for (const VCurveColumn& column : CTR_COLUMNS)
    {
        const std::wstring name = column.name;
        if (name == L"image")
            continue;
        if (name == L"DataType")
            RegisterColumn(*this, L"image", L"");
        RegisterColumn(*this, name, column.description);
    }
}

// Copies stored records without computing curve values or filtering curves: each record becomes a
// row. The array FPO_COLUMNS defines the header, the way each cell is read and the registration.
// Only the date comes from elsewhere, namely the trip header.
void VLIRS_Processor::WriteCurvesTableFpo()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, CURVES_FILE, FPO_TABLE_SUFFIX);
    std::vector<std::wstring> header;
    for (const VFpoColumn& column : FPO_COLUMNS)
        header.push_back(column.name);
    table.WriteHeader(header);

    const VMultiData& store = dataSet->GetRepairEstimation();
    const std::wstring date = dataSet->GetHeader().GetTripDate().FormatDate();
    const std::int64_t count = GetFpoRecordCount(store, std::wstring(FPO_PREFIX) + L".recCount");
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(count); ++i)
    {
        const VFpoRecord record(store, FPO_PREFIX, i);
        std::wstring row;
        for (const VFpoColumn& column : FPO_COLUMNS)
        {
            // Way is read under "way" and Hmax under "HMax"; the remaining columns use their own
            // name as the key.
            const std::wstring_view field = column.key ? column.key : column.name;
            switch (column.value)
            {
            case VFpoValue::TEXT:
                Field(row, VLIRS_CSV::Cell(record.Text(field)));
                break;
            case VFpoValue::INTEGER:
                Field(row, std::to_wstring(record.Int(field)));
                break;
            case VFpoValue::REAL:
                // The decimals come from the column entry: 350 is written as "350.0" with one
                // decimal and as "350" with none.
                Field(row, FixedText(record.Double(field), column.decimals));
                break;
            case VFpoValue::IMAGE:
                // The record index names the image, so the first record refers to curve_0.jpg.
                Field(row, SaveFpoCurveCard(*this, record.Picture(field), i));
                break;
            case VFpoValue::DATE:
                Field(row, date);
                break;
            case VFpoValue::NONE:
                // DataType is the last column, and the separator after the empty file cell already
                // opens its empty field. Another Field call would make the row one cell longer
                // than the header.
                if (column.name != std::wstring(L"DataType"))
                    Field(row, L"");
                break;
            }
        }
        table << row << L'\n';
    }

    table.Close(CURVES_DESCRIPTION);
    for (const VFpoColumn& column : FPO_COLUMNS)
    {
        const std::wstring name = column.name;
        // Here image is registered at its header position, unlike in WriteCurvesTable. Names that
        // have an empty text in CTR_COLUMNS, such as Pint, are registered without a description.
        RegisterColumn(*this, name, name == L"image" ? FPO_IMAGE_DESCRIPTION : DescriptionOf(name));
    }
}

