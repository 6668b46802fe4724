/*
 * Runs ReadUiAppearance against settings texts written as the file .ui into a fresh scratch folder
 * for each case, and checks the number returned, the info record logged and that reading creates
 * no file.
 */
#include "live/app/uiappearance.h"

#include "baselib/platform/fspath.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(UiAppearanceTest, TheKeyOfTheSettingsFileOrZero)
{
    const struct { const char* name; const char* text; int appearance; } cases[] = {
        {"dark", "appearance=2\n", 2},
        {"light among others", "theme=1\nappearance=1\nsize=3\n", 1},
        {"no key", "theme=2\n", 0},
        {"no integer", "appearance=тёмное\n", 0},
        {"no file", nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VScratchFolder folder;
        // A null text writes no file, which makes the missing file case. The temporary stream
        // closes at the end of this statement, so the text is on disk before the read.
        if (c.text)
            std::ofstream(folder / ".ui", std::ios::binary) << c.text;
        const VDebugLogCapture log;
        EXPECT_EQ(ReadUiAppearance(VFileName(FromFsPath(folder.GetPath()), L"")), c.appearance);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO),
                  std::vector<std::wstring>{L"Оформление интерфейса: " + std::to_wstring(c.appearance)});
        // Reading never writes the file.
        EXPECT_EQ(std::filesystem::exists(folder / ".ui"), c.text != nullptr);
    }
}
