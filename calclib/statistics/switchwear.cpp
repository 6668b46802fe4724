/*
 * Collects the side wear measured along each section switch and writes it out as an HTML page or a
 * separated table. Load drives the work: it builds one switch per record, lets the operator's
 * marks move the switches, then samples the left or right wear channel over each zone. A zone is
 * worked out from the corrected coordinate at the moment it is asked for, so moves must be done
 * before sampling; a later one would shift the printed zone but not the samples. Both reports
 * leave out switches with nothing counted.
 */
#include "calclib/statistics/switchwear.h"

#include "baselib/core/singleton.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/numberlocale.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/lists/opmark.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/templateparameter.h"
#include "t6flib/coords/tracktexts.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>

namespace {

const wchar_t* const REPORT_TITLE = L"Боковой износ рамного рельса стрелочных переводов";

// The operator flags of a switch point: left, right, left and right of the rail-profile unit.
constexpr std::size_t POINT_FLAGS[] = {7, 8, 11, 12};

// "km км m м" of an absolute coordinate, the metres rounded to whole ones.
std::wstring WayCoordText(const VAprinfo& aprinfo, double x)
{
    // The metres are rounded after the km is chosen, with no carry: 999.6 m of km 5 reads as km 5,
    // 1000 m, not as the start of km 6.
    const VWayCoord coord = aprinfo.GetRealCoord(x);
    return (ClassicFormat(L"%1% км %2% м") % coord.km % std::llround(coord.m)).str();
}

bool SaveReport(const VUtf8Stream& writer, const std::wstring& path)
{
    if (writer.SaveToFile(path))
        return true;
    VLogStream(LOG_LEVEL_WARN) << L"Не удалось записать отчёт об износе рамного рельса: " << path;
    return false;
}

} // namespace

// The extremes start at the opposite ends of the double range, so the first counted frame replaces
// both. They keep these values while nothing is counted, so check GetSampleCount before using
// them.
VSwitchWear::VSwitchWear(const VAprinfoSwitchRecord& record)
    : record(record), correctedCoordinate(record.o), min(std::numeric_limits<double>::max()),
      max(-std::numeric_limits<double>::max())
{
}

// The record's two ends may come in either order, hence the minimum here and the maximum in
// GetZoneEnd. With o = 1000, a corrected coordinate of 1004, pointEnd 990 and frogEnd 1025, the
// zone runs from 994 to 1029.
double VSwitchWear::GetZoneStart() const
{
    return Shift() + (record.dir != 0 ? std::min(record.pointEnd, record.frogEnd) : std::min(record.base, record.end));
}

double VSwitchWear::GetZoneEnd() const
{
    return Shift() + (record.dir != 0 ? std::max(record.pointEnd, record.frogEnd) : std::max(record.base, record.end));
}

// Adds to what is already gathered, so a second call for the same zone would count its frames
// twice. Wear and coordinates are matched by frame number, and the shorter of the two sets the
// limit.
void VSwitchWear::AddWear(const VParameter& wear, const VTemplateParameter<double>& coordinates)
{
    const std::size_t frames = std::min(coordinates.GetCount(), wear.GetCount());
    const std::size_t first = coordinates.FindIndex(GetZoneStart(), false);
    const std::size_t last = coordinates.FindIndex(GetZoneEnd(), false);
    // A zone with either end outside is dropped whole, not cut to the part that was measured, so a
    // mean stands for the full zone.
    if (first >= frames || last >= frames)
        return;
    const std::span<const double> xs = coordinates.GetValues();
    const std::span<const float> values = wear.GetValues();
    for (std::size_t i = first; i < last; ++i)
    {
        // Corrupt frames are kept as samples, and the chart draws them like the others; only the
        // mean and the extremes pass them over.
        const bool corrupt = wear.IsCorrupt(i);
        samples.emplace_back(xs[i], values[i], corrupt);
        if (corrupt)
            continue;
        ++count;
        sum += values[i];
        min = std::min(min, double(values[i]));
        max = std::max(max, double(values[i]));
    }
}

