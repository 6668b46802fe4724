/*
 * Builds the HTML report on the a priori data of a way and a short text on gaps in its speeds and
 * divisions. GetHtmlReport writes the header, gets an ordered list of sections from ReportSections
 * and walks it twice, first for the table of contents and then for the bodies. A section carries a
 * function that renders it later and refers back to the data object, which must therefore stay
 * alive and unchanged until the functions have run. The small helpers join ready HTML, so outside
 * text is escaped before it reaches them.
 */
#include "calclib/aprinfo/aprinforeport.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/tables/componentnames.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/aprinfo/aprinfo.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/datafile/basedatafile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

const wchar_t* const ReportTitle = L"Информация об априорных данных";

// Numbers in the page use a point and no grouping, whatever the user's locale.
std::wstring Number(double value)
{
    std::wostringstream text;
    text.imbue(std::locale::classic());
    // The stream's default format keeps six significant digits and drops trailing zeros: 1520.0
    // gives 1520, 0.12345678 gives 0.123457 and 1234567 gives 1.23457e+06.
    text << value;
    return text.str();
}

// Keeps the asked number of digits after the point, trailing zeros included: Fixed(55.75, 6) gives
// 55.750000.
std::wstring Fixed(double value, int decimals)
{
    std::wostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// The value cut toward zero to a 32-bit integer; 0 for a damaged value no integer holds.
std::wstring Whole(double value)
{
    // Two to the power 31, the first magnitude past the largest 32-bit integer.
    constexpr double Limit = 2147483648.0;
    // The test is negated so that NaN, which fails every comparison, also ends here. The cast
    // below is undefined for values out of range. 12.9 gives 12 and -12.9 gives -12.
    if (!(std::abs(value) < Limit))
        return L"0";
    return std::to_wstring(static_cast<std::int32_t>(value));
}

// The records hold internal coordinates; GetRealCoord converts them to the way coordinate that is
// printed. The table of non-standard kilometres skips this step and shows its bounds as stored,
// cut to whole numbers.
std::wstring Way(const VAprinfo& aprinfo, double x)
{
    return WayCoordToString(aprinfo.GetRealCoord(x));
}

// The text goes in as HTML, which lets callers pass entities and line breaks. Names and other
// outside text must be escaped by the caller.
std::wstring Cell(const std::wstring& text)
{
    return L"<td>" + text + L"</td>";
}

std::wstring LeftCell(const std::wstring& text)
{
    return HtmlCellBegin(L"left") + text + L"</td>";
}

// The unquoted form of the left cell that the label and curve rows are written with.
std::wstring BareLeftCell(const std::wstring& text)
{
    return L"<td class=left>" + text + L"</td>";
}

std::wstring Row(const std::wstring& cells)
{
    return L"<tr>" + cells + L"</tr>\n";
}

// Left cells with the way coordinates of the record's base and end.
std::wstring Bounds(const VAprinfo& aprinfo, const VAprinfoBasicRecord& record)
{
    return LeftCell(Way(aprinfo, record.base)) + LeftCell(Way(aprinfo, record.end));
}

// The anchor lands in the name attribute exactly as passed, so it must hold no spaces or bring its
// own quotes, as WriteControlAreaTable does. The arrow leads back to the top anchor that
// ReportHeader writes.
std::wstring Heading(const std::wstring& anchor, const std::wstring& title)
{
    return L"<h4>[<a name=" + anchor + L" href=\"#top\">&uArr;</a>] " + title + L"</h4>\n";
}

// Leaves the table and its body open; the rows follow, then TableEnd. Titles are not escaped, and
// the traffic section relies on this for a line break in its column title.
std::wstring TableHead(const std::vector<std::wstring>& columns)
{
    std::wstring head = L"<table><thead><tr>";
    for (const std::wstring& column : columns)
        head += L"<th>" + column + L"</th>";
    return head + L"</tr></thead><tbody>\n";
}

// Pairs with TableHead. The plan and level curve tables open one body per curve, so they close the
// table themselves instead of using this.
const wchar_t* const TableEnd = L"</tbody></table>\n\n";

// Used for the temporary speed limits, where a missing start or end date shows as a dash. The
// repair and test run tables format their dates directly.
std::wstring DateOrDash(const VTime& time)
{
    return time.IsEmpty() ? L"-" : time.FormatDate();
}

// Text from outside with every line feed shown as a line break.
std::wstring HtmlLines(const std::wstring& text)
{
    std::wstring result;
    // Escaping has to come before the breaks are put in; the other way round the break tags
    // themselves would be escaped and appear as text.
    for (wchar_t c : HtmlEscape(text))
        result += c == L'\n' ? std::wstring(L"<br>") : std::wstring(1, c);
    return result;
}

// Follows the type number in the header, so type 1 reads "1 [Станция]". The line break is part of
// the returned text.
std::wstring DirTypeName(std::int32_t type)
{
    switch (type)
    {
    case 0:
        return L" [Направление]<br>";
    case 1:
        return L" [Станция]<br>";
    case 2:
        return L" [Парк]<br>";
    default:
        return L" [Не определен]<br>";
    }
}

// Stands between the heading of the speed table and the table itself. The description is used for
// status 4 alone, and an unknown status gives no line at all.
std::wstring SpeedSourceLine(std::int32_t status, const std::wstring& description)
{
    const std::wstring source = L"<b>Источник скоростей по приказу:</b> ";
    switch (status)
    {
    case 0:
        return L"Скорости по приказу не установлены<br>\n";
    case 1:
        return source + L"база ТОРВ-6<br>\n";
    case 2:
        return source + L"база ОИ<br>\n";
    case 3:
        return source + L"файл измерений<br>\n";
    case 4:
        return source + L"проектные даннные ремонта<br>" + HtmlEscape(description) + L"\n";
    case 5:
        return source + L"проектные скорости<br>\n";
    default:
        return {};
    }
}

std::wstring WayClassName(std::int32_t value)
{
    static const wchar_t* const names[] = {L"Первый", L"Второй", L"Третий", L"Четвертый", L"Пятый"};
    // Classes count from 1 and the array from 0, so class 3 reads names[2]. The range test comes
    // first and keeps 0, 6 or a negative value from indexing outside the array.
    return value >= 1 && value <= 5 ? names[value - 1] : L"Не указано";
}

// Bridges and tunnels: the object with its length, or its protection zone.
std::wstring StructureStatus(const VAprinfoIndexRecord& record, const std::wstring& name)
{
    // Records with value 0 are dropped by the NonZero test before they get here. Codes other than
    // 1 and 2 leave the status cell empty.
    switch (record.value)
    {
    case 1:
        // The length is cut, not rounded: a bridge from 1200 to 1245.8 is shown as 45 m.
        return name + L" (" + Whole(record.end - record.base) + L" м)";
    case 2:
        return L"Охранная зона";
    default:
        return {};
    }
}

// The sign gives the direction relative to the chainage: -1 along it, 1 against it. The text for
// "not defined" belongs to 0; a code outside the three gives an empty cell.
std::wstring SwitchOrientation(std::int32_t dir)
{
    switch (dir)
    {
    case -1:
        return L"по ходу пикетажа";
    case 0:
        return L"не определено";
    case 1:
        return L"против хода пикетажа";
    default:
        return {};
    }
}

std::wstring SpalaName(std::int32_t value)
{
    // The name lookup is reached just for codes 0 to 3; other codes show as question marks, which
    // keeps damaged data visible on the page.
    return value >= 0 && value <= 3 ? GetSpalaTypeName(value) : L"???";
}

// The machine of a test run; an unknown code gives an empty cell as code 0 does.
std::wstring TestrunMachineCell(std::int32_t machine)
{
    switch (machine)
    {
    case 1:
        return Cell(L"ВПО");
    case 2:
        return Cell(L"ВПО или ВПР");
    case 3:
        return Cell(L"ВПО+ВПР");
    case 4:
        return Cell(L"ВПО+ВПР+ДСП");
    default:
        return Cell(L"&nbsp;");
    }
}

// A division's unit of the railway: "-" without a code, else its name and code.
std::wstring NamedCode(std::int32_t code, const std::wstring& name)
{
    if (code == 0)
        return L"-";
    // A code without a known name is still worth showing, so 17 with an empty name gives plain 17,
    // and with a name it gives the name followed by (17).
    if (name.empty())
        return std::to_wstring(code);
    return HtmlEscape(name) + L" (" + std::to_wstring(code) + L")";
}

// Both parts are escaped here, so callers pass them raw. The person goes on a second line of the
// same cell, and an empty person adds no line break.
std::wstring WithPerson(const std::wstring& code, const std::wstring& person)
{
    return HtmlEscape(code) + (person.empty() ? std::wstring() : L"<br>" + HtmlEscape(person));
}

// Names just the ways in which a kilometre departs from the usual: a start at a metre other than
// 1, an empty picket list, and pickets whose length is not 100. A kilometre with none of these
// gives an empty text.
std::wstring KmPicketCell(const VAprinfoKmRecord& km)
{
    std::wstring text;
    // A zero length makes the start and the empty list meaningless, so both notes are skipped.
    // Pickets, if there are some, are still gone through below.
    if (km.len == 0)
        text = L"&nbsp;";
    else
    {
        if (km.start_m != 1)
            text += L"Начало: " + Whole(km.start_m) + L" м<br>";
        if (km.pk.empty())
            text += L"<i>Список пикетов пуст</i>";
    }
    for (const VAprinfoPkRecord& pk : km.pk)
    {
        // Lengths can be negative, and -100 counts as standard too. A picket 3 of length 87 adds
        // "пк3: 87 м".
        if (pk.len != 100 && pk.len != -100)
            text += L"пк" + std::to_wstring(pk.pk) + L": " + Number(pk.len) + L" м<br>";
    }
    return text;
}

// The nearest whole minute of an angle in degrees; a tie goes down.
double NearestMinute(double degrees)
{
    // 55.7558 degrees is 3345.348 minutes. Rounding down gives 3345 / 60 = 55.75, rounding up 3346
    // / 60 = 55.766667; the first is 0.0058 away and the second about 0.0109, so 55.75 is
    // returned.
    const double below = std::floor(degrees * 60) / 60;
    const double above = std::ceil(degrees * 60) / 60;
    // On an exact whole minute both candidates are the same and either branch gives it.
    return degrees - below <= above - degrees ? below : above;
}

// Gives seven cells: three for the latitude, three for the longitude and one for the altitude.
// With the coordinate cell in front they fill the eight columns of the GNSS table, so the two must
// change together.
std::wstring GnssCells(const VAprinfoGNSSLabel& label)
{
    std::wstring cells;
    for (double degrees : {label.latitude, label.longitude})
    {
        const double minute = NearestMinute(degrees);
        // The third cell is the minute less the angle, negative when the nearest minute lies
        // below: 55.7558 gives 55.755800, 55.750000 and -0.005800.
        cells += Cell(Fixed(degrees, 6)) + Cell(Fixed(minute, 6)) + Cell(Fixed(minute - degrees, 6));
    }
    return cells + Cell(Fixed(label.altitude, 6));
}

std::wstring PlanElementStatus(const VAprinfoWidthRecord& record)
{
    std::wstring status;
    switch (record.zlType)
    {
    case 0:
        status = L"не определено";
        break;
    case 1:
        status = L"прямая";
        break;
    case 2:
        status = L"внешняя переходная";
        break;
    case 3:
        // The sign of the radius tells the side and is taken off the number: -600 reads "R=600,
        // левая" and 600 reads "R=600, правая". Zero counts as right.
        status = L"круговая [R=" + Whole(std::abs(record.Radius)) + (record.Radius < 0 ? L", левая]" : L", правая]");
        break;
    case 4:
        status = L"внутренняя переходная";
        break;
    default:
        break;
    }
    // An asterisk marks an element of zero length, whose begin and end coincide. An unknown type
    // leaves just the asterisk or an empty text.
    return record.base == record.end ? status + L"*" : status;
}

// "begin", or "begin/end" when the two differ.
std::wstring BeginEnd(float begin, float end)
{
    // Equal norms collapse to one number: 1520 and 1520 give 1520, while 1520 and 1530 give
    // 1520/1530.
    return begin == end ? Number(begin) : Number(begin) + L"/" + Number(end);
}

// Writes one curve as a table body of its own with a row per mark. Place and value fill the first
// two of the seven columns; the other five hold a blank, the cells of an element, or nothing where
// a cell from a row above still reaches down.
std::wstring PlanCurveRows(const VAprinfo& aprinfo, const VAprinfoPlanCurve& curve, std::size_t index)
{
    const std::vector<VAprinfoCrvLabel>& marks = curve.label;
    // For a curve without marks this is 0. The unsigned count - 1 would then wrap round to a huge
    // number, hence the test for 0 in the line on needed elements.
    const std::size_t count = marks.size();
    // Each odd mark before the last starts an element of two rows. Elements the marks call for
    // but the curve lacks (damaged stored data) get empty cells, and the orientation and angle
    // cells span their rows as well.
    const std::size_t needed = count == 0 ? 0 : (count - 1) / 2;
    // Six marks need (6 - 1) / 2 = 2 elements, so the span is 4, covering rows 1 to 4 between the
    // first and the last. If the curve holds one radius instead of two, the larger number still
    // keeps the span at 4.
    const std::wstring span = std::to_wstring(2 * std::max(curve.radius.size(), needed));
    std::wstring rows = L"<tbody>\n";
    for (std::size_t j = 0; j < count; ++j)
    {
        const VAprinfoCrvLabel& mark = marks[j];
        std::wstring place = Way(aprinfo, mark.coord);
        // The distance from the previous mark, cut to whole metres. The first mark has no
        // predecessor, and marks[j - 1] must not be read for it.
        if (j > 0)
            place += L" (" + Whole(mark.coord - marks[j - 1].coord) + L" м)";
        // The HTML comment keeps the curve's index and the raw internal coordinate in the page
        // source, where they don't show in the table.
        std::wstring row = L"<tr><!-- #" + std::to_wstring(index) + L": " + Whole(mark.coord) + L" -->" +
                           BareLeftCell(place) + Cell(Number(mark.value));
        // The outermost marks belong to no element, so one blank cell covers the five remaining
        // columns.
        if (j == 0 || j == count - 1)
            row += L"<td colspan=5>&nbsp;</td>";
        else if (j % 2 == 1)
        {
            // Mark 1 opens element 0, mark 3 element 1, mark 5 element 2. The even marks between
            // them add no cells, since the element cells span two rows.
            const std::size_t k = (j - 1) / 2;
            const auto element = [](const std::wstring& text) { return L"<td rowspan=2>" + text + L"</td>"; };
            if (k < curve.radius.size())
            {
                const VAprinfoPlanRadius& radius = curve.radius[k];
                row += element(Number(radius.radius)) + element(Number(radius.width)) + element(Number(radius.wear));
            }
            else
                row += element(L"&nbsp;") + element(L"&nbsp;") + element(L"&nbsp;");
            // Orientation and angle describe the whole curve, so they are written once, with the
            // first element, and stretched over the rows of the others.
            if (k == 0)
                row += L"<td rowspan=" + span + L">" + SideShortName(curve.orientation) + L"</td><td rowspan=" +
                       span + L">" + Number(curve.GetAngle()) + L"</td>";
        }
        rows += row + L"</tr>\n";
    }
    return rows + L"</tbody>\n";
}

std::wstring PlanCurveTable(const VAprinfoCurves& curves, const std::wstring& anchor, bool passport,
                            const VAprinfo& aprinfo)
{
    // The passport flag affects just the wording of the heading; which curves are listed depends
    // on the object passed in.
    std::wstring text = Heading(anchor, std::wstring(L"Априорные кривые  - ") + (passport ? L"паспорт" : L"факт"));
    text += L"<table><thead><tr><th>К-та</th><th>Величина</th><th>Радиус</th><th>Норма ШК</th>"
            L"<th>Норма износа</th><th>Ориентация</th><th>Угол</th></tr>\n";
    const std::vector<VAprinfoPlanCurve>& list = curves.curvePlanList.GetItems();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // Curves not marked as present are skipped, but the index passed on is the position in the
        // full list, so the numbers in the page source can have gaps.
        if (list[i].isThere)
            text += PlanCurveRows(aprinfo, list[i], i);
    }
    return text + L"</table>\n\n";
}

