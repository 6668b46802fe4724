// Report templates without a database: loading and the descriptive getters, the parameter list and
// its accessors, placeholders and PARAMETER elements, substitution lists and the built-in values.

#include "grlib/reports/substlist.h"
#include "grlib/reports/xmlreportbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/files/programfolders.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "grlib/tests/fixtures/reporttemplate.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Every call uses a new builder, so no state is carried from one failed load to the next. An empty
// result means the file was loaded.
std::wstring LoadError(const std::wstring& path)
{
    VXMLReportBuilder builder(false);
    try
    {
        builder.Load(path);
    }
    catch (const VException& e)
    {
        return e.GetDescription();
    }
    return L"";
}

// These tests pass a template through Load and Build, then query the returned text with
// XPathTexts. No database is involved: Build hands over null pointers, so templates here must do
// without queries unless the failure itself is the subject.
class ReportTemplateTest : public ::testing::Test
{
protected:
    // A builder over the template text.
    std::unique_ptr<VXMLReportBuilder> Load(const std::string& text)
    {
        auto builder = std::make_unique<VXMLReportBuilder>(false);
        builder->Load(WriteTemplate(folder, text));
        return builder;
    }
    std::string Build(VXMLReportBuilder& builder)
    {
        return builder.BuildReport(Utf8ToWString(folder.GetPath().string()), L"", nullptr, nullptr);
    }
    // For tests that need the text alone. The builder is gone when this returns, so a test that
    // also reads getters after the build keeps its own from Load.
    std::string BuildText(const std::string& text)
    {
        return Build(*Load(text));
    }

    VScratchFolder folder;
};

// Pins the value of each setting when its attribute is missing. Name and short name both fall back
// to the full template path, which lets even a nameless template be told apart.
TEST_F(ReportTemplateTest, AReportWithoutAttributesTakesTheDefaults)
{
    const std::wstring path = WriteTemplate(folder, "<report/>");
    VXMLReportBuilder builder(false);
    builder.Load(path);
    EXPECT_EQ(builder.GetTemplatePath(), path);
    EXPECT_EQ(builder.GetName(), path);
    EXPECT_EQ(builder.GetShortName(), path);
    EXPECT_EQ(builder.GetGroup(), L"Остальные");
    EXPECT_EQ(builder.GetFilter(), L"main;station;repair;database");
    EXPECT_EQ(builder.GetOrder(), 0);
    EXPECT_EQ(builder.GetOutFile(), L"report.xml");
    EXPECT_EQ(builder.GetVersion(), L"1");
    EXPECT_FALSE(builder.HasRawFormatPlaceholders());
}

// The report element is looked for at any depth, here inside an unrelated x element, and the first
// in document order wins; the second one's name must not show. Without short_name the short name
// follows the name.
TEST_F(ReportTemplateTest, TheFirstReportInAStylesheetCounts)
{
    const auto builder = Load("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                              "<xsl:template match='/'><p/></xsl:template>"
                              "<x><report name='Первый' group='Г' filter='live' order='-5' out_file='a.xml'"
                              " out_folder='/o' open_command='cmd' version='3'/></x><report name='Второй'/>"
                              "</xsl:stylesheet>");
    EXPECT_EQ(builder->GetName(), L"Первый");
    EXPECT_EQ(builder->GetShortName(), L"Первый");
    EXPECT_EQ(builder->GetGroup(), L"Г");
    EXPECT_EQ(builder->GetFilter(), L"live");
    EXPECT_EQ(builder->GetOrder(), -5);
    EXPECT_EQ(builder->GetOutFile(), L"a.xml");
    EXPECT_EQ(builder->GetOutFolder(), L"/o");
    EXPECT_EQ(builder->GetOpenCommand(), L"cmd");
    EXPECT_EQ(builder->GetVersion(), L"3");
    EXPECT_EQ(Load("<report name='n' short_name='s'/>")->GetShortName(), L"s");
}

