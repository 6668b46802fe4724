/*
 * Exercises the four option sets and the single option they are built from: registration, typed
 * reads, range checks, macro expansion, the option text format, files, threads and data blocks.
 * Most tests build a set, change an option through GetOption and SetValue, then ask an accessor or
 * write the set out and read it again. A set that has a file name saves itself when it is
 * destroyed, so the file tests lean on inner scopes, on SetSaveOnDestroy and on clearing the name.
 * Some tests share process-wide state: the log, the folder set, the system options instance and
 * the change count.
 */
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"

#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "calclib/tests/fixtures/debuglogcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Gives a test a folder of its own below the temporary one. The process number and the test name
// are both in the folder name, so test processes running side by side do not touch each other's
// files.
class OptionsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("options_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are used again by the system, so a run that was cut short may have left
        // a folder of this very name; its files would spoil tests that count entries or need a
        // missing file.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Read(const fs::path& path)
    {
        // Binary mode keeps CR LF as it stands in the file, which the checks of the written text
        // rely on.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const fs::path& path, const std::string& bytes)
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when the method returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path dir;
};

std::string ToText(const VOptions& options)
{
    std::ostringstream out;
    out << options;
    return out.str();
}

} // namespace

TEST(OptionRegistrationTest, CountsGroupsAndOrder)
{
    // The reference member binds to a temporary set. Brace initialisation of an aggregate extends
    // the life of that temporary to the life of the array; giving the struct a constructor would
    // end this and leave the references dangling. A null last key means that the last option of
    // the set is not checked.
    const struct { const VOptions& options; std::size_t count; std::size_t groups; const wchar_t* first; const wchar_t* last; } sets[] = {
        {VCalcOptions(), 97, 20, L"MIN_CURVE_ANGLE", nullptr},
        {VDetectOptions(), 145, 11, L"INSTRUCTION", L"EXPAND_VISIBLE_RANGE"},
        {VExportOptions(), 38, 8, L"SAVE_MODE", nullptr},
        {VSystemOptions(), 8, 3, L"UI_THEME", L"DB_LOCK_WAIT"},
    };
    for (const auto& set : sets)
    {
        EXPECT_EQ(set.options.GetCount(), set.count);
        EXPECT_EQ(set.options.GetGroups().size(), set.groups);
        EXPECT_EQ(set.options.GetAt(0).GetKey(), set.first);
        if (set.last)
        {
            EXPECT_EQ(set.options.GetAt(set.count - 1).GetKey(), set.last);
        }
        // A set built without a file holds the default of every option.
        for (std::size_t i = 0; i < set.options.GetCount(); ++i)
            EXPECT_EQ(set.options.GetAt(i).GetValue(), set.options.GetAt(i).GetDefault());
    }
}

TEST(OptionRegistrationTest, SampleRows)
{
    const VDetectOptions detect;
    // The option after the last one of the decoding groups starts the channel switches.
    std::size_t plan = 0;
    // The loop needs no bound of its own: GetAt throws std::out_of_range past the last option, so
    // a renamed key fails the test instead of hanging it.
    while (detect.GetAt(plan).GetKey() != L"PLAN_TRUSTED_DATA")
        ++plan;
    EXPECT_EQ(detect.GetAt(plan + 1).GetKey(), L"USE_CURV");
    EXPECT_EQ(detect.GetAt(plan + 1).GetGroup(), L"Каналы измерений");
    EXPECT_EQ(detect.GetAt(plan + 1).GetDescription(), L"Кривизна");
    // Indexes count from zero: with six values, 4 is the last but one and 5 the last. New choices
    // go to the end of the list, or the indexes checked here shift.
    EXPECT_EQ(detect.GetOption(L"PASSPORT").GetAllowedValueCount(), 6u);
    EXPECT_EQ(detect.GetOption(L"PASSPORT").GetAllowedValue(4), L"нет");
    // The fact curves a control message asks for, and its norm document: values of their own,
    // the defaults unchanged.
    EXPECT_EQ(detect.GetOption(L"PASSPORT").GetAllowedValue(5), L"факт");
    EXPECT_EQ(detect.GetOption(L"PASSPORT").GetDefault(), L"автоматический выбор");
    EXPECT_EQ(detect.GetOption(L"INSTRUCTION").GetAllowedValueCount(), 3u);
    EXPECT_EQ(detect.GetOption(L"INSTRUCTION").GetAllowedValue(2), L"ГН-515");
    EXPECT_EQ(detect.GetOption(L"INSTRUCTION").GetDefault(), L"УТН-436/р");

    const VCalcOptions calc;
    const VOption& folder = calc.GetOption(L"RA_ZAZ_XML_FOLDER");
    EXPECT_EQ(folder.GetKind(), OPTION_KIND_FOLDER);
    EXPECT_EQ(folder.GetDefault(), L"D:\\VEKTON\\DATA\\ZAZOR\\");
    // The letter before "XML" is the Latin c.
    EXPECT_EQ(folder.GetDescription(), L"Путь к папке c XML (зазоры)");
    EXPECT_TRUE(calc.HasOption(L"JOINT_APR_COORD_PRORITY"));
    EXPECT_EQ(calc.GetGroups().front(), L"План");

    const VExportOptions exportOptions;
    EXPECT_EQ(exportOptions.GetOption(L"SAVE_FOLDER").GetKind(), OPTION_KIND_FOLDER);
    EXPECT_EQ(exportOptions.GetOption(L"RAILS_FTP_PASSWORD").GetDefault(), L"7316KXWQTN");
    EXPECT_EQ(exportOptions.GetOption(L"LIRS_TELM_RA_RAILGAP").GetAllowedValueCount(), 2u);
}