std::wstring LevelCurveTable(const VAprinfoCurves& curves, const std::wstring& anchor, bool passport,
                             const VAprinfo& aprinfo)
{
    std::wstring text = Heading(anchor, std::wstring(L"Возвышение с учетом ") +
                                            (passport ? L"паспортных кривых" : L"фактических кривых"));
    text += L"<table><thead><tr><th>К-та</th><th>Величина</th></tr>\n";
    // A curve that starts where the previous one ended does not repeat that mark.
    VAprinfoCrvLabel last;
    for (const VAprinfoLevelCurve& curve : curves.curveLevelList.GetItems())
    {
        // A curve without marks writes no body and leaves the last mark alone, so the next curve
        // is compared with the last one that had marks.
        if (curve.label.empty())
            continue;
        text += L"<tbody>\n";
        for (std::size_t j = 0; j < curve.label.size(); ++j)
        {
            const VAprinfoCrvLabel& mark = curve.label[j];
            // If one curve ends at coordinate 1500 with value 0 and the next starts at 1500 with
            // value 0, the second row is left out. Both numbers must match exactly, and repeats
            // inside a curve stay.
            if (j == 0 && mark.coord == last.coord && mark.value == last.value)
                continue;
            // The raw internal coordinate follows the readable one as an HTML comment.
            text += L"<tr><td class=left>" + Way(aprinfo, mark.coord) + L"<!-- " + Number(mark.coord) + L" --></td>" +
                    Cell(Number(mark.value)) + L"</tr>\n";
            last = mark;
        }
        text += L"</tbody>\n";
    }
    return text + L"</table>\n\n";
}