TEST_F(ReportTemplateTest, OrderIsASigned32BitDecimal)
{
    EXPECT_EQ(Load("<report order='+7'/>")->GetOrder(), 7);
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // so its negated literal would have a wider type.
    EXPECT_EQ(Load("<report order='-2147483648'/>")->GetOrder(), -2147483647 - 1);
    // The whole attribute has to be a number: blanks, trailing letters, an empty text, a doubled
    // sign and hexadecimal are refused, and so is 2147483648, one above the largest value.
    for (const std::string bad : {" 7", "7a", "", "2147483648", "+-1", "0x10"})
    {
        const std::wstring path = WriteTemplate(folder, "<report order='" + bad + "'/>");
        const std::wstring error = LoadError(path);
        // The message must carry the template's path and the raw attribute text, so that whoever
        // edits templates can find the wrong value.
        EXPECT_NE(error.find(L"Неверное значение атрибута шаблона ведомости"), std::wstring::npos) << bad;
        EXPECT_NE(error.find(path), std::wstring::npos) << bad;
        EXPECT_NE(error.find(L"order = \"" + Utf8ToWString(bad) + L"\""), std::wstring::npos) << bad;
    }
}

// Three kinds of failure are told apart: text that is not well-formed, a file that does not exist,
// and good XML without a report element.
TEST_F(ReportTemplateTest, FilesThatAreNoTemplatesFailTheLoad)
{
    const std::wstring broken = WriteTemplate(folder, "<report>\n<a></b></report>", "broken.xml");
    const std::wstring error = LoadError(broken);
    EXPECT_EQ(error.rfind(L"Ошибка загрузки XML: " + broken + L":2: ", 0), 0u) << error;
    const std::wstring missing = Utf8ToWString((folder / "missing.xml").string());
    EXPECT_EQ(LoadError(missing).rfind(L"Ошибка загрузки XML: " + missing, 0), 0u);
    // Element names are compared exactly here, so neither Report nor reports passes for report.
    const std::wstring other = WriteTemplate(folder, "<Report><reports/></Report>", "other.xml");
    EXPECT_EQ(LoadError(other), L"Файл не является шаблоном ведомости: " + other);
}

TEST_F(ReportTemplateTest, RawFormatFlagAndParameterListFollowTheLoadedFile)
{
    // The raw format flag is set even by a placeholder inside a comment. The parameter list holds
    // lower-case parameter elements alone, nested ones included, in document order: a, c, d.
    // Parameter with a capital is not listed, although a build does process it.
    const auto builder =
        Load("<report><!-- %#X% --><parameter name='a' value='1'/><Parameter name='b' value='2'/>"
             "<g><parameter name='c' value='3'><parameter name='d' value='4'/></parameter></g></report>");
    EXPECT_TRUE(builder->HasRawFormatPlaceholders());
    ASSERT_EQ(builder->GetParameterCount(), 3u);
    EXPECT_EQ(builder->GetParameterName(0), L"a");
    EXPECT_EQ(builder->GetParameterName(1), L"c");
    EXPECT_EQ(builder->GetParameterName(2), L"d");
    builder->SetParameter(L"x", L"caller");
    // Loading again replaces everything that belongs to the previous template, and the value the
    // caller set for x goes too: the second template's %x% stays unfilled in the build.
    builder->Load(WriteTemplate(folder, "<report><parameter name='z' value='9'/><p a='%x%'/></report>", "second.xml"));
    EXPECT_FALSE(builder->HasRawFormatPlaceholders());
    ASSERT_EQ(builder->GetParameterCount(), 1u);
    EXPECT_EQ(builder->GetParameterName(0), L"z");
    EXPECT_EQ(XPathTexts(Build(*builder), "//p/@a"), std::vector<std::wstring>{L"%x%"});
}