TEST(OptionTest, ChoicesAndHashes)
{
    // The third argument is both the first value and the default, the fifth is the description
    // that error texts quote, and the last lists the allowed values separated by semicolons.
    VOption option(1, L"KEY", L"Да", L"g", L"d", L"Да;Нет");
    EXPECT_EQ(option.GetAllowedValueCount(), 2u);
    // Setting a value looks it up in the list without regard to letter case and stores the
    // spelling of the list, so "да" becomes "Да". IsValue below does compare the case: the stored
    // "Нет" is not "нет".
    option.SetValue(L"да");
    EXPECT_EQ(option.GetValue(), L"Да");
    option.SetValue(L"Нет");
    EXPECT_TRUE(option.IsNo());
    EXPECT_FALSE(option.IsValue(L"нет"));
    EXPECT_EQ(option.GetValueHash(), HashWString(L"Нет"));
    EXPECT_EQ(option.GetValueIndex(), 1u);
    option.SelectValue(0);
    EXPECT_TRUE(option.IsYes());
    // Two allowed values give the valid indexes 0 and 1; 2 is the first one outside.
    EXPECT_THROW(option.SelectValue(2), std::out_of_range);
    EXPECT_THROW(option.GetAllowedValue(2), std::out_of_range);

    VOption free(1, L"FREE", L"x", L"g", L"d");
    // GetValueIndex does not throw for a value it cannot find, it returns the length of the list:
    // 0 for an option without a list, 2 for "z" against "a" and "b". A caller has to compare the
    // index with the count before using it.
    EXPECT_EQ(free.GetValueIndex(), 0u);
    VOption outside(1, L"OUT", L"z", L"g", L"d");
    // The list is added after the value is set, and adding to it does not correct the value; that
    // is how "z" stays outside.
    outside.AddAllowedValue(L"a").AddAllowedValue(L"b");
    EXPECT_EQ(outside.GetValueIndex(), 2u);
}

TEST(OptionTest, TypedReads)
{
    // The whole text has to be a number with a decimal point. A space on either side, a comma or
    // an exponent without digits is refused, even where the start of the text would parse, as the
    // 1 of "1e". Infinity is taken in any of the spellings listed, with or without a sign.
    const struct { const wchar_t* value; bool ok; double number; } doubles[] = {
        {L"2.5", true, 2.5}, {L"-1e3", true, -1000}, {L"2,5", false, 0}, {L" 2.5", false, 0},
        {L"2.5 ", false, 0}, {L"1e", false, 0}, {L"", false, 0}, {L"1e+", false, 0}, {L"-", false, 0},
        {L"-Infinity", true, -HUGE_VAL}, {L"INF", true, HUGE_VAL}, {L"+inf", true, HUGE_VAL},
    };
    for (const auto& c : doubles)
    {
        VOption option(1, L"K", c.value, L"g", L"описание");
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(option.GetDouble(), c.number);
        }
        else
        {
            try
            {
                option.GetDouble();
                ADD_FAILURE() << "accepted " << WStringToUtf8(c.value);
            }
            catch (const std::runtime_error& e)
            {
                const std::string expected = "Некорректное значение " + WStringToUtf8(c.value) + " параметра описание [";
                // rfind with position 0 returns 0 just when the text starts with the expected
                // part. The rest, in square brackets, names the source position of the throw,
                // which moves with edits and is left unchecked.
                EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
            }
        }
    }
    // NaN is not equal to itself, so these texts cannot go into the table above, which compares
    // numbers.
    for (const wchar_t* nan : {L"NaN", L"-nan", L"+NAN"})
        EXPECT_TRUE(std::isnan(VOption(1, L"K", nan, L"g", L"d").GetDouble())) << WStringToUtf8(nan);
    EXPECT_EQ(VOption(1, L"K", L"30", L"g", L"d").GetInt(), 30);
    EXPECT_EQ(VOption(1, L"K", L"+30", L"g", L"d").GetInt(), 30);
    EXPECT_EQ(VOption(1, L"K", L"-2147483648", L"g", L"d").GetInt(), -2147483648);
    // An integer read refuses a fraction even when it is zero, as in "30.0", and a number one
    // above the largest 32-bit integer, 2147483647.
    for (const wchar_t* bad : {L"30.0", L"2147483648", L" 30", L"x"})
        EXPECT_THROW(VOption(1, L"K", bad, L"g", L"d").GetInt(), std::runtime_error);
}

