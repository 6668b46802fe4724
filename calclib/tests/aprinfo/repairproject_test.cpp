/*
 * Checks how a VRepairProject is read from the database, validated, turned into speed pieces and
 * curves, printed as HTML and finally put in place of the ordinary lists of a VAprinfo. The tests
 * up to the golden page fill the project by hand and need no connection. The later ones use the
 * fixture's database, where a number such as 5001 or 5004 selects a project with its own outcome.
 * There Load reads the header first, and LoadLists follows with a VAprinfo loaded for the same
 * way. Results are judged by the return value together with errorText or message.
 */
#include "calclib/aprinfo/repairproject.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

VWaySection Section(std::int32_t startKm, float startM, std::int32_t endKm, float endM)
{
    VWaySection section;
    section.start = VWayCoord(startKm, startM);
    section.end = VWayCoord(endKm, endM);
    return section;
}

// Starts from an empty VSpeeds, so the given category is the only one the record defines. A merged
// piece then shows which of its speeds came from the train list.
VRepairSpeedSection Speeds(const VWaySection& section, VSpeedCategory category, std::int32_t speed)
{
    VRepairSpeedSection record{section, {}};
    record.spd.SetSpeed(category, speed);
    return record;
}

// A curve row over absolute metres of a way without kms (1000 m per km from 0).
VRepairCurve Row(double start, double end, std::int32_t prlength1, std::int32_t prlength2, float radius,
                 std::int32_t side)
{
    // Positions reach Make as kilometres and metres: 1200 becomes 1 km 200 m, and 0 becomes 0 km 0
    // m, which a test below uses as an absent end. The level is fixed at 40 and the norm at 1520,
    // so later expectations on level and width depend on this call.
    const VAprinfo noKms;
    return VRepairCurve::Make(noKms, {20, noKms.GetRealCoord(start), noKms.GetRealCoord(end)}, prlength1, prlength2,
                              40, radius, 1, 1, side, 1520);
}

// Keeps the stored label order, so entry i here and entry i of Coords describe the same label. The
// vectors are compared exactly, which works because values such as 50 and 62.5 have an exact
// binary form.
std::vector<double> Marks(const VAprinfoBaseCurve& curve)
{
    std::vector<double> values;
    for (const VAprinfoCrvLabel& label : curve.label)
        values.push_back(label.value);
    return values;
}

std::vector<double> Coords(const VAprinfoBaseCurve& curve)
{
    std::vector<double> coords;
    for (const VAprinfoCrvLabel& label : curve.label)
        coords.push_back(label.coord);
    return coords;
}

} // namespace

// The borders of both input lists cut the way into pieces. Each piece begins where the one before
// it ends, and its speeds are the base speeds with the train speeds laid over them.
TEST(RepairProjectSpeeds, PiecesMeetAndTakeBaseThenTrainSpeeds)
{
    VRepairSpeedSection base{Section(10, 0, 12, 0), VSpeeds(80, 70)};
    // Base covers km 10 to 12 and the train record km 11 to 13, so the cuts at 11 and 12 give
    // three pieces: base alone, both together, train alone.
    const std::vector<VRepairSpeedSection> sections =
        VRepairProject::MakeSpeedSections({base}, {Speeds(Section(11, 0, 13, 0), SPEED_TARVEL, 160)});
    ASSERT_EQ(3u, sections.size());
    EXPECT_EQ(Section(10, 0, 11, 0), sections[0].section);
    EXPECT_EQ(VSpeeds(80, 70), sections[0].spd);
    EXPECT_EQ(Section(11, 0, 12, 0), sections[1].section);
    VSpeeds both(80, 70);
    both.SetSpeed(SPEED_TARVEL, 160);
    EXPECT_EQ(both, sections[1].spd);
    EXPECT_EQ(Section(12, 0, 13, 0), sections[2].section);
    // The empty section is a filler, as only the speed set is compared: beyond the base record the
    // piece must hold the train category and nothing else.
    EXPECT_EQ(Speeds({}, SPEED_TARVEL, 160).spd, sections[2].spd);

    // A train speed of a base category overrides it; a hole between base records stays empty.
    const std::vector<VRepairSpeedSection> holed = VRepairProject::MakeSpeedSections(
        {{Section(10, 0, 10, 500), VSpeeds(80, 70)}, {Section(10, 600, 11, 0), VSpeeds(60, 50)}},
        {Speeds(Section(10, 600, 11, 0), SPEED_PASSENGER, 40)});
    ASSERT_EQ(3u, holed.size());
    EXPECT_EQ(Section(10, 500, 10, 600), holed[1].section);
    EXPECT_FALSE(holed[1].spd.IsDefined());
    // The base piece has 60/50 and the train record sets the passenger speed to 40, so 40 replaces
    // 60 while the freight speed 50 stays.
    EXPECT_EQ(VSpeeds(40, 50), holed[2].spd);
}