// A placeholder the next build leaves unfilled, wherever the template holds it, and each way it
// is filled.
TEST_F(ReportTemplateTest, APlaceholderIsLackedUntilSomethingFillsIt)
{
    struct Case
    {
        const char* name;
        std::string body;
        // 0 nothing, 1 a value, 2 an SQL fragment, 3 another name.
        int given;
        bool lacks;
    };
    // The name between the percent signs must match as a whole, though in any letter case, so
    // REPAIR and REPAIR_IDS do not count as REPAIR_ID. A placeholder found only in a comment is
    // not lacking, since comments are dropped from the result.
    const Case cases[] = {
        {"sql attribute", "<QUERY sql='select 1 from t where id = %REPAIR_ID%'/>", 0, true},
        {"another case", "<QUERY sql='select 1 from t where id = %repair_id%'/>", 0, true},
        {"text", "<p>Ремонт %REPAIR_ID%</p>", 0, true},
        {"attribute", "<p a='x%REPAIR_ID%y'/>", 0, true},
        {"comment only", "<!-- %REPAIR_ID% --><p/>", 0, false},
        {"another placeholder", "<p>%REPAIR%</p><p>%REPAIR_IDS%</p>", 0, false},
        {"value given", "<p>%REPAIR_ID%</p>", 1, false},
        {"fragment given", "<p>%REPAIR_ID%</p>", 2, false},
        {"other value given", "<p>%REPAIR_ID%</p>", 3, true},
        {"parameter element", "<parameter name='repair_id' value='7'/><p>%REPAIR_ID%</p>", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The body is placed beside the report element under a common root, so that a parameter
        // element in it reaches the paragraph next to it.
        const auto builder = Load("<r><report name='Р'/>" + c.body + "</r>");
        // The name is given in mixed case on purpose: a caller's spelling must match the
        // template's upper-case placeholder.
        if (c.given == 1)
            builder->SetParameter(L"Repair_Id", L"7");
        else if (c.given == 2)
            builder->SetSqlFragment(L"REPAIR_ID", L"select 7 from rdb$database");
        else if (c.given == 3)
            builder->SetParameter(L"REPAIR", L"7");
        EXPECT_EQ(builder->LacksParameter(L"REPAIR_ID"), c.lacks);
    }
    // A build forgets the caller's values: the next one lacks it again.
    const auto builder = Load("<r><report name='Р'/><p>%REPAIR_ID%</p></r>");
    builder->SetParameter(L"REPAIR_ID", L"7");
    EXPECT_EQ(XPathTexts(Build(*builder), "//p"), std::vector<std::wstring>{L"7"});
    EXPECT_TRUE(builder->LacksParameter(L"REPAIR_ID"));
}

TEST_F(ReportTemplateTest, ExternalEntitiesAreNeverRead)
{
    // This text stands in the external file and nowhere in the template, so meeting it in the
    // result would prove that the file had been read.
    const std::string secret = "report-builder-secret-" + std::to_string(std::time(nullptr));
    std::ofstream(folder / "secret.txt") << secret;
    const std::string entity = "<!DOCTYPE report [<!ENTITY x SYSTEM 'file://" + (folder / "secret.txt").string() + "'>]>";
    // In an attribute the reference is refused by the parser.
    EXPECT_NE(LoadError(WriteTemplate(folder, entity + "<report name='&x;'/>", "a.xml")), L"");
    // In content it stays a reference that is never expanded.
    const auto builder = Load(entity + "<report><p>&x;</p></report>");
    EXPECT_EQ(Build(*builder).find(secret), std::string::npos);
}

TEST_F(ReportTemplateTest, EntitiesNeverOpenAConnection)
{
    // A local server that counts connections shows whether the parser reaches for the network,
    // which the parsed result alone would not reveal.
    const VPprTestServer listener([](const VPprTestServer::VRequest&) { return VPprTestServer::VReply{}; });
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.GetPort()) + "/";
    const std::string entity = "<!DOCTYPE report [<!ENTITY h SYSTEM '" + url + "'>]>";
    EXPECT_NE(LoadError(WriteTemplate(folder, entity + "<report name='&h;'/>", "a.xml")), L"");
    Build(*Load(entity + "<report><p>&h;</p></report>"));
    // The third way to an external address: the document type itself names one, with no entity
    // reference at all.
    Load("<!DOCTYPE report SYSTEM '" + url + "'><report/>");
    // A connection, had one been opened, is accepted by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(listener.ConnectionCount(), 0u);
}

TEST_F(ReportTemplateTest, AnEntityExpansionBombFails)
{
    // Every level refers ten times to the one below. a0 holds 10 characters, so a9 would expand to
    // 10 to the 10th power of them, out of a template of a few hundred bytes.
    std::string bomb = "<!DOCTYPE report [<!ENTITY a0 'xxxxxxxxxx'>";
    for (int i = 1; i < 10; ++i)
        bomb += "<!ENTITY a" + std::to_string(i) + " '" + [&] {
            std::string refs;
            for (int j = 0; j < 10; ++j)
                refs += "&a" + std::to_string(i - 1) + ";";
            return refs;
        }() + "'>";
    bomb += "]><report name='&a9;'>&a9;</report>";
    const auto start = VThreadCpuClock::now();
    EXPECT_EQ(LoadError(WriteTemplate(folder, bomb)).rfind(L"Ошибка загрузки XML: ", 0), 0u);
    // The time limit matters as much as the error: the load has to give up early and not after
    // expanding most of the text.
    EXPECT_LT(VThreadCpuClock::now() - start, std::chrono::seconds(10));
}

