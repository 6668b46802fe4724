/*
 * Runs the preparing and reloading of the option sets against files in the fixture's folder.
 * Preparing reads a set's file and writes it back complete, without unknown keys; reloading only
 * reads, and follows a preparation. The sets are singletons that outlive a single test, so
 * expected values come from newly constructed sets or are read just before the call under test.
 * Where the end of the program matters, or a choice must not leak into later tests, a forked child
 * does the work and is judged by its exit code and the files it leaves.
 */
#include "uilib/app/optionfiles.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class OptionFilesTest : public VTestFolder
{
protected:
    VFileName Config() const { return VFileName(Path("")); }
    std::string Read(const char* name) const { return ReadBytes(Path(name)); }
    static bool Holds(const std::string& file, const std::wstring& line)
    {
        // The line end is part of the search, so "MIN_CURVE_ANGLE=4" is not found in
        // "MIN_CURVE_ANGLE=45". What stands before the line is not checked.
        return file.find(WStringToUtf8(line) + "\r\n") != std::string::npos;
    }
    // Every registered option of the set, as "// group : description ...\r\nKEY=value\r\n", in order.
    static void ExpectEveryOptionAtItsValue(const std::string& file, const VOptions& registry)
    {
        // Each search starts after the previous match, which is what enforces the order of
        // registration.
        std::size_t at = 0;
        for (std::size_t i = 0; i < registry.GetCount(); ++i)
        {
            const VOption& option = registry.GetAt(i);
            // The leading CR LF is the end of the comment line above, so the key must start its
            // line and cannot be the first line of the file.
            const std::string line = "\r\n" + WStringToUtf8(option.GetKey() + L"=" + option.GetValue()) + "\r\n";
            const std::size_t found = file.find(line, at);
            // The match begins at the CR that ends the comment line. In "// a\r\nK=1\r\n" it is at
            // 4, and the last "// " before it is at 0. The search for the previous LF finds none,
            // and npos + 1 wraps to 0, the start of the file, so both sides agree. A failed ASSERT
            // leaves only this helper; the calling test goes on.
            ASSERT_NE(found, std::string::npos) << WStringToUtf8(option.GetKey());
            // The comment line comes right before the value line.
            ASSERT_EQ(file.rfind("// ", found), file.rfind('\n', found - 1) + 1) << WStringToUtf8(option.GetKey());
            at = found + 1;
        }
        // Two lines for each option and no more: with 10 options there must be 20 line ends, so a
        // leftover unknown key would be noticed.
        EXPECT_EQ(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')), 2 * registry.GetCount());
    }
};

} // namespace

TEST_F(OptionFilesTest, EmptyConfigurationFolderGetsFourCompleteFiles)
{
    PrepareOptionSets(Config());
    // A newly constructed set supplies the expected values, so the file is not compared with the
    // singleton that wrote it.
    ExpectEveryOptionAtItsValue(Read(".calcoptions"), VCalcOptions());
    ExpectEveryOptionAtItsValue(Read(".detectoptions"), VDetectOptions());
    ExpectEveryOptionAtItsValue(Read(".reportoptions"), VSystemOptions());
    ExpectEveryOptionAtItsValue(Read(".exportoptions"), VExportOptions());
    EXPECT_TRUE(VSingleton<VCalcOptions>::Instance().IsLoaded());
    EXPECT_EQ(VSingleton<VCalcOptions>::Instance().GetFileName(), Path(".calcoptions"));
}

TEST_F(OptionFilesTest, UnknownKeysGoAndMissingOnesComeAtTheirDefaults)
{
    WriteBytes(Path(".calcoptions"), "// old\r\nNO_SUCH_OPTION=1\r\n// plan\r\nMIN_CURVE_ANGLE=45\r\n");
    PrepareOptionSets(Config());
    const std::string file = Read(".calcoptions");
    EXPECT_EQ(file.find("NO_SUCH_OPTION"), std::string::npos);
    EXPECT_TRUE(Holds(file, L"MIN_CURVE_ANGLE=45"));
    EXPECT_TRUE(Holds(file, L"MIN_CURVE_LENGTH=25"));
    // A new set with just the edited value changed: the file must keep the 45 and have the other
    // options at their initial values.
    VCalcOptions expected;
    expected.GetOption(L"MIN_CURVE_ANGLE").SetValue(L"45");
    ExpectEveryOptionAtItsValue(file, expected);
    EXPECT_EQ(VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue(), L"45");
}

