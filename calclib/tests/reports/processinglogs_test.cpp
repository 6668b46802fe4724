#include "calclib/reports/processinglogs.h"

#include "calclib/oversteps/livekmdata.h"
#include "calclib/pipeline/livemessagedata.h"
#include "calclib/pipeline/messagecollector.h"
#include "calclib/pipeline/positionanalyser.h"
#include "calclib/reports/notificationwriter.h"
#include "calclib/situation/kmrating.h"
#include "calclib/situation/ratedkm.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include "baselib/html/htmlpage.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::wstring PREFIX = L"90001_1_2026-12-28";
const std::wstring OVERSTEP_HEAD =
    L"<table><thead><tr><th>координата</th><th>префикс</th><th>тип</th><th>разм</th><th>длина</th><th>к-во</th>"
    L"<th>степ</th><th>баллы</th><th>приказ</th><th>огр-е</th><th>примечания</th></tr></thead><tbody>\n";
const std::wstring EVENT_HEAD = L"</p><table><thead><tr><th>координата</th><th>событие</th></tr></thead><tbody>\n";

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The text as the log file holds it.
std::string StoredText(const std::wstring& text)
{
    return ToCrLf(WStringToUtf8(text));
}

std::set<std::wstring> FileNames(const fs::path& folder)
{
    std::set<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().wstring());
    return names;
}

std::wstring Head(const std::wstring& title, const std::wstring& dirCode, const std::wstring& dirName,
                  const std::wstring& wayCode)
{
    return HtmlPageBegin(title, L"", 1) + L"<h3>" + title + L"</h3>\n\n<p><strong>Направление:</strong> " + dirCode +
           L" (" + dirName + L")<br>\n<strong>Путь:</strong> " + wayCode + L"<br>\n";
}

// The eleven cells of an overstep as the log writes them.
std::wstring OverstepRow(const VBasicOverstep& overstep)
{
    const bool excluded = overstep.IsExcluded();
    return L"<tr><td>" + WayCoordToString(overstep.GetWayCoord()) + L"</td><td>" + overstep.GetPrefix() +
           L"</td><td class=left>" + overstep.GetFullTypeText() + L"</td><td>" + overstep.GetValueText() +
           L"</td><td>" + overstep.GetLengthText() + L"</td><td>" + overstep.GetExtraText() +
           L"</td><td class=left>" + overstep.GetDegreeText() + L"</td><td>" +
           (excluded ? L"&nbsp;" : overstep.GetPenaltyText()) + L"</td><td>" + overstep.GetSpeeds().ToString() +
           L"</td><td>" + (excluded ? L"&nbsp;" : overstep.GetRestrictionText()) + L"</td><td class=left>" +
           overstep.WriteComments() + L"</td></tr>\n";
}

class ProcessingLogsTest : public ::testing::Test
{
protected:
    void Write(const VLiveMessageData& message) const
    {
        message.WriteHtml(folder.GetPath().wstring(), PREFIX, nullptr);
    }
    static VLiveMessageData Overstep(int group, double x = 1234)
    {
        return VLiveMessageData::MakeOverstep(
            VKmTestOverstep(1, 2, x).Way(VWayCoord(13, static_cast<float>(x - 1000))).Group(group).Share());
    }
    fs::path Log(const std::wstring& suffix) const { return folder / (PREFIX + suffix); }

    VSituation situation{VSituationTestWay::MakeWithTrackObjects()};
    VScopedCurrentSituation current{situation};
    VScratchFolder folder;
};

TEST_F(ProcessingLogsTest, FirstOverstepOpensTheLogAndTheSecondAddsItsRow)
{
    const VKmTestOverstep first =
        VKmTestOverstep(1, 2, 1234).Group(1).Way(VWayCoord(13, 234)).Value(12).Length(5).Penalty(10).Comment(L"A<B");
    const VKmTestOverstep second =
        VKmTestOverstep(1, 3, 1300).Group(1).Way(VWayCoord(13, 300)).Restrict(VSpeeds(60, 60));
    Write(VLiveMessageData::MakeOverstep(first.Share()));
    const std::string opened = ReadFile(Log(L"_ovr_geometry.html"));
    std::wstring firstRow = OverstepRow(first);
    firstRow.replace(firstRow.find(L"A<B"), 3, L"A&lt;B");
    EXPECT_EQ(opened, StoredText(Head(L"Отступления (геометрия)", L"90001", L"Тестовое направление", L"1") +
                             OVERSTEP_HEAD + firstRow));

    Write(VLiveMessageData::MakeOverstep(second.Share()));
    EXPECT_EQ(ReadFile(Log(L"_ovr_geometry.html")), opened + StoredText(OverstepRow(second)));
    EXPECT_EQ(FileNames(folder.GetPath()), std::set<std::wstring>{PREFIX + L"_ovr_geometry.html"});
}