// Blanks around keys and values are trimmed, empty entries are skipped, and an empty value is
// allowed. Keys differing only in case are the same key, and the first one wins: A=3 does not
// replace a=1, which leaves three entries.
TEST(SubstList, ParsesPairsCaseAside)
{
    const VSubstList list = ParseSubstList(L"a=1;;b = 2 ; A=3;c=");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(L"A"), L"1");
    EXPECT_EQ(list.at(L"b"), L"2");
    EXPECT_EQ(list.at(L"c"), L"");
    // An entry needs exactly one equals sign. One bad entry spoils the whole list, and the message
    // quotes the complete text, not just the entry at fault.
    for (const std::wstring bad : {L"a=1=2", L"abc", L"x=1;abc"})
    {
        try
        {
            ParseSubstList(bad);
            ADD_FAILURE() << WStringToUtf8(bad);
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetDescription(), L"Ошибка разбора строки: " + bad);
        }
    }
}

// Two keys are equal for a map when neither is less than the other, which is what the first two
// checks establish for Cyrillic words. Comparing a with B shows that case is really set aside: by
// plain character codes B would come first.
TEST(SubstList, LessNoCaseOrdersUpperCasedCharacters)
{
    const LessNoCase less;
    EXPECT_FALSE(less(L"дата", L"ДАТА"));
    EXPECT_FALSE(less(L"ДАТА", L"дата"));
    EXPECT_TRUE(less(L"ab", L"ABC"));
    EXPECT_TRUE(less(L"a", L"B"));
    EXPECT_FALSE(less(L"b", L"A"));
}

TEST_F(ReportTemplateTest, ParameterAccessors)
{
    // The third parameter has no name, yet the template loads and the parameter takes index 2. The
    // error appears only when its name is asked for, directly or through the description that
    // falls back to it.
    const auto builder = Load("<report><parameter name='a' value='1' description='Описание' avail_list='x;;y'/>"
                              "<parameter name='b' avail_list=' x ; y'/><parameter value='v'/></report>");
    EXPECT_EQ(builder->GetParameterDescription(0), L"Описание");
    EXPECT_EQ(builder->GetParameterDescription(1), L"b");
    // An empty entry in the middle of avail_list is kept as a value to choose, unlike in a
    // substitution list, where it is skipped. Blanks around entries are trimmed in both.
    EXPECT_EQ(builder->GetAvailableValues(0, nullptr), (std::vector<std::wstring>{L"x", L"", L"y"}));
    EXPECT_EQ(builder->GetAvailableValues(1, nullptr), (std::vector<std::wstring>{L"x", L"y"}));
    // Turns whatever the call throws into its text, or an empty string if it returns. It handles
    // two exception types because the accessors are not held to a single one.
    const auto description = [](const auto& call) {
        try
        {
            call();
        }
        catch (const VException& e)
        {
            return e.GetMessage();
        }
        catch (const std::runtime_error& e)
        {
            return Utf8ToWString(e.what());
        }
        return std::wstring();
    };
    EXPECT_EQ(description([&] { builder->GetParameterValue(1); }),
              L"Неправильно составлен шаблон. Не указано значение параметра");
    EXPECT_EQ(description([&] { builder->GetParameterName(2); }),
              L"Неправильно составлен шаблон. Не указано имя параметра");
    EXPECT_EQ(description([&] { builder->GetParameterDescription(2); }),
              L"Неправильно составлен шаблон. Не указано имя параметра");
    // With three parameters, index 3 is the first one out of range, and each accessor has to check
    // it, the setter included.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { builder->GetParameterName(3); }, [&] { builder->GetParameterValue(3); },
             [&] { builder->GetParameterDescription(3); }, [&] { builder->GetAvailableValues(3, nullptr); },
             [&] { builder->SetParameterValue(3, L""); }})
        EXPECT_EQ(description(call).rfind(L"Out of bounds [", 0), 0u);
}

