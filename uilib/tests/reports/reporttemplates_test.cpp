/*
 * Checks the parts of template loading that need no window: the sort order, the filter by kind,
 * and the reading of the two template folders. The order and filter tests build templates from a
 * string of attributes, while the folder tests write files into two scratch folders and look at
 * the names that LoadReportTemplates returns. The expected lists are in sorted order, so the
 * folder tests lean on the same comparison that the first test pins down pair by pair.
 */
#include "uilib/reports/reporttemplatetree.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/tests/reports/templatefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The attributes go into an otherwise empty report element, so a case states only what matters to
// it.
VReportTemplatePtr Template(const std::string& attributes)
{
    auto report = std::make_shared<VXMLReportBuilder>(true);
    report->LoadText("<report " + attributes + "/>", L"/templates/t.xml");
    return report;
}

std::vector<std::wstring> NamesOf(const std::deque<VReportTemplatePtr>& templates)
{
    std::vector<std::wstring> names;
    for (const VReportTemplatePtr& report : templates)
        names.push_back(report->GetName());
    return names;
}

// The comparison must not follow a locale: a dictionary order would put Ё next to Е and mix the
// letter cases, and several pairs here would then turn round.
TEST(ReportTemplateOrder, GroupsThenNamesCompareByCodeUnits)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    // Each first template goes strictly before its second.
    const Case cases[] = {
        {"name='Акт' group='G'", "name='Акт проверки' group='G'"},
        {"name='Баланс' group='G'", "name='акт' group='G'"},
        {"name='Ёлка' group='G'", "name='Акт' group='G'"},
        {"name='я' group='G'", "name='ё' group='G'"},
        {"name='9' group='G'", "name='Z' group='G'"},
        {"name='z' group='G'", "name='А' group='G'"},
        {"name='Я' group='Вагоны'", "name='А' group='Главные'"},
        {"name='Я' group='Г'", "name='А' group='Гa'"},
        // Without a group a template is one of "Остальные".
        {"name='Я' group='Н'", "name='А'"},
        {"name='А'", "name='Б' group='Р'"},
        // The order attribute, the short name and the path play no part.
        {"name='А' group='G' order='9'", "name='Б' group='G' order='1'"},
        {"name='А' group='G' short_name='Я'", "name='Б' group='G' short_name='А'"},
        // Beyond the BMP a character is a pair of surrogates, below U+E000.
        {"name='\xF0\x9D\x90\x80' group='G'", "name='\xEF\xAC\x80' group='G'"},
    };
    const VReportTemplateLess less;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second);
        const VReportTemplatePtr a = Template(c.first);
        const VReportTemplatePtr b = Template(c.second);
        EXPECT_TRUE(less(a, b));
        // The reverse check rules out a comparison that answers true both ways, which sorting does
        // not tolerate.
        EXPECT_FALSE(less(b, a));
    }
    // Same group and name: equivalent, whatever else differs.
    const VReportTemplatePtr a = Template("name='А' group='G' order='1' short_name='x'");
    const VReportTemplatePtr b = Template("name='А' group='G' order='2' short_name='y'");
    EXPECT_FALSE(less(a, b));
    EXPECT_FALSE(less(b, a));
}

// The kind is looked up in the filter without regard to letter case on either side.
TEST(ReportTemplateOrder, TheFilterHoldsTheKindCaseAside)
{
    struct Case
    {
        const char* attributes;
        std::wstring kind;
        bool passes;
    };
    // An empty kind lets everything through, even a template with an empty filter. An empty filter
    // is not the same as a missing one: it refuses main, while a template without the attribute is
    // accepted for Repair.
    const Case cases[] = {
        {"filter='main;station;repair;database'", L"station", true},
        {"filter='main;station;repair;database'", L"STATION", true},
        {"filter='main'", L"station", false},
        {"filter='main'", L"STATION", false},
        {"filter='main'", L"", true},
        {"filter=''", L"", true},
        {"filter=''", L"main", false},
        // Without a filter attribute a template is of every kind but exports.
        {"", L"Repair", true},
        {"", L"export", false},
        {"filter='Export'", L"export", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " | " + WStringToUtf8(c.kind));
        EXPECT_EQ(PassesTemplateFilter(*Template(c.attributes), c.kind), c.passes);
    }
}

// Gives each test two empty folders of its own, as the wide strings that the loader takes.
class LoadReportTemplatesTest : public ::testing::Test
{
protected:
    std::wstring Main() const { return Utf8ToWString(main.GetPath().string()); }
    std::wstring User() const { return Utf8ToWString(user.GetPath().string()); }

    VScratchFolder main;
    VScratchFolder user;
};

