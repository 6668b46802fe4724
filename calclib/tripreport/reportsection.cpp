/*
 * Carries a trip report from its progress window to the saved page. Load steps report by a bool
 * and leave their reason in one shared failure text, while the head and table writers append to
 * one buffer that reaches the disk in Finish. A section calls BeginPage before a trip head,
 * because the head prints the heading stored there, and calls Finish once, because it appends the
 * page end.
 */
#include "calclib/tripreport/reportsection.h"

#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/numberlocale.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"

#include <exception>
#include <iomanip>

namespace {

// The factory lives in a function-local static, so it exists at its first use even during start-up
// of other globals. It is shared by the sections of the whole program, and replacing it is not
// synchronised with sections being made on other threads.
VTripProgressFactory& ProgressFactory()
{
    static VTripProgressFactory factory = NewProgressWindow;
    return factory;
}

} // namespace

VReportSection::VReportSection(VDataSet& dataSet, const std::wstring& progressTitle)
    : dataSet(dataSet), progress(ProgressFactory()(1, progressTitle, false))
{
    // Set once for the whole buffer, so later numbers do not depend on the user's regional
    // settings.
    writer.Stream().imbue(NumberLocale());
}

void VReportSection::SetProgressFactory(VTripProgressFactory factory)
{
    ProgressFactory() = factory ? std::move(factory) : VTripProgressFactory(NewProgressWindow);
}

bool VReportSection::RunAprinfoStep(const std::function<void()>& step)
{
    try
    {
        step();
        return true;
    }
    catch (const std::exception& e)
    {
        // Narrow texts of the program, exception texts among them, are UTF-8.
        failure = Utf8ToWString(e.what());
        return false;
    }
}

bool VReportSection::PrepareAprinfo(const std::shared_ptr<VIBDatabase>& database, const std::wstring& stage)
{
    SetStage(stage);
    return RunAprinfoStep([&] { dataSet.PrepareAprinfo(database, VTime(), VAprinfo::FromDatabaseRideDate); });
}

bool VReportSection::LoadRequired(std::initializer_list<std::int32_t> codes)
{
    for (std::int32_t code : codes)
    {
        if (!dataSet.Load(code))
        {
            // The text is copied at once: a later optional load that fails changes the data set's
            // last error but not this reason.
            failure = dataSet.GetLastError();
            return false;
        }
    }
    return true;
}

bool VReportSection::LoadRequiredUnlessHeld(std::initializer_list<std::int32_t> codes)
{
    for (std::int32_t code : codes)
    {
        // A held block is not loaded again, so changes made to it in memory survive.
        if (!dataSet.IsLoaded(code) && !LoadRequired({code}))
            return false;
    }
    return true;
}

void VReportSection::LoadOptional(std::initializer_list<std::int32_t> codes)
{
    for (std::int32_t code : codes)
    {
        if (!dataSet.Load(code))
            VLog::Instance().Write(VLogRecord(dataSet.GetLastError(), LOG_LEVEL_WARN));
    }
}

void VReportSection::ExcludeOnSideways()
{
    // Side tracks are optional, so their absence is no failure. The oversteps and coordinates must
    // already be loaded when this runs.
    if (!dataSet.IsLoaded(SIDEWAYS))
        return;
    dataSet.GetSideways().ExcludeOversteps(dataSet.GetOverstepAnalysis(), dataSet.GetAbsCoord());
}

VUtf8Stream& VReportSection::BeginPage(const std::wstring& title, const std::wstring& pageHeading)
{
    heading = pageHeading.empty() ? title : pageHeading;
    writer << std::fixed << HtmlPageBegin(title, L"", 1);
    return writer;
}

void VReportSection::WriteTitleAndDate()
{
    // The path is escaped, as a file name may hold "&"; the heading is written as given and counts
    // as markup.
    writer << L"<h3>" << HtmlEscape(dataSet.GetFileName().GetPath()) << L"<br>" << heading << L"</h3>";
    writer.WriteNewLines(1);
    writer << L"<p><strong>Дата поездки:</strong> " << dataSet.GetHeader().GetTripDate().ToWStringRu(2) << L"<br>";
    writer.WriteNewLines(1);
}

void VReportSection::WriteOpenHead()
{
    WriteTitleAndDate();
    writer << L"<strong>Границы файла:</strong> " << FormatWaySection(dataSet.GetWaySection());
}

void VReportSection::WriteHeadEndedByBreak(const std::optional<std::wstring>& line)
{
    // Both branches write the title and date exactly once, since WriteOpenHead does so itself.
    if (line)
    {
        WriteTitleAndDate();
        writer << *line;
    }
    else
        WriteOpenHead();
    writer << L"<br>";
    writer.WriteNewLines(1);
    writer << L"</p>";
    writer.WriteNewLines(2);
}

void VReportSection::WriteHead(bool rideKind, std::optional<int> instruction)
{
    WriteOpenHead();
    // The instruction is tested for presence, not for value, so a 0 counts as given. Breaks stand
    // between items: with both asked for, one follows the bounds and one the ride kind; with
    // neither, the paragraph closes right after the bounds.
    if (rideKind || instruction)
    {
        writer << L"<br>";
        writer.WriteNewLines(1);
    }
    if (rideKind)
    {
        writer << L"<strong>Тип проезда:</strong> " << RideKindName(dataSet.GetTrailType());
        if (instruction)
            writer << L"<br>";
        writer.WriteNewLines(1);
    }
    if (instruction)
        writer << L"<strong>Инструкция:</strong> " << GetInstructionName(*instruction);
    writer << L"</p>";
    writer.WriteNewLines(2);
}

void VReportSection::WriteHeadWithLines(const std::vector<std::wstring>& lines)
{
    WriteOpenHead();
    for (const std::wstring& line : lines)
    {
        writer << L"<br>";
        writer.WriteNewLines(1);
        writer << line;
    }
    writer << L"</p>";
    writer.WriteNewLines(2);
}

std::wstring VReportSection::Finish(const VFileName& output)
{
    writer << HtmlPageEnd();
    const std::wstring path = output.GetPath();
    if (writer.SaveToFile(path))
        return std::wstring();
    failure = VBaseDataFile::SaveFileErrorText(path);
    return failure;
}
