/*
 * Loads the wear channels and operator marks, prepares the a-priori information, loads the switch
 * list and has that list write the report; in developer mode it then draws the cards. Each step
 * runs only if the one before succeeded, and the first failure is returned as text. A report
 * section carries the progress window and the failure text of the loading steps.
 */
#include "grlib/tripreport/exportswitchstockrailwear.h"

#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/switchwear.h"
#include "calclib/tripreport/reportsection.h"
#include "grlib/cards/switchcard.h"
#include "grlib/tripreport/drawswitchcard.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/files/filename.h"

#include <exception>

namespace {

constexpr int HTML_MODE = 2;
// Width and height match the fixed areas of DrawSwitchCard, 50 + 550 by 250 + 50.
constexpr double CARD_WIDTH = 600;
constexpr double CARD_HEIGHT = 300;
const wchar_t* const IMAGE_FOLDER_SUFFIX = L"_images";

// The card of every switch with measurements; empty on success, else the file of the first card
// that could not be drawn or saved (the reason goes to the log).
std::wstring SaveCards(VDataSet& dataSet, const VFileName& output)
{
    const std::wstring folder = output.GetPathWithoutExtension() + IMAGE_FOLDER_SUFFIX;
    // A folder that already exists is used as it is and not emptied, so cards of an earlier run
    // with other indexes stay in it.
    if (!CreateFolderPath(folder))
        return VBaseDataFile::SaveFileErrorText(folder);
    const VSwitchWearList& switches = dataSet.GetSwitchWears();
    for (std::size_t i = 0; i < switches.GetCount(); ++i)
    {
        // Skipped switches still use up their index: with the second of three unmeasured, the
        // cards are 0.png and 2.png.
        if (switches.GetItem(i).GetSampleCount() == 0)
            continue;
        const std::wstring path = folder + PathSeparator() + std::to_wstring(i) + L".png";
        try
        {
            // The data set must be owned by a shared pointer, else shared_from_this throws and the
            // handler below reports the card as not saved.
            VSwitchCard card(dataSet.shared_from_this(), i);
            DrawSwitchCard(card, CARD_WIDTH, CARD_HEIGHT);
            card.Save(WStringToUtf8(path), DRAWING_FORMAT_PNG);
        }
        catch (const std::exception& e)
        {
            VLog::Instance().Write(VLogRecord(Utf8ToWString(e.what()), LOG_LEVEL_WARN));
            return VBaseDataFile::SaveFileErrorText(path);
        }
    }
    return std::wstring();
}

} // namespace

std::wstring ExportSwitchStockRailWear(int mode, VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт измерений износа рамного рельса");
    VProgressBox& progress = section.GetProgress();
    // The gauge moves on after a step has succeeded, so its position is the number of steps done.
    progress.SetRange(0, 5);
    section.SetStage(L"Загрузка измерений");
    // The operator marks are required like the channels: a trip without them ends here, before any
    // report exists.
    if (!section.LoadRequired({ABS_COORD, PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT, OP_MARKS}))
        return section.GetFailure();
    progress.SetPosition(0, 1);
    // The database may be null when the trip brings its own a-priori information, as in the tests.
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Загрузка износа рамного рельса");
    progress.SetPosition(0, 2);
    // Loaded apart from the channels and after them, since the list's items are built on the wear,
    // the marks and the a-priori information.
    if (!section.LoadRequired({RAIL_SWITCHES}))
        return section.GetFailure();

    section.SetStage(L"Экспорт отчета");
    progress.SetPosition(0, 3);
    const VSwitchWearList& switches = dataSet.GetSwitchWears();
    const std::wstring path = output.GetPath();
    // The page writes its heading as markup: the trip file's name goes in escaped.
    const std::wstring name = dataSet.GetFileName().GetName();
    // A trip named trip&1.t6f reaches the page as trip&amp;1.t6f; the table is plain text and gets
    // the name unchanged.
    const bool written = mode == HTML_MODE ? switches.WriteHtml(path, dataSet.GetAprinfo(), HtmlEscape(name))
                                           : switches.WriteTable(path, dataSet.GetAprinfo(), name);
    if (!written)
        return VBaseDataFile::SaveFileErrorText(path);
    if (DebugOptionValue<debugtags::DEVELOPER_MODE>())
    {
        const std::wstring failure = SaveCards(dataSet, output);
        if (!failure.empty())
            return failure;
    }

    section.SetStage(L"Завершение работы");
    progress.SetPosition(0, 4);
    return std::wstring();
}