TEST_F(OptionFilesTest, ReloadTakesTheFileAndWritesNothing)
{
    PrepareOptionSets(Config());
    VCalcOptions& calc = VSingleton<VCalcOptions>::Instance();
    // Set in memory only and different from the default 25, so a reload that reset absent keys
    // would show.
    calc.GetOption(L"MIN_CURVE_LENGTH").SetValue(L"40");
    const std::string edited = "// plan\r\nMIN_CURVE_ANGLE=50\r\n";
    WriteBytes(Path(".calcoptions"), edited);
    ReloadOptionSets(Config());
    EXPECT_EQ(calc.GetOption(L"MIN_CURVE_ANGLE").GetValue(), L"50");
    // A key the file lacks keeps its value.
    EXPECT_EQ(calc.GetOption(L"MIN_CURVE_LENGTH").GetValue(), L"40");
    // Byte for byte the edited text: the reload did not add the missing keys as a preparation
    // would.
    EXPECT_EQ(Read(".calcoptions"), edited);
}

TEST_F(OptionFilesTest, EditsOfOtherProgramsSurviveTheEnd)
{
    // The child forks from this process and writes into the fixture's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The value differs from the one chosen in memory below, so a set written back at exit would
    // replace it visibly.
    const std::string edited = "// norms\r\nINSTRUCTION=ГН-617\r\n";
    // std::exit runs the destructors of static objects, so a write made at the end of the program
    // would reach the files before the parent reads them. The child's changes in memory are lost
    // to the parent; only the files carry over.
    EXPECT_EXIT(
        {
            PrepareOptionSets(Config());
            WriteBytes(Path(".detectoptions"), edited);
            // A choice in memory only, and a calculation value changed meanwhile.
            VSingleton<VDetectOptions>::Instance().GetOption(L"INSTRUCTION").SetValue(L"УТН-436/р");
            VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").SetValue(L"45");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Read(".detectoptions"), edited);
    // 30 is what the preparation wrote; the 45 set afterwards lived only in the child's memory.
    EXPECT_TRUE(Holds(Read(".calcoptions"), L"MIN_CURVE_ANGLE=30"));
}

// A program without exports: three files, no ".exportoptions", and its reloads leave the export
// set alone (never prepared, it would refuse a reload). In a child, which the choice stays with.
TEST_F(OptionFilesTest, WithoutExportTheExportSetIsNeitherWrittenNorReloaded)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child inherits the singletons as earlier tests left them, hence the loaded flag is
    // cleared first. Each failed check has its own exit code, 4, 5 or 6, which tells the parent
    // which one it was.
    EXPECT_EXIT(
        {
            VSingleton<VExportOptions>::Instance().SetLoaded(false);
            PrepareOptionSets(Config(), VOptionSetChoice::WithoutExport);
            if (VSingleton<VExportOptions>::Instance().IsLoaded())
                std::exit(4);
            WriteBytes(Path(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=52\r\n");
            WriteBytes(Path(".exportoptions"), "// x\r\nSAVE_FOLDER=/srv/exports\r\n");
            ReloadOptionSets(Config());
            if (VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue() != L"52")
                std::exit(5);
            if (VSingleton<VExportOptions>::Instance().GetOption(L"SAVE_FOLDER").GetValue() != L"")
                std::exit(6);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ExpectEveryOptionAtItsValue(Read(".reportoptions"), VSystemOptions());
    ExpectEveryOptionAtItsValue(Read(".detectoptions"), VDetectOptions());
    // The file the child wrote by hand is unchanged, so neither the reload nor the exit wrote the
    // export set over it.
    EXPECT_EQ(Read(".exportoptions"), "// x\r\nSAVE_FOLDER=/srv/exports\r\n");
}

// The on-board program keeps its report options as loaded at its start; the other sets reload.
TEST_F(OptionFilesTest, AReloadThatKeepsTheReportOptionsLeavesThemAsTheyWere)
{
    PrepareOptionSets(Config());
    VSystemOptions& report = VSingleton<VSystemOptions>::Instance();
    // Read after the preparation, so this is the value that the first reload has to leave in
    // place.
    const std::wstring mode = report.GetOption(L"OPEN_MODE").GetValue();
    WriteBytes(Path(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=51\r\n");
    WriteBytes(Path(".reportoptions"), "// view\r\nOPEN_MODE=Встроенный просмотр\r\n");
    ReloadOptionSets(Config(), VReportOptionsReload::Keep);
    EXPECT_EQ(VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue(), L"51");
    EXPECT_EQ(report.GetOption(L"OPEN_MODE").GetValue(), mode);
    // The same file is now taken, which shows that Keep held the value back and not a fault in the
    // file.
    ReloadOptionSets(Config());
    EXPECT_EQ(report.GetOption(L"OPEN_MODE").GetValue(), L"Встроенный просмотр");
}

// The database editor keeps its export options as loaded at its start; the other sets reload.
TEST_F(OptionFilesTest, AReloadThatKeepsTheExportOptionsLeavesThemAsTheyWere)
{
    PrepareOptionSets(Config());
    VExportOptions& exports = VSingleton<VExportOptions>::Instance();
    const std::wstring folder = exports.GetOption(L"SAVE_FOLDER").GetValue();
    WriteBytes(Path(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=53\r\n");
    WriteBytes(Path(".reportoptions"), "// view\r\nOPEN_MODE=Встроенный просмотр\r\n");
    WriteBytes(Path(".exportoptions"), "// x\r\nSAVE_FOLDER=/srv/other\r\n");
    // The report argument is spelled out only to reach the export one behind it; the report
    // options must still reload here.
    ReloadOptionSets(Config(), VReportOptionsReload::Reload, VExportOptionsReload::Keep);
    EXPECT_EQ(VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue(), L"53");
    EXPECT_EQ(VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_MODE").GetValue(), L"Встроенный просмотр");
    EXPECT_EQ(exports.GetOption(L"SAVE_FOLDER").GetValue(), folder);
    ReloadOptionSets(Config());
    EXPECT_EQ(exports.GetOption(L"SAVE_FOLDER").GetValue(), L"/srv/other");
}

// An unreadable option file is refused with the reason before anything is read or
// written: the files stay as they were and the sets keep their values. Once the file can be read
// (here: gone), the same call prepares every set.
TEST_F(OptionFilesTest, AnUnreadableFileIsRefusedBeforeAnySetIsReadOrWritten)
{
    const std::string calc = "// plan\r\nMIN_CURVE_ANGLE=44\r\n";
    WriteBytes(Path(".calcoptions"), calc);
    // A folder under the file's name cannot be read as a file whatever the user's rights, while
    // removed read permission would not stop root.
    std::filesystem::create_directory(ToFsPath(Path(".detectoptions")));
    const std::wstring angle = VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue();
    try
    {
        PrepareOptionSets(Config(), VOptionSetChoice::All);
        // This records a failure without throwing, so the handler below does not swallow it.
        ADD_FAILURE() << "the folder in place of the file was taken";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetMessage(), L"Не удалось прочитать файл конфигурации");
        EXPECT_EQ(error.GetDetails(), Path(".detectoptions") + L": это папка, а не файл");
    }
    // The valid file is untouched too, though a preparation would have completed it with the
    // missing keys: one bad file holds back the whole call.
    EXPECT_EQ(Read(".calcoptions"), calc);
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(Path(".reportoptions"))));
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(Path(".exportoptions"))));
    EXPECT_EQ(VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue(), angle);

    std::filesystem::remove(ToFsPath(Path(".detectoptions")));
    PrepareOptionSets(Config(), VOptionSetChoice::All);
    // The 44 comes from the file that the refused call left alone.
    EXPECT_EQ(VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue(), L"44");
    ExpectEveryOptionAtItsValue(Read(".detectoptions"), VDetectOptions());
    ExpectEveryOptionAtItsValue(Read(".exportoptions"), VExportOptions());
}
