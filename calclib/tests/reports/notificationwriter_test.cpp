/*
 * Feeds single oversteps to the notification writer and checks the files it leaves in the notices
 * folder, their names, numbers and exact text. Geometry oversteps get a form of their own at once,
 * while gaps and side wear are collected and written as a notice with a tear-off coupon when the
 * division changes, when the list is full, or on a flush. Pages that cannot be saved wait in the
 * writer and are tried again later. The tests therefore depend on the order of calls: numbers,
 * collected rows and waiting pages all live on in the writer from one call to the next.
 */
#include "calclib/reports/notificationwriter.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string BOM = "\xEF\xBB\xBF";

// The way with its direction, distances (ПЧ-5 "Первая дистанция" over [0, 1500), ПЧ-6 after it),
// stations and stages.
const VAprinfo& NoticeWay()
{
    // Built on first use and kept for the whole run, so the reference handed out stays valid; the
    // fixture takes a copy for its own trip.
    static const VAprinfo way = VSituationTestWay::MakeWithTrackObjects();
    return way;
}

VWayCoord WayAt(double x)
{
    return NoticeWay().GetRealCoord(x);
}

// A restricting overstep of the code at x: 10 long, value 12, speeds 120/80 down to 60/60.
VKmTestOverstep Restricting(std::uint32_t code, double x)
{
    // These values turn up in the expected pages: 3 as the degree in the geometry form, 12 as the
    // measured value and 60/60 as the restriction. Changing one of them means changing
    // GeometryRows or ListRow too.
    VKmTestOverstep overstep(code, 3, x);
    overstep.Way(WayAt(x)).Value(12).Length(10).Restrict(VSpeeds(60, 60));
    return overstep;
}

// Code 21 is listed as the left rail's gap and 22 as the right one's.
boost::shared_ptr<VBasicOverstep> Gap(double x, std::uint32_t code = 21)
{
    return Restricting(code, x).Share();
}

// Side wear of a rail, given to the additional parameters as the detectors do.
boost::shared_ptr<VBasicOverstep> Wear(double x, std::uint32_t code = 33)
{
    // The group is needed here: the same code without it gets no notice, as the case named "group
    // 0" shows.
    return Restricting(code, x).Group(2).Share();
}

boost::shared_ptr<VBasicOverstep> Geometry(double x)
{
    return Restricting(1, x).Share();
}

// An overstep whose kind gives no length text.
class VNoLengthOverstep : public VKmTestOverstep
{
public:
    using VKmTestOverstep::VKmTestOverstep;
    // Inherited constructors do not include the one that copies the base, so making this kind from
    // a finished overstep needs a constructor of its own.
    explicit VNoLengthOverstep(const VKmTestOverstep& overstep) : VKmTestOverstep(overstep) {}
    std::wstring GetLengthText() const override { return std::wstring(); }
};

// An overstep whose texts cannot be made.
class VBrokenOverstep : public VKmTestOverstep
{
public:
    explicit VBrokenOverstep(const VKmTestOverstep& overstep) : VKmTestOverstep(overstep) {}
    // The text of this exception is what the test later looks for in the log, so the two must stay
    // the same.
    std::wstring GetFullTypeText() const override { throw VSimpleException(L"Нет текста", L"", V_SOURCE); }
};

// Gives the tests a writer set to the folder "out" and the trip name "ride", with a current
// situation and the car and chief options in force. Each test starts with a new writer and so with
// numbers from 1.
class NotificationWriterTest : public VTestFolder
{
protected:
    NotificationWriterTest() : writer(RideDate()) { writer.SetTrip(Path("out"), L"ride", aprinfo); }

    static VTime RideDate()
    {
        // The years of std::tm count from 1900 and its months from 0, so 124 and 4 stand for May
        // 2024 and the pages show 14.05.2024.
        std::tm tm{};
        tm.tm_year = 2024 - 1900;
        tm.tm_mon = 4;
        tm.tm_mday = 14;
        tm.tm_hour = 10;
        return VTime(tm);
    }

