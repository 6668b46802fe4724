/*
 * Turns speed-restricting oversteps into HTML notices and keeps the pages that could not be saved
 * for a later try. AddOverstep is the usual entry: group 1 goes straight to a geometry page, while
 * group 2 gathers in the collected list until WriteGapWearNotification finds it due. Both ways
 * build complete pages in memory and hand them to SaveOrKeep, and both begin with RetryPending, so
 * a new restricting overstep of either group also gives waiting pages another chance. The pair
 * lastDivision and currentDivision tells the division of the gathered list from that of the
 * overstep now arriving. RunLogged stands between this work and the ride, turning exceptions into
 * log lines.
 */
#include "calclib/reports/notificationwriter.h"

#include "calclib/aprinfo/kmrecord.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/numberlocale.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/files/filename.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace {

// Codes of the joint gaps and of the side wear of the rails.
bool IsGap(std::uint32_t code)
{
    return code == 21 || code == 22;
}

// Together with IsGap this decides whether a collected list makes a notice at all and which
// wording the notice gets.
bool IsWear(std::uint32_t code)
{
    return code == 4 || code == 33 || code == 34;
}

const wchar_t GAP_WEAR_STYLE[] =
    L"body, table { color: black; background: white; font-family: Calibri; font-size: 10pt }\n"
    L"p.right { text-align: right }\n"
    L"td { padding-right: 2em }\n";

const wchar_t GEOMETRY_STYLE[] = L"table { color: black; background: white; font-family: Calibri;\n"
                                 L"        font-size: 10pt; width: 100%; border-collapse: collapse }\n"
                                 L"td { text-align: left; border: none; width: 10% }\n"
                                 L"td.c { text-align: center }\n"
                                 L"td.u { border-bottom: solid thin }\n";

// The texts of the detection options, as HTML text.
std::wstring OptionText(const wchar_t* key)
{
    // The text is escaped here, so callers put the result into the markup as it is.
    return HtmlEscape(DetectOptions().GetOption(key).GetValue());
}

// A writer whose numbers have a point whatever the locale.
void PrepareWriter(VUtf8Stream& writer)
{
    writer.Stream().imbue(NumberLocale());
}

// One row of the gap and wear lists.
void WriteOverstepRow(VUtf8Stream& writer, const VBasicOverstep& overstep)
{
    writer << L"<tr><td>" << HtmlEscape(WayCoordToString(overstep.GetWayCoord())) << L"</td>";
    writer << L"<td>" << HtmlEscape(overstep.GetFullTypeText()) << L"</td>";
    writer << L"<td>" << HtmlEscape(overstep.GetValueText()) << L"</td>";
    writer << L"<td>";
    const std::wstring length = overstep.GetLengthText();
    // The unit is written only behind a real length: a text of 12 gives "12 м", while an empty
    // text leaves an empty cell instead of a lone unit.
    if (!length.empty())
        writer << HtmlEscape(length) << L" м";
    writer << L"</td>";
    writer << L"<td>" << HtmlEscape(overstep.GetRestrictionText()) << L"</td>";
    writer << L"<td>" << HtmlEscape(overstep.WriteComments()) << L"</td></tr>";
    writer.WriteNewLines(1);
}

// A line of the geometry form that stands on both halves: the notification's cells, then the
// coupon's same cells.
void WriteBothHalves(VUtf8Stream& writer, const std::wstring& half)
{
    // The half must already be HTML, with its values escaped, and must span five columns, since
    // the form is ten columns wide. Rows whose halves differ are written by hand in
    // WriteGeometryNotification and keep the same five and five.
    writer << L"<tr>" << half << half << L"</tr>";
    writer.WriteNewLines(1);
}

// A label, one underlined value and the blank rest of a half.
std::wstring LabelledHalf(const std::wstring& label, const std::wstring& value)
{
    // One label, one value and a blank cell of three columns make the five of a half. Neither
    // argument is escaped here.
    return L"<td>" + label + L"</td><td class=u>" + value + L"</td><td colspan=3><br></td>";
}

// The oversteps of a gap and wear page, one row each.
void WriteOverstepTable(VUtf8Stream& page, const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps)
{
    page << L"<table>";
    page.WriteNewLines(1);
    for (const auto& overstep : oversteps)
        WriteOverstepRow(page, *overstep);
    page << L"</table>";
    page.WriteNewLines(1);
}