TEST(OptionsTest, LookupsAndMacros)
{
    VDetectOptions detect;
    try
    {
        // OPEN_MODE is a key of the system options, so the detection options do not know it.
        detect.GetOption(L"OPEN_MODE");
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Переменная OPEN_MODE отсутствует в списке. [options.cpp:", 0), 0u) << e.what();
    }
    EXPECT_THROW(detect.GetOptionByHash(HashWString(L"NOPE")), std::runtime_error);
    // With 145 options the last valid index is 144.
    EXPECT_THROW(detect.GetAt(145), std::out_of_range);

    // A key added twice is not refused or merged: both options stay in the list and count, while
    // the lookup by key finds the later one.
    VOptions twice;
    twice.AddOption(VOption(1, L"K", L"first", L"g", L"d"));
    twice.AddOption(VOption(1, L"K", L"second", L"g", L"d"));
    EXPECT_EQ(twice.GetCount(), 2u);
    EXPECT_EQ(twice.GetOption(L"K").GetValue(), L"second");

    VSystemOptions system;
    // Markers match their keys without regard to letter case, and a marker that names no option
    // stays in the text as it is.
    std::wstring text = L"a %save_mode% b %SAVE_MODE% %NO_SUCH_KEY%";
    system.ExpandMacros(text);
    EXPECT_EQ(text, L"a В пользовательскую папку b В пользовательскую папку %NO_SUCH_KEY%");
    // A value holding the marker of a later key is expanded again; of an earlier key it is not.
    VOptions chain;
    chain.AddOption(VOption(1, L"FIRST", L"1", L"g", L"d"));
    chain.AddOption(VOption(1, L"SECOND", L"[%THIRD% %FIRST%]", L"g", L"d"));
    chain.AddOption(VOption(1, L"THIRD", L"3", L"g", L"d"));
    // Options are expanded one after another in the order they were added. FIRST gives "%second%
    // 1", SECOND gives "[%THIRD% %FIRST%] 1", and THIRD gives "[3 %FIRST%] 1". The new %FIRST%
    // stays, because the turn of FIRST is over.
    std::wstring chained = L"%second% %First%";
    chain.ExpandMacros(chained);
    EXPECT_EQ(chained, L"[3 %FIRST%] 1");

    std::wstring plain = L"no markers";
    system.ExpandMacros(plain);
    EXPECT_EQ(plain, L"no markers");

    system.GetOption(L"UI_THEME").SetValue(L"тёмная");
    system.ResetToDefaults();
    // Comparing hashes rather than texts also catches a reset that would restore the text but
    // leave the hash of the old value.
    for (std::size_t i = 0; i < system.GetCount(); ++i)
        EXPECT_EQ(system.GetAt(i).GetValueHash(), HashWString(system.GetAt(i).GetDefault()));
}

TEST(OptionsTest, MacroValuesTakeTheGivenForm)
{
    VOptions options;
    options.AddOption(VOption(1, L"NAME", L"д'Артаньян", L"g", L"d"));
    options.AddOption(VOption(1, L"PLAIN", L"7", L"g", L"d"));
    std::wstring text = L"'%name%' %PLAIN% %name%";
    // The function gets the bare value and its result replaces the marker. The quotes around the
    // first marker belong to the text and stay outside the brackets, and the apostrophe inside the
    // value reaches the function unchanged.
    options.ExpandMacros(text, [](const std::wstring& value) { return L"<" + value + L">"; });
    EXPECT_EQ(text, L"'<д'Артаньян>' <7> <д'Артаньян>");
}

TEST(OptionRangeTest, NumbersTheirUsesCannotConvertKeepTheDefault)
{
    // Each value is read from an option text over a value the option held before; a number its
    // uses cannot convert (an integer, or a float) is the default, with the numeric read error.
    const struct
    {
        const wchar_t* key;
        const char* value;
        // The value expected after the read. The bounds of MIN_CURVE_ANGLE are inclusive: 0 and
        // 21600 stay, -1 and 21600.5 fall back to 30. For the float option 3.4e38 still fits and
        // 1e39 does not. The speed offsets are read as integer texts, so "1e3" is refused although
        // it equals 1000.
        const wchar_t* kept;
    } cases[] = {
        {L"MIN_CURVE_ANGLE", "nan", L"30"},
        {L"MIN_CURVE_ANGLE", "1e11", L"30"},
        {L"MIN_CURVE_ANGLE", "-1e308", L"30"},
        {L"MIN_CURVE_ANGLE", "inf", L"30"},
        {L"MIN_CURVE_ANGLE", "-1", L"30"},
        {L"MIN_CURVE_ANGLE", "21600.5", L"30"},
        {L"MIN_CURVE_ANGLE", "30 мин", L"30"},
        {L"MIN_CURVE_ANGLE", "", L"30"},
        {L"MIN_CURVE_ANGLE", "0", L"0"},
        {L"MIN_CURVE_ANGLE", "21600", L"21600"},
        {L"MIN_CURVE_ANGLE", "12.5", L"12.5"},
        {L"EXT_WEAR_THRESHOLD", "1e39", L"15"},
        {L"EXT_WEAR_THRESHOLD", "-NaN", L"15"},
        {L"EXT_WEAR_THRESHOLD", "3.4e38", L"3.4e38"},
        {L"EXT_WEAR_THRESHOLD", "-2.5", L"-2.5"},
        {L"RA_COORD_OFFSET_POSITIVE_SPEED", "2147483648", L"0"},
        {L"RA_COORD_OFFSET_POSITIVE_SPEED", "1.5", L"0"},
        {L"RA_COORD_OFFSET_POSITIVE_SPEED", "-2147483648", L"-2147483648"},
        {L"RA_COORD_OFFSET_NEGATIVE_SPEED", "1e3", L"0"},
        {L"RA_COORD_OFFSET_NEGATIVE_SPEED", "-12", L"-12"},
    };
    for (const auto& c : cases)
    {
        const std::string context = WStringToUtf8(c.key) + "=" + c.value;
        VCalcOptions calc;
        VDetectOptions detect;
        // A key may belong to either set, so both are tried; a set without the key, or with the
        // key but no range on it, is passed over.
        for (VOptions* options : {static_cast<VOptions*>(&calc), static_cast<VOptions*>(&detect)})
        {
            // The camera coordinate offsets of the calculation options are decimal texts.
            if (!options->HasOption(c.key) || !options->GetOption(c.key).GetRange())
                continue;
            VOption& option = options->GetOption(c.key);
            // The 7 put in first tells a fall back to the default from a read that left the old
            // value alone.
            option.SetValue(L"7");
            // The capture starts after the 7 is set, so the warnings counted below come from the
            // read.
            const VDebugLogCapture log;
            std::istringstream text("// c\n" + context + "\n");
            text >> *options;
            EXPECT_EQ(option.GetValue(), c.kept) << context;
            const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
            // The value itself tells which branch applies. An accepted row must therefore not
            // equal the default of its option, or the test would wait for a warning that does not
            // come.
            if (option.GetValue() == option.GetDefault())
            {
                // This has to stop the test on a mismatch, since the next check reads the first
                // warning.
                ASSERT_EQ(warnings.size(), 1u) << context;
                EXPECT_EQ(warnings[0], L"Некорректное значение " + Utf8ToWString(c.value) + L" параметра " +
                                           option.GetDescription()) << context;
            }
            else
            {
                EXPECT_TRUE(warnings.empty()) << context;
            }
        }
    }

    // What a use of the option then computes stays in the integers.
    VCalcOptions calc;
    std::istringstream text("// c\nMIN_CURVE_ANGLE=-1e308\n");
    text >> calc;
    // The refused -1e308 leaves the default 30, and the bounds computed from it are 20 and 40.
    EXPECT_EQ(calc.GetMinCurveAngleBound(true), 20);
    EXPECT_EQ(calc.GetMinCurveAngleBound(false), 40);
}

TEST(OptionRangeTest, DefaultsLieInTheirRanges)
{
    const VCalcOptions calc;
    const VDetectOptions detect;
    const VExportOptions exported;
    const VSystemOptions system;
    std::size_t ranged = 0;
    for (const VOptions* options : std::initializer_list<const VOptions*>{&calc, &detect, &exported, &system})
        for (std::size_t i = 0; i < options->GetCount(); ++i)
        {
            const VOption& option = options->GetAt(i);
            // The loop visits options without a range too, so IsInRange has to answer yes for
            // them.
            EXPECT_TRUE(option.IsInRange(option.GetDefault())) << WStringToUtf8(option.GetKey());
            ranged += option.GetRange().has_value();
        }
    // The camera coordinate offsets of the calculation options are decimal texts, not ranged; the
    // lock wait of the report options is.
    EXPECT_EQ(ranged, 7u);
    // A copy keeps the range.
    VOption copy = calc.GetOption(L"MIN_CURVE_ANGLE");
    copy.SetValue(L"nan");
    EXPECT_EQ(copy.GetValue(), L"30");
    // The size bounds of the imported XML files are whole mebibytes that fit a 32-bit byte count.
    VOption bound = calc.GetOption(L"RA_XML_MAX_SIZE");
    // 2047 mebibytes are 2146435072 bytes, which a signed 32-bit integer holds; 2048 are
    // 2147483648, one more than its largest value. So 2047 is kept, while 0 and 2048 give the
    // default 256.
    bound.SetValue(L"0");
    EXPECT_EQ(bound.GetValue(), L"256");
    bound.SetValue(L"2048");
    EXPECT_EQ(bound.GetValue(), L"256");
    bound.SetValue(L"2047");
    EXPECT_EQ(bound.GetValue(), L"2047");
}

TEST(OptionsTest, ReadOptionsFormat)
{
    VSystemOptions options;
    // Lines are read in pairs, a comment and then a value. The text mixes a byte order mark, both
    // kinds of line end and a last line with no end at all, and has to be read through to that
    // last line.
    std::istringstream text(
        "\xEF\xBB\xBF// comment\r\n"
        "OPEN_COMMAND=cmd /C start x --opt=1 \"%f\"\r\n"
        "// c\n"
        "SAVE_FOLDER=\xCF\xE0\xEF\xEA\xE0\n"          // CP1251 "Папка"
        "// c\n"
        "OPEN_MODE=В Microsoft Edge\n"
        "// c\n"
        "UI_THEME=светлая\n"
        "// c\n"
        "UI_THEME=тёмная\n"
        "// c\n"
        "SAVE_MODE =В произвольную папку\n"
        "// c\n"
        "no equals sign\n"
        "// c\n"
        "REPORT_FILE_FORMAT=XML");
    text >> options;
    // The key ends at the first equals sign; the later one in "--opt=1" belongs to the value.
    EXPECT_EQ(options.GetOption(L"OPEN_COMMAND").GetValue(), L"cmd /C start x --opt=1 \"%f\"");
    // This one value is CP1251 while the others are UTF-8, so the encoding cannot be settled once
    // for the whole text.
    EXPECT_EQ(options.GetOption(L"SAVE_FOLDER").GetValue(), L"Папка");
    // A choice that the list does not offer leaves the default.
    EXPECT_EQ(options.GetOption(L"OPEN_MODE").GetValue(), L"Определяется ОС");
    // The key stands twice in the text, and the later line wins.
    EXPECT_EQ(options.GetOption(L"UI_THEME").GetValue(), L"тёмная");
    // The space before the equals sign is part of the key, so "SAVE_MODE " matches no option and
    // the default stays. Such a line, like the one without an equals sign, does not stop the read.
    EXPECT_EQ(options.GetOption(L"SAVE_MODE").GetValue(), L"В пользовательскую папку");
    EXPECT_EQ(options.GetOption(L"REPORT_FILE_FORMAT").GetValue(), L"XML");

    // Value lines only: the pairing shifts and every other line is taken for a comment.
    VSystemOptions shifted;
    std::istringstream valuesOnly("UI_THEME=светлая\nCHART_IMAGE_FORMAT=SVG\nREPORT_FILE_FORMAT=XML\nOPEN_COMMAND=\n");
    valuesOnly >> shifted;
    EXPECT_EQ(shifted.GetOption(L"UI_THEME").GetValue(), L"системная");
    EXPECT_EQ(shifted.GetOption(L"CHART_IMAGE_FORMAT").GetValue(), L"SVG");
    EXPECT_EQ(shifted.GetOption(L"REPORT_FILE_FORMAT").GetValue(), L"HTML");
}

TEST_F(OptionsFileTest, FreshFileIsWrittenWhole)
{
    const fs::path path = dir / ".exportoptions";
    {
        // The file does not exist yet, so the set holds its defaults and its destructor writes
        // them. The inner scope has to end before the file is read.
        VExportOptions options(path.wstring());
    }
    const std::string text = Read(path);
    // Two lines for each of the 38 export options make 76: a comment with the group, the
    // description and the allowed values, then the key with its value.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 76);
    EXPECT_EQ(text.rfind("// Общие настройки : Сохранять в ... [В пользовательскую папку;В произвольную папку;"
                         "Спрашивать при сохранении]\r\nSAVE_MODE=В пользовательскую папку\r\n", 0), 0u);

    // The export options hold the FTP passwords: only their owner may read the file.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // The same kind of save gives this set a file that others may read, so the narrow rights above
    // belong to the export options and not to saving as such.
    const fs::path report = dir / ".reportoptions";
    VSystemOptions().Save(report.wstring());
    EXPECT_EQ(fs::status(report).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Read(report).rfind("// Вид : Тема (требует перезапуска) [системная;светлая;тёмная]\r\nUI_THEME=системная\r\n"
                                 "// Ведомости : Сохранять ведомости в ... [", 0), 0u);
}

TEST_F(OptionsFileTest, SaveAndLoadRoundTrip)
{
    // A Cyrillic folder name, while the C run-time and the global locale are the classic ones.
    ASSERT_TRUE(CreateFolderPath(Utf8ToWString(dir.string()) + L"/настройки"));
    const fs::path path = ToFsPath(Utf8ToWString(dir.string()) + L"/настройки/.calcoptions");
    VCalcOptions changed;
    changed.GetOption(L"MIN_CURVE_ANGLE").SetValue(L"45");
    // The value holds an equals sign, a semicolon and a space, characters that separate parts
    // elsewhere in the format; they have to come back unchanged.
    changed.GetOption(L"RA_ZAZ_XML_FOLDER").SetValue(L"/data/zazor=1; x");
    changed.Save(FromFsPath(path));
    // Save to a given path does not make that path the file of the set, whereas LoadFrom below
    // does.
    EXPECT_TRUE(changed.GetFileName().empty());
    EXPECT_TRUE(fs::exists(path));

    VCalcOptions loaded;
    loaded.LoadFrom(FromFsPath(path));
    EXPECT_EQ(loaded.GetFileName(), FromFsPath(path));
    for (std::size_t i = 0; i < loaded.GetCount(); ++i)
        EXPECT_EQ(loaded.GetAt(i).GetValue(), changed.GetAt(i).GetValue()) << WStringToUtf8(loaded.GetAt(i).GetKey());

    // A file that cannot be opened changes nothing.
    loaded.Load((dir / "missing").wstring());
    EXPECT_EQ(loaded.GetOption(L"MIN_CURVE_ANGLE").GetValue(), L"45");
    // LoadFrom gave the set a file name; without one the destructor has no file to write.
    loaded.SetFileName(L"");
}

TEST_F(OptionsFileTest, FailedSaveOnDestructionIsLoggedNotThrown)
{
    const std::wstring path = Utf8ToWString((dir / "missing" / ".reportoptions").string());
    // The parent folder does not exist, so the save in the destructor fails. An exception leaving
    // a destructor would by default end the program, so the failure has to go to the log instead.
    EXPECT_NO_THROW({ VSystemOptions options(path); });
    const VLog& log = VLog::Instance();
    // Stops the test on an empty log, where the unsigned subtraction in the next statement would
    // wrap round to a huge index.
    ASSERT_GT(log.GetRecordCount(), 0u);
    const VLogRecord last = log.GetRecord(log.GetRecordCount() - 1);
    EXPECT_EQ(last.GetLevel(), LOG_LEVEL_ERROR);
    EXPECT_EQ(last.GetText().rfind(L"Не удалось записать файл конфигурации " + path, 0), 0u) << WStringToUtf8(last.GetText());
}

TEST_F(OptionsFileTest, SetWithoutSaveOnDestructionLeavesItsFileToOthers)
{
    const fs::path path = dir / ".detectoptions";
    {
        // Creates the file when its scope ends, since a new set saves on destruction by default.
        VDetectOptions fresh(path.wstring());
        EXPECT_TRUE(fresh.GetSaveOnDestroy());
    }
    // Another program edits the file while this one holds the set with its own in-memory change.
    VDetectOptions held(path.wstring());
    held.SetSaveOnDestroy(false);
    Write(path, "// edited elsewhere\nINSTRUCTION=УТН-436/р\n");
    {
        // The copy has to take over the switched-off saving as well. Otherwise its end would write
        // ГН-617 over the text edited elsewhere, although the original set was told to leave the
        // file alone.
        VDetectOptions copy = held;
        EXPECT_FALSE(copy.GetSaveOnDestroy());
        copy.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    }
    EXPECT_EQ(Read(path), "// edited elsewhere\nINSTRUCTION=УТН-436/р\n");
}

TEST_F(OptionsFileTest, FailedSaveKeepsTheOldFile)
{
    const fs::path path = dir / ".reportoptions";
    Write(path, "// old\nUI_THEME=светлая\n");
    // The target is taken by a folder and no temporary may be left behind.
    const fs::path blocked = dir / "blocked";
    // A regular file cannot take the place of a folder, and the inner folder keeps this one from
    // being empty, so it cannot simply be removed either.
    fs::create_directories(blocked / "inner");
    VSystemOptions options;
    try
    {
        options.Save(blocked.wstring());
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Не удалось записать файл конфигурации " + blocked.string(), 0), 0u);
    }
    EXPECT_THROW(options.Save((dir / "no" / "such" / "dir" / "x").wstring()), std::runtime_error);
    EXPECT_EQ(Read(path), "// old\nUI_THEME=светлая\n");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++files;
    // The iterator does not go into subfolders, so the two entries are the old file and the
    // blocked folder. A temporary file left by the failed save would be the third.
    EXPECT_EQ(files, 2u);
}

TEST_F(OptionsFileTest, ReloadWhileReadersRun)
{
    const fs::path path = dir / ".detectoptions";
    VDetectOptions shared;
    shared.SetFileName(path.wstring());
    VDetectOptions a;
    // The two values of VPS differ widely in length, so a read that mixed the length of one with
    // the letters of the other would match none of the accepted texts.
    a.GetOption(L"VPS").SetValue(std::wstring(200, L'а'));
    a.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    VDetectOptions b;
    b.GetOption(L"VPS").SetValue(L"короткое");
    const std::string textA = ToText(a);
    const std::string textB = ToText(b);

    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!stop)
            {
                // The value goes into a string of the thread's own first. Three comparisons
                // against the live option could each meet a different value.
                const std::wstring vps = shared.GetOption(L"VPS").GetValue();
                // Every value read is one of the values ever written, never a torn one.
                if (!(vps.empty() || vps == L"короткое" || vps == std::wstring(200, L'а')))
                    ADD_FAILURE() << "torn value";
                // Either answer may be right at this moment, so the result is dropped. The call
                // makes the readers ask for the remembered instruction while the main thread
                // changes it.
                shared.IsInstruction436();
                ++reads;
            }
        });
    for (int i = 0; i < 300; ++i)
    {
        // Odd rounds write the long text. The last round is 299, which is odd, so the final value
        // is the one of 200 letters.
        Write(path, i % 2 ? textA : textB);
        shared.LoadFrom(path.wstring());
    }
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(shared.GetOption(L"VPS").GetValue(), std::wstring(200, L'а'));
    // The name is cleared so that the destructor does not write the file again.
    shared.SetFileName(L"");
}