    std::filesystem::path Notices() const { return folder / "out" / "Уведомления"; }
    // The names of the files in the notices folder.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        // The folder need not exist while nothing has been written, and the blocked tests put a
        // plain file in its place, so its existence is asked before listing it.
        if (std::filesystem::exists(Notices()))
            for (const auto& entry : std::filesystem::directory_iterator(Notices()))
                names.insert(entry.path().filename().string());
        return names;
    }
    std::string Page(const std::string& name) const { return ReadBytes(FromFsPath(Notices() / name)); }
    // The page of the file with its byte order mark taken off; empty when it has none.
    std::string Body(const std::string& name) const
    {
        // A page without the mark gives an empty string, so a comparison with the expected text
        // fails and the lost mark is noticed.
        const std::string page = Page(name);
        return page.compare(0, BOM.size(), BOM) == 0 ? page.substr(BOM.size()) : std::string();
    }
    static std::string Crlf(const std::wstring& text) { return ToCrLf(WStringToUtf8(text)); }
    // Gap and wear notices bear the day on which they are written, while the ride's date stands
    // separately in their text. The expected pages therefore need the clock for one and a fixed
    // date for the other.
    static std::wstring Today()
    {
        VTime now;
        now.Now();
        return now.FormatDate();
    }

    // The order of these members matters. The situation is made from the way information, and the
    // writer comes last: it is set up when the rest exists and destroyed before it, so the flush
    // in its destructor still finds the situation and the options.
    VAprinfo aprinfo = NoticeWay();
    VScopedCurrentSituation situation{VSituation(aprinfo)};
    VScopedDetectOption vps{L"VPS", L"ЭРА-1"};
    VScopedDetectOption chief{L"CHIEF", L"Иванов И.И."};
    VNotificationWriter writer;
};

// The 29 rows of the geometry form for the values, each with its line end (the third with two).
std::wstring GeometryRows(const std::wstring& n, const std::wstring& stage, const std::wstring& km,
                          const std::wstring& picket, const std::wstring& metre, const std::wstring& found)
{
    // The form is two halves of five columns, the notice on the left and the coupon on the right,
    // which is why the number, the date and the other values go into the rows twice.
    const std::wstring date = L"14.05.2024";
    return L"<tr><td colspan=5><br></td><td colspan=5><br></td></tr>\n"
           L"<tr><td class=c colspan=5>Уведомление № " + n + L"</td><td class=c colspan=5>Отрывной талон № " + n +
           L"</td></tr>\n"
           L"<tr><td colspan=5><br></td><td colspan=5><br></td></tr>\n\n"
           L"<tr><td>Дата</td><td class=u>" + date + L"</td><td colspan=3><br></td><td>Дата</td><td class=u>" + date +
           L"</td><td colspan=3><br></td></tr>\n"
           L"<tr><td>Перегон</td><td class=u colspan=4>" + stage + L"</td><td>Перегон</td><td class=u colspan=4>" +
           stage + L"</td></tr>\n"
           L"<tr><td>Путь</td><td class=u>1</td><td colspan=3><br></td><td>Путь</td><td class=u>1</td><td "
           L"colspan=3><br></td></tr>\n"
           L"<tr><td>Километр</td><td class=u>" + km + L"</td><td colspan=3><br></td><td>Километр</td><td class=u>" +
           km + L"</td><td colspan=3><br></td></tr>\n"
           L"<tr><td>Пикет</td><td class=u>" + picket + L"</td><td colspan=3><br></td><td>Пикет</td><td class=u>" +
           picket + L"</td><td colspan=3><br></td></tr>\n"
           L"<tr><td>Метр</td><td class=u>" + metre + L"</td><td colspan=3><br></td><td>Метр</td><td class=u>" +
           metre + L"</td><td colspan=3><br></td></tr>\n"
           L"<tr><td colspan=2>Степень неисправности</td><td class=u>3</td><td colspan=2><br></td><td "
           L"colspan=2>Степень неисправности</td><td class=u>3</td><td colspan=2><br></td></tr>\n"
           L"<tr><td colspan=2>Вид неисправности</td><td class=u>Уш</td><td colspan=2><br></td><td colspan=2>Вид "
           L"неисправности</td><td class=u>Уш</td><td colspan=2><br></td></tr>\n"
           L"<tr><td colspan=3>Геометрические параметры</td><td class=u colspan=2>12</td><td "
           L"colspan=3>Геометрические параметры</td><td class=u colspan=2>12</td></tr>\n"
           L"<tr><td colspan=2>Ограничение скорости</td><td class='c u'>треб.</td><td colspan=2>60/60</td><td "
           L"colspan=2>Ограничение скорости</td><td class='c u'>треб.</td><td colspan=2>60/60</td></tr>\n"
           L"<tr><td colspan=4>Дата и время выявления неисправности</td><td class=u><br></td><td colspan=4>Дата и "
           L"время выявления неисправности</td><td class=u><br></td></tr>\n"
           L"<tr><td class=u colspan=5>" + found + L"</td><td class=u colspan=5>" + found + L"</td></tr>\n"
           L"<tr><td colspan=2>Дата и время вручения</td><td class=u colspan=3><br></td><td colspan=2>Дата и время "
           L"вручения</td><td class=u colspan=3><br></td></tr>\n"
           L"<tr><td colspan=2>Срок устранения</td><td class=u colspan=3><br></td><td colspan=2>Срок "
           L"устранения</td><td class=u colspan=3><br></td></tr>\n"
           L"<tr><td colspan=5><br></td><td colspan=5>Дата и время устранения неисправности</td></tr>\n"
           L"<tr><td colspan=5><br></td><td class=u colspan=5><br></td></tr>\n"
           L"<tr><td colspan=5><br></td><td colspan=5>№ предупреждения на производство работ</td></tr>\n"
           L"<tr><td colspan=5><br></td><td class=u colspan=5><br></td></tr>\n"
           L"<tr><td colspan=5>Ф.И.О., подпись ПЧ, ПЧЗ, ПЧГ</td><td colspan=5>Ф.И.О., подпись ПЧ, ПЧЗ, ПЧГ</td></tr>\n"
           L"<tr><td colspan=5><br></td><td colspan=5><br></td></tr>\n"
           L"<tr><td class=u colspan=5><br></td><td class=u colspan=5><br></td></tr>\n"
           L"<tr><td colspan=5>Ф.И.О., подпись ПДС, ПД, ПДБ в получении</td><td colspan=5>Ф.И.О., подпись ПДС, ПД, "
           L"ПДБ об устранении</td></tr>\n"
           L"<tr><td colspan=2>отрывного талона</td><td class=u colspan=3><br></td><td "
           L"colspan=2>неисправности</td><td class=u colspan=3><br></td></tr>\n"
           L"<tr><td colspan=5><br></td><td colspan=5><br></td></tr>\n"
           L"<tr><td class=u colspan=5><br></td><td class=u colspan=5><br></td></tr>\n"
           L"<tr><td colspan=5><br></td><td colspan=5><br></td></tr>\n";
}