// Lists every width record without a test for presence. The gauge and wear columns shrink to one
// number where begin and end agree.
std::wstring NormTable(const VAprinfoCurves& curves, const std::wstring& anchor, bool passport, const VAprinfo& aprinfo)
{
    std::wstring text = Heading(anchor, std::wstring(L"Нормы ШК и износа с учетом ") +
                                            (passport ? L"паспортных кривых" : L"фактических кривых"));
    text += TableHead({L"Начало", L"Конец", L"Статус эл. плана", L"ШК1/2", L"Износ1/2"});
    for (const VAprinfoWidthRecord& record : curves.widthList.GetItems())
    {
        text += Row(BareLeftCell(Way(aprinfo, record.base)) + BareLeftCell(Way(aprinfo, record.end)) +
                    BareLeftCell(PlanElementStatus(record)) + Cell(BeginEnd(record.width_begin, record.width_end)) +
                    Cell(BeginEnd(record.wear_begin, record.wear_end)));
    }
    return text + TableEnd;
}

// One list's part of the page: its line in the table of contents and its section.
struct VReportSection
{
    // Used for the link in the table of contents. The function that writes the body must put the
    // same anchor into its heading, or the link leads nowhere.
    std::wstring anchor;
    std::wstring title;
    // Decides on the contents line and on the body together, so neither appears without the other.
    bool shown = false;
    // Called after the whole list has been built, and not at all for hidden sections.
    std::function<void(VUtf8Stream&)> write;
};