TEST(OptionSetTest, ProcessWideInstanceNeedsLoading)
{
    VSystemOptions& instance = VSingleton<VSystemOptions>::Instance();
    // Needs an instance that nothing in the process has marked as loaded before this test. Having
    // the object is not enough: until SetLoaded is called, the check throws.
    EXPECT_THROW(VSingleton<VSystemOptions>::CheckInitialized(instance), std::runtime_error);
    VSystemOptions loaded;
    loaded.GetOption(L"UI_THEME").SetValue(L"светлая");
    instance = loaded;
    instance.SetLoaded();
    EXPECT_EQ(VSingleton<VSystemOptions>::CheckInitialized(instance).GetOption(L"UI_THEME").GetValue(), L"светлая");
}

// The instruction is remembered between changes: every change, an assignment or a copy is seen
// at the next question.
TEST(OptionAccessorsTest, InstructionFollowsChanges)
{
    VDetectOptions o;
    o.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    EXPECT_TRUE(o.IsInstruction617());
    EXPECT_FALSE(o.IsInstruction436());
    o.GetOption(L"INSTRUCTION").SetValue(L"УТН-436/р");
    EXPECT_FALSE(o.IsInstruction617());
    EXPECT_TRUE(o.IsInstruction436());

    VDetectOptions other;
    other.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    EXPECT_TRUE(other.IsInstruction617());
    const VDetectOptions copy(o);
    EXPECT_TRUE(copy.IsInstruction436());
    EXPECT_FALSE(copy.IsInstruction617());
    // The copy above was taken before this assignment and has to keep its own answer, so what is
    // remembered must belong to one set and not be shared between sets.
    o = other;
    EXPECT_TRUE(o.IsInstruction617());
    EXPECT_FALSE(o.IsInstruction436());
    EXPECT_TRUE(copy.IsInstruction436());
}