// The end of a gap and wear page; the flush mark says that the page was written before its
// division ended or its list was full.
void EndGapWearPage(VUtf8Stream& page, bool flush)
{
    // The mark is an HTML comment, so a reader of the page does not see it, but it can be found in
    // the file.
    if (flush)
    {
        page << L"<!-- flush -->";
        page.WriteNewLines(1);
    }
    page << HtmlPageEnd();
    page.Flush();
}

// Runs a step of the ride's notices; what it throws is logged, never passed to the ride. False
// when it threw.
bool RunLogged(const std::function<void()>& step)
{
    // The result lets WriteCollected tell a list that was handled from one whose notice broke off
    // halfway.
    try
    {
        step();
        return true;
    }
    catch (const std::exception& e)
    {
        // Narrow texts of the program, exception texts among them, are UTF-8.
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи уведомлений: " << Utf8ToWString(e.what());
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи уведомлений: " << e.GetDescription();
    }
    return false;
}

// Full-width fillers of a half. They span five columns like the other halves, so either may stand
// on the left or the right of a row.
const wchar_t EMPTY_HALF[] = L"<td colspan=5><br></td>";
const wchar_t UNDERLINED_HALF[] = L"<td class=u colspan=5><br></td>";

} // namespace

// The trip's folder, prefix and a-priori information come later through SetTrip; pages made before
// that would have an empty folder and prefix in their paths.
VNotificationWriter::VNotificationWriter(const VTime& rideDate) : date(rideDate) {}

VNotificationWriter::~VNotificationWriter()
{
    // The flush comes first: it retries the waiting pages and may add new ones that fail, so only
    // what remains after it is truly lost.
    Flush();
    // The logging is guarded too, because an exception that leaves a destructor ends the program.
    RunLogged([this] {
        for (const VPendingPage& page : pending)
            VLogStream(LOG_LEVEL_ERROR) << L"Уведомление потеряно: " << page.path;
    });
}

void VNotificationWriter::SetTrip(const std::wstring& outputFolder, const std::wstring& filePrefix,
                                  const VAprinfo& tripAprinfo)
{
    // Collected oversteps are written with the folder, prefix and a-priori information in force at
    // that time, so they must be flushed before this call or they end up under the new trip. Pages
    // already pending carry their full path and still go to the old folder.
    folder = outputFolder;
    prefix = filePrefix;
    aprinfo = tripAprinfo;
}

void VNotificationWriter::SetDate(const VTime& rideDate)
{
    date = rideDate;
}

std::wstring VNotificationWriter::GetFolder() const
{
    return VFileName(folder, FOLDER_NAME).GetPath();
}

std::wstring VNotificationWriter::MakePath(const std::wstring& name) const
{
    return VFileName(GetFolder(), name).GetPath();
}

std::wstring VNotificationWriter::WayTitle() const
{
    return HtmlEscape(aprinfo.GetDirCode()) + L"-" + HtmlEscape(aprinfo.GetWayName());
}

bool VNotificationWriter::Save(const VPendingPage& page)
{
    // The folder is made at each save, so a folder that was missing or removed earlier in the ride
    // is created again on a retry. If it cannot be made, the file is not attempted.
    if (CreateFolderPath(VFileName(page.path).GetFolder()) && page.page->SaveToFile(page.path))
        return true;
    VLogStream(LOG_LEVEL_ERROR) << L"Не удалось записать уведомление: " << page.path;
    return false;
}

void VNotificationWriter::SaveOrKeep(VPendingPage page)
{
    // This is a page's first try. Save logs a failure itself, so nothing more is logged here.
    if (!Save(page))
        pending.push_back(std::move(page));
}

void VNotificationWriter::RetryPending()
{
    // The queue is emptied into a local one first, so that a page put back below is not met again
    // in the same pass. The pages that stay keep their order.
    std::deque<VPendingPage> waiting;
    waiting.swap(pending);
    for (VPendingPage& page : waiting)
    {
        if (Save(page))
            continue;
        // A page marked once has now failed twice, in SaveOrKeep and here, and is given up. The
        // others go back to the queue with no limit on tries.
        if (page.once)
            VLogStream(LOG_LEVEL_ERROR) << L"Уведомление потеряно: " << page.path;
        else
            pending.push_back(std::move(page));
    }
}

void VNotificationWriter::Flush()
{
    // True makes even a short list of an unchanged division due; an empty list still writes
    // nothing but gives the waiting pages a try.
    WriteCollected(true);
}

void VNotificationWriter::WriteCollected(bool flush)
{
    // True also covers the case where the list was not due yet and stays collected.
    if (RunLogged([this, flush] { WriteGapWearNotification(flush); }))
        return;
    // A list whose notice cannot be made would stop every later notice.
    VLogStream(LOG_LEVEL_ERROR) << L"Уведомление не составлено, в него не вошли отступления: " << collected.size();
    collected.clear();
}