// Part of a comparison of whole pages, so it must match the writer's style to the character, line
// breaks included. The width of 10% fits the ten columns of the form.
const wchar_t GEOMETRY_STYLE[] = L"table { color: black; background: white; font-family: Calibri;\n"
                                 L"        font-size: 10pt; width: 100%; border-collapse: collapse }\n"
                                 L"td { text-align: left; border: none; width: 10% }\n"
                                 L"td.c { text-align: center }\n"
                                 L"td.u { border-bottom: solid thin }\n";

// Shared by the notice and its coupon, which are both compared as whole pages.
const wchar_t GAP_WEAR_STYLE[] =
    L"body, table { color: black; background: white; font-family: Calibri; font-size: 10pt }\n"
    L"p.right { text-align: right }\n"
    L"td { padding-right: 2em }\n";

// The row of a gap and wear list for an overstep made by Restricting, with its type text.
std::wstring ListRow(double x, const std::wstring& type, const std::wstring& length = L"10 м")
{
    // The value, the default length and the speeds are those set by Restricting; the last cell is
    // empty for these oversteps.
    return L"<tr><td>" + WayCoordToString(WayAt(x)) + L"</td><td>" + type + L"</td><td>12</td><td>" + length +
           L"</td><td>60/60</td><td></td></tr>\n";
}