TEST(OptionAccessorsTest, DetectionAccessors)
{
    VDetectOptions o;
    EXPECT_TRUE(o.IsInstruction436());
    o.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    EXPECT_TRUE(o.IsInstruction617());
    // "ГН-515" is a value of its own, neither of the other two; a value outside the list is the default.
    o.GetOption(L"INSTRUCTION").SetValue(L"ГН-515");
    EXPECT_EQ(o.GetOption(L"INSTRUCTION").GetValue(), L"ГН-515");
    // Code that takes "not 617" to mean 436 would be wrong for this third value.
    EXPECT_FALSE(o.IsInstruction436() || o.IsInstruction617());
    o.GetOption(L"INSTRUCTION").SetValue(L"ЦП-774");
    EXPECT_TRUE(o.IsInstruction436());

    o.GetOption(L"PASSPORT").SetValue(L"нет");
    // With "нет" not one of the questions about the passport says yes, so no source is reported
    // for a passport that is not used.
    EXPECT_FALSE(o.UsePassport() || o.IsPassportAuto() || o.IsPassportOwn() || o.IsPassportVekton() || o.IsPassportOI());
    o.GetOption(L"PASSPORT").SetValue(L"кривые ВЕКТОН");
    EXPECT_TRUE(o.UsePassport() && o.IsPassportVekton());

    auto set = [&](const wchar_t* key, const wchar_t* value) { o.GetOption(key).SetValue(value); };
    for (const wchar_t* key : {L"USE_WIDTH", L"USE_WIDTH_FRONT", L"USE_WIDTH_BACK", L"USE_WIDTH_PPR"})
        set(key, L"Нет");
    set(L"WIDTH_SOURCE", L"авто");
    set(L"USE_WIDTH_FRONT", L"Да");
    // With the source "авто" the front switch alone is not enough; the answer turns to yes when
    // the back one is on too.
    EXPECT_FALSE(o.UseWidth());
    set(L"USE_WIDTH_BACK", L"Да");
    EXPECT_TRUE(o.UseWidth());
    set(L"WIDTH_SOURCE", L"стандарт");
    set(L"USE_WIDTH_PPR", L"Да");
    // Front, back and PPR are switched on by now and USE_WIDTH is still off. With the source
    // "стандарт" the answer is no, so the other three do not count.
    EXPECT_FALSE(o.UseWidth());

    set(L"WEAR_SOURCE", L"ППР");
    set(L"USE_WEAR_LEFT_PPR", L"Да");
    set(L"USE_WEAR_INT_LEFT_PPR", L"Нет");
    // The source selects which switch is asked: "ППР" reads the plain PPR switch, which is on, and
    // "ППР по рабочей грани" reads the one with INT in its key, which is off. The switches do not
    // change between the two checks.
    EXPECT_TRUE(o.UseWearLeft());
    set(L"WEAR_SOURCE", L"ППР по рабочей грани");
    EXPECT_FALSE(o.UseWearLeft());

    set(L"SCALE", L"дополнительный 2");
    EXPECT_EQ(o.GetTapeScaleA(), 40);
    EXPECT_EQ(o.GetTapeScaleB(), 10);
    EXPECT_EQ(o.GetTapeScaleC(), 20);

    set(L"COORDINATES_CORRECTION_GPS", L"Нет");
    EXPECT_FALSE(o.UseGpsCorrection());
    // Compared with the option itself, so the check holds for either default and shows that
    // switching GPS off leaves RFID alone.
    EXPECT_EQ(o.UseRfidCorrection(), !o.GetOption(L"COORDINATES_CORRECTION_RFID").IsNo());
    set(L"USE_CURV", L"Нет");
    EXPECT_FALSE(o.UseCurv());
    EXPECT_TRUE(o.UseLevel());
}

