/*
 * Checks that admin settings survive the trip through the ".admin" file and that a missing or
 * damaged file still yields usable values. Tests either write a VAdminSettings through the config
 * of a VSettingsFile and flush it, or put raw bytes in place, then read the result through a newly
 * opened file. Looking at the bytes as well as the read-back values pins the stored format, which
 * a round trip alone would not.
 */
#include "admin/adminsettings.h"

#include "baselib/text/strlib.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class AdminSettingsTest : public VTestFolder
{
protected:
    // Each call makes a separate object over the same path, so a later read gets its values from
    // disk and not from the writer's memory. In `Open()->GetConfig()` the temporary lives until
    // the end of the full expression, long enough for the settings to be read out by value.
    std::unique_ptr<VSettingsFile> Open() const { return std::make_unique<VSettingsFile>(VFileName(Path(".admin"))); }
    std::string File() const { return ReadBytes(Path(".admin")); }
};

} // namespace

TEST_F(AdminSettingsTest, MissingFileGivesTheDefaults)
{
    const VAdminSettings s = ReadAdminSettings(Open()->GetConfig());
    EXPECT_FALSE(s.logDebug);
    EXPECT_FALSE(s.dateFrom);
    EXPECT_FALSE(s.dateTo);
    EXPECT_FALSE(s.timeLimit);
    EXPECT_EQ(s.view, 0);
    EXPECT_EQ(s.layout, 0);
    EXPECT_EQ(s.road, L"Все дороги");
    EXPECT_TRUE(s.showNoParks);
    EXPECT_FALSE(s.mainSortType);
    EXPECT_FALSE(s.directionWay);
    // The map holds its four keys even without a file, so callers can look one up with at() and
    // get an empty text.
    EXPECT_EQ(s.perspectives.size(), 4u);
    for (const auto& [key, text] : s.perspectives)
        EXPECT_TRUE(text.empty()) << WStringToUtf8(key);
}

TEST_F(AdminSettingsTest, WrittenSettingsComeBackInTheirForms)
{
    VAdminSettings s;
    s.logDebug = true;
    // wxDateTime takes the day first, while the file stores the month first: 5 March 2024 becomes
    // "03.05.2024".
    s.dateFrom = wxDateTime(5, wxDateTime::Mar, 2024);
    s.dateTo = wxDateTime(28, wxDateTime::Dec, 2026);
    s.timeLimit = true;
    s.layout = 1;
    s.view = 2;
    s.road = L"Октябрьская";
    // The default is true, so only false can show that the value was really stored.
    s.showNoParks = false;
    s.directionWay = L"Москва - Тверь/1";
    s.mainSortType = -3;
    s.stationSortType = 12;
    s.showLog = true;
    s.perspectives[MAIN_WAYS_PERSPECTIVE] = L"layout2|name=DirectionTree;state=1";
    s.perspectives[STATION_WAYS_WIDE_PERSPECTIVE] = L"layout2|name=StationTree;dir=4";
    {
        // The inner scope destroys the writer before the file is examined.
        const auto file = Open();
        WriteAdminSettings(file->GetConfig(), s);
        file->Flush();
    }
    const std::string text = File();
    // The appended newline makes the match cover the whole value: "CurLayout=1" would otherwise
    // also be found in "CurLayout=12".
    for (const char* line : {"DateFrom=03.05.2024", "DateTo=12.28.2026", "mainSortType=-3", "stSortType=12",
                             "CurLayout=1", "CurPerspective=2", "ShowLog=1", "log_debug=1", "ShowNoParks=0"})
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;

    const VAdminSettings back = ReadAdminSettings(Open()->GetConfig());
    EXPECT_TRUE(back.logDebug);
    ASSERT_TRUE(back.dateFrom && back.dateTo);
    EXPECT_EQ(back.dateFrom->Format(L"%Y-%m-%d"), L"2024-03-05");
    EXPECT_EQ(back.dateTo->Format(L"%Y-%m-%d"), L"2026-12-28");
    EXPECT_TRUE(back.timeLimit);
    EXPECT_EQ(back.layout, 1);
    EXPECT_EQ(back.view, 2);
    EXPECT_EQ(back.road, L"Октябрьская");
    EXPECT_FALSE(back.showNoParks);
    EXPECT_EQ(back.directionWay, s.directionWay);
    EXPECT_FALSE(back.station);
    EXPECT_EQ(back.mainSortType, -3);
    EXPECT_EQ(back.stationSortType, 12);
    EXPECT_EQ(back.perspectives.at(MAIN_WAYS_PERSPECTIVE), s.perspectives[MAIN_WAYS_PERSPECTIVE]);
    EXPECT_EQ(back.perspectives.at(STATION_WAYS_WIDE_PERSPECTIVE), s.perspectives[STATION_WAYS_WIDE_PERSPECTIVE]);
    EXPECT_TRUE(back.perspectives.at(MAIN_WAYS_WIDE_PERSPECTIVE).empty());
}