TEST_F(NotificationWriterTest, EachRestrictingGeometryOverstepGetsItsOwnNumberedForm)
{
    struct VCase
    {
        double x;
        std::string file;
        std::wstring n;
        std::wstring stage;
        std::wstring km;
        std::wstring picket;
        std::wstring metre;
    };
    // The picket follows from the metre: 250 lies in the third hundred and gives 3, 345 in the
    // fourth and gives 4. The metre in the file name is not the one in the form: for 250.7 the
    // name has 251 and the form 250.
    const VCase cases[] = {
        {250.7, "ride #1 12 км 251 м Уш.html", L"1", L"Ст. Алексеевка", L"12", L"3", L"250"},
        {2345.9, "ride #2 14 км 345 м Уш.html", L"2", L"Веселое - Грушевка", L"14", L"4", L"345"},
    };
    for (const VCase& c : cases)
    {
        // The form shows the time at which the overstep was found, read from the clock inside the
        // call. Taking the time on both sides gives two candidates, so a change of the shown time
        // during the call does not fail the test.
        VTime before;
        before.Now();
        writer.AddOverstep(Geometry(c.x));
        VTime after;
        after.Now();
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Files().contains(c.file));
        const std::wstring head = HtmlPageBegin(L"90001-1 Уведомление № " + c.n, GEOMETRY_STYLE, 1) + L"<table>\n\n";
        const std::wstring tail = L"</table>\n" + HtmlPageEnd();
        const std::string body = Body(c.file);
        const auto page = [&](const VTime& found) {
            return Crlf(head + GeometryRows(c.n, c.stage, c.km, c.picket, c.metre, found.ToWStringRu(2)) + tail);
        };
        // Either time may be the right one, hence a plain truth check that prints the page on
        // failure.
        EXPECT_TRUE(body == page(before) || body == page(after)) << body;
    }
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(writer.GetGeometryCount(), 2u);
}

TEST_F(NotificationWriterTest, OverstepsThatNeedNoNoticeWriteNothing)
{
    struct VCase
    {
        const char* name;
        boost::shared_ptr<VBasicOverstep> overstep;
    };
    // Code 1 and the place would do for a form; what is missing is the restriction, as Restrict is
    // not called. The gap below is made the same way.
    VKmTestOverstep notRestricting(1, 3, 500);
    notRestricting.Way(WayAt(500));
    VKmTestOverstep gapNotRestricting(21, 3, 500);
    const VCase cases[] = {
        {"geometry without restriction", notRestricting.Share()},
        {"gap without restriction", gapNotRestricting.Share()},
        {"group 0", Restricting(33, 500).Share()},
        {"group 3", Restricting(1, 500).Group(3).Share()},
        {"group 5", Restricting(1, 500).Group(5).Share()},
        {"group 7", Restricting(1, 500).Group(7).Share()},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        writer.AddOverstep(c.overstep);
        // The flush shows that the overstep was not merely waiting. The cases share one writer, so
        // a row left behind by one would also show up in the next.
        writer.Flush();
        EXPECT_TRUE(Files().empty());
        EXPECT_EQ(writer.GetCollectedCount(), 0u);
    }
}

TEST_F(NotificationWriterTest, AChangeOfDivisionWritesTheNoticeOfTheDivisionBefore)
{
    writer.AddOverstep(Gap(100));
    writer.AddOverstep(Gap(200, 22));
    EXPECT_TRUE(Files().empty());
    // The first division covers [0, 1500), so an overstep at exactly 1500 already belongs to the
    // next one. It triggers the notice for the two before it and is itself the one left collected.
    writer.AddOverstep(Gap(1500));
    EXPECT_EQ(Files(),
              (std::set<std::string>{"rideПЧ-5 доп.пар #1 уведомление.html", "rideПЧ-5 доп.пар #1 отр.талон.html"}));
    EXPECT_EQ(writer.GetCollectedCount(), 1u);

    const std::wstring today = Today();
    // The same rows are expected in the notice and in the coupon, in the order in which the
    // oversteps were added.
    const std::wstring rows = ListRow(100, L"Заз.лв") + ListRow(200, L"Заз.пр");
    const std::wstring notice =
        HtmlPageBegin(L"90001-1 Уведомление № 1", GAP_WEAR_STYLE, 1) + L"<p class=right>Начальнику ПЧ-5\n" +
        L"<br>(Первая дистанция)<br><br>______________________________<br>" + today + L"</p>\n" +
        L"<h3>Уведомление № 1 от " + today + L"</h3>\n" + L"<p>14.05.2024 при проверке 1\n" +
        L" главного пути направления 90001 (Тестовое направление) \n" +
        L"путеобследовательской станцией ТОРВ-6 № ЭРА-1\n" + L" обнаружены сверхнормативные зазоры:</p>\n<table>\n" +
        rows + L"</table>\n" + L"<p>Проведите осмотр, при подтверждении обеспечьте безопасность.</p>\n<p>&nbsp;</p>\n" +
        L"<p>Начальник СПС ТОРВ-6 № ЭРА-1                  Иванов И.И. __________________________</p>\n" +
        HtmlPageEnd();
    // Compared without the byte order mark and with CR LF line ends, so every character of the
    // page counts.
    EXPECT_EQ(Body("rideПЧ-5 доп.пар #1 уведомление.html"), Crlf(notice));
    const std::wstring coupon =
        HtmlPageBegin(L"90001-1 Отрывной талон к уведомлению № 1", GAP_WEAR_STYLE, 1) +
        L"<h3>Отрывной талон к уведомлению № 1 от " + today + L"</h3>\n" +
        L"<p>Уведомление по результатам проверки 14.05.2024 \n" + L"1 главного пути направления \n" +
        L"90001 (Тестовое направление) \n" + L"путеобследовательской станцией ТОРВ-6 № ЭРА-1\n" +
        L" по сверхнормативным зазорам:</p>\n<table>\n" + rows + L"</table>\n<p>&nbsp;</p>\n" +
        L"<p>Получил __________________________________________________________________</p>\n" +
        L"<p>Представитель ПЧ-5 _______________________________________________________</p>\n" + HtmlPageEnd();
    EXPECT_EQ(Body("rideПЧ-5 доп.пар #1 отр.талон.html"), Crlf(coupon));
    EXPECT_EQ(Page("rideПЧ-5 доп.пар #1 уведомление.html").find("ПЧ-0"), std::string::npos);
}