TEST(OptionAccessorsTest, CalculationAndReportAccessors)
{
    VCalcOptions calc;
    // The default of this option is the text "УТН-436/р", not a number, and the accessor turns it
    // into 5. The text "5.0" below is not on the list, so the option returns to that default.
    EXPECT_EQ(calc.GetMaxDiffWidth(), 5);
    calc.GetOption(L"MAX_DIFF_WIDTH").SetValue(L"3");
    EXPECT_EQ(calc.GetMaxDiffWidth(), 3);
    calc.GetOption(L"MAX_DIFF_WIDTH").SetValue(L"5.0");
    EXPECT_EQ(calc.GetOption(L"MAX_DIFF_WIDTH").GetValue(), L"УТН-436/р");
    EXPECT_EQ(calc.GetMinCurveAngleBound(true), 20);
    EXPECT_EQ(calc.GetMinCurveAngleBound(false), 40);
    calc.GetOption(L"CURVE_IMAGE_FORMAT").SetValue(L"png");
    EXPECT_EQ(calc.GetOption(L"CURVE_IMAGE_FORMAT").GetValue(), L"PNG");

    // Every choice of OPEN_MODE, with and without a command of the user's own; a choice the
    // list does not offer is the default. The desktop programs stand for the Windows ones.
    const struct { const wchar_t* mode; const wchar_t* command; const wchar_t* expected; } modes[] = {
        {L"Определяется ОС", L"viewer \"%f\"", L"xdg-open \"%f\""},
        {L"В Microsoft Edge", L"", L"xdg-open \"%f\""},
        {L"В Microsoft Internet Explorer", L"", L"x-www-browser \"%f\""},
        {L"В Microsoft Word", L"", L"libreoffice --writer \"%f\""},
        {L"В Microsoft Excel", L"", L"libreoffice --calc \"%f\""},
        {L"Встроенный просмотр", L"viewer \"%f\"", L""},
        {L"Произвольная команда", L"", L""},
        {L"Произвольная команда", L"viewer --x \"%f\"", L"viewer --x \"%f\""},
    };
    // The user's command counts for "Произвольная команда" alone: the first row has one and still
    // opens with xdg-open. An empty result comes from the built-in view and from a custom mode
    // whose command is empty.
    for (const auto& c : modes)
    {
        // A new set for each row keeps the mode and the command of one row out of the next.
        VSystemOptions system;
        system.GetOption(L"OPEN_MODE").SetValue(c.mode);
        system.GetOption(L"OPEN_COMMAND").SetValue(c.command);
        EXPECT_EQ(system.GetOpenCommand(), c.expected) << WStringToUtf8(c.mode);
    }
}