// A section of a heading, a table and the rows the function builds; `preface` stands between
// the heading and the table.
VReportSection TableSection(const std::wstring& anchor, const std::wstring& title, bool shown,
                            const std::vector<std::wstring>& columns, std::function<std::wstring()> rows,
                            const std::wstring& preface = {})
{
    // Everything is captured by copy, because the parameters are references, often to temporaries,
    // and the function runs long after this call has returned. The rows are built at that moment,
    // so a hidden section costs no formatting.
    return {anchor, title, shown, [=](VUtf8Stream& writer) {
                writer << Heading(anchor, title) + preface + TableHead(columns) + rows() + TableEnd;
            }};
}

// The usual condition of a section: the list has records, and loaded data unless all lists are
// asked for.
template <class T>
bool Shows(const VAprinfoParameter<T>& list, bool allLists)
{
    // Asking for all lists lifts the test for default data but never shows an empty list. The
    // count includes records that the row test later drops, so a section can appear with a table
    // that has no rows.
    return (allLists || !list.isDefault) && list.GetCount() > 0;
}

// Rows of the records that pass the test, in list order.
template <class T, class Test, class Format>
std::function<std::wstring()> RowsOf(const VAprinfoParameter<T>& list, Test test, Format format)
{
    // The list is held by reference and must outlive the returned function; the test and the
    // format are copied, since the callers pass temporaries.
    return [&list, test, format] {
        std::wstring rows;
        for (const T& record : list.GetItems())
        {
            if (test(record))
                rows += Row(format(record));
        }
        return rows;
    };
}

const auto Every = [](const auto&) { return true; };
// For records with a presence flag: those without it stay in the list but get no row.
const auto Present = [](const auto& record) { return record.isThere != 0; };
// For lists in which the value 0 marks a stretch without the object, such as bridges and tunnels.
const auto NonZero = [](const auto& record) { return record.value != 0; };

struct VControlAreaKind
{
    // The key into checkSections. It differs from the position in the array below, where 1 comes
    // before 0.
    std::int32_t kind;
    // Kept apart from the heading because the wording of some kinds differs, as with kind 2, the
    // inclination of the left rail.
    const wchar_t* contentsTitle;
    const wchar_t* title;
    const wchar_t* anchor;
};

// In the order the page shows them.
const VControlAreaKind ControlAreaKinds[] = {
    {1, L"Контрольные участки по ШК", L"Контрольные участки по ШК", L"ctrlareaswidth"},
    {0, L"Контрольные участки по возвышению", L"Контрольные участки по возвышению", L"ctrlareaslevel"},
    {2, L"Контрольные участки по левому наклону головки рельса", L"Контрольные участки по наклону левого рельса",
     L"ctrlareascl"},
    {3, L"Контрольные участки по правому наклону головки рельса", L"Контрольные участки по наклону правого рельса",
     L"ctrlareascr"},
    {4, L"Контрольные участки по ширине головки левого рельса", L"Контрольные участки по ширине головки левого рельса",
     L"ctrlareasrwl"},
    {5, L"Контрольные участки по ширине головки правого рельса",
     L"Контрольные участки по ширине головки правого рельса", L"ctrlareasrwr"},
    {6, L"Контрольные участки по наружнему износу левого рельса",
     L"Контрольные участки по наружнему износу левого рельса", L"ctrlareaswxl"},
    {7, L"Контрольные участки по наружнему износу правого рельса",
     L"Контрольные участки по наружнему износу правого рельса", L"ctrlareaswxr"},
    {8, L"Контрольные участки по плечу балластной призмы, левому",
     L"Контрольные участки по плечу балластной призмы, левой", L"ctrlareasbal"},
    {9, L"Контрольные участки по плечу балластной призмы, правому",
     L"Контрольные участки по плечу балластной призмы, правой", L"ctrlareasbar"},
    {10, L"Контрольные участки по заполнению балластных ящиков",
     L"Контрольные участки по заполнению балластных ящиков", L"ctrlareasbd"},
};

// The direction or station lines and the way line of the header.
std::wstring WayHeader(const VAprinfo& a)
{
    std::wstring text;
    // A direction code takes precedence over a station code when both are filled in. The way line
    // below is written in either case, and also when both are empty.
    if (!a.dirCode.empty())
    {
        text += L"<p><strong>Направление:</strong> " + HtmlEscape(a.dirCode) + L" [" + HtmlEscape(a.dirName) +
                L"]<br>\n";
        text += L"<strong>Тип направления:</strong> " + std::to_wstring(a.dirType) + DirTypeName(a.dirType) + L"\n";
    }
    else if (!a.stCode.empty())
    {
        text += L"<p><strong>Станция:</strong> " + HtmlEscape(a.stName) + L" [" + HtmlEscape(a.stCode) + L"]<br>\n";
        text += L"<strong>Парк:</strong> " + HtmlEscape(a.parkName) + L"<br>\n";
    }
    text += L"<strong>Путь:</strong> " + HtmlEscape(a.wayName) + L" [" + FormatWaySection(a.section) + L"]<br>\n";
    return text;
}

std::wstring ReportHeader(const VAprinfo& a)
{
    std::wstring text;
    // A repair project with an id of 0 or more replaces the direction, station and way lines by
    // its own description. A negative id means an ordinary report.
    if (a.repairProject.id >= 0)
    {
        text = std::wstring(L"<a name=top></a><h3>") + ReportTitle + L" (Оценка ремонта)</h3>\n" +
               a.repairProject.GetHtml(false);
    }
    else
    {
        text = std::wstring(L"<a name=top></a><h3>") + ReportTitle + L"</h3>\n";
        text += WayHeader(a);
    }
    text += L"<strong>Статус загрузки априорной информации:</strong> " + VAprinfo::GetLoadModeName(a.GetLoadMode()) +
            L"<br>\n";
    text += L"<strong>Источник данных:</strong> " + (a.mode.empty() ? L"Не указано" : HtmlEscape(a.mode)) + L"<br>\n";
    text += L"<strong>Дата корректировки паспортных данных:</strong> " +
            (a.dateComp.IsEmpty() ? L"Не указано" : a.dateComp.ToWStringRu(2)) + L"<br>\n";
    // The sources and the version that may be unknown are left out when empty, unlike the data
    // source and the correction date, which then read "Не указано".
    if (!a.crvPassport.dataSource.empty())
        text += L"<strong>Источник паспортных кривых:</strong> " + HtmlEscape(a.crvPassport.dataSource) + L"<br>\n";
    const std::wstring vektonVersion = a.GetVektonVersion();
    if (!vektonVersion.empty())
        text += L"<strong>Версия базы ВЕКТОН:</strong> " + HtmlEscape(vektonVersion) + L"<br>\n";
    // Trimming comes before the conversion, so that a line feed at the end, such as the one
    // LoadRepairProject appends to a curve error, doesn't turn into an empty line.
    const std::wstring message = HtmlLines(TrimCopy(a.message));
    if (!message.empty())
    {
        // The error flag just picks the label. The same text without it is a warning, and an error
        // without text prints nothing.
        text += a.error ? L"<strong>Ошибка:</strong> " : L"<strong>Предупреждение:</strong> ";
        text += message + L"<br>\n";
    }
    return text + L"</p>\n";
}