// The files are spread over sub-folders and hidden names so that each has to be found by its
// extension alone. The last dot counts: copy.xml.bak is no template.
TEST_F(LoadReportTemplatesTest, BothFoldersWithTheirSubFoldersAndHiddenFilesLoadSorted)
{
    WriteReportTemplate(main.GetPath(), "b.xml", "name='Баланс' group='Г'");
    WriteReportTemplate(main.GetPath(), "sub/deeper/a.xml", "name='Акт' group='Г'");
    WriteReportTemplate(main.GetPath(), ".hidden.xml", "name='Скрытый' group='В'");
    WriteReportTemplate(user.GetPath(), ".folder/u.xml", "name='Пользователя' group='В'");
    WriteReportTemplate(user.GetPath(), "own.xml", "name='Свой'");
    // Other extensions are no templates.
    WriteReportTemplate(user.GetPath(), "notes.txt", "name='Текст'");
    WriteReportTemplate(user.GetPath(), "copy.xml.bak", "name='Копия'");
    const auto templates = LoadReportTemplates(Main(), User(), true);
    // Both folders are merged into one order: group В with П before С, then Г with А before Б,
    // then the template without a group under "Остальные".
    EXPECT_EQ(NamesOf(templates),
              (std::vector<std::wstring>{L"Пользователя", L"Скрытый", L"Акт", L"Баланс", L"Свой"}));
    for (const VReportTemplatePtr& report : templates)
        EXPECT_TRUE(report->GetProtect());
    // The flag passed to the loader has to reach the templates in both its states.
    EXPECT_FALSE(LoadReportTemplates(Main(), User(), false).front()->GetProtect());
}

// The user's folder is read first: a shipped form of the same name (whatever its group) is left
// out, in any sub-folder; the other shipped forms stay, and so do two user forms of one name.
TEST_F(LoadReportTemplatesTest, AUsersFormWinsOverTheShippedFormOfItsName)
{
    // Only the name counts for the replacement, as the shipped "Акт" and "Баланс" are in another
    // group than the user's.
    WriteReportTemplate(main.GetPath(), "a.xml", "name='Акт' group='Г'");
    WriteReportTemplate(main.GetPath(), "sub/b.xml", "name='Баланс' group='Г'");
    WriteReportTemplate(main.GetPath(), "v.xml", "name='Ведомость' group='Г'");
    WriteReportTemplate(user.GetPath(), "own/a.xml", "name='Акт' group='Свои'");
    WriteReportTemplate(user.GetPath(), "b1.xml", "name='Баланс' group='Свои'");
    WriteReportTemplate(user.GetPath(), "b2.xml", "name='Баланс' group='Свои'");
    const auto templates = LoadReportTemplates(Main(), User(), true);
    ASSERT_EQ(NamesOf(templates), (std::vector<std::wstring>{L"Ведомость", L"Акт", L"Баланс", L"Баланс"}));
    // Entry 0 is the shipped "Ведомость", the only one without a user's form. The rest must come
    // from the user's folder, which the group and the path confirm.
    for (std::size_t i = 1; i < templates.size(); ++i)
    {
        EXPECT_EQ(templates[i]->GetGroup(), L"Свои");
        const std::wstring path = templates[i]->GetTemplatePath();
        EXPECT_TRUE(path.starts_with(User())) << WStringToUtf8(path);
    }
}

// One bad file must not stop the others from loading. The first is not well-formed, as its element
// is never closed; the second is proper XML with another root element. Each has a message of its
// own.
TEST_F(LoadReportTemplatesTest, FilesThatAreNoTemplatesAreLoggedAsErrorsAndLeftOut)
{
    WriteReportTemplate(main.GetPath(), "good.xml", "name='Годный' group='G'");
    const std::filesystem::path broken = main / "broken.xml";
    WriteBytes(broken, "<report name='Сломанный'>");
    const std::filesystem::path other = user / "other.xml";
    WriteBytes(other, "<?xml version='1.0'?><chart name='Чужой'/>");
    WriteReportTemplate(user.GetPath(), "also.xml", "name='Тоже' group='G'");
    // The capture has to be in place before the loading starts, or the messages would be missed.
    const VDebugLogCapture log;
    const auto templates = LoadReportTemplates(Main(), User(), true);
    EXPECT_EQ(NamesOf(templates), (std::vector<std::wstring>{L"Годный", L"Тоже"}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    const auto logged = [&errors](const std::wstring& message, const std::filesystem::path& path) {
        // The message and the path must stand in the same line, so that an error about one file is
        // not credited to the other.
        return std::any_of(errors.begin(), errors.end(), [&](const std::wstring& line) {
            return line.find(message) != std::wstring::npos &&
                   line.find(Utf8ToWString(path.string())) != std::wstring::npos;
        });
    };
    EXPECT_TRUE(logged(L"Ошибка загрузки XML", broken)) << errors.size();
    EXPECT_TRUE(logged(L"Файл не является шаблоном ведомости", other)) << errors.size();
}

// A folder that does not exist and an empty folder name are both accepted without an exception.
// The last check has no shipped folder and an empty user's folder, so nothing is left to load.
TEST_F(LoadReportTemplatesTest, MissingOrUnnamedFoldersAddNothing)
{
    WriteReportTemplate(main.GetPath(), "a.xml", "name='А'");
    EXPECT_EQ(NamesOf(LoadReportTemplates(Main(), User() + L"/нет", true)), std::vector<std::wstring>{L"А"});
    EXPECT_EQ(NamesOf(LoadReportTemplates(Main(), L"", true)), std::vector<std::wstring>{L"А"});
    EXPECT_TRUE(LoadReportTemplates(L"", User(), true).empty());
}

} // namespace