TEST_F(NotificationWriterTest, TheFirstDivisionNeverGetsANoticeOfItsOwn)
{
    // Outside every distance the division is "ПЧ-0"; only the first overstep of a ride moves away
    // from the initial one, with nothing collected.
    writer.AddOverstep(Gap(1500));
    // Going back to the earlier division is a change like any other: the overstep at 1500 is
    // written as notice 1 and this one waits for the flush as number 2.
    writer.AddOverstep(Gap(100));
    EXPECT_EQ(Files(),
              (std::set<std::string>{"rideПЧ-6 доп.пар #1 уведомление.html", "rideПЧ-6 доп.пар #1 отр.талон.html"}));
    writer.Flush();
    EXPECT_TRUE(Files().contains("rideПЧ-5 доп.пар #2 уведомление.html"));
    for (const std::string& name : Files())
        EXPECT_EQ(name.find("ПЧ-0"), std::string::npos) << name;
}

TEST_F(NotificationWriterTest, TheTwentySixthOverstepWritesTwentyFiveAndTheFlushTheRest)
{
    // The places run from 10 to 300, all in one division, so the number of rows alone can cause a
    // notice. The 25th overstep (i = 24) still writes nothing; the 26th writes the 25 before it
    // and opens a new list, which ends with 5.
    for (int i = 0; i < 30; ++i)
    {
        writer.AddOverstep(Gap(10 + 10 * i));
        if (i == 24)
        {
            EXPECT_TRUE(Files().empty());
        }
    }
    const std::string first = "rideПЧ-5 доп.пар #1 уведомление.html";
    ASSERT_EQ(Files().size(), 2u);
    EXPECT_EQ(ReadHtmlTables(Page(first)).at(0).size(), 25u);
    EXPECT_EQ(ReadHtmlTables(Page("rideПЧ-5 доп.пар #1 отр.талон.html")).at(0).size(), 25u);
    EXPECT_EQ(Page(first).find("<!-- flush -->"), std::string::npos);
    EXPECT_EQ(writer.GetCollectedCount(), 5u);

    writer.Flush();
    ASSERT_EQ(Files().size(), 4u);
    for (const std::string name : {"rideПЧ-5 доп.пар #2 уведомление.html", "rideПЧ-5 доп.пар #2 отр.талон.html"})
    {
        SCOPED_TRACE(name);
        const std::string page = Page(name);
        EXPECT_EQ(ReadHtmlTables(page).at(0).size(), 5u);
        // The mark before the end of the body tells a page written by a flush from one written
        // because the list was full.
        EXPECT_NE(page.find("<!-- flush -->\r\n</body>"), std::string::npos);
        // The 26th overstep stands at 10 + 10 * 25 = 260. Finding it here shows that the overstep
        // that caused the first notice was not lost.
        EXPECT_NE(page.find(WStringToUtf8(L"<tr><td>" + WayCoordToString(WayAt(260)) + L"</td>")), std::string::npos);
    }
    // A notice and its coupon count as one, so four files make two.
    EXPECT_EQ(writer.GetGapWearCount(), 2u);
    // With nothing collected a flush writes no files.
    writer.Flush();
    EXPECT_EQ(Files().size(), 4u);
}