TEST(RepairProjectCurves, CurvatureAndLevelTakeTheSide)
{
    struct Case
    {
        float radius;
        std::int32_t side;
        float curvature;
        float level;
    };
    // Curvature is 50000 divided by the radius, with the sign of the side: 1000 gives 50, and 800
    // on side -1 gives -62.5. Radius 0 gives 0 without a division, and radius 4 comes back as 4,
    // not as 12500. The level takes the sign too, but side 0 leaves it at 40.
    for (const Case& c : {Case{1000, 1, 50, 40}, Case{0, 0, 0, 40}, Case{800, -1, -62.5f, -40}, Case{4, 1, 4, 40}})
    {
        const VRepairCurve curve = Row(1000, 1300, 30, 40, c.radius, c.side);
        EXPECT_FLOAT_EQ(c.curvature, curve.curvature) << c.radius;
        EXPECT_FLOAT_EQ(c.level, curve.level) << c.radius;
        // The circular part lies between the transitions: 1000 + 30 and 1300 - 40. It must not
        // vary with radius or side, so it is checked in every case.
        EXPECT_DOUBLE_EQ(1030, curve.circStart);
        EXPECT_DOUBLE_EQ(1260, curve.circEnd);
    }
}

TEST(RepairProjectCurves, RunsOfRowsBecomeCurvesOfSeveralRadii)
{
    VRepairProject project(1);
    // Rows that touch form one run: the first two, and the fourth with the fifth. A transition
    // length of 0 is accepted where the next row continues the curve, as at 1200, but not at the
    // start of a run (third row) or at its end (last row).
    project.curves = {Row(1000, 1200, 60, 0, 1000, 1), Row(1200, 1400, 20, 60, 800, 1),
                      Row(2000, 2200, 0, 30, 600, 1), Row(3000, 3200, 30, 0, 600, -1),
                      Row(3200, 3400, 30, 30, 500, 1), Row(4000, 4200, 30, 0, 600, 1)};
    std::vector<VAprinfoPlanCurve> plan;
    std::vector<VAprinfoLevelCurve> level;
    // The result is true although three texts are collected, because a bad run does not stop the
    // others. Of the four runs, those at 2000 and 4000 yield no curve, which leaves two. Plan and
    // level must stay equal in count, since they are matched by index below.
    ASSERT_TRUE(project.BuildCurves(plan, level));
    ASSERT_EQ(2u, plan.size());
    ASSERT_EQ(2u, level.size());
    EXPECT_EQ(2u, plan[0].radius.size());
    // The first row climbs from 0 at 1000 to 50 at 1060 and holds it to 1200. The second row's 20
    // m transition leads from there to 62.5 at 1220, and its last 60 m fall from 1340 to 0 at
    // 1400. The zero-length transition at 1200 adds no label of its own.
    EXPECT_EQ((std::vector<double>{0, 50, 50, 62.5, 62.5, 0}), Marks(plan[0]));
    EXPECT_EQ((std::vector<double>{1000, 1060, 1200, 1220, 1340, 1400}), Coords(plan[0]));
    // Both rows have level 40, so the level stays flat across the change of radius and drops to 0
    // only at the outer ends.
    EXPECT_EQ((std::vector<double>{0, 40, 40, 40, 40, 0}), Marks(level[0]));
    EXPECT_EQ(1, plan[0].orientation);
    EXPECT_DOUBLE_EQ(1000, plan[0].base);
    EXPECT_DOUBLE_EQ(1400, plan[0].end);
    EXPECT_EQ(1520, plan[0].radius[0].width);
    // The run at 3000 mixes sides -1 and 1. It is reported but still built, with the orientation
    // of its first row.
    EXPECT_EQ(-1, plan[1].orientation);
    EXPECT_EQ(plan[1].id, level[1].id);
    // Texts come in row order, one per line. For the mixed run the text names the second row, the
    // one whose side differs from the row before it.
    EXPECT_EQ(L"Проектная кривая 2 км 0 м - 2 км 200 м: длина первой переходной кривой не может быть 0\n"
              L"Проектная кривая 3 км 200 м - 3 км 400 м: разная ориентация на элементарных кривых\n"
              L"Проектная кривая 4 км 0 м - 4 км 200 м: не указана длина второй переходной кривой (кривая пропущена)\n",
              project.errorText);
}