// Puts the sections in page order, hidden ones included. The functions inside refer to the object
// passed in and don't copy its lists, so the result must not outlive it.
std::vector<VReportSection> ReportSections(const VAprinfo& a, bool allLists)
{
    // A copy of this small function is captured where just a coordinate is needed; the copy still
    // refers to the same data object.
    const auto way = [&a](double x) { return Way(a, x); };
    // The shared row for index lists whose number is shown as it is. Lists whose number is a code
    // get a format of their own that turns it into words.
    const auto boundsAndValue = [&a](const VAprinfoIndexRecord& r) {
        return Bounds(a, r) + Cell(std::to_wstring(r.value));
    };
    std::vector<VReportSection> sections;

    // Shown as soon as there are kilometres, whatever the request for all lists says. The rows are
    // limited to kilometres that are not standard, so the table may be empty.
    sections.push_back(TableSection(
        L"nstkm", L"Нестандартные километры", a.kmList.GetCount() > 0,
        {L"Номер км", L"Длина", L"Нест. пикеты", L"Начало абс.", L"Конец абс."},
        RowsOf(a.kmList, [](const VAprinfoKmRecord& km) { return !km.IsStandard(); },
               [](const VAprinfoKmRecord& km) {
                   return Cell(std::to_wstring(km.km)) + Cell(Whole(km.len)) + LeftCell(KmPicketCell(km)) +
                          Cell(Whole(km.base)) + Cell(Whole(km.end));
               })));
    sections.push_back(TableSection(L"normaw", L"Нормы ШК в прямых", Shows(a.nwidthStraightList, allLists),
                                    {L"Начало", L"Конец", L"Значение"},
                                    RowsOf(a.nwidthStraightList, Every, boundsAndValue)));
    sections.push_back(TableSection(L"normal", L"Нормы возвышения в прямых", Shows(a.nlevelStraightList, allLists),
                                    {L"Начало", L"Конец", L"Значение"},
                                    RowsOf(a.nlevelStraightList, Every, boundsAndValue)));

    const std::vector<VAprinfoPntRecord>& stations = a.pntList.GetItems();
    // If the begin, axis and end coincide for every station present, one coordinate column is
    // enough. A single station from 1000 to 1400 with its axis at 1200 switches the whole table to
    // three. Absent stations have no say, as they get no row.
    const bool axisForm = std::all_of(stations.begin(), stations.end(), [](const VAprinfoPntRecord& r) {
        return !r.isThere || (r.base == r.axis && r.axis == r.end);
    });
    sections.push_back(TableSection(
        L"stations", L"Станции", Shows(a.pntList, allLists),
        axisForm ? std::vector<std::wstring>{L"Ось", L"Станция"}
                 : std::vector<std::wstring>{L"Начало", L"Ось", L"Конец", L"Станция"},
        RowsOf(a.pntList, Present, [way, axisForm](const VAprinfoPntRecord& r) {
            // A station code of 0 or less counts as not given, and the name then stands alone.
            const std::wstring name =
                HtmlEscape(r.name) + (r.code > 0 ? L" (" + std::to_wstring(r.code) + L")" : std::wstring());
            if (axisForm)
                return LeftCell(way(r.axis)) + LeftCell(name);
            return LeftCell(way(r.base)) + LeftCell(way(r.axis)) + LeftCell(way(r.end)) + LeftCell(name);
        })));

    sections.push_back(TableSection(
        L"pch", L"Административное деление", Shows(a.pchList, allLists),
        {L"Начало", L"Конец", L"Дистанция", L"НОД", L"Дорога", L"Версия БД ВЕКТОН", L"Код пути ВЕКТОН"},
        RowsOf(a.pchList, Every, [&a](const VAprinfoDistRecord& r) {
            // The dash stays both when the road code is 0 and when no way code is found for the
            // road.
            std::wstring wayCode = L"-";
            if (r.roadCode != 0)
            {
                const std::wstring code = a.GetVektonWayCode(std::to_wstring(r.roadCode));
                if (!code.empty())
                    wayCode = HtmlEscape(code);
            }
            return Bounds(a, r) + LeftCell(HtmlEscape(r.GetShortName()) + L" (" + HtmlEscape(r.pchName) + L")") +
                   LeftCell(NamedCode(r.nodCode, r.nodName)) + LeftCell(NamedCode(r.roadCode, r.roadName)) +
                   Cell(HtmlEscape(r.vektonVer)) + LeftCell(wayCode);
        })));

    const std::vector<VAprinfoDivisionRecord>& divisions = a.divisionList.GetItems();
    // The last column appears if at least one present division has a code for it. The column
    // titles and the cells test the same flag, so they stay in step.
    const bool withPdb = std::any_of(divisions.begin(), divisions.end(), [](const VAprinfoDivisionRecord& r) {
        return r.isThere && !r.pdbCode.empty();
    });
    std::vector<std::wstring> divisionColumns = {L"Начало", L"Конец", L"ПЧ", L"ПЧУ", L"ПД"};
    if (withPdb)
        divisionColumns.push_back(L"ПДБ");
    sections.push_back(TableSection(
        L"division", L"Подразделения", Shows(a.divisionList, allLists), divisionColumns,
        RowsOf(a.divisionList, Present, [&a, withPdb](const VAprinfoDivisionRecord& r) {
            // The cell is built up from what is known: the short name, the full name in brackets
            // if there is one, and the person on a second line.
            std::wstring pch = HtmlEscape(r.GetShortName());
            if (!r.pchName.empty())
                pch += L" (" + HtmlEscape(r.pchName) + L")";
            if (!r.pchFio.empty())
                pch += L"<br>" + HtmlEscape(r.pchFio);
            std::wstring cells = Bounds(a, r) + LeftCell(pch) + LeftCell(WithPerson(r.pchuCode, r.pchuFio)) +
                                 LeftCell(WithPerson(r.pdCode, r.pdFio));
            if (withPdb)
                cells += LeftCell(WithPerson(r.pdbCode, r.pdbFio));
            return cells;
        })));

    sections.push_back(TableSection(L"spdprk", L"Скорости по приказу", Shows(a.speedList, allLists),
                                    {L"Начало", L"Конец", L"Скорость"},
                                    RowsOf(a.speedList, Every,
                                           [&a](const VAprinfoSpeedRecord& r) {
                                               return Bounds(a, r) + Cell(r.spd.ToString());
                                           }),
                                    SpeedSourceLine(a.speedStatus, a.speedDescription)));
    // Records without a defined speed lay down no limit and get no row.
    sections.push_back(TableSection(
        L"spdtmp", L"Временные ограничения скорости", Shows(a.speedTmpList, allLists),
        {L"Начало", L"Конец", L"Скорость", L"Причина (ID)", L"Дата начала", L"Дата окончания"},
        RowsOf(a.speedTmpList, [](const VAprinfoTempSpeedRecord& r) { return r.spd.IsDefined(); },
               [&a](const VAprinfoTempSpeedRecord& r) {
                   return Bounds(a, r) + Cell(r.spd.ToString()) +
                          Cell(HtmlEscape(r.reason_full) + L" (" + HtmlEscape(r.reason_short) + L") [id=" +
                               std::to_wstring(r.reason_id) + L"]") +
                          Cell(DateOrDash(r.time_start)) + Cell(DateOrDash(r.time_end));
               })));
    sections.push_back(TableSection(L"waycat", L"Категории пути", Shows(a.wayCatList, allLists),
                                    {L"Начало", L"Конец", L"Категория"}, RowsOf(a.wayCatList, Every, boundsAndValue)));
    sections.push_back(TableSection(L"wayclass", L"Классы пути", Shows(a.wayClassList, allLists),
                                    {L"Начало", L"Конец", L"Класс"},
                                    RowsOf(a.wayClassList, Every, [&a](const VAprinfoIndexRecord& r) {
                                        return Bounds(a, r) + Cell(WayClassName(r.value));
                                    })));
    // Class and specialization are shown as text with the id behind it, so that a wrong
    // description can be traced to its code.
    sections.push_back(TableSection(
        L"lineclass", L"Классы линии", Shows(a.lineClassList, allLists),
        {L"Начало", L"Конец", L"Класс линии", L"Специализация линии"},
        RowsOf(a.lineClassList, Every, [&a](const VAprinfoLineClassRecord& r) {
            return Bounds(a, r) +
                   Cell(HtmlEscape(r.descr_line_class) + L" [id=" + std::to_wstring(r.value_line_class) + L"]") +
                   Cell(HtmlEscape(r.descr_line_spec) + L" [" + HtmlEscape(r.descr_line_spec_short) + L"; id=" +
                        std::to_wstring(r.value_line_spec) + L"]");
        })));
    // The stretches with value 0 are left out; what remains is either the bridge itself or its
    // protection zone.
    sections.push_back(TableSection(L"bridges", L"Мосты", Shows(a.bridgeList, allLists),
                                    {L"Начало", L"Конец", L"Статус"},
                                    RowsOf(a.bridgeList, NonZero, [&a](const VAprinfoIndexRecord& r) {
                                        return Bounds(a, r) + Cell(StructureStatus(r, L"Мост"));
                                    })));
    sections.push_back(TableSection(L"tonnels", L"Тоннели", Shows(a.tonnelList, allLists),
                                    {L"Начало", L"Конец", L"Статус"},
                                    RowsOf(a.tonnelList, NonZero, [&a](const VAprinfoIndexRecord& r) {
                                        return Bounds(a, r) + Cell(StructureStatus(r, L"Тоннель"));
                                    })));
    sections.push_back(TableSection(L"profmarks", L"Опорные отметки профиля", Shows(a.profList, allLists),
                                    {L"Координата", L"Отметка"},
                                    RowsOf(a.profList, Every, [way](const VAprinfoProfLabel& r) {
                                        return LeftCell(way(r.coord)) + Cell(Whole(r.value));
                                    })));
    sections.push_back(TableSection(L"crossings", L"Переезды", Shows(a.crossingList, allLists),
                                    {L"Координата", L"Название", L"Сторона", L"Длина"},
                                    RowsOf(a.crossingList, Every, [way](const VAprinfoCrossing& r) {
                                        return LeftCell(way(r.coord)) + Cell(HtmlEscape(r.name)) +
                                               Cell(SideShortName(r.side)) + Cell(Whole(r.len));
                                    })));
    // One row per switch present. The length is worked out from the bounds, not read from the
    // record.
    sections.push_back(TableSection(
        L"switches", L"Стрелки", Shows(a.switchList, allLists),
        {L"Начало", L"Конец", L"Длина", L"Сторона", L"Ориентация", L"К-та остряка", L"К-та крестовины",
         L"Марка крестовины", L"Номер", L"UID"},
        RowsOf(a.switchList, Present, [&a, way](const VAprinfoSwitchRecord& r) {
            // A point or frog coordinate of 0 or less counts as unknown and shows as a dash;
            // without the test it would be converted and printed like a real place. The uid has
            // its own marker for "none".
            return Bounds(a, r) + Cell(Whole(r.end - r.base)) + Cell(SideName(r.side)) +
                   Cell(SwitchOrientation(r.dir)) + Cell(r.o > 0 ? way(r.o) : L"-") + Cell(r.x > 0 ? way(r.x) : L"-") +
                   Cell(HtmlEscape(r.cross_mark)) + Cell(HtmlEscape(r.num)) +
                   Cell(r.uid == VAprinfoSwitchRecord::NoUid ? L"-" : std::to_wstring(r.uid));
        })));
    sections.push_back(TableSection(L"rich", L"Рихтовочная нить в прямых", Shows(a.threadStraightList, allLists),
                                    {L"Начало", L"Конец", L"Сторона"},
                                    RowsOf(a.threadStraightList, Every, [&a](const VAprinfoIndexRecord& r) {
                                        return Bounds(a, r) + Cell(SideName(r.value));
                                    })));
    // Shared by the left and the right rail, so the two tables keep the same columns. The last
    // cell is the number of labels, not the labels themselves.
    const auto wobRow = [&a](const VAprinfoWobRecord& r) {
        return Bounds(a, r) + Cell(HtmlEscape(r.num)) + Cell(std::to_wstring(r.labels.size()));
    };
    sections.push_back(TableSection(L"wobl", L"Плети на левой нити", Shows(a.wobLeftList, allLists),
                                    {L"Начало", L"Конец", L"Номер плети", L"Число меток"},
                                    RowsOf(a.wobLeftList, Present, wobRow)));
    sections.push_back(TableSection(L"wobr", L"Плети на правой нити", Shows(a.wobRightList, allLists),
                                    {L"Начало", L"Конец", L"Номер плети", L"Число меток"},
                                    RowsOf(a.wobRightList, Present, wobRow)));
    sections.push_back(TableSection(L"holes", L"Диаметр отверстий в рельсах", Shows(a.holeList, allLists),
                                    {L"Начало", L"Конец", L"Значение"}, RowsOf(a.holeList, Every, boundsAndValue)));
    // Shows the sleeper type twice: the value limited to codes 0 to 3 and the original value,
    // which has a name lookup of its own.
    sections.push_back(TableSection(L"spala", L"Тип шпал", Shows(a.spalaList, allLists),
                                    {L"Начало", L"Конец", L"Тип шпал", L"Тип шпал (ориг.)"},
                                    RowsOf(a.spalaList, Every, [&a](const VAprinfoSpalaRecord& r) {
                                        return Bounds(a, r) + Cell(SpalaName(r.value)) +
                                               Cell(GetSleeperTypeName(r.value_original));
                                    })));

    const VAprinfoCurves& passport = a.crvPassport;
    // The three passport sections call the same writer with one show flag set in turn. The anchors
    // of the parts that are off are passed but not used; the one that is on must match the
    // section's anchor.
    sections.push_back({L"crvpplan", L"Априорные кривые - паспорт", Shows(passport.curvePlanList, allLists),
                        [&a](VUtf8Stream& writer) {
                            WriteAprinfoCurveTable(a.crvPassport, writer, true, L"crvpplan", false, L"crvplevel", false,
                                                   L"crvpnorm", true, a);
                        }});
    // Depends on its own list, so elevations can be shown when the plan curves are hidden, and the
    // reverse.
    sections.push_back({L"crvplevel", L"Возвышения - паспорт", Shows(passport.curveLevelList, allLists),
                        [&a](VUtf8Stream& writer) {
                            WriteAprinfoCurveTable(a.crvPassport, writer, false, L"crvpplan", true, L"crvplevel", false,
                                                   L"crvpnorm", true, a);
                        }});
    sections.push_back({L"crvpnorm", L"Нормы ШК и износа с учетом паспортных кривых",
                        Shows(passport.widthList, allLists), [&a](VUtf8Stream& writer) {
                            WriteAprinfoCurveTable(a.crvPassport, writer, false, L"crvpplan", false, L"crvplevel", true,
                                                   L"crvpnorm", true, a);
                        }});

    sections.push_back(TableSection(L"repair", L"Ремонты", Shows(a.repairList, allLists),
                                    {L"Коорд. начала", L"Коорд. конца", L"Дата начала", L"Дата конца", L"Тип ремонта"},
                                    RowsOf(a.repairList, Present, [&a](const VAprinfoRepairRecord& r) {
                                        return Bounds(a, r) + Cell(r.start_date.FormatDate()) +
                                               Cell(r.end_date.FormatDate()) + LeftCell(HtmlEscape(r.type_descr));
                                    })));

    for (const VControlAreaKind& kind : ControlAreaKinds)
    {
        // A kind without an entry in the map stays hidden even when all lists are asked for.
        const auto list = a.checkSections.find(kind.kind);
        const bool shown = list != a.checkSections.end() && Shows(list->second, allLists);
        // The kind is captured by copy and the data by reference; the table looks its list up
        // again when it is written.
        sections.push_back({kind.anchor, kind.contentsTitle, shown, [&a, kind](VUtf8Stream& writer) {
                                WriteControlAreaTable(a, writer, kind.kind, kind.anchor, kind.title);
                            }});
    }

    sections.push_back(TableSection(
        L"testrun", L"Участки обкатки", Shows(a.testrunList, allLists),
        {L"Начало", L"Конец", L"Дата начала", L"Дата конца", L"Тип машины", L"Скорость"},
        RowsOf(a.testrunList, Present, [&a](const VAprinfoTestrunRecord& r) {
            return Bounds(a, r) + Cell(r.date_start.FormatDate()) + Cell(r.date_end.FormatDate()) +
                   TestrunMachineCell(r.machine) + Cell(r.spd.ToString());
        })));
    // Value 0 means no device on the stretch, so such records are dropped.
    sections.push_back(TableSection(L"chamj", L"Уравнительные приборы", Shows(a.chamJointList, allLists),
                                    {L"Начало", L"Конец", L"Тип"},
                                    RowsOf(a.chamJointList, NonZero, [way](const VAprinfoChamJointRecord& r) {
                                        return Cell(way(r.base)) + Cell(way(r.end)) + Cell(r.GetTypeName());
                                    })));
    sections.push_back(TableSection(L"insjoint", L"Изолирующие стыки", Shows(a.insJointList, allLists),
                                    {L"Координата"}, RowsOf(a.insJointList, Every, [way](const VAprinfoBasicLabel& r) {
                                        return BareLeftCell(way(r.coord));
                                    })));
    // The first record of the list is the way's own start, not a switch-over point.
    sections.push_back(TableSection(L"chroute", L"Точки съезда",
                                    Shows(a.chrouteList, allLists) && a.chrouteList.GetCount() >= 2, {L"Координата"},
                                    [&a, way] {
                                        // RowsOf tests records and doesn't know their position,
                                        // hence a loop of its own. Three points give two rows; a
                                        // single point leaves nothing to show, which is why the
                                        // section asks for at least two.
                                        std::wstring rows;
                                        const std::vector<VAprinfoIndexRecord>& points = a.chrouteList.GetItems();
                                        for (std::size_t i = 1; i < points.size(); ++i)
                                            rows += Row(BareLeftCell(way(points[i].base)));
                                        return rows;
                                    }));
    sections.push_back(TableSection(L"traffic", L"Грузонапряженность", Shows(a.trafficList, allLists),
                                    {L"Начало", L"Конец", L"Грузонапряженность,<br>млн.т.бр."},
                                    RowsOf(a.trafficList, Every, [way](const VAprinfoTrafficRecord& r) {
                                        return BareLeftCell(way(r.base)) + BareLeftCell(way(r.end)) +
                                               Cell(Fixed(r.traffic, 2));
                                    })));
    // Here asking for all lists shows the section even when it is empty, and the default flag
    // plays no part. The GNSS section below does the same.
    sections.push_back(TableSection(L"rfid", L"Метки RFID", allLists || a.rfidList.GetCount() > 0,
                                    {L"Координата", L"Имя"}, RowsOf(a.rfidList, Every, [way](const VAprinfoRFID& r) {
                                        return BareLeftCell(way(r.coord)) + Cell(HtmlEscape(r.name));
                                    })));
    sections.push_back(TableSection(L"subgrade", L"Деформация земляного полотна", Shows(a.subgradeList, allLists),
                                    {L"Начало", L"Конец", L"Описание"},
                                    RowsOf(a.subgradeList, Present, [way](const VAprinfoObjectDescrRecord& r) {
                                        return BareLeftCell(way(r.base)) + LeftCell(way(r.end)) +
                                               Cell(HtmlEscape(r.descr));
                                    })));
    // The coordinate cell comes from here and the seven others from GnssCells, in the order of the
    // column titles.
    sections.push_back(TableSection(
        L"gnss", L"Метки ГНСС", allLists || a.gnssList.GetCount() > 0,
        {L"Координата", L"Широта", L"Минута шир", L"D шир", L"Долгота", L"Минута долг", L"D долг", L"Высота, м"},
        RowsOf(a.gnssList, Every,
               [way](const VAprinfoGNSSLabel& r) { return BareLeftCell(way(r.coord)) + GnssCells(r); })));
    return sections;
}