TEST(OptionAccessorsTest, ExportChoicesPasswordsAndSizes)
{
    VExportOptions options;
    // The lookup in the list ignores letter case, so a listed "Нет" would have been taken. The
    // value is not offered, and the default "Да" stands.
    options.GetOption(L"UPLOAD_PREVIEW").SetValue(L"нет");
    EXPECT_EQ(options.GetOption(L"UPLOAD_PREVIEW").GetValue(), L"Да");
    // SetValue accepts this text, as the option has neither a list nor a range to refuse it. The
    // error comes at the integer read.
    options.GetOption(L"MAX_EXPORT_FILE_SIZE").SetValue(L"30.5");
    try
    {
        options.GetOption(L"MAX_EXPORT_FILE_SIZE").GetInt();
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Некорректное значение 30.5 параметра Максимальный размер файла (Мб) [", 0), 0u)
            << e.what();
    }

    // Exactly the six FTP passwords are secrets; no other option of any set is.
    std::vector<std::wstring> secrets;
    const VCalcOptions calc;
    const VDetectOptions detect;
    const VSystemOptions system;
    for (const VOptions* set : std::initializer_list<const VOptions*>{&calc, &detect, &options, &system})
        for (std::size_t i = 0; i < set->GetCount(); ++i)
            if (set->GetAt(i).IsSecret())
                secrets.push_back(set->GetAt(i).GetKey());
    // Comparing vectors checks the order too: the keys come in the order in which the export
    // options are registered.
    EXPECT_EQ(secrets, (std::vector<std::wstring>{L"FTP_PASSWORD", L"RAILS_FTP_PASSWORD", L"OVERSTEPS_FTP_PASSWORD",
                                                  L"PU32_FTP_PASSWORD", L"CURVE_WEAR_FTP_PASSWORD",
                                                  L"REALTIME_FTP_PASSWORD"}));
}

TEST_F(OptionsFileTest, SaveFolderByMode)
{
    // The process-wide folder set is built here, under a home folder of the test's own.
    const char* home = std::getenv("HOME");
    // The text is copied before setenv runs, because that call may invalidate the pointer from
    // getenv. A variable that was not set is removed again afterwards, not set to an empty text.
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", dir.c_str(), 1);
    VSystemOptions report;
    // Asking for the user's folder builds the folder set if nothing has built it yet, so HOME has
    // to be changed before this call and can be restored right after it.
    const std::wstring userFolder = report.GetSaveFolder();
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(userFolder, VProgramFolders::Instance().GetReportFolder().GetPath());
    // A folder set built earlier in this process (a debug option lookup builds it) lies under
    // the home of that time; run alone, this test builds it under its own.
    const bool builtHere = userFolder.rfind(Utf8ToWString(dir.string()), 0) == 0;
    report.GetOption(L"SAVE_MODE").SetValue(L"Спрашивать при сохранении");
    EXPECT_EQ(report.GetSaveFolder(), L"");
    VExportOptions exportOptions;
    exportOptions.GetOption(L"SAVE_MODE").SetValue(L"В произвольную папку");
    exportOptions.GetOption(L"SAVE_FOLDER").SetValue(L"/srv/выгрузка");
    EXPECT_EQ(exportOptions.GetSaveFolder(), L"/srv/выгрузка");
    EXPECT_THROW(VCalcOptions().GetSaveFolder(), std::runtime_error);
    // The skip stands at the end, so the checks above run in either case. It just reports that the
    // folder was not built under the home of this test.
    if (!builtHere)
        GTEST_SKIP() << "the folder set was built earlier in this process";
}

TEST_F(OptionsFileTest, OptionLinesFromTripFileBlock)
{
    // A ride keeps its detection options in block 221 as option lines with LF ends and a NUL.
    VDetectOptions ride;
    ride.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    ride.GetOption(L"VPS").SetValue(L"ЭРА-1");
    std::ostringstream lines;
    WriteOptions(lines, ride);
    // The NUL is added as a counted character, since a string literal would end at it. The size of
    // the text, and so of the block, includes it.
    const std::string text = lines.str() + std::string(1, '\0');

    VBaseDataFile file;
    file.Open(Utf8ToWString((dir / "поездка.t6f").string()), VMappedFile::MODE_CREATE);
    VDataBlock block;
    ASSERT_TRUE(block.Create(221, ELEMENT_CHAR, text.size(), text.size(), 1, 0, false, true));
    std::uint64_t offset = 0;
    ASSERT_TRUE(block.Write(text.data(), text.size(), offset));
    ASSERT_TRUE(block.Save(file)) << WStringToUtf8(block.GetStatus());

    VDetectOptions loaded;
    // After the reset the status says that nothing was loaded. A successful LoadBlock has to clear
    // it to an empty text.
    loaded.ResetStatus();
    EXPECT_EQ(loaded.GetStatus(), L"Загрузка не производилась");
    ASSERT_TRUE(loaded.LoadBlock(file, 221));
    EXPECT_EQ(loaded.GetStatus(), L"");
    EXPECT_TRUE(loaded.IsInstruction617());
    EXPECT_EQ(loaded.GetOption(L"VPS").GetValue(), L"ЭРА-1");

    VDetectOptions missing;
    // A block that is not in the file is reported through the result and the status, not by an
    // exception, and the set keeps its defaults.
    EXPECT_FALSE(missing.LoadBlock(file, 222));
    EXPECT_EQ(missing.GetStatus(), VDataBlock::MissingBlockText());
    EXPECT_TRUE(missing.IsInstruction436());
}

// Every way a value is set moves the change count; reading does not.
TEST(OptionTest, ChangeCountMovesWithEveryValueSet)
{
    VOption option(1, L"KEY", L"Да", L"g", L"d", L"Да;Нет");
    VOption other(1, L"KEY", L"Нет", L"g", L"d", L"Да;Нет");
    // The steps run in order on one option. Its value goes to "Нет", back to the default "Да" for
    // a text outside the list, then "Да" twice more by index and by reset, and to "Нет" by
    // assignment. Setting the value it already has must count as well, and so must building a
    // copy.
    const std::function<void()> changes[] = {[&] { option.SetValue(L"Нет"); },
                                             [&] { option.SetValue(L"не из списка"); },
                                             [&] { option.SelectValue(0); },
                                             [&] { option.ResetToDefault(); },
                                             [&] { option = other; },
                                             [&] { VOption copy(option); }};
    for (const auto& change : changes)
    {
        const std::uint64_t before = VOption::GetChangeCount();
        change();
        // Any rise will do, as one step may set a value more than once.
        EXPECT_GT(VOption::GetChangeCount(), before);
    }
    const std::uint64_t before = VOption::GetChangeCount();
    // The assignment from the other option was the last step to touch this one, hence "Нет".
    EXPECT_TRUE(option.IsNo());
    EXPECT_EQ(option.GetValue(), L"Нет");
    EXPECT_EQ(VOption::GetChangeCount(), before);
}