// Unlike the faults of single runs above, a row with no end or with side 0 makes the whole build
// fail, even though the first row is valid by itself.
TEST(RepairProjectCurves, RowWithoutEndOrSideBuildsNothing)
{
    for (const VRepairCurve& bad : {Row(2000, 0, 30, 30, 600, 1), Row(2000, 2200, 30, 30, 600, 0)})
    {
        VRepairProject project(1);
        project.curves = {Row(1000, 1200, 30, 30, 1000, 1), bad};
        // Both lists start with one element, so the emptiness checks prove that a failed build
        // clears what the caller passed in.
        std::vector<VAprinfoPlanCurve> plan(1);
        std::vector<VAprinfoLevelCurve> level(1);
        EXPECT_FALSE(project.BuildCurves(plan, level));
        EXPECT_TRUE(plan.empty());
        EXPECT_TRUE(level.empty());
        EXPECT_EQ(L"Старые паспортные данные - недостаточно данных для построения нулевой линии", project.errorText);
    }
}

TEST(RepairProjectHtml, GoldenTextsWithEscapedDatabaseTexts)
{
    VRepairProject project(42);
    project.directionCode = L"90001";
    project.wayCode = L"1";
    project.directionName = L"Дир <А>";
    project.repairSection = Section(11, 100, 12, 600);
    project.categoryBeforeName = L"3";
    project.categoryAfterName = L"Кат & 1";
    project.repairTypeName = L"Тип <b>Р</b>";
    // std::tm counts years from 1900 and months from 0, so 124, 3, 1 is 01.04.2024 and month 4
    // with day 15 is 15.05.2024. The braces zero the time of day, which would otherwise be
    // indeterminate.
    std::tm start{};
    start.tm_year = 124;
    start.tm_mon = 3;
    start.tm_mday = 1;
    std::tm end = start;
    end.tm_mon = 4;
    end.tm_mday = 15;
    project.startDate = VTime(start);
    project.endDate = VTime(end);
    // The second piece has no speeds and must be missing from the table below, which lists only
    // the first.
    project.speedSections = {{Section(11, 100, 11, 500), VSpeeds(80, 70)}, {Section(11, 500, 11, 600), {}}};
    VRepairCurve curve;
    // The curve is filled field by field instead of through Make, so the page has to print these
    // values as they stand. An end of 0 km 0 m is printed as a dash.
    curve.section = Section(11, 200, 0, 0);
    curve.prlength1 = 60;
    curve.prlength2 = 30;
    curve.level = 50;
    curve.radius = 1000;
    curve.norma = 1520;
    curve.side = 1;
    curve.num = 1;
    curve.colRadius = 1;
    project.curves = {curve};
    project.levelNorms = {{Section(12, 100, 12, 300), 0, 0, -6}};
    project.opMarks = {{11, 300, 10.5f}};
    // Metres are rounded to whole numbers in the page, so 350.6 appears as 351 m, while the
    // profile value 11.25 keeps its fraction.
    project.profMarks = {{11, 350.6f, 11.25f}};
    project.kmEstimates = {{11, 3, 1, 0, 0, 0, -1}};

    // The short text is also a part of the full page, so it is kept apart and reused in the
    // fragment. The angle brackets of the type name must arrive as entities, while the page's own
    // tags stay as they are.
    const std::wstring shortHtml = L"<b>Дата начала/конца ремонта:</b> 01.04.2024 - 15.05.2024<br>\n"
                                   L"<b>Границы ремонта:</b> 11 км 100 м - 12 км 600 м<br>\n"
                                   L"<b>Тип ремонта:</b> Тип &lt;b&gt;Р&lt;/b&gt;<br>\n";
    EXPECT_EQ(shortHtml, project.GetShortHtml());
    // The comparison is exact down to line breaks and spaces, including the blank before the 3 in
    // the estimate row. A change to the markup has to be repeated here. The norms row shows only
    // -6, not the two zeros stored before it.
    const std::wstring fragment =
        L"<p><b>Направление/путь:</b> 90001-1 (Дир &lt;А&gt;)<br>\n" + shortHtml +
        L"<b>Категория пути до/после ремонта:</b> 3/Кат &amp; 1<br>\n"
        L"<b>ID ремонта в базе данных:</b> 42</p>\n\n"
        L"<h4>Проектные скорости</h4><table><thead>\n"
        L"<tr><th>Начало участка</th><th>Конец участка</th><th>Скорости</th></tr></thead><tbody>\n"
        L"<tr><td>11 км 100 м</td><td>11 км 500 м</td><td>" + VSpeeds(80, 70).ToLongString() + L"</td></tr>\n"
        L"</tbody></table>\n\n"
        L"<h4>Проектные кривые</h4><table><thead>\n"
        L"<tr><th>Начало участка</th><th>Конец участка</th><th>Первая<br>переходная</th><th>Вторая<br>переходная</th>"
        L"<th>Возвышение</th><th>Радиус</th><th>Норма ШК</th><th>Ориентация</th>"
        L"<th>Номер кривой</th><th>Количество радиусов</th></tr></thead><tbody>\n"
        L"<tr><td>11 км 200 м</td><td>-</td><td>60</td><td>30</td><td>50</td><td>1000</td><td>1520</td>"
        L"<td>прав.</td><td>1</td><td>1</td></tr>\n"
        L"</tbody></table>\n\n"
        L"<h4>Нормы возвышения в прямых</h4><table><thead>\n"
        L"<tr><th>Начало участка</th><th>Конец участка</th><th>Норма</th></tr></thead><tbody>\n"
        L"<tr><td>12 км 100 м</td><td>12 км 300 м</td><td>-6</td></tr>\n"
        L"</tbody></table>\n\n"
        L"<h4>Опорные метки профиля</h4><table><thead>\n"
        L"<tr><th>Координата</th><th>Профиль</th></tr></thead><tbody>\n"
        L"<tr><td>11 км 300 м</td><td>10.5</td></tr>\n"
        L"</tbody></table>\n\n"
        L"<h4>Проектные метки профиля</h4><table><thead>\n"
        L"<tr><th>Координата</th><th>Профиль</th></tr></thead><tbody>\n"
        L"<tr><td>11 км 351 м</td><td>11.25</td></tr>\n"
        L"</tbody></table>\n\n"
        L"<h4>Оценка км</h4><table><thead>\n"
        L"<tr><th rowspan=2>Километр</th><th colspan=3>Отступления</th>"
        L"<th rowspan=2>Баллы</th><th rowspan=2>Оценка ГРК</th><th rowspan=2>Допустимая<br>скорость</th></tr>\n"
        L"<tr><th>2 степень</th><th>3 степень</th><th>4 степень</th></tr></thead><tbody>\n"
        L"<tr><td>11</td><td> 3</td><td>1</td><td>0</td><td>0</td><td>0</td><td>-1</td></tr>\n"
        L"</tbody></table>\n\n"
        L"</p>\n\n";
    EXPECT_EQ(fragment, project.GetHtml(false));
    // The flag adds only the page frame; the fragment inside must be identical to the one returned
    // without it.
    EXPECT_EQ(HtmlPageBegin(L"Информация о проектных данных ремонта", L"", 1) + fragment + HtmlPageEnd(),
              project.GetHtml(true));
}