TEST_F(AdminSettingsTest, DamagedValuesAreLoggedAndTheirDefaultsUsed)
{
    // Good and bad keys alternate to show that one failure doesn't stop the rest. "1x" must not
    // pass as 1, and "31.12.2024" fails because 31 is read as the month, while "12.31.2024" is
    // valid.
    WriteBytes(Path(".admin"), "mainSortType=abc\nstSortType=7\nCurLayout=1x\nCurPerspective=2\n"
                               "DateFrom=31.12.2024\nDateTo=12.31.2024\nShowNoParks=maybe\n");
    const VAdminSettings s = ReadAdminSettings(Open()->GetConfig());
    EXPECT_FALSE(s.mainSortType);
    EXPECT_EQ(s.stationSortType, 7);
    EXPECT_EQ(s.layout, 0);
    EXPECT_EQ(s.view, 2);
    EXPECT_FALSE(s.dateFrom);
    ASSERT_TRUE(s.dateTo);
    EXPECT_EQ(s.dateTo->Format(L"%Y-%m-%d"), L"2024-12-31");
    EXPECT_TRUE(s.showNoParks);
    EXPECT_TRUE(Logged(L"Неверное значение mainSortType в файле настроек: \"abc\""));
    EXPECT_TRUE(Logged(L"Неверное значение CurLayout в файле настроек: \"1x\""));
    EXPECT_TRUE(Logged(L"Неверное значение DateFrom в файле настроек: \"31.12.2024\""));
    EXPECT_TRUE(Logged(L"Неверное значение ShowNoParks в файле настроек: \"maybe\""));
}

// The checked templates of both commands go into ".admin" with the other keys, and the frame's
// own save, which has none, leaves them.
TEST_F(AdminSettingsTest, CheckedTemplatesAreKeptUntilReplaced)
{
    {
        auto file = Open();
        VAdminSettings s = ReadAdminSettings(file->GetConfig());
        EXPECT_FALSE(s.checkedTemplates);
        EXPECT_FALSE(s.checkedExports);
        s.checkedTemplates = L"Отчеты/Форма 1;Отчеты/Форма 2";
        // An empty text is a set value, distinct from the unset state checked above.
        s.checkedExports = L"";
        WriteAdminSettings(file->GetConfig(), s);
        file->Flush();
    }
    {
        auto file = Open();
        // Both template fields are unset here, so this write must skip their keys instead of
        // clearing them.
        WriteAdminSettings(file->GetConfig(), VAdminSettings());
        file->Flush();
    }
    const VAdminSettings s = ReadAdminSettings(Open()->GetConfig());
    EXPECT_EQ(s.checkedTemplates, L"Отчеты/Форма 1;Отчеты/Форма 2");
    // An unset optional would not equal an empty text, so this proves the key itself was kept.
    EXPECT_EQ(s.checkedExports, L"");
    const std::string text = File();
    EXPECT_NE(text.find("CheckedTemplates=Отчеты/Форма 1;Отчеты/Форма 2\n"), std::string::npos) << text;
}

TEST_F(AdminSettingsTest, PeersComeFromTheirKeys)
{
    // Port 0 parses as a number but is out of range, so it is logged and replaced by the default
    // 21.
    WriteBytes(Path(".admin"), "UpdatePort=8080\nFtpPort=0\n");
    const VPeerSettings s = ReadAdminSettings(Open()->GetConfig()).peers;
    EXPECT_EQ(s.updatePort, 8080);
    EXPECT_EQ(s.ftpPort, 21);
    EXPECT_TRUE(Logged(L"Неверное значение FtpPort в файле настроек: \"0\""));
}