std::wstring VSwitchWear::GetWearCanvas(std::size_t index) const
{
    if (samples.empty())
        return std::wstring();
    std::wstring text = (ClassicFormat(L"<canvas id=wear%1% width=500 height=100>\n") % index).str();
    text += L"<script>\nvar wear=[\n";
    // The chart's x axis counts from the first sample, not from the start of the trip.
    const double x0 = samples.front().GetCoordinate();
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        // Wear is negated because canvas y grows downwards. The numbers become text here, so the
        // locale and precision that WriteHtml sets on its stream do not touch them.
        text += (ClassicFormat(L"[%1%,%2%]") % (samples[i].GetCoordinate() - x0) % -samples[i].GetValue()).str();
        text += i + 1 < samples.size() ? L", \n" : L"\n";
    }
    text += L"];\n";
    // The canvas is reached through its id as a global variable, so the index must differ within a
    // page. The names wear and context are reused by every chart, which works because each script
    // runs to its end before the next one is parsed.
    text += (ClassicFormat(L"var context=wear%1%.getContext('2d');\n") % index).str();
    // The origin sits at pixel (20, 90), with 10 pixels per coordinate unit and 5 per unit of
    // wear: a wear of 10 at distance 3 is drawn at (50, 40).
    text += L"var scale_x=10;\nvar scale_y=5;\ncontext.translate(20,90);\n"
            L"for (w=-5;w<=15;w+=5) \n{ \nvar x=0; \nvar y=-w*scale_y; \ncontext.beginPath(); \n"
            L"context.moveTo(x,y); \ncontext.lineTo(x-5,y); \ncontext.stroke(); \ncontext.strokeText(w, x-20, y); \n} \n"
            L"context.beginPath();\ncontext.moveTo(scale_x*wear[0][0],scale_y*wear[0][1]);\n";
    text += (ClassicFormat(L"for (i=1;i<%1%;i+=1)\n") % samples.size()).str();
    text += L"{\ncontext.lineTo(scale_x*wear[i][0],scale_y*wear[i][1]);\n}\ncontext.stroke();\n</script>\n</canvas>\n";
    return text;
}

// The sketch is a through line with an arrow branching off its middle. Side mirrors the branch,
// and dir turns the whole picture by (dir + 1) quarter turns: none for -1, one for 0, two for 1.
std::wstring VSwitchWear::GetSchemeCanvas(std::size_t index) const
{
    return (ClassicFormat(L"<canvas id=rail_switch%1% width=100 height=100>\n"
                          L"<script>\n"
                          L"var context=rail_switch%1%.getContext('2d');\n"
                          L"var side=%2%;\n"
                          L"var orientation=%3%;\n"
                          L"var x0=rail_switch%1%.width/2;\n"
                          L"var y0=rail_switch%1%.height/2;\n"
                          L"var size_x=50;\n"
                          L"var size_y=30;\n"
                          L"context.translate(x0,y0);\n"
                          L"context.beginPath();\n"
                          L"context.rotate((orientation+1)*Math.PI/2);\n"
                          L"context.moveTo(-size_x, 0);\n"
                          L"context.lineTo(+size_x, 0);\n"
                          L"context.moveTo(0, 0);\n"
                          L"context.lineTo(size_y, side*size_y);\n"
                          L"context.moveTo(size_y, side*size_y);\n"
                          L"context.lineTo(size_y, side*(size_y-10));\n"
                          L"context.moveTo(size_y, side*size_y);\n"
                          L"context.lineTo(size_y-10, side*size_y);\n"
                          L"context.stroke();\n"
                          L"</script>\n"
                          L"</canvas>\n") %
            index % record.side % record.dir)
        .str();
}

// Takes no marks and no wear, so a list made this way has switches but gives empty reports until
// it is loaded.
VSwitchWearList::VSwitchWearList(const VAprinfo& aprinfo, const std::wstring& car)
{
    Build(aprinfo, car);
}

void VSwitchWearList::Build(const VAprinfo& aprinfo, const std::wstring& car)
{
    records = aprinfo.GetSectionSwitches();
    date = aprinfo.GetRideDate();
    direction = aprinfo.GetDirWayString();
    this->car = car;
    for (const VAprinfoSwitchRecord& record : records)
        switches.emplace_back(record);
}

// Marks build on each other, since each is compared with coordinates already moved. With switches
// at 1000 and 1100 and a threshold of 40, a mark at 1030 moves the first switch there; a next mark
// at 1060 is 30 from it and 40 from the second, so the first moves again.
void VSwitchWearList::CorrectByMarks(const VOpMarkList& marks, const VTemplateParameter<double>& coordinates)
{
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        const VOpMark& mark = marks.GetItem(i);
        const bool point = std::any_of(std::begin(POINT_FLAGS), std::end(POINT_FLAGS),
                                       [&mark](std::size_t flag) { return mark.flags[flag]; });
        if (point && mark.frameIndex < coordinates.GetCount())
            CorrectCoordinate(coordinates.GetItem(mark.frameIndex));
    }
}

void VSwitchWearList::CorrectCoordinate(double x)
{
    // Without switches min_element would return the end iterator, which must not be dereferenced
    // below.
    if (switches.empty())
        return;
    const auto nearest = std::min_element(switches.begin(), switches.end(), [x](const VSwitchWear& a, const VSwitchWear& b) {
        return std::abs(a.GetCorrectedCoordinate() - x) < std::abs(b.GetCorrectedCoordinate() - x);
    });
    const double threshold =
        VSingleton<VDetectOptions>::Instance().GetOption(L"MAX_SWITCH_CORRECTION_DISTANCE").GetDouble();
    if (std::abs(nearest->GetCorrectedCoordinate() - x) < threshold)
        nearest->SetCorrectedCoordinate(x);
}