using RepairProjectDbTest = VAprinfoDbTest;

// A coordinate is checked against the actual kilometres of the way, not against a nominal 1000 m.
// Metre 1100 is accepted in km 12, while 950 is already outside km 13. A good coordinate gives an
// empty text, and an unknown kilometre gets a different text from a metre out of range.
TEST_F(RepairProjectDbTest, CheckTextsOfWayCoordinates)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    EXPECT_EQ(L"", CheckWayCoordText(aprinfo, VWayCoord(12, 1100), L"Метка"));
    EXPECT_EQ(L"Метка 9 км 500 м: километр вне границ пути", CheckWayCoordText(aprinfo, VWayCoord(9, 500), L"Метка"));
    EXPECT_EQ(L"Метка 13 км 950 м: метр вне границ километра",
              CheckWayCoordText(aprinfo, VWayCoord(13, 950), L"Метка"));
}

TEST_F(RepairProjectDbTest, LoadsHeaderListsAndChecksThem)
{
    VRepairProject project(5002);
    // The header alone gives the codes, names, dates and borders. The lists need a VAprinfo as
    // well, so they are loaded in a second step.
    ASSERT_TRUE(project.Load(*database)) << project.errorText;
    EXPECT_EQ(L"90001", project.directionCode);
    EXPECT_EQ(L"3", project.wayCode);
    EXPECT_EQ(L"Тестовое направление", project.directionName);
    EXPECT_EQ(Section(10, 100, 14, 100), project.repairSection);
    EXPECT_EQ(5001, project.repairTypeId);
    EXPECT_EQ(L"Ремонт <А&Б>", project.repairTypeName);
    EXPECT_EQ(L"Кат. <1> & \"2\"", project.categoryBeforeName);
    EXPECT_EQ(project.categoryBeforeName, project.categoryAfterName);
    EXPECT_EQ(L"01.07.2023", project.startDate.FormatDate());

    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database, L"3"));
    const std::wstring checks = L"На участке 10 км 100 м - 11 км 100 м скорость  пасс (73) не кратна 5\n"
                                L"Пересечение границ проектных кривых 12 км 500 м - 12 км 400 м\n";
    // False here means that a check failed, not that nothing was read: the lists are filled and
    // examined below. The two texts come from different checks, so the first finding does not end
    // the checking.
    EXPECT_FALSE(project.LoadLists(*database, aprinfo));
    EXPECT_EQ(checks, project.errorText);

    // A NULL passenger speed is no speed; the hole between the base rows is an empty piece.
    ASSERT_EQ(5u, project.speedSections.size());
    EXPECT_EQ(VSpeeds(73, 42), project.speedSections[0].spd);
    EXPECT_FALSE(project.speedSections[1].spd.IsDefined());
    EXPECT_FALSE(project.speedSections[2].spd.HasSpeed(SPEED_PASSENGER));
    EXPECT_EQ(60, project.speedSections[3].spd.GetSpeed(SPEED_FREIGHT));
    // The freight speed 60 and the SPEED_TARVEL speed 120 stand in one piece, which shows that
    // speeds from both sources are merged during loading.
    EXPECT_EQ(120, project.speedSections[3].spd.GetSpeed(SPEED_TARVEL));
    EXPECT_EQ(Section(12, 100, 14, 100), project.speedSections[4].section);

    ASSERT_EQ(3u, project.curves.size());
    EXPECT_FLOAT_EQ(50, project.curves[0].curvature);
    EXPECT_FLOAT_EQ(-62.5f, project.curves[1].curvature);
    EXPECT_FLOAT_EQ(-40, project.curves[1].level);
    // An unknown side leaves the sign as it is.
    EXPECT_FLOAT_EQ(25, project.curves[2].curvature);
    // The circle starts 30 m after the curve's start, counted in absolute metres of the loaded
    // way, so the expected value is taken from the same aprinfo that LoadLists received.
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord(VWayCoord(12, 200)) + 30, project.curves[1].circStart);
    EXPECT_EQ(1520, project.curves[0].norma);

    // The rows of the page are escaped; the empty hole is not listed.
    const std::wstring html = project.GetHtml(false);
    EXPECT_NE(std::wstring::npos, html.find(L"Ремонт &lt;А&amp;Б&gt;"));
    // This stretch is the hole held in speedSections[1]: the list keeps it, but the page leaves it
    // out.
    EXPECT_EQ(std::wstring::npos, html.find(L"<tr><td>11 км 100 м</td><td>11 км 200 м</td>"));
}

