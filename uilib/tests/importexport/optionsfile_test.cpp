/*
 * Checks ExportOptions and ImportOptions on small text files in a test folder. Both return an
 * empty string on success and a message otherwise, so the tests compare that string together with
 * the bytes on disk or the values in the registry. The fixture fills one registry with known
 * values before each test, and Values turns a registry into a map that can be compared as a whole.
 * Two rules run through the tests: passwords are neither written nor taken over, and a refused
 * file leaves what was there unchanged.
 */
#include "uilib/importexport/optionsfile.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/options.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

using namespace std::string_literals;

namespace
{

// A registry of a choice, two texts and two passwords, and the values each holds.
class OptionsFileTest : public VTestFolder
{
protected:
    // Four options get values that differ from their defaults, while FTP_HOST and FTP_PASSWORD
    // stay at theirs. This lets the tests tell a kept value from a default: DB_PASSWORD is пароль1
    // here but секрет after a reset.
    void SetUp() override
    {
        registry.AddGroup(L"Общие");
        registry.AddOption(VOption(1, L"NAME", L"Вагон", L"Общие", L"Название"));
        registry.AddOption(VOption(1, L"MODE", L"Нет", L"Общие", L"Режим", L"Да;Нет;Иногда"));
        registry.AddOption(VOption(1, L"DB_PASSWORD", L"секрет", L"Общие", L"Пароль"));
        registry.AddGroup(L"Экспорт");
        registry.AddOption(VOption(1, L"FTP_HOST", L"ftp.example", L"Экспорт", L"Сервер"));
        registry.AddOption(VOption(1, L"FTP_PASSWORD", L"тайна", L"Экспорт", L"Пароль FTP"));
        // The first argument is 7 here and 1 for the other options, yet the export still has to
        // contain this one.
        registry.AddOption(VOption(7, L"HIDDEN", L"7", L"Экспорт", L"Без строки"));
        registry.GetOption(L"NAME").SetValue(L"Вагон 5");
        registry.GetOption(L"MODE").SetValue(L"Иногда");
        registry.GetOption(L"DB_PASSWORD").SetValue(L"пароль1");
        registry.GetOption(L"HIDDEN").SetValue(L"9");
    }

    // The map is sorted by key, so the order of the options does not matter, and comparing two
    // maps also catches an option too many or missing.
    static std::map<std::wstring, std::wstring> Values(const VOptions& options)
    {
        std::map<std::wstring, std::wstring> values;
        for (std::size_t i = 0; i < options.GetCount(); ++i)
            values[options.GetAt(i).GetKey()] = options.GetAt(i).GetValue();
        return values;
    }

    VOptions registry;
};

} // namespace