void VNotificationWriter::AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    // A missing overstep or one without a restriction leaves the division and the list untouched.
    if (!overstep || !overstep->HasRestriction())
        return;
    RunLogged([&] {
        const int group = overstep->GetGroup();
        // Geometry pages go out at once and do not touch the division state, so they may come
        // between the oversteps of a collected list without splitting it.
        if (group == 1)
        {
            WriteGeometryNotification(overstep);
            return;
        }
        if (group != 2)
            return;
        // The process-wide situation is empty before a trip installs its own: "ПЧ-0" then.
        currentDivision = CurrentSituation().GetAprinfo().GetPchShortName(overstep->GetAbsCoord());
        // The order of these steps keeps one division per list: the old list is written while
        // lastDivision still names its division, and only then does the new overstep join. With 3
        // oversteps of "ПЧ-1" collected and one of "ПЧ-2" arriving, the 3 are written for "ПЧ-1"
        // and the new one starts the next list.
        WriteCollected(false);
        collected.push_back(overstep);
        lastDivision = currentDivision;
    });
}

void VNotificationWriter::WriteGeometryNotification(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    RetryPending();
    // The number is taken before the page is built, so a page that breaks off with an exception
    // still uses up its number. The first page is number 1.
    const std::uint64_t n = ++geometryCount;
    const VBasicOverstep& o = *overstep;
    const VWayCoord& way = o.GetWayCoord();
    const double x = o.GetAbsCoord();
    const std::wstring number = std::to_wstring(n);

    const std::wstring rideDate = date.FormatDate();
    const std::wstring stage = HtmlEscape(aprinfo.GetPntName(x, 1, false));
    const std::wstring wayCode = HtmlEscape(aprinfo.GetWayName());
    const std::wstring km = std::to_wstring(way.km);
    const std::wstring picket = std::to_wstring(aprinfo.GetPk(x).pk);
    // The metre is cut, not rounded: 45.9 is shown as 45.
    const std::wstring metre = std::to_wstring(static_cast<std::int64_t>(std::trunc(way.m)));
    const std::wstring degree = HtmlEscape(o.GetDegreeText());
    const std::wstring kind = HtmlEscape(o.GetFullTypeText());
    const std::wstring value = HtmlEscape(o.GetValueText());
    const std::wstring restriction = HtmlEscape(o.GetRestrictionText());
    VTime now;
    // The time of discovery is the clock time at which this page is made, while the date row above
    // it shows the ride date set for the writer.
    now.Now();
    const std::wstring found = now.ToWStringRu(2);

    auto writer = std::make_shared<VUtf8Stream>();
    PrepareWriter(*writer);
    VUtf8Stream& page = *writer;
    page << HtmlPageBegin(WayTitle() + L" Уведомление № " + number, GEOMETRY_STYLE, 1);
    page << L"<table>";
    page.WriteNewLines(2);
    // The form is laid out row by row for ten columns: five for the notification and five for the
    // coupon. A changed cell must keep the column sum of its half, or the coupon shifts sideways.
    WriteBothHalves(page, EMPTY_HALF);
    page << L"<tr><td class=c colspan=5>Уведомление № " << number << L"</td>"
         << L"<td class=c colspan=5>Отрывной талон № " << number << L"</td></tr>";
    page.WriteNewLines(1);
    WriteBothHalves(page, EMPTY_HALF);
    page.WriteNewLines(1);
    WriteBothHalves(page, LabelledHalf(L"Дата", rideDate));
    WriteBothHalves(page, L"<td>Перегон</td><td class=u colspan=4>" + stage + L"</td>");
    WriteBothHalves(page, LabelledHalf(L"Путь", wayCode));
    WriteBothHalves(page, LabelledHalf(L"Километр", km));
    WriteBothHalves(page, LabelledHalf(L"Пикет", picket));
    WriteBothHalves(page, LabelledHalf(L"Метр", metre));
    WriteBothHalves(page, L"<td colspan=2>Степень неисправности</td><td class=u>" + degree +
                              L"</td><td colspan=2><br></td>");
    WriteBothHalves(page, L"<td colspan=2>Вид неисправности</td><td class=u>" + kind + L"</td><td colspan=2><br></td>");
    WriteBothHalves(page, L"<td colspan=3>Геометрические параметры</td><td class=u colspan=2>" + value + L"</td>");
    WriteBothHalves(page, L"<td colspan=2>Ограничение скорости</td><td class='c u'>треб.</td><td colspan=2>" +
                              restriction + L"</td>");
    WriteBothHalves(page, L"<td colspan=4>Дата и время выявления неисправности</td><td class=u><br></td>");
    WriteBothHalves(page, L"<td class=u colspan=5>" + found + L"</td>");
    WriteBothHalves(page, L"<td colspan=2>Дата и время вручения</td><td class=u colspan=3><br></td>");
    WriteBothHalves(page, L"<td colspan=2>Срок устранения</td><td class=u colspan=3><br></td>");
    // From here some rows differ between the halves: the left stays blank while the coupon gets
    // its fields about the repair.
    page << L"<tr>" << EMPTY_HALF << L"<td colspan=5>Дата и время устранения неисправности</td></tr>";
    page.WriteNewLines(1);
    page << L"<tr>" << EMPTY_HALF << UNDERLINED_HALF << L"</tr>";
    page.WriteNewLines(1);
    page << L"<tr>" << EMPTY_HALF << L"<td colspan=5>№ предупреждения на производство работ</td></tr>";
    page.WriteNewLines(1);
    page << L"<tr>" << EMPTY_HALF << UNDERLINED_HALF << L"</tr>";
    page.WriteNewLines(1);
    WriteBothHalves(page, L"<td colspan=5>Ф.И.О., подпись ПЧ, ПЧЗ, ПЧГ</td>");
    WriteBothHalves(page, EMPTY_HALF);
    WriteBothHalves(page, UNDERLINED_HALF);
    page << L"<tr><td colspan=5>Ф.И.О., подпись ПДС, ПД, ПДБ в получении</td>"
         << L"<td colspan=5>Ф.И.О., подпись ПДС, ПД, ПДБ об устранении</td></tr>";
    page.WriteNewLines(1);
    page << L"<tr><td colspan=2>отрывного талона</td><td class=u colspan=3><br></td>"
         << L"<td colspan=2>неисправности</td><td class=u colspan=3><br></td></tr>";
    page.WriteNewLines(1);
    WriteBothHalves(page, EMPTY_HALF);
    WriteBothHalves(page, UNDERLINED_HALF);
    WriteBothHalves(page, EMPTY_HALF);
    page << L"</table>";
    page.WriteNewLines(1);
    page << HtmlPageEnd();
    page.Flush();

    // The type text is taken unescaped, since this is a file name and not HTML. The number keeps
    // apart two oversteps of the same type at the same coordinate.
    const std::wstring name =
        prefix + L" #" + number + L" " + WayCoordToString(way) + L" " + o.GetFullTypeText() + L".html";
    // True allows only one more try after this one.
    SaveOrKeep({MakePath(name), writer, true});
}