TEST_F(NotificationWriterTest, TheSentenceSaysWhatWasFound)
{
    struct VCase
    {
        const char* name;
        std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
        std::wstring notice;
        std::wstring coupon;
    };
    const VCase cases[] = {
        {"gaps",
         {Gap(100), Gap(200, 22)},
         L" обнаружены сверхнормативные зазоры:</p>",
         L" по сверхнормативным зазорам:</p>"},
        {"wear 33 and 34",
         {Wear(100), Wear(200, 34)},
         L" обнаружен боковой износ рельсов:</p>",
         L" по боковому износу рельсов:</p>"},
        {"wear 4",
         {Restricting(4, 100).Share()},
         L" обнаружен боковой износ рельсов:</p>",
         L" по боковому износу рельсов:</p>"},
        {"both",
         {Gap(100), Wear(200)},
         L" обнаружены сверхнормативные зазоры и боковой износ рельсов:</p>",
         L" по сверхнормативным зазорам и боковому износу рельсов:</p>"},
    };
    // The writer is shared by the cases and each ends with a flush, so the number in the file
    // names goes up by one with every case.
    int n = 0;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto& overstep : c.oversteps)
            writer.AddOverstep(overstep);
        writer.Flush();
        const std::string number = std::to_string(++n);
        const std::string notice = Page("rideПЧ-5 доп.пар #" + number + " уведомление.html");
        const std::string coupon = Page("rideПЧ-5 доп.пар #" + number + " отр.талон.html");
        // The text is searched together with the line before it and the table after it, so a
        // sentence with something added at either end does not pass.
        EXPECT_NE(notice.find(Crlf(L"ЭРА-1\n" + c.notice + L"\n<table>\n")), std::string::npos);
        EXPECT_NE(coupon.find(Crlf(L"ЭРА-1\n" + c.coupon + L"\n<table>\n")), std::string::npos);
        EXPECT_EQ(ReadHtmlTables(notice).at(0).size(), c.oversteps.size());
    }
}

TEST_F(NotificationWriterTest, TheLengthCellIsEmptyWithoutALengthText)
{
    // The length of 10 is still set; only its text is empty. The cell must then be empty as well,
    // while the next row keeps its own length.
    writer.AddOverstep(boost::make_shared<VNoLengthOverstep>(Restricting(21, 100)));
    writer.AddOverstep(Gap(200));
    writer.Flush();
    const std::string page = Page("rideПЧ-5 доп.пар #1 уведомление.html");
    EXPECT_NE(page.find(Crlf(ListRow(100, L"Заз.лв", L"") + ListRow(200, L"Заз.лв"))), std::string::npos);
}

TEST_F(NotificationWriterTest, TheNumbersGoOnOverRouteFragments)
{
    writer.AddOverstep(Geometry(100));
    writer.AddOverstep(Gap(200));
    // Writes the gap under the first trip before the trip is changed. What appears in the second
    // folder comes from the two oversteps added there, and their number 2 from the counters
    // carried over.
    writer.Flush();
    // Geometry forms and gap notices are numbered separately: each kind has used 1 on the first
    // way, and each goes on with 2 on this one.
    VAprinfo next = VSituationTestWay::MakeWithTrackObjects();
    next.SetWay(L"90002", L"2");
    writer.SetTrip(Path("next"), L"second", next);
    writer.SetDate(RideDate());
    writer.AddOverstep(Geometry(300));
    writer.AddOverstep(Gap(400));
    writer.Flush();
    const std::filesystem::path notices = folder / "next" / "Уведомления";
    EXPECT_TRUE(std::filesystem::exists(notices / "second #2 12 км 300 м Уш.html"));
    const std::string page = ReadBytes(FromFsPath(notices / "secondПЧ-5 доп.пар #2 уведомление.html"));
    EXPECT_NE(page.find("<title>90002-2 Уведомление № 2</title>"), std::string::npos);
    EXPECT_NE(page.find(WStringToUtf8(L"при проверке 2\r\n главного пути направления 90002 (")), std::string::npos);
}