TEST_F(RepairProjectDbTest, SecondListLoadReadsNothingAndChecksAgain)
{
    // Rows are deleted and a table is dropped below, so the test works on a copy and leaves the
    // database of the other tests intact. The copy is declared before its connection and is
    // therefore destroyed after it.
    VAprinfoTestDatabaseCopy copy;
    auto connection = copy.Connect();
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *connection, L"3"));
    VRepairProject project(5002);
    ASSERT_TRUE(project.Load(*connection));
    EXPECT_FALSE(project.LoadLists(*connection, aprinfo));
    const std::wstring checks = project.errorText;
    const std::size_t sections = project.speedSections.size();
    // With the rows gone, the lists can keep their sizes only if the second call works on what the
    // project already holds.
    copy.Run({"DELETE FROM repair_speeds", "DELETE FROM repair_curves"});
    // Without clearing, the old text would still be there and the comparison would pass even if
    // the second call checked nothing.
    project.errorText.clear();
    EXPECT_FALSE(project.LoadLists(*connection, aprinfo));
    EXPECT_EQ(checks, project.errorText);
    EXPECT_EQ(sections, project.speedSections.size());
    EXPECT_EQ(3u, project.curves.size());

    // A statement that fails names itself after the server's text.
    copy.Run({"DROP TABLE repair_profmarks"});
    // A new project has no profile marks yet, so LoadLists must query the dropped table. The first
    // project already holds its lists and would not show the failure as plainly.
    VRepairProject fresh(5002);
    ASSERT_TRUE(fresh.Load(*connection));
    fresh.speedSections = project.speedSections;
    EXPECT_FALSE(fresh.LoadLists(*connection, aprinfo));
    const std::wstring statement =
        L"\n\nselect km, m, profile from repair_profmarks where repair_project_id = ? order by km, m";
    // The sizes are unsigned, so a shorter text would make the subtraction below wrap round and
    // substr throw. The assertion stops the test before that.
    ASSERT_GT(fresh.errorText.size(), statement.size());
    // Only the tail is compared, because the server's own wording in front of the statement is not
    // fixed by this code.
    EXPECT_EQ(statement, fresh.errorText.substr(fresh.errorText.size() - statement.size()));
    EXPECT_NE(std::wstring::npos, fresh.errorText.find(L": "));
    // A failed statement must not leave a transaction open on the connection.
    EXPECT_EQ(0u, connection->GetOpenTransactionCount());
}