void VNotificationWriter::WriteGapWearNotification(bool flush)
{
    RetryPending();
    // The list is due when the division has changed, when it already holds MAX_ROWS, or on a
    // flush. AddOverstep calls this before it adds the new overstep, so the 26th of a division
    // sends out the first 25 and then starts a new list.
    if (collected.empty() || (currentDivision == lastDivision && collected.size() < MAX_ROWS && !flush))
        return;
    // These two flags choose the wording of both pages. The table still lists every collected
    // overstep, also those that are neither gap nor wear.
    const bool gaps =
        std::any_of(collected.begin(), collected.end(), [](const auto& o) { return IsGap(o->GetCode()); });
    const bool wear =
        std::any_of(collected.begin(), collected.end(), [](const auto& o) { return IsWear(o->GetCode()); });
    if (!gaps && !wear)
    {
        // Neither gaps nor wear: no notice is addressed for them, and they must not wait for one
        // of another division.
        for (const auto& overstep : collected)
            VLogStream(LOG_LEVEL_WARN) << overstep->GetDescription()
                                       << L": не вошло в уведомление (нет сверхнормативных зазоров и бокового износа)";
        collected.clear();
        return;
    }

    // The count itself goes up only after both pages are built, so an exception before that leaves
    // the number free for the next notice.
    const std::wstring number = std::to_wstring(gapWearCount + 1);
    VTime today;
    today.Now();
    const std::wstring now = today.FormatDate();
    const std::wstring rideDate = date.FormatDate();
    // The division is lastDivision, that of the collected list; currentDivision may already name
    // the one of the overstep that made the list due.
    const std::wstring division = HtmlEscape(lastDivision);
    const std::wstring wayCode = HtmlEscape(aprinfo.GetWayName());
    const std::wstring direction = HtmlEscape(aprinfo.GetDirCode());
    const std::wstring directionName = HtmlEscape(aprinfo.dirName);
    const std::wstring vps = OptionText(L"VPS");
    const std::wstring stem = prefix + lastDivision + L" доп.пар #" + number;

    auto notice = std::make_shared<VUtf8Stream>();
    PrepareWriter(*notice);
    VUtf8Stream& page = *notice;
    page << HtmlPageBegin(WayTitle() + L" Уведомление № " + number, GAP_WEAR_STYLE, 1);
    page << L"<p class=right>Начальнику " << division;
    page.WriteNewLines(1);
    // Any overstep of the list would serve to look up the full name, as they share the division's
    // short name; the last one is taken.
    page << L"<br>(" << HtmlEscape(aprinfo.GetPchName(collected.back()->GetAbsCoord())) << L")<br><br>";
    page << L"______________________________<br>" << now << L"</p>";
    page.WriteNewLines(1);
    page << L"<h3>Уведомление № " << number << L" от " << now << L"</h3>";
    page.WriteNewLines(1);
    page << L"<p>" << rideDate << L" при проверке " << wayCode;
    page.WriteNewLines(1);
    page << L" главного пути направления " << direction << L" (" << directionName << L") ";
    page.WriteNewLines(1);
    page << L"путеобследовательской станцией ТОРВ-6 № " << vps;
    page.WriteNewLines(1);
    // The last branch is reached only with wear alone, since a list with neither has returned
    // above.
    page << (gaps && wear ? L" обнаружены сверхнормативные зазоры и боковой износ рельсов:</p>"
             : gaps       ? L" обнаружены сверхнормативные зазоры:</p>"
                          : L" обнаружен боковой износ рельсов:</p>");
    page.WriteNewLines(1);
    WriteOverstepTable(page, collected);
    page << L"<p>Проведите осмотр, при подтверждении обеспечьте безопасность.</p>";
    page.WriteNewLines(1);
    page << L"<p>&nbsp;</p>";
    page.WriteNewLines(1);
    page << L"<p>Начальник СПС ТОРВ-6 № " << vps << std::wstring(18, L' ') << OptionText(L"CHIEF")
         << L" __________________________</p>";
    page.WriteNewLines(1);
    EndGapWearPage(page, flush);

    // The coupon is a file of its own with the same number, date and rows. It is built before
    // either page is saved, so a failure while building it leaves no notice on disk without its
    // coupon.
    auto coupon = std::make_shared<VUtf8Stream>();
    PrepareWriter(*coupon);
    VUtf8Stream& tear = *coupon;
    tear << HtmlPageBegin(WayTitle() + L" Отрывной талон к уведомлению № " + number, GAP_WEAR_STYLE, 1);
    tear << L"<h3>Отрывной талон к уведомлению № " << number << L" от " << now << L"</h3>";
    tear.WriteNewLines(1);
    tear << L"<p>Уведомление по результатам проверки " << rideDate << L" ";
    tear.WriteNewLines(1);
    tear << wayCode << L" главного пути направления ";
    tear.WriteNewLines(1);
    tear << direction << L" (" << directionName << L") ";
    tear.WriteNewLines(1);
    tear << L"путеобследовательской станцией ТОРВ-6 № " << vps;
    tear.WriteNewLines(1);
    tear << (gaps && wear ? L" по сверхнормативным зазорам и боковому износу рельсов:</p>"
             : gaps       ? L" по сверхнормативным зазорам:</p>"
                          : L" по боковому износу рельсов:</p>");
    tear.WriteNewLines(1);
    WriteOverstepTable(tear, collected);
    tear << L"<p>&nbsp;</p>";
    tear.WriteNewLines(1);
    tear << L"<p>Получил __________________________________________________________________</p>";
    tear.WriteNewLines(1);
    tear << L"<p>Представитель " << division << L" _______________________________________________________</p>";
    tear.WriteNewLines(1);
    EndGapWearPage(tear, flush);

    // The number is given to these pages whether they are saved now or later.
    ++gapWearCount;
    // The finished pages hold their rows as text, so the list can be emptied before saving. A
    // failed save keeps the page in the pending queue and does not bring its oversteps back into
    // the next notice.
    collected.clear();
    // False lets the page wait for as many retries as it needs. Each of the two files is saved and
    // kept on its own, so one may be on disk while the other waits.
    SaveOrKeep({MakePath(stem + L" уведомление.html"), notice, false});
    SaveOrKeep({MakePath(stem + L" отр.талон.html"), coupon, false});
}