TEST_F(NotificationWriterTest, FileNamesAreCleanedOfFileNameCharacters)
{
    // Colon, slash and asterisk each become an underscore, so the slash does not turn the name
    // into a folder and a file.
    writer.SetTrip(Path("out"), L"a:b/c*", aprinfo);
    writer.AddOverstep(Geometry(100));
    writer.AddOverstep(Gap(200));
    writer.Flush();
    EXPECT_EQ(Files(), (std::set<std::string>{"a_b_c_ #1 12 км 100 м Уш.html", "a_b_c_ПЧ-5 доп.пар #1 уведомление.html",
                                              "a_b_c_ПЧ-5 доп.пар #1 отр.талон.html"}));
}

TEST_F(NotificationWriterTest, TextsFromOutsideAreShownAsText)
{
    // These replace the fixture's options until the end of the test. The writer already exists by
    // now, so it has to read the options when it writes the notice.
    VScopedDetectOption car{L"VPS", L"ЭРА<1>&"};
    VScopedDetectOption head{L"CHIEF", L"\"Петров\""};
    writer.AddOverstep(Gap(100));
    writer.Flush();
    const std::string page = Page("rideПЧ-5 доп.пар #1 уведомление.html");
    EXPECT_NE(page.find("ТОРВ-6 № ЭРА&lt;1&gt;&amp;\r\n"), std::string::npos);
    EXPECT_NE(page.find("&quot;Петров&quot; ___"), std::string::npos);
    EXPECT_EQ(page.find("ЭРА<1>"), std::string::npos);
}

TEST_F(NotificationWriterTest, AGeometryNoticeThatCannotBeSavedIsTriedOnceMore)
{
    // A file where the notices' folder should be: nothing can be saved under it.
    std::filesystem::create_directories(folder / "out");
    WriteBytes(FromFsPath(Notices()), "blocked");
    writer.AddOverstep(Geometry(100));
    EXPECT_TRUE(Logged(L"Не удалось записать уведомление: " + FromFsPath(Notices() / "ride #1 12 км 100 м Уш.html")));
    // The form that could not be saved is kept, with the number it was given.
    EXPECT_EQ(writer.GetPendingCount(), 1u);

    std::filesystem::remove(Notices());
    // The next overstep gives the waiting form its second try. Both files appear, and the first
    // still bears number 1 in its name and its text.
    writer.AddOverstep(Geometry(200));
    EXPECT_EQ(Files(), (std::set<std::string>{"ride #1 12 км 100 м Уш.html", "ride #2 12 км 200 м Уш.html"}));
    EXPECT_NE(Page("ride #1 12 км 100 м Уш.html").find("Уведомление № 1</td>"), std::string::npos);
    EXPECT_EQ(writer.GetPendingCount(), 0u);

    // By now this is a folder with two forms in it, so it has to be removed with its contents
    // before a plain file can take its place.
    std::filesystem::remove_all(Notices());
    WriteBytes(FromFsPath(Notices()), "blocked");
    writer.AddOverstep(Geometry(300));
    // The flush is the second try for form 3. It fails as well, so the form is logged as lost and
    // no longer waits.
    writer.Flush();
    EXPECT_TRUE(Logged(L"Уведомление потеряно: " + FromFsPath(Notices() / "ride #3 12 км 300 м Уш.html")));
    EXPECT_EQ(writer.GetPendingCount(), 0u);
}

TEST_F(NotificationWriterTest, AGapNoticeThatCannotBeSavedKeepsItsRowsAndNumber)
{
    std::filesystem::create_directories(folder / "out");
    WriteBytes(FromFsPath(Notices()), "blocked");
    writer.AddOverstep(Gap(100));
    // The change of division tries to write the first notice; its two pages fail separately, each
    // with a log line of its own.
    writer.AddOverstep(Gap(1500));
    EXPECT_TRUE(
        Logged(L"Не удалось записать уведомление: " + FromFsPath(Notices() / "rideПЧ-5 доп.пар #1 уведомление.html")));
    EXPECT_TRUE(
        Logged(L"Не удалось записать уведомление: " + FromFsPath(Notices() / "rideПЧ-5 доп.пар #1 отр.талон.html")));
    writer.AddOverstep(Gap(1600));
    writer.Flush();
    // Two pages for each of the two notices. The first pair has failed and still waits after
    // further calls, unlike a geometry form, which is given up after its second try.
    EXPECT_EQ(writer.GetPendingCount(), 4u);

    std::filesystem::remove(Notices());
    // Any further overstep sets off the retry. This one is merely collected, so the four files are
    // the waiting pages and there is no third notice yet.
    writer.AddOverstep(Gap(100));
    EXPECT_EQ(writer.GetPendingCount(), 0u);
    EXPECT_EQ(Files(),
              (std::set<std::string>{"rideПЧ-5 доп.пар #1 уведомление.html", "rideПЧ-5 доп.пар #1 отр.талон.html",
                                     "rideПЧ-6 доп.пар #2 уведомление.html", "rideПЧ-6 доп.пар #2 отр.талон.html"}));
    const std::vector<VHtmlTable> first = ReadHtmlTables(Page("rideПЧ-5 доп.пар #1 уведомление.html"));
    // One row, the gap at 100 that was first collected: the later gap at the same place has not
    // been added to the waiting page.
    ASSERT_EQ(first.at(0).size(), 1u);
    EXPECT_EQ(first[0][0].cells.at(0).text, WayCoordToString(WayAt(100)));
    EXPECT_EQ(ReadHtmlTables(Page("rideПЧ-6 доп.пар #2 уведомление.html")).at(0).size(), 2u);
}