TEST_F(OptionsFileTest, ExportWritesEveryOptionButThePasswordsInTheOptionFileFormat)
{
    ASSERT_EQ(ExportOptions(registry, Path("out.options")), L"");
    // The file is compared byte for byte, CRLF line ends included. Each option takes two lines: a
    // comment with group and title, plus the allowed values in brackets for a choice, then
    // key=value. FTP_HOST appears although it was never changed, so defaults are written too.
    EXPECT_EQ(ReadBytes(Path("out.options")), "// Общие : Название\r\nNAME=Вагон 5\r\n"
                                              "// Общие : Режим [Да;Нет;Иногда]\r\nMODE=Иногда\r\n"
                                              "// Экспорт : Сервер\r\nFTP_HOST=ftp.example\r\n"
                                              "// Экспорт : Без строки\r\nHIDDEN=9\r\n");
    // Nothing secret in it, so the file is as readable as any option file.
    struct stat info{};
    ASSERT_EQ(::stat(ToNativePath(Path("out.options")).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // A fresh registry of the same options reads it back; the passwords keep their defaults.
    VOptions fresh = registry;
    // The copy brings the current values along; without this reset the exported values would be
    // found whether or not Load had read them.
    fresh.ResetToDefaults();
    fresh.Load(Path("out.options"));
    const std::map<std::wstring, std::wstring> expected = {
        {L"NAME", L"Вагон 5"}, {L"MODE", L"Иногда"}, {L"DB_PASSWORD", L"секрет"},
        {L"FTP_HOST", L"ftp.example"}, {L"FTP_PASSWORD", L"тайна"}, {L"HIDDEN", L"9"}};
    EXPECT_EQ(Values(fresh), expected);
}

// The detection options as they stand, an identifier "Применить" would refuse included.
TEST_F(OptionsFileTest, ExportTakesTheDetectionOptionsWithAnInvalidVehicleIdentifier)
{
    VDetectOptions detect(Path("detect.options"));
    detect.SetSaveOnDestroy(false);
    detect.GetOption(L"VPS_VEKTON").SetValue(L"АБ-12");
    ASSERT_EQ(ExportOptions(detect, Path("detect.export")), L"");
    VDetectOptions fresh(Path("fresh.options"));
    fresh.SetSaveOnDestroy(false);
    fresh.Load(Path("detect.export"));
    EXPECT_EQ(fresh.GetOption(L"VPS_VEKTON").GetValue(), L"АБ-12");
    // The changed option is checked by name first; the full comparison then shows that the round
    // trip altered none of the others.
    EXPECT_EQ(Values(fresh), Values(detect));
}

TEST_F(OptionsFileTest, ExportThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    WriteBytes(Path("blocker"), "a file where a folder should be");
    // A path below a regular file cannot be created by any user, root included, so the failure
    // does not depend on the rights the tests run with.
    const std::wstring target = Path("blocker") + L"/out.options";
    EXPECT_EQ(ExportOptions(registry, target), L"Не удалось записать файл конфигурации " + target);
    EXPECT_EQ(ReadBytes(Path("blocker")), "a file where a folder should be");
}

// Written without its passwords, the program's own file would lose them: it is refused, under
// its own name and under another name of the same file.
TEST_F(OptionsFileTest, ExportOntoTheProgramsOwnFileIsRefused)
{
    registry.SetFileName(Path("own.options"));
    // The file has to be on disk before the loop, since its bytes are the reference for both
    // refused exports.
    registry.SaveToFile();
    const std::string saved = ReadBytes(Path("own.options"));
    std::filesystem::create_symlink(ToNativePath(Path("own.options")), ToNativePath(Path("link.options")));
    for (const std::wstring& path : {Path("own.options"), Path("link.options")})
    {
        SCOPED_TRACE(WStringToUtf8(path));
        EXPECT_EQ(ExportOptions(registry, path),
                  L"Файл " + path + L" хранит настройки программы; выберите для экспорта другой файл.");
        // Writing through the link would change its target, so own.options is read in both rounds
        // and not the path that was passed.
        EXPECT_EQ(ReadBytes(Path("own.options")), saved);
    }
    // The refusal depends on the target being the same file: this registry may still be exported
    // to another name in the same folder.
    EXPECT_EQ(ExportOptions(registry, Path("other.options")), L"");
}

TEST_F(OptionsFileTest, ImportTakesTheRegisteredOptionsAndLeavesThePasswords)
{
    // All inputs must lead to the same values. They differ in line ends, encoding, unknown keys,
    // password lines and blank lines at the end. The comment texts need not match the registry's,
    // as // a and // b show, and HIDDEN, which has no line in them, keeps its 9.
    const struct
    {
        const char* title;
        std::string bytes;
    } cases[] = {
        {"crlf", "// Общие : Название\r\nNAME=Вагон 7\r\n// чужое\r\nOTHER=1\r\n"
                 "// Общие : Пароль\r\nDB_PASSWORD=подмена\r\n// Экспорт : Пароль FTP\r\nFTP_PASSWORD=\r\n"
                 "// Общие : Режим\r\nMODE=Да\r\n"},
        {"lf_and_blank_end", "// a\nNAME=Вагон 7\n// b\nMODE=Да\n// c\nDB_PASSWORD=подмена\n\n\n"},
        // Windows-1251 bytes of the same texts.
        {"cp1251", "// \xce\xe1\xf9\xe8\xe5\r\nNAME=\xc2\xe0\xe3\xee\xed 7\r\n// x\r\nMODE=\xc4\xe0\r\n"},
        {"byte_order_mark", "\xEF\xBB\xBF// a\r\nNAME=Вагон 7\r\n// b\r\nMODE=Да\r\n"},
        {"some_options_only", "// x\nNAME=Вагон 7\n// y\nMODE=Да\n// z\nFTP_HOST=ftp.example\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // A new copy starts each case from Вагон 5 and Иногда; in a shared registry a later case
        // could pass on what an earlier one had stored.
        VOptions copy = registry;
        WriteBytes(Path("in.options"), c.bytes);
        ASSERT_EQ(ImportOptions(copy, Path("in.options")), L"");
        const std::map<std::wstring, std::wstring> expected = {
            {L"NAME", L"Вагон 7"}, {L"MODE", L"Да"}, {L"DB_PASSWORD", L"пароль1"},
            {L"FTP_HOST", L"ftp.example"}, {L"FTP_PASSWORD", L"тайна"}, {L"HIDDEN", L"9"}};
        EXPECT_EQ(Values(copy), expected);
    }
}

// A file that is no option file of this registry changes nothing and says why.
TEST_F(OptionsFileTest, ImportRefusesADamagedOrForeignFileWhole)
{
    const std::wstring in = Path("in.options");
    const struct
    {
        const char* title;
        // Two inputs hold NUL bytes and use the s suffix: built from a plain literal, the string
        // would end at the first NUL and the case would test a shorter file.
        std::string bytes;
        std::wstring error;
    } cases[] = {
        {"empty", "", L"Файл " + in + L" поврежден или не является файлом настроек (строка 1)."},
        {"picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s,
         L"Файл " + in + L" поврежден или не является файлом настроек (строка 1)."},
        {"cut_after_a_comment", "// a\nNAME=Вагон 7\n// b\n",
         L"Файл " + in + L" поврежден или не является файлом настроек (строка 4)."},
        {"line_without_comment", "// a\nNAME=Вагон 7\nMODE=Да\n// b\n",
         L"Файл " + in + L" поврежден или не является файлом настроек (строка 3)."},
        {"value_line_without_equals", "// a\nNAME=Вагон 7\n// b\nMODE Да\n",
         L"Файл " + in + L" поврежден или не является файлом настроек (строка 4)."},
        {"empty_key", "// a\nNAME=Вагон 7\n// b\n=Да\n",
         L"Файл " + in + L" поврежден или не является файлом настроек (строка 4)."},
        {"nul_in_a_value", "// a\nNAME=Ваг\0он\n"s,
         L"Файл " + in + L" поврежден или не является файлом настроек (строка 2)."},
        {"another_registry", "// Расчет : Шаг\nSTEP=5\n// Расчет : Окно\nWINDOW=10\n",
         L"Файл " + in + L" не содержит ни одной настройки этого набора."},
        {"choice_outside_its_values", "// a\nNAME=Вагон 7\n// b\nMODE=Всегда\n",
         L"Недопустимое значение \"Всегда\" настройки MODE в файле " + in + L" (строка 4)."},
    };
    // One registry serves all cases, so the values taken once here must survive each of them.
    const std::map<std::wstring, std::wstring> before = Values(registry);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        WriteBytes(in, c.bytes);
        EXPECT_EQ(ImportOptions(registry, in), c.error);
        EXPECT_EQ(Values(registry), before);
    }
}

TEST_F(OptionsFileTest, ImportOfAFileThatCannotBeOpenedChangesNothing)
{
    const std::map<std::wstring, std::wstring> before = Values(registry);
    for (const std::wstring& path : {Path("missing.options"), Path("")})
    {
        SCOPED_TRACE(WStringToUtf8(path));
        EXPECT_EQ(ImportOptions(registry, path), L"Не удалось открыть файл конфигурации " + path + L".");
        EXPECT_EQ(Values(registry), before);
    }
}

// A number out of its range is refused like a choice outside its values.
TEST_F(OptionsFileTest, ImportRefusesANumberOutOfItsRange)
{
    VOptions numbers;
    // The range runs from 1 to 100, so 50 is taken and 0 refused; пять is no number at all and
    // gets the same message.
    numbers.AddOption(VOption(1, L"STEP", L"5", L"Расчет", L"Шаг").SetRange({true, 1, 100}));
    const std::wstring in = Path("in.options");
    const struct
    {
        const char* value;
        std::wstring error;
        const wchar_t* stored;
    } cases[] = {
        {"50", L"", L"50"},
        {"0", L"Недопустимое значение \"0\" настройки STEP в файле " + in + L" (строка 2).", L"5"},
        {"пять", L"Недопустимое значение \"пять\" настройки STEP в файле " + in + L" (строка 2).", L"5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The first case leaves 50 behind, and the refused ones must be seen to keep 5, so the
        // value is set back each time.
        numbers.GetOption(L"STEP").SetValue(L"5");
        WriteBytes(in, std::string("// Расчет : Шаг\nSTEP=") + c.value + "\n");
        EXPECT_EQ(ImportOptions(numbers, in), c.error);
        EXPECT_EQ(numbers.GetOption(L"STEP").GetValue(), c.stored);
    }
}