// "Отсутствуют <what> на участке:" and the way sections of the parts, one a line.
std::wstring MissingPartsText(const VAprinfo& aprinfo, const std::vector<lix::interval<double>>& parts,
                              const std::wstring& what)
{
    // No gaps, no text: the caller can join the results for several lists without testing them.
    if (parts.empty())
        return {};
    // The wording follows the number of parts, singular for one and plural for more.
    std::wstring text = L"Отсутствуют " + what + (parts.size() == 1 ? L" на участке:" : L" на участках:");
    for (const lix::interval<double>& part : parts)
        text += L"\n" + FormatWaySection(aprinfo.GetRealSection(part));
    // The blank line at the end separates this block from the next one.
    return text + L"\n\n";
}

} // namespace

// Writes the chosen tables in a fixed order: plan, elevation, norms. The passport flag changes the
// headings and not the data, so the caller must pass the curves that match it.
void WriteAprinfoCurveTable(const VAprinfoCurves& curves, VUtf8Stream& writer, bool showPlan,
                            const std::wstring& planAnchor, bool showLevel, const std::wstring& levelAnchor,
                            bool showNorm, const std::wstring& normAnchor, bool passport, const VAprinfo& aprinfo)
{
    if (showPlan)
        writer << PlanCurveTable(curves, planAnchor, passport, aprinfo);
    if (showLevel)
        writer << LevelCurveTable(curves, levelAnchor, passport, aprinfo);
    if (showNorm)
        writer << NormTable(curves, normAnchor, passport, aprinfo);
}