TEST_F(NotificationWriterTest, OtherOversteppingCodesNeverWaitForANoticeOfAnotherDivision)
{
    // Code 90 restricts speed among the additional parameters but is neither a gap nor wear.
    writer.AddOverstep(Restricting(90, 100).Share());
    writer.AddOverstep(Restricting(90, 200).Share());
    // The change of division finds two oversteps of the other code and no gap or wear among them.
    // They are dropped with a log line each, no file is written, and the gap at 1500 is the one
    // row left.
    writer.AddOverstep(Gap(1500));
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(writer.GetCollectedCount(), 1u);
    EXPECT_EQ(CountLogged(L": не вошло в уведомление"), 2u);

    // With a gap of its own division it is listed beside it.
    writer.AddOverstep(Restricting(90, 1600).Share());
    writer.Flush();
    EXPECT_EQ(ReadHtmlTables(Page("rideПЧ-6 доп.пар #1 уведомление.html")).at(0).size(), 2u);

    // More of these oversteps than fit on one notice, all in one division and with no gap to go
    // with them: the list must still stay within its limit.
    for (int i = 0; i < 30; ++i)
        writer.AddOverstep(Restricting(90, 100 + i).Share());
    EXPECT_LE(writer.GetCollectedCount(), VNotificationWriter::MAX_ROWS);
}

TEST_F(NotificationWriterTest, ANoticeThatCannotBeMadeIsLoggedAndTheRideGoesOn)
{
    EXPECT_NO_THROW(writer.AddOverstep(boost::make_shared<VBrokenOverstep>(Restricting(1, 100))));
    // Being a gap, this one is collected for a notice, unlike the geometry overstep before it.
    // Both failures have been logged by the time the gap at 1600 has been added.
    EXPECT_NO_THROW(writer.AddOverstep(boost::make_shared<VBrokenOverstep>(Restricting(21, 200))));
    EXPECT_NO_THROW(writer.AddOverstep(Gap(1600)));
    EXPECT_EQ(CountLogged(L"Ошибка записи уведомлений: Нет текста"), 2u);
    EXPECT_TRUE(Logged(L"Уведомление не составлено, в него не вошли отступления: 1"));
    // The overstep after the one that could not be listed starts the next notice.
    writer.Flush();
    // The failed gap notice did not use up its number, so the next one is still number 1.
    EXPECT_TRUE(Files().contains("rideПЧ-6 доп.пар #1 уведомление.html"));
    // Here the number was used up: the broken geometry overstep took 1, and the next form is
    // number 2.
    writer.AddOverstep(Geometry(300));
    EXPECT_TRUE(Files().contains("ride #2 12 км 300 м Уш.html"));
}

TEST_F(NotificationWriterTest, DestroyingTheWriterFlushesIt)
{
    {
        // The inner block ends this writer's life before the page is read. The fixture's own
        // writer has the same folder and trip name but nothing collected, so the page comes from
        // this one.
        VNotificationWriter ride(RideDate());
        ride.SetTrip(Path("out"), L"ride", aprinfo);
        ride.AddOverstep(Gap(100));
    }
    EXPECT_NE(Page("rideПЧ-5 доп.пар #1 уведомление.html").find("<!-- flush -->"), std::string::npos);
}

} // namespace