bool VSwitchWearList::Load(const VAprinfo& aprinfo, const std::wstring& car, const VOpMarkList& marks,
                           const VTemplateParameter<double>& coordinates, const VParameter& leftWear,
                           const VParameter& rightWear)
{
    // A second load starts afresh rather than adding every switch again.
    Unload();
    Build(aprinfo, car);
    CorrectByMarks(marks, coordinates);
    for (VSwitchWear& item : switches)
    {
        // A switch of another side gets no samples and so stays out of the reports.
        if (item.GetSide() == -1)
            item.AddWear(leftWear, coordinates);
        else if (item.GetSide() == 1)
            item.AddWear(rightWear, coordinates);
    }
    return true;
}

// Assigning a fresh object also resets the records, date, direction and car.
void VSwitchWearList::Unload()
{
    *this = VSwitchWearList();
}

bool VSwitchWearList::WriteHtml(const std::wstring& path, const VAprinfo& aprinfo, const std::wstring& heading) const
{
    VUtf8Stream writer;
    writer.Stream().imbue(NumberLocale());
    // Wear is shown in whole millimetres here: a mean of 3.6 reads as 4. WriteTable leaves the
    // default precision and keeps the fraction.
    writer.Stream() << std::fixed << std::setprecision(0);
    writer << HtmlPageBegin(REPORT_TITLE, L"", 1) << L"<h3>" << heading << L"<br>" << REPORT_TITLE << L"</h3>\n";
    for (std::size_t i = 0; i < switches.size(); ++i)
    {
        const VSwitchWear& item = switches[i];
        // Also skips a zone whose frames were all corrupt: it has samples, but its mean would read
        // 0 and its maximum the start value.
        if (item.GetSampleCount() <= 0)
            continue;
        writer << L"<table>\n";
        writer << L"<tr><td class=left><b>Дата:</b> " << date.ToWStringRu(2) << L"</td>"
               << L"<td class=left><b>ПС:</b> " << HtmlEscape(car) << L"</td></tr>\n";
        writer << L"<tr><td class=left><b>Направление:</b> " << HtmlEscape(direction) << L"</td>"
               << L"<td class=left><b>Стрелка:</b> " << HtmlEscape(item.GetNumber()) << L" "
               << SideShortName(item.GetSide()) << L" " << HtmlEscape(item.GetRecord().cross_mark) << L"</td></tr>\n";
        writer << L"<tr><td class=left><b>Начало:</b> " << WayCoordText(aprinfo, item.GetZoneStart()) << L"</td>"
               << L"<td class=left><b>Конец:</b> " << WayCoordText(aprinfo, item.GetZoneEnd()) << L"</td></tr>\n";
        writer << L"<tr><td class=left><b>График бокового износа рамного рельса</b></td>"
                  L"<td class=left><b>Схема стрелки</b></td></tr>\n";
        // The position in the list names the canvases, so the ids stay unique but may have gaps
        // where switches were skipped.
        writer << L"<tr><td>" << item.GetWearCanvas(i) << L"</td><td>" << item.GetSchemeCanvas(i) << L"</td></tr><tr>\n";
        writer << L"<td class=left><b>Износ средний:</b> " << item.GetMeanWear() << L" мм</td>\n";
        writer << L"<td class=left><b>Износ максимальный:</b> " << item.GetMaxWear() << L" мм</td>\n";
        writer << L"</tr></table><br>\n";
    }
    writer << HtmlPageEnd();
    return SaveReport(writer, path);
}

bool VSwitchWearList::WriteTable(const std::wstring& path, const VAprinfo& aprinfo, const std::wstring&) const
{
    VUtf8Stream writer;
    writer.Stream().imbue(NumberLocale());
    const std::wstring separator = GetListSeparator();
    // The seven titles must keep the order of the fields written in the loop below.
    writer << L"Номер" << separator << L"Ориентация" << separator << L"Марка крестовины" << separator << L"Начало"
           << separator << L"Конец" << separator << L"Средний износ" << separator << L"Максимальный износ" << L"\n";
    for (const VSwitchWear& item : switches)
    {
        if (item.GetSampleCount() <= 0)
            continue;
        writer << CsvCell(item.GetNumber(), separator) << separator << SideShortName(item.GetSide()) << separator
               << CsvCell(item.GetRecord().cross_mark, separator) << separator << WayCoordText(aprinfo, item.GetZoneStart()) << separator
               << WayCoordText(aprinfo, item.GetZoneEnd()) << separator << item.GetMeanWear() << separator
               << item.GetMaxWear() << L"\n";
    }
    return SaveReport(writer, path);
}
