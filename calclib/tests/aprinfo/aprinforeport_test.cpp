/*
 * Checks the HTML report of an aprinfo container, its text on missing data, its crossing queries
 * and saving the report to a file. Small builders make records and curves, a test puts them into a
 * container, and the UTF-8 output is turned into a wide string and compared with literal markup.
 * Spacing, cell order and line ends are thus part of what is tested. Most tests start from two
 * standard kms, so that an absolute coordinate comes out as a km and metre text that can be worked
 * out by hand.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/aprinfo/aprinforeport.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Km `number` of ten 100 m pickets over [base, base + 1000].
VAprinfoKmRecord StandardKm(std::int32_t number, double base)
{
    VAprinfoKmRecord km(number, base, base + 1000);
    // Picket numbers start at 1 and offsets at 0, hence i - 1. start_m counts from the start of
    // the km and base from the start of the section: picket 3 of km 2, whose base is 1000, gets
    // start_m 200 and covers 1200 to 1300.
    for (std::int32_t i = 1; i <= 10; ++i)
    {
        VAprinfoPkRecord pk;
        pk.km = number;
        pk.pk = i;
        pk.len = 100;
        pk.start_m = static_cast<float>((i - 1) * 100);
        pk.base = base + (i - 1) * 100;
        pk.end = pk.base + 100;
        km.pk.push_back(pk);
    }
    return km;
}

// Kms 1 and 2 over [0, 2000]: x = 1250 is "2 км 250 м".
VAprinfo TwoKms()
{
    VAprinfo info;
    info.SetKmList({StandardKm(1, 0), StandardKm(2, 1000)});
    return info;
}

// Passes false as the first argument of GetHtmlReport; the whole-page test passes true and expects
// the text between HtmlPageBegin and HtmlPageEnd.
std::wstring Report(const VAprinfo& info, bool allLists = false)
{
    return Utf8ToWString(info.GetHtmlReport(false, allLists).GetBuffer());
}

// What follows the header: the table of contents and the sections.
std::wstring Body(const VAprinfo& info, bool allLists = false)
{
    // Cuts just behind the first closing paragraph tag, which ends the header; 5 is the length of
    // that tag with its line feed. Header checks therefore have to use Report, as Body drops that
    // part.
    const std::wstring report = Report(info, allLists);
    return report.substr(report.find(L"</p>\n") + 5);
}

// Builds a record that covers a range and leaves the other fields at their defaults. For classes
// with isThere this means "absent" until the caller sets the flag, and some tests below rely on
// that.
template <class T>
T Over(double base, double end)
{
    T record;
    record.base = base;
    record.end = end;
    return record;
}

// The counterpart of Over for labels, which have a single coordinate instead of a range.
template <class T>
T At(double coord)
{
    T label;
    label.coord = coord;
    return label;
}

// One point of a curve's outline: the value the curve has at that coordinate.
VAprinfoCrvLabel Mark(double coord, float value)
{
    VAprinfoCrvLabel mark = At<VAprinfoCrvLabel>(coord);
    mark.value = value;
    return mark;
}

VAprinfoPlanRadius Element(double radius, double width, double wear)
{
    VAprinfoPlanRadius element;
    element.radius = radius;
    element.width = width;
    element.wear = wear;
    return element;
}

// Makes a curve that is marked present. The marks must not be empty and should ascend, because the
// first and last become the bounds. Those bounds are read before the list is moved into the curve;
// after the move there would be no front or back to read. Orientation 1 is printed as "прав.".
VAprinfoPlanCurve PlanCurve(std::vector<VAprinfoCrvLabel> marks, std::vector<VAprinfoPlanRadius> elements)
{
    VAprinfoPlanCurve curve;
    curve.isThere = 1;
    curve.base = marks.front().coord;
    curve.end = marks.back().coord;
    curve.label = std::move(marks);
    curve.radius = std::move(elements);
    curve.orientation = 1;
    curve.angle = 12.5;
    return curve;
}

std::wstring CurveTables(const VAprinfo& info, bool passport)
{
    VUtf8Stream writer(false);
    // The three pairs of flag and anchor belong to the plan curves, the level curves and the
    // norms, in that order. The passport flag changes the wording of the headings.
    WriteAprinfoCurveTable(info.crvPassport, writer, true, L"p", true, L"l", true, L"n", passport, info);
    return Utf8ToWString(writer.GetBuffer());
}

TEST(AprinfoReportTest, WholePageOfAContainerWithoutLists)
{
    VAprinfo info;
    info.dirCode = L"12345";
    info.dirName = L"Москва - Тверь";
    info.dirType = 0;
    info.wayName = L"1";
    info.section.start = {1, 0};
    info.section.end = {2, 1000};
    info.SetLoadMode(VAprinfo::FromFile);
    info.mode = L"БД";
    info.crvPassport.dataSource = L"паспорт";
    // With an empty message the header has no warning or error line, so the closing tag follows
    // directly after the source of the curves.
    info.message.clear();
    // The page shell comes from the HtmlPage functions instead of literals, so a change to it does
    // not break this test. dateComp is left unset and prints as "Не указано". With no lists filled
    // in, nothing stands between the header and the page end.
    EXPECT_EQ(Utf8ToWString(info.GetHtmlReport(true, false).GetBuffer()),
              HtmlPageBegin(L"Информация об априорных данных", L"", 1) +
                  L"<a name=top></a><h3>Информация об априорных данных</h3>\n"
                  L"<p><strong>Направление:</strong> 12345 [Москва - Тверь]<br>\n"
                  L"<strong>Тип направления:</strong> 0 [Направление]<br>\n"
                  L"<strong>Путь:</strong> 1 [1 км 0 м - 2 км 1000 м]<br>\n"
                  L"<strong>Статус загрузки априорной информации:</strong> Из файла<br>\n"
                  L"<strong>Источник данных:</strong> БД<br>\n"
                  L"<strong>Дата корректировки паспортных данных:</strong> Не указано<br>\n"
                  L"<strong>Источник паспортных кривых:</strong> паспорт<br>\n"
                  L"</p>\n\n" +
                  HtmlPageEnd());
}

TEST(AprinfoReportTest, HeaderVariants)
{
    struct Case
    {
        const char* name;
        std::function<void(VAprinfo&)> set;
        std::wstring present;
        std::wstring absent;
    };
    // A station replaces the direction lines, and without either the header starts at the track.
    // The message is trimmed at both ends and its inner line feed becomes a br tag, while one made
    // of blanks adds no line. The error flag changes the label from "Предупреждение" to "Ошибка".
    // Text from the container is escaped before it reaches the page.
    const std::vector<Case> cases = {
        {"unknown direction type", [](VAprinfo& a) { a.dirCode = L"1", a.dirType = 7; },
         L"<strong>Тип направления:</strong> 7 [Не определен]<br>", L"<strong>Станция:"},
        {"station", [](VAprinfo& a) { a.stCode = L"42", a.stName = L"Ст", a.parkName = L"Парк 2"; },
         L"<p><strong>Станция:</strong> Ст [42]<br>\n<strong>Парк:</strong> Парк 2<br>\n<strong>Путь:", L"Направление"},
        {"no direction or station", [](VAprinfo&) {},
         L"</h3>\n<strong>Путь:</strong>  [0 км 0 м - 0 км 0 м]<br>", L"<p>"},
        {"warning of two lines", [](VAprinfo& a) { a.message = L" \n строка 1\nстрока 2  "; },
         L"<strong>Предупреждение:</strong> строка 1<br>строка 2<br>\n</p>", L"Ошибка"},
        {"blank message", [](VAprinfo& a) { a.message = L" \n "; }, L"Не указано<br>\n</p>", L"Предупреждение"},
        {"error", [](VAprinfo& a) { a.message = L"a<b", a.error = true; }, L"<strong>Ошибка:</strong> a&lt;b<br>",
         L"Предупреждение"},
        {"escaped names",
         [](VAprinfo& a) { a.dirCode = L"A&B", a.dirName = L"<i>", a.wayName = L"\"1\"", a.mode = L"x>y"; },
         L"A&amp;B [&lt;i&gt;]", L"<i>"},
        {"date of passport data", [](VAprinfo& a) { a.dateComp = ParseTime("05.01.2024 10:07:30"); },
         L"<strong>Дата корректировки паспортных данных:</strong> 05.01.2024 10:07:30<br>",
         L"паспортных данных:</strong> Не указано"},
        {"Vekton version",
         [](VAprinfo& a) {
             // Two records over the same range carry 2.1 and then 2.3, which is both the later and
             // the higher of the two. The report names 2.3 alone.
             VAprinfoDistRecord pch = Over<VAprinfoDistRecord>(0, 10);
             pch.vektonVer = L"2.1";
             a.pchList.Add(pch);
             pch.vektonVer = L"2.3";
             a.pchList.Add(pch);
         },
         L"<strong>Версия базы ВЕКТОН:</strong> 2.3<br>", L"ВЕКТОН:</strong> 2.1"},
    };
    for (const Case& c : cases)
    {
        VAprinfo info;
        c.set(info);
        const std::wstring report = Report(info);
        EXPECT_THAT(report, HasSubstr(c.present)) << c.name;
        EXPECT_THAT(report, Not(HasSubstr(c.absent))) << c.name;
        // Body looks for this tag to find the end of the header, so each variant is checked for
        // it, including the one without a direction or station.
        EXPECT_THAT(report, HasSubstr(L"</p>\n")) << c.name;
    }
}

TEST(AprinfoReportTest, AllListsOfAnEmptyContainerShowTheLabelSections)
{
    VAprinfo info;
    // Even an empty container shows the two label sections when all lists are asked for, each as a
    // table with a head and no rows. Other empty lists are left out.
    EXPECT_EQ(Body(info, true),
              L"<a href=\"#rfid\">Метки RFID</a><br>\n"
              L"<a href=\"#gnss\">Метки ГНСС</a><br>\n\n"
              L"<h4>[<a name=rfid href=\"#top\">&uArr;</a>] Метки RFID</h4>\n"
              L"<table><thead><tr><th>Координата</th><th>Имя</th></tr></thead><tbody>\n"
              L"</tbody></table>\n\n"
              L"<h4>[<a name=gnss href=\"#top\">&uArr;</a>] Метки ГНСС</h4>\n"
              L"<table><thead><tr><th>Координата</th><th>Широта</th><th>Минута шир</th><th>D шир</th>"
              L"<th>Долгота</th><th>Минута долг</th><th>D долг</th><th>Высота, м</th></tr></thead><tbody>\n"
              L"</tbody></table>\n\n");
    // The single line feed is the blank line after the header; there are no links and no sections.
    EXPECT_EQ(Body(info, false), L"\n");
}

TEST(AprinfoReportTest, WhichSectionsAreShown)
{
    struct Case
    {
        const char* name;
        std::function<void(VAprinfo&)> set;
        bool allLists;
        const wchar_t* anchor;
        bool shown;
    };
    // The list holds a record, so it is the default flag, not emptiness, that hides the section
    // until all lists are asked for.
    const auto defaultWayCats = [](VAprinfo& a) {
        a.wayCatList.Add(Over<VAprinfoIndexRecord>(0, 2000));
        a.wayCatList.isDefault = true;
    };
    // Returns a setter for the table below. The count is captured by value because the setter is
    // called after this lambda has returned.
    const auto chroutes = [](int count) {
        return [count](VAprinfo& a) {
            for (int i = 0; i < count; ++i)
                a.chrouteList.Add(Over<VAprinfoIndexRecord>(i * 100, i * 100 + 100));
        };
    };
    // The default flag hides the track categories but not the kms or the RFID labels. Asking for
    // all lists does not bring up a section with nothing to tell: a single chroute record, control
    // sections that were not filled in, or empty passport curves.
    const std::vector<Case> cases = {
        {"default list", defaultWayCats, false, L"waycat", false},
        {"default list, all lists", defaultWayCats, true, L"waycat", true},
        {"default kms", [](VAprinfo& a) { a.kmList.isDefault = true; }, false, L"nstkm", true},
        {"one switch-over point", chroutes(1), true, L"chroute", false},
        {"three switch-over points", chroutes(3), false, L"chroute", true},
        {"default RFID labels",
         [](VAprinfo& a) {
             a.rfidList.Add(At<VAprinfoRFID>(5));
             a.rfidList.isDefault = true;
         },
         false, L"rfid", true},
        {"control sections the map lacks", [](VAprinfo&) {}, true, L"ctrlareaswidth", false},
        {"empty passport curves", [](VAprinfo&) {}, true, L"crvpplan", false},
    };
    for (const Case& c : cases)
    {
        VAprinfo info = TwoKms();
        c.set(info);
        const std::wstring body = Body(info, c.allLists);
        const std::wstring link = L"<a href=\"#" + std::wstring(c.anchor) + L"\">";
        // A section shows up in two places, as a link in the contents and as a heading with an
        // anchor. Both are compared with the same flag, so a link without its section, or the
        // reverse, fails.
        EXPECT_EQ(body.find(link) != std::wstring::npos, c.shown) << c.name;
        EXPECT_EQ(body.find(std::wstring(c.anchor) + L" href=\"#top\"") != std::wstring::npos, c.shown) << c.name;
    }

    // The table lists the borders between neighbouring records, not the records. Three records
    // over 0 to 300 m give two rows, at 100 and 200 m, and a single record gives none, which is
    // why its section is hidden above.
    VAprinfo info = TwoKms();
    chroutes(3)(info);
    EXPECT_THAT(Body(info), HasSubstr(L"<th>Координата</th></tr></thead><tbody>\n"
                                      L"<tr><td class=left>1 км 100 м</td></tr>\n"
                                      L"<tr><td class=left>1 км 200 м</td></tr>\n</tbody></table>"));
}

TEST(AprinfoReportTest, NonStandardKms)
{
    VAprinfo info = TwoKms();
    // The standard kms are left out of the table.
    EXPECT_THAT(Body(info), HasSubstr(L"<th>Конец абс.</th></tr></thead><tbody>\n</tbody></table>"));

    // A km of zero length gets a row with a blank remark; the note about an empty picket list is
    // not printed for it.
    VAprinfoKmRecord empty(3, 2000, 2000);
    // A start at metre 1 gets no remark, and of the two pickets just the one that is not 100 m
    // long is named. The km is 199.5 m long and its end lies at 2199.5; both are printed with the
    // fraction cut off, as 199 and 2199.
    VAprinfoKmRecord fromMetre1(4, 2000, 2199.5);
    fromMetre1.start_m = 1;
    VAprinfoPkRecord pk;
    for (float len : {100.0f, 99.5f})
    {
        // The same pk object is reused for both kms, so its number is worked out from the list
        // size and starts again at 1 for the second km.
        pk.pk = static_cast<std::int32_t>(fromMetre1.pk.size()) + 1;
        pk.len = len;
        fromMetre1.pk.push_back(pk);
    }
    // Collects two remarks in one cell: the start at 5 m and the empty picket list. Its length of
    // 200.5 m is printed as 200.
    VAprinfoKmRecord withoutPickets(5, 2199.5, 2400);
    withoutPickets.start_m = 5;
    VAprinfoKmRecord backwards(6, 2400, 2600);
    // The bounds are 200 m apart in ascending order, so the negative length has to be set by hand.
    // Its pickets of -100 m are not listed as odd ones, but the start at 0 m is.
    backwards.len = -200;
    for (float len : {-100.0f, -100.0f})
    {
        pk.pk = static_cast<std::int32_t>(backwards.pk.size()) + 1;
        pk.len = len;
        backwards.pk.push_back(pk);
    }
    info.SetKmList({StandardKm(1, 0), StandardKm(2, 1000), empty, fromMetre1, withoutPickets, backwards});
    EXPECT_THAT(Body(info),
                HasSubstr(L"<tbody>\n"
                          L"<tr><td>3</td><td>0</td><td class=\"left\">&nbsp;</td><td>2000</td><td>2000</td></tr>\n"
                          L"<tr><td>4</td><td>199</td><td class=\"left\">пк2: 99.5 м<br></td><td>2000</td>"
                          L"<td>2199</td></tr>\n"
                          L"<tr><td>5</td><td>200</td><td class=\"left\">Начало: 5 м<br><i>Список пикетов пуст</i>"
                          L"</td><td>2199</td><td>2400</td></tr>\n"
                          L"<tr><td>6</td><td>-200</td><td class=\"left\">Начало: 0 м<br></td><td>2400</td>"
                          L"<td>2600</td></tr>\n"
                          L"</tbody></table>"));
}

TEST(AprinfoReportTest, GnssAndTrafficNumbers)
{
    VAprinfo info = TwoKms();
    VAprinfoTrafficRecord traffic = Over<VAprinfoTrafficRecord>(1250, 1500);
    // Traffic is printed with two decimals, so 12.5 becomes 12.50; the label numbers below have
    // six.
    traffic.traffic = 12.5;
    info.trafficList.Add(traffic);
    VAprinfoGNSSLabel label = At<VAprinfoGNSSLabel>(1250);
    // The columns after a coordinate hold its value at a whole minute and the difference from it.
    // 55.7575 degrees is 55 degrees 45.45 minutes; 45 whole minutes give 55.75, and the difference
    // is -0.0075. For 37.62 it is 37 minutes, 37.616667 and -0.003333.
    label.latitude = 55.7575;
    label.longitude = 37.62;
    label.altitude = 150.25;
    info.gnssList.Add(label);
    const std::wstring body = Body(info);
    EXPECT_THAT(body, HasSubstr(L"<tr><td class=left>2 км 250 м</td><td class=left>2 км 500 м</td>"
                                L"<td>12.50</td></tr>\n"));
    EXPECT_THAT(body, HasSubstr(L"<tr><td class=left>2 км 250 м</td><td>55.757500</td><td>55.750000</td>"
                                L"<td>-0.007500</td><td>37.620000</td><td>37.616667</td><td>-0.003333</td>"
                                L"<td>150.250000</td></tr>\n"));
    // Fixes the order of the contents, where the GNSS labels come last, followed by a blank line
    // and the first heading.
    EXPECT_THAT(body, HasSubstr(L"<a href=\"#traffic\">Грузонапряженность</a><br>\n"
                                L"<a href=\"#gnss\">Метки ГНСС</a><br>\n\n<h4>"));
}

TEST(AprinfoReportTest, PlanCurveTable)
{
    VAprinfo info = TwoKms();
    // An absent curve is skipped without using up a number: the next curve is still #1 in the
    // expected comments.
    VAprinfoPlanCurve absent = PlanCurve({Mark(10, 0), Mark(20, 0)}, {});
    absent.isThere = 0;
    info.crvPassport.curvePlanList.Add(absent);
    // The first and last marks lie outside the element, so their five element cells are merged
    // into a blank one. The element is written in the row of its first mark, at 150, and spans
    // down over the mark at 250. The length in brackets is the distance from the previous mark.
    info.crvPassport.curvePlanList.Add(
        PlanCurve({Mark(100, 0), Mark(150, 100), Mark(250, 100), Mark(300, 0)}, {Element(500, 1530, 2)}));
    // Shows two ways of handling a fraction. The coordinate 420.6 is rounded to 421 m in the text,
    // while the number in the HTML comment and the distance of 20.6 m are cut to 420 and 20.
    info.crvPassport.curvePlanList.Add(PlanCurve({Mark(400, 0), Mark(420.6, 0)}, {}));
    EXPECT_THAT(CurveTables(info, true),
                HasSubstr(L"<h4>[<a name=p href=\"#top\">&uArr;</a>] Априорные кривые  - паспорт</h4>\n"
                          L"<table><thead><tr><th>К-та</th><th>Величина</th><th>Радиус</th><th>Норма ШК</th>"
                          L"<th>Норма износа</th><th>Ориентация</th><th>Угол</th></tr>\n"
                          L"<tbody>\n"
                          L"<tr><!-- #1: 100 --><td class=left>1 км 100 м</td><td>0</td>"
                          L"<td colspan=5>&nbsp;</td></tr>\n"
                          L"<tr><!-- #1: 150 --><td class=left>1 км 150 м (50 м)</td><td>100</td>"
                          L"<td rowspan=2>500</td><td rowspan=2>1530</td><td rowspan=2>2</td>"
                          L"<td rowspan=2>прав.</td><td rowspan=2>12.5</td></tr>\n"
                          L"<tr><!-- #1: 250 --><td class=left>1 км 250 м (100 м)</td><td>100</td></tr>\n"
                          L"<tr><!-- #1: 300 --><td class=left>1 км 300 м (50 м)</td><td>0</td>"
                          L"<td colspan=5>&nbsp;</td></tr>\n"
                          L"</tbody>\n<tbody>\n"
                          L"<tr><!-- #2: 400 --><td class=left>1 км 400 м</td><td>0</td>"
                          L"<td colspan=5>&nbsp;</td></tr>\n"
                          L"<tr><!-- #2: 420 --><td class=left>1 км 421 м (20 м)</td><td>0</td>"
                          L"<td colspan=5>&nbsp;</td></tr>\n"
                          L"</tbody>\n</table>\n\n"));
    EXPECT_THAT(CurveTables(info, false), HasSubstr(L"Априорные кривые  - факт</h4>"));
}

TEST(AprinfoReportTest, PlanCurveWithMissingElementsGetsEmptyCells)
{
    // The marks between the first and the last are taken in pairs, one element to a pair: four
    // marks need one element, six need two.
    VAprinfo info = TwoKms();
    // Six marks call for two elements; the stored curve has one.
    info.crvPassport.curvePlanList.Add(
        PlanCurve({Mark(100, 0), Mark(150, 100), Mark(250, 100), Mark(300, 50), Mark(350, 50), Mark(400, 0)},
                  {Element(500, 1530, 2)}));
    // Four marks and no element at all.
    info.crvPassport.curvePlanList.Add(PlanCurve({Mark(500, 0), Mark(550, 80), Mark(650, 80), Mark(700, 0)}, {}));
    std::wstring tables;
    // The result is declared outside because the assignment happens inside the macro, and the
    // checks below still need the text.
    ASSERT_NO_THROW(tables = CurveTables(info, true));
    // Radius, width norm and wear norm come from the element, so these three cells are blank when
    // it is missing. The rowspan stays 2, which keeps the table columns aligned.
    const std::wstring empty = L"<td rowspan=2>&nbsp;</td><td rowspan=2>&nbsp;</td><td rowspan=2>&nbsp;</td>";
    // Orientation and angle belong to the whole curve. They are written once, in the row of the
    // first inner mark, and span the inner marks: 4 of the 6 here.
    EXPECT_THAT(tables, HasSubstr(L"<td rowspan=2>2</td><td rowspan=4>прав.</td><td rowspan=4>12.5</td></tr>\n"));
    EXPECT_THAT(tables, HasSubstr(L"<td>50</td>" + empty + L"</tr>\n"));
    // A curve with no elements still prints its orientation and angle next to the blank cells.
    EXPECT_THAT(tables, HasSubstr(L"<td>80</td>" + empty + L"<td rowspan=2>прав.</td><td rowspan=2>12.5</td></tr>\n"));
    // The whole report goes on past the damaged curves.
    info.crvPassport.widthList.Add(Over<VAprinfoWidthRecord>(0, 100));
    // The norms are written after the plan curves, so their heading proves that the output did not
    // stop there.
    EXPECT_THAT(Body(info), HasSubstr(L"<h4>[<a name=crvpnorm "));
}

TEST(AprinfoReportTest, LevelCurveAndNormTables)
{
    VAprinfo info = TwoKms();
    VAprinfoLevelCurve first;
    // The rows expected below leave out the first mark of a curve: 0 is missing from this one and
    // 200 from the second, where it repeats the end of the first.
    first.label = {Mark(0, 0), Mark(100, 50), Mark(200, 50)};
    VAprinfoLevelCurve second;
    second.label = {Mark(200, 50), Mark(300, 0)};
    info.crvPassport.curveLevelList.Add(first);
    // A curve without marks leaves no trace, not even an empty tbody between its neighbours.
    info.crvPassport.curveLevelList.Add(VAprinfoLevelCurve());
    info.crvPassport.curveLevelList.Add(second);

    // The sign of the radius gives the direction and the number loses its fraction, so -600.7
    // reads "R=600, левая". Equal norms at both ends are printed once, as 1530, and different ones
    // as a pair, as 2/4.
    VAprinfoWidthRecord circular = Over<VAprinfoWidthRecord>(1250, 1250);
    circular.zlType = 3;
    circular.Radius = -600.7f;
    circular.width_begin = circular.width_end = 1530;
    circular.wear_begin = 2;
    circular.wear_end = 4;
    // A straight section is printed without a radius. Its wear norms stay at the default and are
    // equal, so a single 0 appears.
    VAprinfoWidthRecord straight = Over<VAprinfoWidthRecord>(1250, 1500);
    straight.zlType = 1;
    straight.width_begin = 1520;
    straight.width_end = 1530;
    info.crvPassport.widthList.Add(circular);
    info.crvPassport.widthList.Add(straight);

    EXPECT_THAT(CurveTables(info, false),
                HasSubstr(L"<h4>[<a name=l href=\"#top\">&uArr;</a>] Возвышение с учетом фактических кривых</h4>\n"
                          L"<table><thead><tr><th>К-та</th><th>Величина</th></tr>\n<tbody>\n"
                          L"<tr><td class=left>1 км 100 м<!-- 100 --></td><td>50</td></tr>\n"
                          L"<tr><td class=left>1 км 200 м<!-- 200 --></td><td>50</td></tr>\n"
                          L"</tbody>\n<tbody>\n"
                          L"<tr><td class=left>1 км 300 м<!-- 300 --></td><td>0</td></tr>\n"
                          L"</tbody>\n</table>\n\n"
                          L"<h4>[<a name=n href=\"#top\">&uArr;</a>] Нормы ШК и износа с учетом фактических кривых"
                          L"</h4>\n"
                          L"<table><thead><tr><th>Начало</th><th>Конец</th><th>Статус эл. плана</th><th>ШК1/2</th>"
                          L"<th>Износ1/2</th></tr></thead><tbody>\n"
                          L"<tr><td class=left>2 км 250 м</td><td class=left>2 км 250 м</td>"
                          L"<td class=left>круговая [R=600, левая]*</td><td>1530</td><td>2/4</td></tr>\n"
                          L"<tr><td class=left>2 км 250 м</td><td class=left>2 км 500 м</td>"
                          L"<td class=left>прямая</td><td>1520/1530</td><td>0</td></tr>\n"
                          L"</tbody></table>\n\n"));
}

TEST(AprinfoReportTest, ControlSectionsInTheirOwnOrder)
{
    VAprinfo info = TwoKms();
    VAprinfoControlAreaRecord present = Over<VAprinfoControlAreaRecord>(1250, 1500);
    present.isThere = 1;
    present.mo = 1.5f;
    present.sko = 0.25f;
    // Over leaves isThere unset, which makes this record absent.
    const VAprinfoControlAreaRecord absent = Over<VAprinfoControlAreaRecord>(1500, 1600);
    // These keys select width, level and the left ballast shoulder, and the sections have to
    // appear in that order.
    for (std::int32_t kind : {0, 1, 8})
    {
        info.checkSections[kind].Add(present);
        info.checkSections[kind].Add(absent);
    }
    const std::wstring body = Body(info);
    EXPECT_THAT(body, HasSubstr(L"<a href=\"#ctrlareaswidth\">Контрольные участки по ШК</a><br>\n"
                                L"<a href=\"#ctrlareaslevel\">Контрольные участки по возвышению</a><br>\n"
                                L"<a href=\"#ctrlareasbal\">Контрольные участки по плечу балластной призмы, левому"
                                L"</a><br>\n"));
    EXPECT_THAT(body, HasSubstr(L"<h4>[<a name=\"ctrlareaswidth\" href=\"#top\">&uArr;</a>] Контрольные участки по ШК"
                                L"</h4>\n"
                                L"<table><thead><tr><th>Начало</th><th>Конец</th><th>МО</th><th>СКО</th></tr></thead>"
                                L"<tbody>\n"
                                L"<tr><td class=\"left\">2 км 250 м</td><td class=\"left\">2 км 500 м</td>"
                                L"<td>1.5</td><td>0.25</td></tr>\n</tbody></table>"));
    EXPECT_THAT(body, HasSubstr(L"] Контрольные участки по плечу балластной призмы, левой</h4>"));
    // The absent record ends at 1600, which would read "2 км 600 м". Not finding that text shows
    // that it got no row in any of the three sections.
    EXPECT_THAT(body, Not(HasSubstr(L"2 км 600 м")));
    EXPECT_LT(body.find(L"name=\"ctrlareaswidth\""), body.find(L"name=\"ctrlareaslevel\""));
}

TEST(AprinfoReportTest, RecordRows)
{
    struct Case
    {
        const char* name;
        std::function<void(VAprinfo&)> set;
        std::wstring row;
    };
    // Most rows use 1250, inside km 2, which prints as "2 км 250 м". A case quotes just the part
    // of the table it is about, and some take in the end of the table head or body to fix where
    // the row stands.
    const std::vector<Case> cases = {
        {"switch without point, frog or uid",
         [](VAprinfo& a) {
             // The length of 30.6 m is cut to 30, and fields left empty are printed as a dash. The
             // switch number is free text and comes out escaped.
             VAprinfoSwitchRecord sw = Over<VAprinfoSwitchRecord>(1250, 1280.6);
             sw.isThere = 1;
             sw.side = 1;
             sw.dir = -1;
             sw.num = L"5<a>";
             sw.cross_mark = L"1/11";
             a.switchList.Add(sw);
         },
         L"<td>30</td><td>правая</td><td>по ходу пикетажа</td><td>-</td><td>-</td><td>1/11</td>"
         L"<td>5&lt;a&gt;</td><td>-</td></tr>"},
        {"stations on their axis",
         [](VAprinfo& a) {
             // Start, end and axis coincide here, and the table has a single axis column in place
             // of start and end.
             VAprinfoPntRecord station = Over<VAprinfoPntRecord>(1250, 1250);
             station.axis = 1250;
             station.isThere = 1;
             station.name = L"Бологое & <Сортировочная>";
             station.code = 7;
             a.pntList.Add(station);
         },
         L"<th>Ось</th><th>Станция</th></tr></thead><tbody>\n<tr><td class=\"left\">2 км 250 м</td>"
         L"<td class=\"left\">Бологое &amp; &lt;Сортировочная&gt; (7)</td></tr>"},
        {"distance with its division and railway",
         [](VAprinfo& a) {
             // The last cell is looked up in vektonWayCode by the railway code written as text:
             // roadCode 17 finds the entry "17".
             VAprinfoDistRecord pch = Over<VAprinfoDistRecord>(1250, 1500);
             pch.pchCode = L"12";
             pch.pchName = L"Тверская";
             pch.nodCode = 3;
             pch.roadCode = 17;
             pch.roadName = L"Окт.";
             a.vektonWayCode[L"17"] = L"W<1>";
             a.pchList.Add(pch);
         },
         L"<td class=\"left\">ПЧ-12 (Тверская)</td><td class=\"left\">3</td><td class=\"left\">Окт. (17)</td>"
         L"<td></td><td class=\"left\">W&lt;1&gt;</td></tr>"},
        {"division with a brigade",
         [](VAprinfo& a) {
             // The bare pchCode gains its prefix, while pdCode and pdbCode already carry theirs
             // and are printed unchanged. The unset pchu code leaves an empty cell.
             VAprinfoDivisionRecord division = Over<VAprinfoDivisionRecord>(1250, 1500);
             division.isThere = 1;
             division.pchCode = L"12";
             division.pchFio = L"Иванов";
             division.pdCode = L"ПД-3";
             division.pdbCode = L"ПДБ-1";
             a.divisionList.Add(division);
         },
         L"<th>ПДБ</th></tr></thead><tbody>\n<tr><td class=\"left\">2 км 250 м</td><td class=\"left\">2 км 500 м</td>"
         L"<td class=\"left\">ПЧ-12<br>Иванов</td><td class=\"left\"></td><td class=\"left\">ПД-3</td>"
         L"<td class=\"left\">ПДБ-1</td></tr>"},
        {"temporary restrictions with and without speeds",
         [](VAprinfo& a) {
             // The expected text runs on into the closing tbody tag, which ties it to the last row
             // of the table.
             VAprinfoTempSpeedRecord speed = Over<VAprinfoTempSpeedRecord>(1250, 1500);
             speed.spd.SetSpeed(SPEED_PASSENGER, 60);
             speed.reason_id = 4;
             a.speedTmpList.Add(speed);
             a.speedTmpList.Add(Over<VAprinfoTempSpeedRecord>(1500, 1600));
         },
         L"<td>Не определён (НО) [id=4]</td><td>-</td><td>-</td></tr>\n</tbody>"},
        {"speed source of repair projects",
         [](VAprinfo& a) {
             // The source of the speeds and its escaped description stand between the heading and
             // the table, not in a row.
             a.speedList.Add(Over<VAprinfoSpeedRecord>(1250, 1500));
             a.speedStatus = 4;
             a.speedDescription = L"проект <1>";
         },
         L"</h4>\n<b>Источник скоростей по приказу:</b> проектные даннные ремонта<br>проект &lt;1&gt;\n<table>"},
        {"sleepers of an unknown type",
         [](VAprinfo& a) {
             // The current and the original type are looked up separately, so an unknown 9 gives
             // three question marks beside a known 16. The backslashes in the expected text keep
             // the question marks and the following < from being read as a trigraph where those
             // are enabled.
             VAprinfoSpalaRecord spala = Over<VAprinfoSpalaRecord>(1250, 1500);
             spala.value = 9;
             spala.value_original = 16;
             a.spalaList.Add(spala);
         },
         L"<td>?\?\?</td><td>Комб. решётка</td></tr>"},
        {"test run of an unknown machine",
         [](VAprinfo& a) {
             // An unknown machine gives a blank cell. The speeds are taken from an empty VSpeeds,
             // so the test follows whatever text that class produces.
             VAprinfoTestrunRecord run = Over<VAprinfoTestrunRecord>(1250, 1500);
             run.isThere = 1;
             run.machine = 9;
             a.testrunList.Add(run);
         },
         L"<td>&nbsp;</td><td>" + VSpeeds().ToString() + L"</td></tr>"},
        {"bridge and its zone",
         [](VAprinfo& a) {
             // A bridge shows its length, 40.9 m cut to 40, and its zone does not. The end at
             // 1290.9 is rounded to 291 m all the same.
             VAprinfoIndexRecord bridge = Over<VAprinfoIndexRecord>(1250, 1290.9);
             bridge.value = 1;
             a.bridgeList.Add(bridge);
             bridge.value = 2;
             a.bridgeList.Add(bridge);
         },
         L"<td>Мост (40 м)</td></tr>\n<tr><td class=\"left\">2 км 250 м</td><td class=\"left\">2 км 291 м</td>"
         L"<td>Охранная зона</td></tr>"},
        {"crossing named from outside",
         [](VAprinfo& a) {
             // The length of 20 in the last cell is the default of the class. Side -1 is printed
             // as "лев.".
             VAprinfoCrossing crossing = At<VAprinfoCrossing>(1250);
             crossing.name = L"<script>";
             crossing.side = -1;
             a.crossingList.Add(crossing);
         },
         L"<td class=\"left\">2 км 250 м</td><td>&lt;script&gt;</td><td>лев.</td><td>20</td></tr>"},
        {"RFID label named from outside",
         [](VAprinfo& a) {
             VAprinfoRFID rfid = At<VAprinfoRFID>(1250);
             rfid.name = L"R&D";
             a.rfidList.Add(rfid);
         },
         L"<tr><td class=left>2 км 250 м</td><td>R&amp;D</td></tr>"},
        {"subgrade",
         [](VAprinfo& a) {
             VAprinfoObjectDescrRecord subgrade = Over<VAprinfoObjectDescrRecord>(1250, 1500);
             subgrade.isThere = 1;
             subgrade.descr = L"a<b";
             a.subgradeList.Add(subgrade);
         },
         L"<tr><td class=left>2 км 250 м</td><td class=\"left\">2 км 500 м</td><td>a&lt;b</td></tr>"},
    };
    for (const Case& c : cases)
    {
        // A fresh container for each case keeps the rows of an earlier one from satisfying the
        // check.
        VAprinfo info = TwoKms();
        c.set(info);
        EXPECT_THAT(Body(info), HasSubstr(c.row)) << c.name;
    }
}

TEST(AprinfoReportTest, MissingDataText)
{
    VAprinfo info = TwoKms();
    VAprinfoSpeedRecord set = Over<VAprinfoSpeedRecord>(0, 100);
    set.spd.SetSpeed(SPEED_PASSENGER, 80);
    info.speedList.Add(set);
    // Nothing covers 100 to 2000, yet the text is empty: a gap in the list is not reported, and
    // neither is an empty division list. What counts is a record that is there but holds no data.
    EXPECT_EQ(info.GetMissingDataText({0, 2000}), L"");

    info.speedList.Add(Over<VAprinfoSpeedRecord>(100, 1250));
    EXPECT_EQ(info.GetMissingDataText({50, 1500}),
              L"Отсутствуют скорости по приказу на участке:\n1 км 100 м - 2 км 250 м\n\n");

    // A second record without speeds turns the heading into the plural. The uncovered 1250 to 1300
    // between the two is not mentioned.
    info.speedList.Add(Over<VAprinfoSpeedRecord>(1300, 1400));
    // The division lacks isThere, so it counts as missing. It covers 0 to 2000 but is clipped to
    // the requested 50 to 1500, which gives "1 км 50 м - 2 км 500 м".
    info.divisionList.Add(Over<VAprinfoDivisionRecord>(0, 2000));
    EXPECT_EQ(info.GetMissingDataText({50, 1500}),
              L"Отсутствуют скорости по приказу на участках:\n1 км 100 м - 2 км 250 м\n2 км 300 м - 2 км 400 м\n\n"
              L"Отсутствуют подразделения на участке:\n1 км 50 м - 2 км 500 м\n\n");
}

TEST(AprinfoReportTest, CrossingsIncludeBothEnds)
{
    VAprinfo info = TwoKms();
    // 2000 is the end of the section and 2000.5 lies just past it, which tests the upper bound
    // from both sides.
    for (double coord : {100.0, 200.0, 300.0, 2000.0, 2000.5})
        info.crossingList.Add(At<VAprinfoCrossing>(coord));
    // Reduces crossings to their coordinates so that the lists can be compared directly.
    const auto coords = [](const std::vector<VAprinfoCrossing>& crossings) {
        std::vector<double> result;
        for (const VAprinfoCrossing& crossing : crossings)
            result.push_back(crossing.coord);
        return result;
    };
    EXPECT_EQ(coords(info.GetCrossingList(100, 200)), (std::vector<double>{100, 200}));
    EXPECT_EQ(coords(info.GetCrossingList(201, 299)), std::vector<double>{});
    EXPECT_EQ(coords(info.GetSectionCrossingList()), (std::vector<double>{100, 200, 300, 2000}));
}

// Derives from the folder fixture so that TEST_F bodies can use its Path and folder.
class AprinfoReportFileTest : public VTestFolder
{
};

TEST_F(AprinfoReportFileTest, SavedWholeOrReported)
{
    VAprinfo info = TwoKms();
    info.wayName = L"Путь <1>";
    const std::wstring path = Path("aprinfo_file.html");
    info.SaveHtmlReport(path, true, false);
    // The saved file is the report text with a UTF-8 byte order mark in front and its line ends
    // turned into CR LF.
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" + ToCrLf(info.GetHtmlReport(true, false).GetBuffer()));

    const std::wstring missing = Path("missing/aprinfo_file.html");
    try
    {
        // The folder of this path does not exist, so saving has to throw. If it returns, the next
        // line records the failure, since the catch block with its check would be skipped.
        info.SaveHtmlReport(missing, true, false);
        ADD_FAILURE() << "no exception";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Не удалось сохранить файл: " + missing);
    }
    // A failed save must not create the missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

} // namespace