TEST_F(RepairProjectDbTest, HeaderFailures)
{
    struct Case
    {
        std::int64_t id;
        const wchar_t* text;
    };
    // The first project exists but its category is ambiguous; the second number has no data at
    // all. Both must leave the section at its default and close the transaction, so a failed
    // header does not pass for a partly loaded one.
    for (const Case& c : {Case{5003, L"Неуникальные данные о категории пути"}, Case{5999, L"Отсутствуют данные о ремонте"}})
    {
        VRepairProject project(c.id);
        EXPECT_FALSE(project.Load(*database));
        EXPECT_EQ(c.text, project.errorText);
        EXPECT_EQ(VWaySection(), project.repairSection);
        EXPECT_EQ(0u, database->GetOpenTransactionCount());
    }
}

TEST_F(RepairProjectDbTest, EvaluationLoadReplacesTheListsByTheDesign)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(aprinfo.LoadRepairProject(*database, 5001, FixtureRideDate(), VAprinfo::FromDatabaseRideDate, options))
        << aprinfo.message;
    EXPECT_EQ(VAprinfo::FromDatabaseRepair, aprinfo.GetLoadMode());
    EXPECT_EQ(5001, aprinfo.repairProject.id);
    // The whole stretch of the way is loaded; outside the project's speeds there are none.
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord(VWayCoord(10, 1)), aprinfo.absCoordBase);
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord(VWayCoord(15, 500)), aprinfo.absCoordEnd);

    // The 4-m section is left out and its hole closed.
    const auto& speeds = aprinfo.speedList;
    // Four pieces cover the way from end to end: an empty one up to 11 km 100 m, two with 80/70,
    // and an empty one from 12 km 600 m. The assertion also guards the indexed reads that follow.
    ASSERT_EQ(4u, speeds.GetCount());
    EXPECT_EQ(aprinfo.absCoordBase, speeds.GetItem(0).base);
    EXPECT_EQ(aprinfo.GetAbsCoord(VWayCoord(11, 100)), speeds.GetItem(0).end);
    EXPECT_FALSE(speeds.GetItem(0).spd.IsDefined());
    EXPECT_EQ(VSpeeds(80, 70), speeds.GetItem(1).spd);
    // The borders must be equal exactly, not nearly, so that no sliver without speeds remains
    // where the short section was.
    EXPECT_EQ(speeds.GetItem(1).end, speeds.GetItem(2).base);
    EXPECT_EQ(VSpeeds(80, 70), speeds.GetItem(2).spd);
    EXPECT_EQ(aprinfo.GetAbsCoord(VWayCoord(12, 600)), speeds.GetItem(3).base);
    EXPECT_EQ(aprinfo.absCoordEnd, speeds.GetItem(3).end);
    EXPECT_FALSE(speeds.GetItem(3).spd.IsDefined());
    EXPECT_EQ(4, aprinfo.speedStatus);

    ASSERT_EQ(1u, aprinfo.wayCatList.GetCount());
    EXPECT_EQ(1, aprinfo.wayCatList.GetItem(0).value);
    ASSERT_EQ(1u, aprinfo.profList.GetCount());
    EXPECT_FLOAT_EQ(10.5f, aprinfo.profList.GetItem(0).value);

    // The plan list can also hold entries whose isThere is false, so they are filtered out before
    // counting. The one left has radii 1000 and 800, seen as the values 50 and 62.5.
    std::vector<VAprinfoPlanCurve> present;
    for (std::size_t i = 0; i < aprinfo.crvPassport.curvePlanList.GetCount(); ++i)
        if (aprinfo.crvPassport.curvePlanList.GetItem(i).isThere)
            present.push_back(aprinfo.crvPassport.curvePlanList.GetItem(i));
    ASSERT_EQ(1u, present.size());
    EXPECT_EQ((std::vector<double>{0, 50, 50, 62.5, 62.5, 0}), Marks(present[0]));

    const std::string report = aprinfo.GetHtmlReport(false, false).GetBuffer();
    // Position 0 means that the report begins with this text. The report is UTF-8, so the wide
    // literal is converted before the search.
    EXPECT_EQ(0u, report.find(WStringToUtf8(
                      L"<a name=top></a><h3>Информация об априорных данных (Оценка ремонта)</h3>\n"
                      L"<p><b>Направление/путь:</b> 90001-3 (Тестовое направление)<br>\n")));
}