TEST_F(ReportTemplateTest, SetParameterValueChangesTheLoadedTemplateOnly)
{
    const std::string text = "<report><parameter value='1' name='a' description='d'/><p v='%a%'/></report>";
    const std::wstring path = WriteTemplate(folder, text);
    VXMLReportBuilder builder(false);
    builder.Load(path);
    // Setting the value it already has must leave the parameter working. The build that follows
    // must not use up the loaded template either: the element vanishes from the result, yet index
    // 0 is still valid afterwards.
    builder.SetParameterValue(0, L"1");
    EXPECT_EQ(XPathTexts(Build(builder), "//p/@v"), std::vector<std::wstring>{L"1"});
    builder.SetParameterValue(0, L"2");
    EXPECT_EQ(builder.GetParameterValue(0), L"2");
    const std::string built = Build(builder);
    EXPECT_EQ(XPathTexts(built, "//p/@v"), std::vector<std::wstring>{L"2"});
    // Reads the template again to show that the new value stayed in memory and the file kept its
    // text.
    std::ifstream file(WStringToUtf8(path));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), text);
}

TEST_F(ReportTemplateTest, PlaceholdersMatchCaseAsideAndAreNotSearchedAgain)
{
    const auto builder = Load("<report d='%дата%' x='%x%%Y%' n='%Name%'><?pi %ДаТа%?>%дата% <![CDATA[%ДАТА%]]></report>");
    builder->SetParameter(L"ДАТА", L"1.2.3");
    builder->SetParameter(L"X", L"%Y%");
    builder->SetParameter(L"Y", L"y");
    builder->SetParameter(L"NAME", L"first");
    // The first value given for a name holds, and this second call changes nothing, as the check
    // of the n attribute below shows.
    builder->SetParameter(L"NAME", L"second");
    const std::string built = Build(*builder);
    EXPECT_EQ(XPathTexts(built, "/report/@d"), std::vector<std::wstring>{L"1.2.3"});
    // X is substituted before Y (the map's order), so its value's %Y% is replaced by Y's turn.
    EXPECT_EQ(XPathTexts(built, "/report/@x"), std::vector<std::wstring>{L"yy"});
    EXPECT_EQ(XPathTexts(built, "/report/@n"), std::vector<std::wstring>{L"first"});
    // Placeholders are filled in processing instructions, attributes and ordinary text, while a
    // CDATA section is left alone, so the last check still finds %ДАТА% there.
    EXPECT_EQ(XPathTexts(built, "/report/processing-instruction('pi')"), std::vector<std::wstring>{L"1.2.3"});
    EXPECT_EQ(XPathTexts(built, "/report/text()"), (std::vector<std::wstring>{L"1.2.3 ", L"%ДАТА%"}));
}

TEST_F(ReportTemplateTest, AValueIsNotSearchedAgainBySameReplacement)
{
    // X is never given a value, so both the %X% that comes in with Y and the one written in the
    // template remain as plain text. Z has no placeholder and must cause no error.
    const auto builder = Load("<report a='%Y%|%X%'/>");
    builder->SetParameter(L"Y", L"%X%");
    builder->SetParameter(L"Z", L"unused");
    const std::string built = Build(*builder);
    EXPECT_EQ(XPathTexts(built, "/report/@a"), std::vector<std::wstring>{L"%X%|%X%"});
}