// Writes the heading and the table head even when the kind has no list, which gives an empty
// table. The report avoids that by testing its shown flag before calling.
void WriteControlAreaTable(const VAprinfo& aprinfo, VUtf8Stream& writer, std::int32_t kind,
                           const std::wstring& anchor, const std::wstring& title)
{
    // The quotes become part of the anchor here, because Heading writes it unquoted. The value
    // itself is unchanged, so links to it still work.
    std::wstring text = Heading(L"\"" + anchor + L"\"", title) + TableHead({L"Начало", L"Конец", L"МО", L"СКО"});
    const auto list = aprinfo.checkSections.find(kind);
    if (list != aprinfo.checkSections.end())
    {
        for (const VAprinfoControlAreaRecord& record : list->second.GetItems())
        {
            if (record.isThere)
                text += Row(Bounds(aprinfo, record) + Cell(Number(record.mo)) + Cell(Number(record.sko)));
        }
    }
    writer << text + TableEnd;
}

// Takes the bounds in the internal coordinates of the lists, not in the way coordinates shown on
// the page.
std::vector<VAprinfoCrossing> VAprinfo::GetCrossingList(double a, double b) const
{
    return crossingList.GetPointRange(a, b);
}

// The same search over the whole loaded section.
std::vector<VAprinfoCrossing> VAprinfo::GetSectionCrossingList() const
{
    return GetCrossingList(absCoordBase, absCoordEnd);
}