// Unusable speeds refuse the project as a whole: the call fails, the load mode stays the one
// passed in and the project id is -1. The ordinary data remains, which is proved by comparing it
// with a plain load over the same section.
TEST_F(RepairProjectDbTest, RefusedSpeedsLeaveTheOrdinaryLists)
{
    VAprinfo ordinary;
    VRepairProject project(5004);
    ASSERT_TRUE(project.Load(*database));
    ASSERT_TRUE(Load(ordinary, *database, L"3", project.repairSection));

    VAprinfo aprinfo;
    EXPECT_FALSE(aprinfo.LoadRepairProject(*database, 5004, FixtureRideDate(), VAprinfo::FromDatabaseRideDate, options));
    EXPECT_EQ(L"Некорректно указаны скорости в проекте ремонта", aprinfo.message);
    EXPECT_TRUE(aprinfo.error);
    EXPECT_EQ(VAprinfo::FromDatabaseRideDate, aprinfo.GetLoadMode());
    EXPECT_EQ(-1, aprinfo.repairProject.id);
    ASSERT_EQ(ordinary.speedList.GetCount(), aprinfo.speedList.GetCount());
    EXPECT_EQ(ordinary.speedList.GetItem(0).spd, aprinfo.speedList.GetItem(0).spd);
    EXPECT_EQ(ordinary.speedStatus, aprinfo.speedStatus);
}

// Curves are treated more leniently than speeds: the call succeeds and the mode becomes
// FromDatabaseRepair, but error is set and the passport curves stay. A caller that looks only at
// the return value would miss this.
TEST_F(RepairProjectDbTest, UnbuildableCurvesKeepThePassportCurves)
{
    VAprinfo ordinary;
    VRepairProject project(5005);
    ASSERT_TRUE(project.Load(*database));
    ASSERT_TRUE(Load(ordinary, *database, L"3", project.repairSection));

    VAprinfo aprinfo;
    ASSERT_TRUE(aprinfo.LoadRepairProject(*database, 5005, FixtureRideDate(), VAprinfo::FromDatabaseRideDate, options));
    EXPECT_EQ(VAprinfo::FromDatabaseRepair, aprinfo.GetLoadMode());
    EXPECT_TRUE(aprinfo.error);
    // The text is searched for, not compared whole, so other messages of the load may stand beside
    // the one from BuildCurves.
    EXPECT_NE(std::wstring::npos,
              aprinfo.message.find(L"Старые паспортные данные - недостаточно данных для построения нулевой линии"));
    EXPECT_EQ(ordinary.crvPassport.curvePlanList.GetCount(), aprinfo.crvPassport.curvePlanList.GetCount());
    EXPECT_EQ(ordinary.crvPassport.dataSource, aprinfo.crvPassport.dataSource);
}