TEST_F(ProcessingLogsTest, OverstepsGoToTheLogOfTheirGroup)
{
    const struct
    {
        int group;
        const wchar_t* suffix;
        const wchar_t* title;
    } cases[] = {
        {1, L"_ovr_geometry.html", L"Отступления (геометрия)"},
        {5, L"_ovr_express.html", L"Отступления (экспресс-оценка)"},
        {6, L"_ovr_express.html", L"Отступления (экспресс-оценка)"},
        {2, L"_ovr_extra.html", L"Отступления (дополнительные)"},
        {3, L"_ovr_service.html", L"Отступления (служебные)"},
        {4, L"_ovr_service.html", L"Отступления (служебные)"},
        {0, L"_ovr_service.html", L"Отступления (служебные)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.group);
        VScratchFolder own;
        const VLiveMessageData message = Overstep(c.group);
        message.WriteHtml(own.GetPath().wstring(), PREFIX, nullptr);
        EXPECT_EQ(FileNames(own.GetPath()), std::set<std::wstring>{PREFIX + c.suffix});
        const std::string page = ReadFile(own / (PREFIX + c.suffix));
        EXPECT_EQ(page.rfind(StoredText(Head(c.title, L"90001", L"Тестовое направление", L"1") + OVERSTEP_HEAD), 0), 0u);
    }
    for (int group : {5, 6, 3, 4})
        Write(Overstep(group));
    const auto express = ReadHtmlTables(ReadFile(Log(L"_ovr_express.html")));
    const auto service = ReadHtmlTables(ReadFile(Log(L"_ovr_service.html")));
    ASSERT_EQ(express.size(), 1u);
    ASSERT_EQ(service.size(), 1u);
    EXPECT_EQ(express[0].size(), 3u);
    EXPECT_EQ(service[0].size(), 3u);
}

TEST_F(ProcessingLogsTest, EventsAndMarksHaveTheirOwnLogs)
{
    Write(VLiveMessageData(VLiveMessageData::KIND_APRINFO_EVENT, L"Ст. \"A&B\" <1> (101)", VWayCoord(12, 345.4f)));
    Write(VLiveMessageData(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост (30 м)", VWayCoord(12, 600)));
    Write(VLiveMessageData(VLiveMessageData::KIND_OPERATOR_MARK, L"Км. столб", VWayCoord(13, 0)));

    EXPECT_EQ(ReadFile(Log(L"_aprinfo_log.html")),
              StoredText(Head(L"Априорные события", L"90001", L"Тестовое направление", L"1") + EVENT_HEAD +
                     L"<tr><td>12 км 345 м</td><td class=left>Ст. &quot;A&amp;B&quot; &lt;1&gt; (101)</td></tr>\n"
                     L"<tr><td>12 км 600 м</td><td class=left>Мост (30 м)</td></tr>\n"));
    EXPECT_EQ(ReadFile(Log(L"_marks.html")),
              StoredText(Head(L"Метки оператора", L"90001", L"Тестовое направление", L"1") + EVENT_HEAD +
                     L"<tr><td>13 км 0 м</td><td class=left>Км. столб</td></tr>\n"));
    const auto tables = ReadHtmlTables(ReadFile(Log(L"_aprinfo_log.html")));
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 3u);
    EXPECT_EQ(tables[0][1].Texts(), (std::vector<std::wstring>{L"12 км 345 м", L"Ст. \"A&B\" <1> (101)"}));
}

TEST_F(ProcessingLogsTest, KilometreLogHasTheInstructionAndTheExtendedRatingTable)
{
    const auto km = boost::make_shared<VLiveKmData>(12, 500, situation, 1);
    km->AddOverstep(VKmTestOverstep(1, 2, 450).Penalty(10).Share());
    const auto next = boost::make_shared<VLiveKmData>(13, 1500, situation, 1);
    Write(VLiveMessageData::MakeKm(km));
    Write(VLiveMessageData::MakeKm(next));
    const std::string page = ReadFile(Log(L"_kmresult.html"));
    EXPECT_EQ(page, StoredText(Head(L"Балловая оценка км", L"90001", L"Тестовое направление", L"1") +
                           L"<strong>Инструкция:</strong> ГН-515</p>\n<table>" +
                           VKmRating(VAprinfo(), 1).GetTableHead(true) + L"<tbody>" +
                           VRatedKm(*km).GetHtmlRow(true) + VRatedKm(*next).GetHtmlRow(true)));
}

TEST_F(ProcessingLogsTest, OtherKindsTouchNothing)
{
    for (std::int32_t kind : {0, 5, 6, 7, -1})
    {
        SCOPED_TRACE(kind);
        Write(VLiveMessageData(kind, L"текст", VWayCoord(12, 1)));
    }
    // Kinds 3 and 4 without their record.
    Write(VLiveMessageData(VLiveMessageData::KIND_OVERSTEP, L"", VWayCoord()));
    Write(VLiveMessageData(VLiveMessageData::KIND_KM, L"", VWayCoord()));
    EXPECT_TRUE(FileNames(folder.GetPath()).empty());
}

TEST_F(ProcessingLogsTest, ExcludedOverstepHasNoPenaltyNorRestriction)
{
    const VKmTestOverstep excluded =
        VKmTestOverstep(1, 3, 1234).Group(1).Way(VWayCoord(13, 234)).Penalty(50).Restrict(VSpeeds(40, 40)).Excluded();
    Write(VLiveMessageData::MakeOverstep(excluded.Share()));
    const auto tables = ReadHtmlTables(ReadFile(Log(L"_ovr_geometry.html")));
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    const std::vector<std::wstring> cells = tables[0][1].Texts();
    ASSERT_EQ(cells.size(), 11u);
    EXPECT_EQ(cells[7], L"\u00A0");
    EXPECT_EQ(cells[9], L"\u00A0");
    EXPECT_EQ(cells[0], L"13 км 234 м");
    EXPECT_EQ(cells[8], L"120/80");
    EXPECT_NE(ReadFile(Log(L"_ovr_geometry.html")).find("<td>&nbsp;</td><td>120/80</td><td>&nbsp;</td>"),
              std::string::npos);
}

TEST_F(ProcessingLogsTest, FileNamesAreCleanedAndFilesHaveCrLfWithoutByteOrderMark)
{
    const VLiveMessageData message(VLiveMessageData::KIND_OPERATOR_MARK, L"Пикет", VWayCoord(12, 100));
    message.WriteHtml(folder.GetPath().wstring(), L"a:b/c", nullptr);
    EXPECT_EQ(FileNames(folder.GetPath()), std::set<std::wstring>{L"a_b_c_marks.html"});
    const std::string page = ReadFile(folder / L"a_b_c_marks.html");
    EXPECT_NE(page.rfind("<!DOCTYPE html>", 0), std::string::npos);
    EXPECT_NE(page.find("\r\n"), std::string::npos);
    for (std::size_t i = page.find('\n'); i != std::string::npos; i = page.find('\n', i + 1))
        ASSERT_EQ(page[i - 1], '\r') << i;
}

TEST_F(ProcessingLogsTest, CloseEndsOnlyTheLogsThatExist)
{
    Write(VLiveMessageData(VLiveMessageData::KIND_OPERATOR_MARK, L"Пикет", VWayCoord(12, 100)));
    Write(VLiveMessageData::MakeKm(boost::make_shared<VLiveKmData>(12, 500, situation, 1)));
    const std::string marks = ReadFile(Log(L"_marks.html"));
    const std::string kms = ReadFile(Log(L"_kmresult.html"));

    CloseProcessingLogs(folder.GetPath().wstring(), PREFIX);

    EXPECT_EQ(FileNames(folder.GetPath()),
              (std::set<std::wstring>{PREFIX + L"_marks.html", PREFIX + L"_kmresult.html"}));
    const std::string end = StoredText(L"</tbody></table>\n" + HtmlPageEnd() + L"\n");
    EXPECT_EQ(ReadFile(Log(L"_marks.html")), marks + end);
    EXPECT_EQ(ReadFile(Log(L"_kmresult.html")), kms + end);
    for (const wchar_t* suffix : {L"_marks.html", L"_kmresult.html"})
    {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(ReadHtmlTables(ReadFile(Log(suffix))).size(), 1u);
    }
}

TEST_F(ProcessingLogsTest, ClosedLogTakesNoMoreRows)
{
    Write(VLiveMessageData(VLiveMessageData::KIND_OPERATOR_MARK, L"Пикет", VWayCoord(12, 100)));
    CloseProcessingLogs(folder.GetPath().wstring(), PREFIX);
    const std::string closed = ReadFile(Log(L"_marks.html"));
    const VDebugLogCapture log;
    Write(VLiveMessageData(VLiveMessageData::KIND_OPERATOR_MARK, L"Мост", VWayCoord(12, 200)));
    Write(VLiveMessageData(VLiveMessageData::KIND_OPERATOR_MARK, L"Радар", VWayCoord(12, 300)));
    CloseProcessingLogs(folder.GetPath().wstring(), PREFIX);
    EXPECT_EQ(ReadFile(Log(L"_marks.html")), closed);
    const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(Log(L"_marks.html").wstring()), std::wstring::npos) << warnings[0];
}

TEST_F(ProcessingLogsTest, WithoutACurrentSituationTheHeadHasNoDirection)
{
    CurrentSituation().SetLoaded(false);
    const VDebugLogCapture log;
    EXPECT_NO_THROW(Write(VLiveMessageData(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост", VWayCoord(12, 1))));
    EXPECT_NO_THROW(Write(VLiveMessageData(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост", VWayCoord(12, 2))));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN).size(), 1u);
    EXPECT_EQ(ReadFile(Log(L"_aprinfo_log.html")),
              StoredText(Head(L"Априорные события", L"", L"", L"") + EVENT_HEAD +
                     L"<tr><td>12 км 1 м</td><td class=left>Мост</td></tr>\n"
                     L"<tr><td>12 км 2 м</td><td class=left>Мост</td></tr>\n"));
}

TEST_F(ProcessingLogsTest, LogThatCannotBeWrittenIsReportedOnceAndProcessingGoesOn)
{
    const std::wstring missing = (folder / "missing").wstring();
    const VDebugLogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(VLiveMessageData(VLiveMessageData::KIND_OPERATOR_MARK, L"Пикет", VWayCoord(12, i))
                            .WriteHtml(missing, PREFIX, nullptr));
    EXPECT_NO_THROW(CloseProcessingLogs(missing, PREFIX));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(PREFIX + L"_marks.html"), std::wstring::npos) << errors[0];
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(ProcessingLogsTest, OverstepsAreHandedToTheNotificationWriter)
{
    VNotificationWriter notices(VTime::CurrentTime());
    notices.SetTrip(folder.GetPath().wstring(), PREFIX, situation.GetAprinfo());
    const VLiveMessageData restricting = VLiveMessageData::MakeOverstep(
        VKmTestOverstep(1, 4, 1234).Group(1).Way(VWayCoord(13, 234)).Restrict(VSpeeds(60, 60)).Share());
    restricting.WriteHtml(folder.GetPath().wstring(), PREFIX, &notices);
    EXPECT_EQ(notices.GetGeometryCount(), 1u);
    EXPECT_TRUE(fs::exists(folder / ToNativePath(VNotificationWriter::FOLDER_NAME)));
}

// The analyser's messages through the collector along the whole way: every event and mark is one
// row of its log, in the order made, and the closed logs parse as one table each.
TEST_F(ProcessingLogsTest, RideAlongTheWayLogsEveryMessage)
{
    const VAprinfo& aprinfo = situation.GetAprinfo();
    VPositionAnalyser analyser;
    VMessageCollector collector(folder.GetPath().wstring(), PREFIX, nullptr);
    std::uint64_t number = 0;
    for (double x = 0; x < VSituationTestWay::TrackObjectsEnd; x += 1)
    {
        VPositionFrame frame;
        frame.valid = 1;
        frame.pathPassed = frame.absCoord = x;
        frame.frameNumber = ++number;
        frame.wayCoord = aprinfo.GetRealCoord(x);
        frame.moveDirection = 1;
        frame.marks[0] = x == 600;
        analyser.SetFrame(frame);
        analyser.UpdateLocation(aprinfo);
        analyser.DetectEvents(aprinfo, true);
        TransferReady<VLiveMessageData>(analyser, collector);
        analyser.KeepFrame();
    }
    CloseProcessingLogs(folder.GetPath().wstring(), PREFIX);

    std::vector<std::vector<std::wstring>> events, marks;
    for (; collector.Ready(); collector.Pop())
    {
        const VLiveMessageData& message = collector.Front();
        (message.kind == VLiveMessageData::KIND_OPERATOR_MARK ? marks : events)
            .push_back({WayCoordToString(message.wayCoord), message.text});
    }
    EXPECT_EQ(marks, (std::vector<std::vector<std::wstring>>{{L"12 км 600 м", L"Мост"}}));
    EXPECT_GT(events.size(), 60u);
    const auto eventTables = ReadHtmlTables(ReadFile(Log(L"_aprinfo_log.html")));
    const auto markTables = ReadHtmlTables(ReadFile(Log(L"_marks.html")));
    ASSERT_EQ(eventTables.size(), 1u);
    ASSERT_EQ(markTables.size(), 1u);
    std::vector<std::vector<std::wstring>> eventRows, markRows;
    for (std::size_t i = 1; i < eventTables[0].size(); ++i)
        eventRows.push_back(eventTables[0][i].Texts());
    for (std::size_t i = 1; i < markTables[0].size(); ++i)
        markRows.push_back(markTables[0][i].Texts());
    EXPECT_EQ(eventRows, events);
    EXPECT_EQ(markRows, marks);
    EXPECT_EQ(FileNames(folder.GetPath()),
              (std::set<std::wstring>{PREFIX + L"_aprinfo_log.html", PREFIX + L"_marks.html"}));
}

TEST(MessageCollectorTest, WritesEveryMessageBeforeQueueingIt)
{
    const VScopedCurrentSituation current{VSituation(VSituationTestWay::MakeWithTrackObjects())};
    const VScratchFolder folder;
    VMessageCollector collector(folder.GetPath().wstring(), PREFIX, nullptr);
    collector.Put(VLiveMessageData(VLiveMessageData::KIND_NONE, L"", VWayCoord()));
    EXPECT_TRUE(FileNames(folder.GetPath()).empty());
    collector.Put(VLiveMessageData(VLiveMessageData::KIND_OPERATOR_MARK, L"Пикет", VWayCoord(12, 100)));
    EXPECT_EQ(FileNames(folder.GetPath()), std::set<std::wstring>{PREFIX + L"_marks.html"});
    const auto km = boost::make_shared<VLiveKmData>(12, 500, CurrentSituation(), 1);
    collector.PutKm(km);

    std::vector<VLiveMessageData> queued;
    while (collector.Ready())
    {
        queued.push_back(collector.Front());
        collector.Pop();
    }
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].kind, VLiveMessageData::KIND_NONE);
    EXPECT_EQ(queued[1].text, L"Пикет");
    EXPECT_EQ(queued[2].kind, VLiveMessageData::KIND_KM);
    EXPECT_EQ(queued[2].kmData, km);
    EXPECT_TRUE(queued[2].text.empty());
    EXPECT_EQ(queued[2].wayCoord, VWayCoord());
    EXPECT_EQ(queued[2].gap.side, 0);
    EXPECT_EQ(queued[2].gap.value, -1.0f);
    EXPECT_TRUE(fs::exists(folder / (PREFIX + L"_kmresult.html")));
}

TEST(LiveMessageDataTest, CopiesShareTheOverstep)
{
    auto original = std::make_unique<VLiveMessageData>(
        VLiveMessageData::MakeOverstep(VKmTestOverstep(1, 2, 100).Share()));
    const VLiveMessageData copy = *original;
    const VBasicOverstep* overstep = original->overstep.get();
    original.reset();
    EXPECT_EQ(copy.overstep.get(), overstep);
    EXPECT_EQ(copy.overstep.use_count(), 1);
    EXPECT_EQ(copy.kind, VLiveMessageData::KIND_OVERSTEP);
    EXPECT_TRUE(copy.text.empty());
    EXPECT_EQ(copy.wayCoord, VWayCoord());
}

TEST(LiveMessageDataTest, ConstructorTakesKindTextAndCoordinate)
{
    const VTime before = VTime::CurrentTime();
    const VLiveMessageData message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост", VWayCoord(12, 345));
    EXPECT_EQ(message.kind, 1);
    EXPECT_EQ(message.text, L"Мост");
    EXPECT_EQ(message.wayCoord, VWayCoord(12, 345));
    EXPECT_FALSE(message.overstep);
    EXPECT_FALSE(message.kmData);
    EXPECT_FALSE(message.time < before);
    EXPECT_EQ(message.gap.side, 0);
    EXPECT_EQ(message.gap.value, -1.0f);
    EXPECT_EQ(message.gap.absCoord, 0);
    EXPECT_EQ(message.gap.dpp, 0);
    EXPECT_EQ(message.gap.moveDirection, 0);
    EXPECT_EQ(message.gap.carOrientation, 0);
}

} // namespace