// Without the page frame the result is a fragment to be placed in another page; the top anchor is
// still there, as the header writes it.
VUtf8Stream VAprinfo::GetHtmlReport(bool pageFrame, bool allLists) const
{
    VUtf8Stream writer(false);
    if (pageFrame)
        writer << HtmlPageBegin(ReportTitle, L"", 1);
    writer << ReportHeader(*this);
    // Built once and used for both loops, so the contents and the bodies agree in order and in
    // what is shown.
    const std::vector<VReportSection> sections = ReportSections(*this, allLists);
    for (const VReportSection& section : sections)
    {
        if (section.shown)
            writer << L"<a href=\"#" + section.anchor + L"\">" + section.title + L"</a><br>\n";
    }
    writer.WriteNewLines(1);
    for (const VReportSection& section : sections)
    {
        if (section.shown)
            section.write(writer);
    }
    if (pageFrame)
        writer << HtmlPageEnd();
    return writer;
}

// Builds the report anew on each call. A failed save is reported by an exception, so a normal
// return means SaveToFile succeeded.
void VAprinfo::SaveHtmlReport(const std::wstring& path, bool pageFrame, bool allLists) const
{
    if (!GetHtmlReport(pageFrame, allLists).SaveToFile(path))
        throw VSimpleException(VBaseDataFile::SaveFileErrorText(path), L"", V_SOURCE);
}

// Speeds come first, then divisions, each as a block that disappears when nothing is missing. An
// empty result therefore means that neither search found a gap in the range.
std::wstring VAprinfo::GetMissingDataText(const lix::interval<double>& range) const
{
    return MissingPartsText(*this, GetUnsetSpeedSections(range), L"скорости по приказу") +
           MissingPartsText(*this, GetNoCodeIntervals(divisionList, range), L"подразделения");
}
