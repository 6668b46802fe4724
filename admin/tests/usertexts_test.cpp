// The texts a user reads, as the programs make them: numbers with their nouns, the kinds of a
// trip's data, a failure's Russian line over the engine's or the library's words, and no source
// location in a box or in the log pane.

#include "admin/fileoperations.h"
#include "admin/folderstatistics.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/core/sourcelocation.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/trips/tripkinds.h"
#include "calclib/xml/safexml.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/files/filename.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/richmessagebox.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The question "Удалить …?" as the file commands ask it, answered No.
std::wstring DeleteQuestion(std::size_t files)
{
    std::wstring asked;
    const VRichMessageBoxFunction previous = SetRichMessageBoxFunction([&asked](const VRichMessageBox& box) {
        asked = box.text;
        return VRichAnswer{wxNO, false};
    });
    AskDeleteFiles(std::vector<VFileName>(files, VFileName(L"/поездки/a.t6f")), true, nullptr);
    SetRichMessageBoxFunction(previous);
    return asked;
}

std::wstring TripsInDatabase(std::size_t trips)
{
    VFolderStatistics statistics;
    statistics.trips = trips;
    return FormatFolderStatistics(0, statistics)[2];
}

// The details of the refusal of a broken text by the one XML reader.
std::wstring XmlRefusal(const std::string& text, const std::wstring& name)
{
    try
    {
        ParseSafeXml(text, name);
    }
    catch (const VException& e)
    {
        return e.GetDetails();
    }
    return L"no refusal";
}

} // namespace

TEST(UserTextsTest, TheTextsAsTheProgramsMakeThem)
{
    const VSimpleException fullDisk(L"Не удалось выполнить запрос.",
                                    L"I/O error during \"write\" operation for file \"/data/sample.fdb\" "
                                    L"Error while trying to write to file No space left on device",
                                    L"execute.cpp", 294);
    struct Case
    {
        const char* what;
        std::wstring made;
        std::wstring expected;
    };
    const Case cases[] = {
        {"four trips in the status bar", TripsInDatabase(4), L"В базе: 4 проезда"},
        {"one trip", TripsInDatabase(1), L"В базе: 1 проезд"},
        {"eleven trips", TripsInDatabase(11), L"В базе: 11 проездов"},
        {"deleting one file", DeleteQuestion(1), L"Удалить 1 файл?"},
        {"deleting three files", DeleteQuestion(3), L"Удалить 3 файла?"},
        {"the kinds to update", JoinTripDataKindNames({5, 6, 7}), L"Зазоры, Длины рельсов, Уклоны"},
        {"a failure listed as one text", FailureText(fullDisk),
         L"Не удалось выполнить запрос.\nI/O error during \"write\" operation for file \"/data/sample.fdb\" "
         L"Error while trying to write to file No space left on device"},
        {"a form cut inside a tag", XmlRefusal("<report>\n<t", L"oversteps.xml").substr(0, 43),
         L"oversteps.xml:2: не закончен начальный тег:"},
        {"an attribute run into the next", XmlRefusal("<KM>\n<row a=\"1\"b=\"2\"/>\n</KM>", L"KM.xml").substr(0, 35),
         L"KM.xml:2: не закончен начальный тег"},
        {"a log line of a failure", WithoutSourceLocations(L"Ошибка загрузки XML: шаблон.xml:3: документ пуст [safexml.cpp:151]"),
         L"Ошибка загрузки XML: шаблон.xml:3: документ пуст"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.made, c.expected) << c.what;
}

// A query a user wrote that the engine refuses: the box says so in the system's words, the
// engine's words stand under them, and neither names a source file.
TEST(UserTextsTest, AQueryTheEngineRefusesIsShownInTheSystemsWordsFirst)
{
    const VMeasurementDatabase db;
    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    const VMessageBoxRecorder boxes(wxOK);
    try
    {
        db.GetDatabase()->ExecuteQuery(transaction, "select % from msr_trail", rows);
        ADD_FAILURE() << "the engine took the query";
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e);
    }
    db.GetDatabase()->Rollback(transaction);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось выполнить запрос.");
    EXPECT_EQ(boxes.GetBoxes()[0].details.rfind(L"Dynamic SQL Error", 0), 0u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].details.find(L".cpp"), std::wstring::npos) << boxes.Texts();
}