TEST_F(ReportTemplateTest, AParameterReachesItsParentsChildrenOnly)
{
    // The parameter applies to everything below its parent a, including b, which stands before it,
    // and c, which is nested deeper. The p and e elements lie outside a and keep their
    // placeholders.
    const std::string built =
        BuildText("<report><p a='%v%'/><a><b t='%v%'><c>%v%</c></b><PARAMETER name='v' value=' 1 '/><d>%v%</d></a>"
                  "<e>%v%</e><Parameter name='w'/><f>%w%</f></report>");
    EXPECT_EQ(XPathTexts(built, "//p/@a"), std::vector<std::wstring>{L"%v%"});
    // The value was written with blanks around it and is expected trimmed.
    EXPECT_EQ(XPathTexts(built, "//b/@t"), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(XPathTexts(built, "//c"), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(XPathTexts(built, "//d"), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(XPathTexts(built, "//e"), std::vector<std::wstring>{L"%v%"});
    // A parameter element without a value fills nothing, so the placeholder stays visible.
    EXPECT_EQ(XPathTexts(built, "//f"), std::vector<std::wstring>{L"%w%"});
    // Parameter elements are recognised in any letter case during a build and must leave no trace
    // in the result.
    EXPECT_EQ(built.find("PARAMETER"), std::string::npos);
    EXPECT_EQ(built.find("Parameter"), std::string::npos);
}

TEST_F(ReportTemplateTest, SubstitutionListsMapTheValue)
{
    const std::string text = "<report><parameter name='n' value='%s' subst_list='1=один; 2 = два'/><p>%n%</p></report>";
    // Puts the value in place of the %s marker, whose two characters are the 2 in the call. The
    // template has just one such marker.
    const auto replace = [&](const std::string& value) {
        std::string result = text;
        result.replace(result.find("%s"), 2, value);
        return result;
    };
    // The value is trimmed before the lookup, as are the entries of the list, so the padded 2
    // finds its word.
    EXPECT_EQ(XPathTexts(BuildText(replace(" 2 ")), "//p"), std::vector<std::wstring>{L"два"});
    try
    {
        // A value that the list does not contain stops the build; it is not passed through as it
        // is.
        BuildText(replace("3"));
        ADD_FAILURE();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Значение параметра n не найдено в списке подстановки.");
    }
}

TEST_F(ReportTemplateTest, SwitchParametersSetTheBuilder)
{
    const auto builder = Load("<report><parameter name='EMBED_pictures' value='да'/><parameter name='preview' value='Да'/>"
                              "<parameter name='system_floating_point_format' value='да'/></report>");
    Build(*builder);
    EXPECT_FALSE(builder->GetEmbedPictures());
    EXPECT_TRUE(builder->GetPreview());
    // The numbers setting must take the decimal point and grouping from the user's locale, so both
    // are compared with that locale and not with fixed characters, which would tie the test to one
    // machine's settings.
    const auto& numbers = std::use_facet<std::numpunct<wchar_t>>(builder->GetFormattingLocale());
    const std::locale user("");
    EXPECT_EQ(numbers.decimal_point(), std::use_facet<std::numpunct<wchar_t>>(user).decimal_point());
    EXPECT_EQ(numbers.grouping(), std::use_facet<std::numpunct<wchar_t>>(user).grouping());
}

TEST_F(ReportTemplateTest, BuiltInValues)
{
    const std::string built = BuildText("<report><css>%DEFAULT_CSS%</css><land>%PRINT_LANDSCAPE_CSS%</land>"
                                        "<d>%YY%-%MM%-%DD%</d><n>%REPORT_NAME%|%REPORT_SHORT_NAME%</n>"
                                        "<v>%SOFTWARE_VERSION%</v><p>%POSTFIX%</p></report>");
    const std::wstring css = XPathTexts(built, "//css").at(0);
    // The exact lengths pin the built-in stylesheets, so any edit to their text, even a blank,
    // means changing the numbers here and for the landscape variant.
    EXPECT_EQ(css.size(), 489u);
    EXPECT_EQ(css.substr(0, 42), L"table { border-collapse: collapse; } tr   ");
    EXPECT_NE(css.find(L"} }  @media print {}"), std::wstring::npos);
    const std::wstring landscape = XPathTexts(built, "//land").at(0);
    EXPECT_EQ(landscape.size(), 634u);
    EXPECT_NE(landscape.find(L"@page  { size: A4 landscape; }"), std::wstring::npos);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::wostringstream date;
    // Month and day carry no leading zero, because plain numbers go into the stream: the fifth of
    // March ends in 3-5. tm counts years from 1900 and months from 0, hence the additions.
    date << local.tm_year + 1900 << L'-' << local.tm_mon + 1 << L'-' << local.tm_mday;
    EXPECT_EQ(XPathTexts(built, "//d").at(0), date.str());
    EXPECT_NE(XPathTexts(built, "//v").at(0).find(L'['), std::wstring::npos);
    const std::wstring postfix = XPathTexts(built, "//p").at(0);
    // The postfix is the current time in seconds written in base 36, where 10 stands for 36. The
    // five seconds of tolerance cover the time between the build and the reading of the clock.
    EXPECT_NEAR(static_cast<double>(std::stoll(WStringToUtf8(postfix), nullptr, 36)), static_cast<double>(now), 5);
}

TEST_F(ReportTemplateTest, BuiltInFoldersOptionsAndVersions)
{
    const std::string built = BuildText(
        "<report name='Имя' short_name='Кратко'><f>%REPORT_TEMPLATE_FOLDER%</f><f>%USER_REPORT_TEMPLATE_FOLDER%</f>"
        "<f>%EXPORT_TEMPLATE_FOLDER%</f><f>%USER_EXPORT_TEMPLATE_FOLDER%</f><o>%CHIEF%</o><o>%VPS_NUMBER%</o>"
        "<o>%VPS_VEKTON%</o><o>%VPS_VENDOR%</o><o>%VPS_MODEL%</o><v>%SOFTWARE_VERSION%</v><v>%SOFTWARE_REVISION%</v>"
        "<n>%REPORT_NAME%|%REPORT_SHORT_NAME%</n></report>");
    const VProgramFolders& folders = VProgramFolders::Instance();
    // Results come in document order, so this list must follow the order of the f elements in the
    // template: program folder before user folder, reports before exports.
    EXPECT_EQ(XPathTexts(built, "//f"),
              (std::vector<std::wstring>{folders.GetProgramTemplateFolder().GetPath(), folders.GetTemplateFolder().GetPath(),
                                         folders.GetProgramExportFolder().GetPath(), folders.GetExportFolder().GetPath()}));
    std::vector<std::wstring> options;
    // Likewise in the order of the o elements. The expected values are read from the options, so
    // the test holds whatever is configured.
    for (const wchar_t* key : {L"CHIEF", L"VPS_NUMBER", L"VPS_VEKTON", L"VPS_VENDOR", L"VPS_MODEL"})
        options.push_back(DetectOptions().GetOption(key).GetValue());
    EXPECT_EQ(XPathTexts(built, "//o"), options);
    EXPECT_EQ(XPathTexts(built, "//v"), (std::vector<std::wstring>{GetVersionWithDate(), GetVersionWithBuild()}));
    // The report's own attributes can be used as placeholders inside that same report.
    EXPECT_EQ(XPathTexts(built, "//n"), std::vector<std::wstring>{L"Имя|Кратко"});
}

TEST_F(ReportTemplateTest, BracesOfValuesInAttributeValueTemplatesAreDoubled)
{
    // The same value lands in three places. Only the title belongs to a literal result element
    // within a template, where XSLT evaluates braces, so it alone is doubled. The attribute of the
    // top-level report and the text of the cell are no value templates, and doubling there would
    // show the extra braces.
    const auto builder = Load("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                              "<report a='%v%'/><xsl:template match='/'><td title='%v%'>%v%</td>"
                              "<xsl:value-of select='%n%'/></xsl:template></xsl:stylesheet>");
    builder->SetParameter(L"v", L"{1+1}");
    builder->SetParameter(L"n", L"2");
    const std::string built = Build(*builder);
    EXPECT_EQ(XPathTexts(built, "//report/@a"), std::vector<std::wstring>{L"{1+1}"});
    EXPECT_EQ(XPathTexts(built, "//td/@title"), std::vector<std::wstring>{L"{{1+1}}"});
    EXPECT_EQ(XPathTexts(built, "//td"), std::vector<std::wstring>{L"{1+1}"});
}

TEST_F(ReportTemplateTest, TidyingSteps)
{
    // The attribute names the elements to remove when empty. Blank text does not count as content,
    // and an attribute does not save an element either, so only the item holding x is left, even
    // inside list. other and the emptied list stay because they are not named.
    const std::string built = BuildText(
        "<?xml version='1.0'?><!-- top --><root><report remove_empty='item'/><!-- c --><item/><item> </item>"
        "<item a='1'/><item>x</item><other/><list><item/></list></root>");
    EXPECT_EQ(built.find("<!--"), std::string::npos);
    EXPECT_EQ(XPathTexts(built, "//item"), std::vector<std::wstring>{L"x"});
    EXPECT_EQ(XPathTexts(built, "/root/other").size(), 1u);
    EXPECT_EQ(XPathTexts(built, "/root/list").size(), 1u);
    // An empty remove_empty covers elements of any name and works from the inside out: without c,
    // b is empty, and without b so is a. Only d, which has text, is left under the root.
    const std::string all = BuildText("<root><report remove_empty=''/><a><b><c/></b></a><d>t</d></root>");
    EXPECT_EQ(XPathTexts(all, "/root/*").size(), 1u);
    EXPECT_EQ(XPathTexts(all, "/root/d"), std::vector<std::wstring>{L"t"});
    // The mark of the database identity comes before the root, empty without a database.
    EXPECT_NE(all.find("<?db_id ?>\n<root>"), std::string::npos) << all;
}

TEST_F(ReportTemplateTest, ServiceReportsAreDetached)
{
    // A service report carries settings for the builder and is cut out of the result together with
    // its attributes, while its neighbours stay.
    const std::string built = BuildText("<root><report service='1' ftp_password='p'/><x/></root>");
    EXPECT_EQ(XPathTexts(built, "//report").size(), 0u);
    EXPECT_EQ(XPathTexts(built, "//x").size(), 1u);
    try
    {
        // Cutting out the root would leave no document, so the build has to fail with a message
        // that names the element. An empty service attribute is already enough to ask for the
        // removal.
        BuildText("<report service=''/>");
        ADD_FAILURE();
    }
    catch (const VException& e)
    {
        EXPECT_NE(e.GetMessage().find(L"report"), std::wstring::npos);
    }
}

TEST_F(ReportTemplateTest, AProcessingElementCannotBeTheRoot)
{
    // A build takes these elements out or puts other content in their place, which is impossible
    // for the root. The check ignores letter case and comes before the query is run, since the
    // Query case reports its position and not the absent database.
    for (const std::string text : {"<parameter name='a' value='1'><report/></parameter>",
                                   "<Query sql='select 1 from rdb$database'><report/></Query>", "<CHART><report/></CHART>"})
    {
        try
        {
            BuildText(text);
            ADD_FAILURE() << text;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage().rfind(L"Неправильно составлен шаблон. Корнем документа", 0), 0u) << text;
        }
    }
}

TEST_F(ReportTemplateTest, CredentialsAreReadAndTakenOutOfTheResult)
{
    // The protect value is read leniently, so a blank, a sign and a trailing letter around the 1
    // still switch it on, whereas the order attribute refuses such text.
    const auto builder = Load("<root><report ftp_user='u%n%' ftp_password='secret' ftp_address='a' http_address='h'"
                              " out_file='Отчет %n%.xml' protect=' +1x'/></root>");
    builder->SetParameter(L"n", L"12/3");
    const std::string built = Build(*builder);
    // Placeholders in these attributes are filled before the getters see them. The user name keeps
    // the slash of 12/3; only the file name has it replaced by an underscore.
    EXPECT_EQ(builder->GetFtpUser(), L"u12/3");
    EXPECT_EQ(builder->GetFtpPassword(), L"secret");
    EXPECT_EQ(builder->GetFtpAddress(), L"a");
    EXPECT_EQ(builder->GetHttpAddress(), L"h");
    EXPECT_EQ(builder->GetOutFile(), L"Отчет 12_3.xml");
    EXPECT_TRUE(builder->GetProtect());
    // The search runs over the raw text, so it would find the password in any place, not just in
    // the report's attribute.
    EXPECT_EQ(built.find("secret"), std::string::npos);
    EXPECT_EQ(built.find("ftp_user"), std::string::npos);
}

TEST_F(ReportTemplateTest, QueriesWithoutADatabaseOrSqlFail)
{
    const auto message = [&](const std::string& text) {
        try
        {
            BuildText(text);
        }
        catch (const VException& e)
        {
            return e.GetMessage();
        }
        return std::wstring();
    };
    // A missing sql attribute is reported for what it is even though there is no database either,
    // so that check comes first.
    EXPECT_EQ(message("<report><QUERY><r/></QUERY></report>"), L"Неправильно составлен шаблон. Атрибут sql обязателен");
    // Only the presence of an error is required here; its wording is left open.
    EXPECT_NE(message("<report><query sql='select 1 from rdb$database'/></report>"), L"");
}

// The extension is the subtype without any suffix such as +xml, so jpeg stays jpeg and is not
// shortened to jpg. Types are matched with exact case, and whatever is not a picture gives an
// empty string.
TEST(MimeToExtension, PictureTypesOnly)
{
    EXPECT_EQ(MimeToExtension(L"image/png"), L"png");
    EXPECT_EQ(MimeToExtension(L"image/jpeg"), L"jpeg");
    EXPECT_EQ(MimeToExtension(L"image/svg+xml"), L"svg");
    EXPECT_EQ(MimeToExtension(L"IMAGE/PNG"), L"");
    EXPECT_EQ(MimeToExtension(L"text/plain"), L"");
}

} // namespace
