#include "grlib/reports/xmlreportbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/profiler/profiler.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "calclib/xml/xmldocumentsave.h"
#include "dblib/connection/database.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/sqlwords.h"
#include "dblib/values/blob.h"
#include "grlib/reports/substlist.h"
#include "grlib/reports/verificationmark.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <boost/format.hpp>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

namespace {
const wchar_t NOT_A_TEMPLATE[] = L"Файл не является шаблоном ведомости:";
const wchar_t BAD_ATTRIBUTE[] = L"Неверное значение атрибута шаблона ведомости";
const wchar_t NO_PARAMETER_NAME[] = L"Неправильно составлен шаблон. Не указано имя параметра";
const wchar_t NO_PARAMETER_VALUE[] = L"Неправильно составлен шаблон. Не указано значение параметра";
const wchar_t NOT_IN_SUBST_LIST[] = L"Значение параметра %1% не найдено в списке подстановки.";
const wchar_t NO_SQL[] = L"Неправильно составлен шаблон. Атрибут sql обязателен";
const wchar_t NO_DATABASE[] = L"Для запроса шаблона ведомости нет соединения с базой данных";
const wchar_t NOT_LOADED[] = L"Шаблон ведомости не загружен";
const wchar_t SERVICE_ROOT[] = L"Неправильно составлен шаблон. Служебный элемент report не может быть корнем документа:";
const wchar_t PROCESSING_ROOT[] =
    L"Неправильно составлен шаблон. Корнем документа не может быть элемент PARAMETER, QUERY или CHART:";
const wchar_t CANCELLED[] = L"Построение ведомости прервано пользователем";
const wchar_t DEFAULT_PREVIEW_TITLE[] = L"Предварительный просмотр";
const char XSLT_NAMESPACE[] = "http://www.w3.org/1999/XSL/Transform";

// Bound values stand in the text of an SQL attribute as these two characters around their index:
// XML 1.0 cannot hold them, so no template text or spliced condition can forge one.
constexpr wchar_t BIND_BEGIN = L'\x01';
constexpr wchar_t BIND_END = L'\x02';

const wchar_t DEFAULT_CSS[] =
    L"table { border-collapse: collapse; } tr    { font-size:10pt; } @media screen { tr.a   { background-color: "
    L"#deb887; color: black; } tr.b   { background-color: #FFCC99; color: black; } tr.c   { background-color: "
    L"#FFE4E1; color: black; } tr.d   { background-color: #FFDAB9; color: black; } td.b   { background-color: "
    L"#FFCC99; color: black; } td.c   { background-color: #FFE4E1; color: black; } a:link    { color: blue; } "
    L"a:visited { color: blue; } a:hover   { color: red; } }  @media print {}";
const wchar_t PRINT_LANDSCAPE_CSS[] =
    L"table  { border-collapse: collapse; } tr     { font-size:10pt; } @media screen { tr.a   { background-color: "
    L"#deb887; color: black; } tr.b   { background-color: #FFCC99; color: black; } tr.c   { background-color: "
    L"#FFE4E1; color: black; } tr.d   { background-color: #FFDAB9; color: black; } td.b   { background-color: "
    L"#FFCC99; color: black; } td.c   { background-color: #FFE4E1; color: black; } a:link    { color: blue; } "
    L"a:visited { color: blue; } a:hover   { color: red; } } @media print { @page  { size: A4 landscape; } img { "
    L"padding: 0; display: block; margin: 0 auto; max-height: 80%; max-width: 80%; page-break-before: always; } }";

struct VXmlTextFree
{
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using VXmlText = std::unique_ptr<xmlChar, VXmlTextFree>;

std::wstring FromXml(const xmlChar* text)
{
    return text ? Utf8ToWString(reinterpret_cast<const char*>(text)) : std::wstring();
}

std::optional<std::wstring> Attribute(const xmlNode* node, const char* name)
{
    const VXmlText text(xmlGetNoNsProp(node, BAD_CAST name));
    if (!text)
        return std::nullopt;
    return FromXml(text.get());
}

bool IsElementNamed(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

void DeleteNode(xmlNode* node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

bool IsXsltElement(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           xmlStrEqual(node->ns->href, BAD_CAST XSLT_NAMESPACE);
}

// Inside an XSLT instruction other than the stylesheet element itself, the attributes of
// literal result elements are attribute value templates.
bool OpensTemplate(const xmlNode* node)
{
    return IsXsltElement(node) && !xmlStrEqual(node->name, BAD_CAST "stylesheet") &&
           !xmlStrEqual(node->name, BAD_CAST "transform");
}

bool InsideTemplate(const xmlNode* node)
{
    for (const xmlNode* parent = node->parent; parent && parent->type == XML_ELEMENT_NODE; parent = parent->parent)
        if (OpensTemplate(parent))
            return true;
    return false;
}

// Elements that a build replaces: their attributes never reach a transform.
bool IsProcessingElement(const xmlNode* node)
{
    return IsElementNamed(node, "PARAMETER") || IsElementNamed(node, "QUERY") || IsElementNamed(node, "CHART") ||
           IsElementNamed(node, "graph");
}

bool IsSqlAttribute(const xmlNode* element, const xmlAttr* attribute)
{
    return (IsElementNamed(element, "QUERY") || IsElementNamed(element, "graph")) &&
           xmlStrEqual(attribute->name, BAD_CAST "sql");
}

std::wstring DoubleBraces(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (const wchar_t c : text)
    {
        result += c;
        if (c == L'{' || c == L'}')
            result += c;
    }
    return result;
}

bool HasPercent(const xmlChar* text)
{
    return text && std::strchr(reinterpret_cast<const char*>(text), '%');
}

// Replaces every occurrence of the upper-cased pattern, case aside, left to right and without
// searching inserted text again; with quotes, "'" + pattern + "'" is one occurrence as well.
// None when there is nothing to replace.
template <class Insert>
std::optional<std::wstring> Replace(const std::wstring& text, const std::wstring& pattern, bool quotes, Insert insert)
{
    const std::wstring upper = UpperCase(text);
    std::size_t found = upper.find(pattern);
    if (found == std::wstring::npos)
        return std::nullopt;
    std::wstring result;
    std::size_t done = 0;
    while (found != std::wstring::npos)
    {
        std::size_t begin = found;
        std::size_t end = found + pattern.size();
        if (quotes && begin > done && text[begin - 1] == L'\'' && end < text.size() && text[end] == L'\'')
        {
            --begin;
            ++end;
        }
        result.append(text, done, begin - done);
        result += insert();
        done = end;
        found = upper.find(pattern, done);
    }
    result.append(text, done, std::wstring::npos);
    return result;
}

std::wstring FileUri(const std::wstring& path)
{
    const std::string bytes = std::filesystem::absolute(std::filesystem::path(WStringToUtf8(path))).generic_string();
    static const char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : bytes)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            uri += static_cast<char>(c);
        else
        {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 15];
        }
    }
    return Utf8ToWString(uri);
}

std::locale UserLocale()
{
    try
    {
        return std::locale("");
    }
    catch (const std::runtime_error&)
    {
        return std::locale::classic();
    }
}

// A signed 32-bit decimal number with at most one leading sign and nothing else.
std::optional<std::int32_t> ParseOrder(const std::wstring& text)
{
    std::string digits = WStringToUtf8(text);
    const bool plus = !digits.empty() && digits[0] == '+';
    if (plus)
        digits.erase(0, 1);
    const std::size_t first = !plus && !digits.empty() && digits[0] == '-' ? 1 : 0;
    if (digits.size() == first)
        return std::nullopt;
    for (std::size_t i = first; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return std::nullopt;
    std::int32_t value = 0;
    const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || last != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The leading decimal integer after white space and a sign, 0 when there is none.
bool LeadsWithOne(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    std::size_t first = i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9')
        ++i;
    while (first < i && text[first] == L'0')
        ++first;
    return !negative && i - first == 1 && text[first] == L'1';
}

bool IsBlank(const xmlChar* text)
{
    if (!text)
        return true;
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

bool IsEmptyElement(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next)
    {
        if (child->type == XML_ELEMENT_NODE || child->type == XML_ENTITY_REF_NODE)
            return false;
        if (!IsBlank(child->content))
            return false;
    }
    return true;
}

std::wstring LocalDateText(int part)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    switch (part)
    {
    case 0:
        return std::to_wstring(local.tm_year + 1900);
    case 1:
        return std::to_wstring(local.tm_mon + 1);
    default:
        return std::to_wstring(local.tm_mday);
    }
}

std::wstring Postfix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Utf8ToWString(Base36String(static_cast<std::int64_t>(std::mktime(&local))));
}
} // namespace

// A value to put in place of a placeholder: text, and in SQL attributes a bound cell, unless it
// is a condition spliced as SQL.
struct VXMLReportBuilder::VValue
{
    std::wstring text;
    const VIBField* cell = nullptr;
    bool splice = false;
};

// The one read-only transaction of a build, rolled back when the build ends on any way out.
struct VXMLReportBuilder::VBuild
{
    explicit VBuild(VIBDatabase* database) : database(database)
    {
        if (database)
            database->StartReadOnlyTransaction(transaction);
    }
    ~VBuild()
    {
        if (database && transaction.handle)
        {
            try
            {
                database->Rollback(transaction);
            }
            catch (...)
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Не удалось завершить транзакцию построения ведомости";
            }
        }
    }
    VBuild(const VBuild&) = delete;
    VBuild& operator=(const VBuild&) = delete;

    VIBDatabase* database;
    VIBTransaction transaction;
};

VXMLReportBuilder::VXMLReportBuilder(bool protect)
    : formattingLocale(UserLocale(), std::locale::classic(), std::locale::numeric), systemLocale(UserLocale()),
      protect(protect)
{
}

VXMLReportBuilder::~VXMLReportBuilder() = default;

void VXMLReportBuilder::Load(const std::wstring& path)
{
    templatePath = path;
    LoadText(ReadReportFile(path), path);
}

void VXMLReportBuilder::LoadText(const std::string& bytes, const std::wstring& path)
{
    templatePath = path;
    parameters.clear();
    callerParameters.clear();
    sqlFragments.clear();
    VXmlDocPtr doc = ParseReportXml(bytes, path);
    xmlNode* const root = xmlDocGetRootElement(doc.get());
    const xmlNode* const report = root ? FindElement(root, "report") : nullptr;
    if (!report)
        throw VSimpleException(NOT_A_TEMPLATE, path, V_SOURCE);

    name = path;
    order = 0;
    group = L"Остальные";
    filter = L"main;station;repair;database";
    if (const auto value = Attribute(report, "name"))
        name = *value;
    shortName = Attribute(report, "short_name").value_or(name);
    if (const auto value = Attribute(report, "order"))
    {
        const std::optional<std::int32_t> number = ParseOrder(*value);
        if (!number)
            throw VSimpleException(BAD_ATTRIBUTE, path + L": order = \"" + *value + L"\"", V_SOURCE);
        order = *number;
    }
    group = Attribute(report, "group").value_or(group);
    filter = Attribute(report, "filter").value_or(filter);
    outFile = Attribute(report, "out_file").value_or(outFile);
    outFolder = Attribute(report, "out_folder").value_or(outFolder);
    openCommand = Attribute(report, "open_command").value_or(openCommand);
    version = Attribute(report, "version").value_or(version);

    // A match is collected and its children are still searched.
    std::vector<xmlNode*> found;
    const auto collect = [&found](auto&& self, xmlNode* node) -> void {
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST "parameter"))
            found.push_back(node);
        for (xmlNode* child = node->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                self(self, child);
    };
    collect(collect, root);
    parameters = std::move(found);
    rawFormat = bytes.find("%#") != std::string::npos;
    templateDoc = std::move(doc);
}

const std::wstring& VXMLReportBuilder::GetOutFolder() const
{
    return outFolder.empty() ? defaultFolder : outFolder;
}

const std::wstring& VXMLReportBuilder::GetOpenCommand() const
{
    return openCommand.empty() ? defaultOpenCommand : openCommand;
}

xmlNode* VXMLReportBuilder::GetParameterNode(std::size_t index) const
{
    if (index >= parameters.size())
        throw OUT_OF_BOUNDS_ERROR;
    return parameters[index];
}

std::wstring VXMLReportBuilder::GetParameterName(std::size_t index) const
{
    const auto value = Attribute(GetParameterNode(index), "name");
    if (!value)
        throw VSimpleException(NO_PARAMETER_NAME, templatePath, V_SOURCE);
    return *value;
}

std::wstring VXMLReportBuilder::GetParameterValue(std::size_t index) const
{
    const auto value = Attribute(GetParameterNode(index), "value");
    if (!value)
        throw VSimpleException(NO_PARAMETER_VALUE, templatePath, V_SOURCE);
    return *value;
}

std::wstring VXMLReportBuilder::GetParameterDescription(std::size_t index) const
{
    if (const auto value = Attribute(GetParameterNode(index), "description"))
        return *value;
    return GetParameterName(index);
}

std::vector<std::wstring> VXMLReportBuilder::GetAvailableValues(std::size_t index,
                                                                const std::shared_ptr<VIBDatabase>& db) const
{
    const xmlNode* const node = GetParameterNode(index);
    if (const auto query = Attribute(node, "avail_query"))
    {
        if (!db)
            throw VSimpleException(NO_DATABASE, *query, V_SOURCE);
        return QuerySingleValue(db, *query);
    }
    std::vector<std::wstring> values;
    if (const auto list = Attribute(node, "avail_list"))
        for (const std::wstring& item : SplitKeepingEmpty(*list, L';'))
            values.push_back(TrimCopy(item));
    return values;
}

void VXMLReportBuilder::SetParameterValue(std::size_t index, const std::wstring& value)
{
    xmlNode* const node = GetParameterNode(index);
    if (Attribute(node, "value").value_or(L"") == value)
        return;
    xmlUnsetProp(node, BAD_CAST "value");
    xmlNewProp(node, BAD_CAST "value", BAD_CAST WStringToUtf8(value).c_str());
}

void VXMLReportBuilder::SetParameter(const std::wstring& key, const std::wstring& value)
{
    callerParameters.emplace(key, value);
}

void VXMLReportBuilder::SetSqlFragment(const std::wstring& key, const std::wstring& sql)
{
    sqlFragments.emplace(key, sql);
}

bool VXMLReportBuilder::LacksParameter(const std::wstring& key) const
{
    if (!templateDoc)
        return false;
    const std::wstring upper = UpperCase(key);
    const auto named = [&upper](const auto& map) {
        return std::any_of(map.begin(), map.end(), [&upper](const auto& entry) { return UpperCase(entry.first) == upper; });
    };
    if (named(callerParameters) || named(sqlFragments))
        return false;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (const auto parameter = Attribute(parameters[i], "name"); parameter && UpperCase(*parameter) == upper)
            return false;
    const std::wstring pattern = L"%" + upper + L"%";
    const auto holds = [&pattern](const xmlChar* text) {
        return HasPercent(text) && UpperCase(FromXml(text)).find(pattern) != std::wstring::npos;
    };
    const auto walk = [&](auto&& self, const xmlNode* node) -> bool {
        for (; node; node = node->next)
        {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE || node->type == XML_PI_NODE)
            {
                if (holds(node->content))
                    return true;
                continue;
            }
            if (node->type != XML_ELEMENT_NODE)
                continue;
            for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
            {
                const VXmlText text(xmlNodeListGetString(node->doc, attribute->children, 1));
                if (holds(text.get()))
                    return true;
            }
            if (self(self, node->children))
                return true;
        }
        return false;
    };
    return walk(walk, xmlDocGetRootElement(templateDoc.get()));
}

void VXMLReportBuilder::SetNumberLocale(const std::locale& locale)
{
    formattingLocale = std::locale(formattingLocale, locale, std::locale::numeric);
}

void VXMLReportBuilder::SetDateTimeLocale(const std::locale& locale)
{
    formattingLocale = std::locale(formattingLocale, locale, std::locale::time);
}

void VXMLReportBuilder::Substitute(xmlNode* node, const std::wstring& pattern, const VValue& value)
{
    const std::wstring templateText = DoubleBraces(value.text);
    const auto insertFor = [&](bool sql, bool inTemplate) {
        return [&, sql, inTemplate]() -> std::wstring {
            if (sql && !value.splice)
            {
                boundValues.push_back(value.cell ? *value.cell : VIBField::FromText(value.text));
                return BIND_BEGIN + std::to_wstring(boundValues.size() - 1) + BIND_END;
            }
            return inTemplate && !sql ? templateText : value.text;
        };
    };
    const auto walk = [&](auto&& self, xmlNode* current, bool inTemplate) -> void {
        switch (current->type)
        {
        case XML_ELEMENT_NODE:
            for (xmlAttr* attribute = current->properties; attribute; attribute = attribute->next)
            {
                const VXmlText text(xmlNodeListGetString(current->doc, attribute->children, 1));
                if (!HasPercent(text.get()))
                    continue;
                const bool sql = IsSqlAttribute(current, attribute);
                const auto replaced = Replace(FromXml(text.get()), pattern, sql && !value.splice,
                                              insertFor(sql, inTemplate && !IsXsltElement(current) && !IsProcessingElement(current)));
                if (replaced)
                    xmlSetNsProp(current, attribute->ns, attribute->name, BAD_CAST WStringToUtf8(*replaced).c_str());
            }
            inTemplate = inTemplate || OpensTemplate(current);
            break;
        case XML_TEXT_NODE:
        case XML_PI_NODE:
            if (HasPercent(current->content))
                if (const auto replaced = Replace(FromXml(current->content), pattern, false, insertFor(false, false)))
                    xmlNodeSetContent(current, BAD_CAST WStringToUtf8(*replaced).c_str());
            return;
        case XML_DOCUMENT_NODE:
            break;
        default:
            return;
        }
        for (xmlNode* child = current->children; child; child = child->next)
            self(self, child, inTemplate);
    };
    walk(walk, node, InsideTemplate(node));
}

void VXMLReportBuilder::SubstituteParameter(xmlNode* node, const std::wstring& key, const std::wstring& value)
{
    if (!node)
        throw NULL_POINTER_ERROR;
    Substitute(node, UpperCase(L"%" + key + L"%"), VValue{value});
}

void VXMLReportBuilder::SubstituteField(xmlNode* node, const std::wstring& key, const VIBField& field)
{
    if (!node)
        throw NULL_POINTER_ERROR;
    // Text cells are bound as text, whatever their declared length.
    const bool text = (field.GetType() & ~1) == SQL_TEXT;
    const VIBField bound = text && !field.IsNull() ? VIBField::FromText(field.ToString(std::locale::classic())) : field;
    Substitute(node, UpperCase(L"%" + key + L"%"), VValue{field.ToString(formattingLocale), &bound});
    if (rawFormat)
        Substitute(node, UpperCase(L"%#" + key + L"%"), VValue{field.ToString(systemLocale), &bound});
}

void VXMLReportBuilder::SubstituteBlob(xmlNode* node, const std::wstring& key, const VIBBlob& blob,
                                       const std::wstring& extension)
{
    const std::wstring value =
        blob.GetLength() > 0 ? PictureReference(blob, GetOutFolder() + L"/blob", L"", extension, false) : L"";
    SubstituteParameter(node, key, value);
}

std::wstring VXMLReportBuilder::PictureReference(const VIBBlob& picture, const std::wstring& folder,
                                                 const std::wstring& mime, const std::wstring& extension, bool dataUri)
{
    if (embedPictures)
        return (dataUri ? L"data:" + mime + L";base64," : L"") + Utf8ToWString(picture.ToBase64());
    CreateFolderPath(folder);
    const std::wstring path = folder + L"/blob" + std::to_wstring(pictureCounter) + L"." + extension;
    ++pictureCounter;
    picture.SaveToFile(path);
    return FileUri(path);
}

void VXMLReportBuilder::KeepBracesAsText(xmlNode* element) const
{
    if (IsXsltElement(element) || !InsideTemplate(element))
        return;
    for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
    {
        const VXmlText text(xmlNodeListGetString(element->doc, attribute->children, 1));
        const std::wstring value = FromXml(text.get());
        if (value.find_first_of(L"{}") != std::wstring::npos)
            xmlSetNsProp(element, attribute->ns, attribute->name, BAD_CAST WStringToUtf8(DoubleBraces(value)).c_str());
    }
}

VIBTransaction& VXMLReportBuilder::BuildTransaction(const std::wstring& sql)
{
    if (!build || !build->database)
        throw VSimpleException(NO_DATABASE, sql, V_SOURCE);
    return build->transaction;
}

std::string VXMLReportBuilder::BindSql(const std::wstring& sql, std::vector<VIBField>& cells) const
{
    // A marker inside a string literal (a placeholder written within a longer literal) is joined
    // to it, so the value still goes in bound.
    std::wstring text;
    bool inLiteral = false;
    for (std::size_t i = 0; i < sql.size(); ++i)
    {
        if (sql[i] == L'\'')
            inLiteral = !inLiteral;
        if (sql[i] != BIND_BEGIN)
        {
            text += sql[i];
            continue;
        }
        const std::size_t end = sql.find(BIND_END, i);
        const std::size_t index = std::stoul(sql.substr(i + 1, end - i - 1));
        cells.push_back(boundValues.at(index));
        text += inLiteral ? L"' || ? || '" : L"?";
        i = end;
    }
    return WStringToUtf8(text);
}

void VXMLReportBuilder::CheckStop()
{
    if (!progress)
        return;
    if (progress->GetStopFlag())
        throw VUserException(CANCELLED);
    progress->Step(0);
}

void VXMLReportBuilder::ProcessNode(xmlNode* node)
{
    if (!node)
        throw NULL_POINTER_ERROR;
    CheckStop();
    if (IsElementNamed(node, "PARAMETER"))
        return ProcessParameter(node);
    if (IsElementNamed(node, "CHART"))
        return ProcessChart(node);
    if (IsElementNamed(node, "QUERY"))
        return ProcessQuery(node);
    for (const bool parametersPass : {true, false})
    {
        for (xmlNode *child = node->children, *next = nullptr; child; child = next)
        {
            next = child->next;
            if (child->type == XML_ELEMENT_NODE && IsElementNamed(child, "PARAMETER") == parametersPass)
                ProcessNode(child);
        }
    }
}

void VXMLReportBuilder::ProcessParameter(xmlNode* node)
{
    const auto key = Attribute(node, "name");
    auto value = Attribute(node, "value");
    if (key && value)
    {
        *value = TrimCopy(*value);
        if (const auto list = Attribute(node, "subst_list"))
        {
            const VSubstList substitutions = ParseSubstList(*list);
            const auto found = substitutions.find(*value);
            if (found == substitutions.end())
                throw VSimpleException((boost::wformat(NOT_IN_SUBST_LIST) % *key).str(), *value, V_SOURCE);
            *value = found->second;
        }
        for (xmlNode* sibling = node->parent ? node->parent->children : node; sibling; sibling = sibling->next)
            if (sibling->type == XML_ELEMENT_NODE)
                SubstituteParameter(sibling, *key, *value);
        if (EqualNoCase(*key, L"embed_pictures"))
            embedPictures = *value == L"Да";
        else if (EqualNoCase(*key, L"preview"))
            preview = *value == L"Да";
        else if (EqualNoCase(*key, L"system_date_time_format"))
            SetDateTimeLocale(EqualNoCase(*value, L"Нет") ? std::locale::classic() : systemLocale);
        else if (EqualNoCase(*key, L"system_floating_point_format"))
            SetNumberLocale(EqualNoCase(*value, L"Да") ? systemLocale : std::locale::classic());
    }
    DeleteNode(node);
}

void VXMLReportBuilder::ProcessQuery(xmlNode* node)
{
    const std::wstring columns = Attribute(node, "preview").value_or(L"");
    const std::wstring title = Attribute(node, "preview_title").value_or(DEFAULT_PREVIEW_TITLE);
    if (const auto doPreview = Attribute(node, "do_preview"))
        preview = *doPreview == L"Да";
    const auto sql = Attribute(node, "sql");
    if (!sql)
        throw VSimpleException(NO_SQL, L"", V_SOURCE);
    std::vector<VIBField> cells;
    const std::string statement = BindSql(*sql, cells);
    VIBTransaction& transaction = BuildTransaction(Utf8ToWString(statement));
    VIBDataHandlerParameter rows;
    try
    {
        database->ExecuteSelectWithParams(transaction, statement, cells, rows);
    }
    catch (const VException& refusal)
    {
        // A query that would move a sequence, which no rollback undoes, gives the refusal (already
        // logged) in its place, and the rest of the report goes on.
        if (refusal.GetMessage() != DATA_CHANGE_REFUSED_TEXT)
            throw;
        xmlNode* const text = xmlNewText(BAD_CAST WStringToUtf8(DATA_CHANGE_REFUSED_TEXT).c_str());
        if (!text)
            throw BAD_ALLOCATION_ERROR;
        xmlAddPrevSibling(node, text);
        DeleteNode(node);
        return;
    }

    std::vector<bool> selection;
    if (!columns.empty() && previewHandler && preview && rows.GetRowCount() > 0)
    {
        if (!previewHandler->ShowPreview(title, rows, columns))
            throw VUserException(CANCELLED);
        selection = previewHandler->GetSelection();
    }
    const bool hasMime = rows.GetColumnCount() > 0 && rows.HasColumn(L"mime_type");
    std::vector<xmlNode*> copies;
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
    {
        if (i % 10 == 0)
            CheckStop();
        if (!selection.empty() && preview && (i >= selection.size() || !selection[i]))
            continue;
        for (const xmlNode* child = node->children; child; child = child->next)
        {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            xmlNode* const copy = xmlDocCopyNode(const_cast<xmlNode*>(child), node->doc, 1);
            if (!copy)
                throw BAD_ALLOCATION_ERROR;
            // In its place before the substitution, which asks its ancestors whether XSLT reads
            // its attributes; the copies follow the parent's existing children.
            xmlAddChild(node->parent, copy);
            copies.push_back(copy);
            for (std::size_t j = 0; j < rows.GetColumnCount(); ++j)
            {
                const VIBField& cell = rows.GetValue(i, j);
                if ((cell.GetType() & ~1) == SQL_BLOB && !cell.IsNull())
                {
                    ISC_QUAD id;
                    std::memcpy(&id, cell.sqldata, sizeof(id));
                    VIBBlob blob;
                    database->ReadBlob(transaction, id, blob);
                    const std::wstring extension =
                        hasMime ? MimeToExtension(rows.GetValueByName(i, L"mime_type").ToString(std::locale::classic()))
                                : L"blb";
                    SubstituteBlob(copy, cell.GetName(), blob, extension);
                }
                else
                    SubstituteField(copy, cell.GetName(), cell);
            }
        }
    }
    DeleteNode(node);
    for (xmlNode* copy : copies)
        ProcessNode(copy);
}

void VXMLReportBuilder::ReadOutputSettings()
{
    xmlNode* const root = workingDoc ? xmlDocGetRootElement(workingDoc.get()) : nullptr;
    xmlNode* const report = root ? FindElement(root, "report") : nullptr;
    if (!report)
        return;
    if (auto value = Attribute(report, "out_file"))
    {
        for (wchar_t& c : *value)
            if (std::wcschr(L":*?\"<>|/\\", c))
                c = L'_';
        MakeValidName(*value);
        outFile = *value;
    }
    const std::pair<const char*, std::wstring*> texts[] = {
        {"out_folder", &outFolder},     {"open_command", &openCommand}, {"http_address", &httpAddress},
        {"ftp_address", &ftpAddress},   {"ftp_directory", &ftpDirectory}, {"ftp_user", &ftpUser},
        {"ftp_password", &ftpPassword},
    };
    for (const auto& [attribute, field] : texts)
        if (const auto value = Attribute(report, attribute))
            *field = *value;
    // The credentials are for the upload alone and must not travel in the document.
    xmlUnsetProp(report, BAD_CAST "ftp_user");
    xmlUnsetProp(report, BAD_CAST "ftp_password");
    if (const auto value = Attribute(report, "protect"))
        protect = LeadsWithOne(*value);
    if (const auto value = Attribute(report, "remove_empty"))
    {
        removeEmpty = true;
        if (!value->empty())
            namesToRemove = SplitKeepingEmpty(*value, L';');
    }
}

void VXMLReportBuilder::RemoveEmptyElements(xmlNode* node)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return;
    for (xmlNode *child = node->children, *next = nullptr; child; child = next)
    {
        next = child->next;
        RemoveEmptyElements(child);
        if (child->type != XML_ELEMENT_NODE || !IsEmptyElement(child))
            continue;
        const std::wstring childName = FromXml(child->name);
        if (namesToRemove.empty() ||
            std::find(namesToRemove.begin(), namesToRemove.end(), childName) != namesToRemove.end())
            DeleteNode(child);
    }
}

std::string VXMLReportBuilder::BuildReport(const std::wstring& folder, const std::wstring& command,
                                           std::shared_ptr<VIBDatabase> db, VProgressInterface* sink)
{
    const VProfileScope scope(WStringToUtf8(L"Формирование ведомости: " + name),
                              [](const std::string& line) { VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(line); });
    if (!templateDoc)
        throw VSimpleException(NOT_LOADED, templatePath, V_SOURCE);
    defaultFolder = folder;
    defaultOpenCommand = command;
    progress = sink;
    if (progress)
    {
        progress->SetMessage(0, name.c_str());
        progress->Step(0);
        progress->Update();
    }
    database = std::move(db);
    boundValues.clear();
    VBuild run(database.get());
    build = &run;
    struct VEnd
    {
        VXMLReportBuilder& builder;
        ~VEnd()
        {
            builder.build = nullptr;
            builder.progress = nullptr;
        }
    } end{*this};

    workingDoc.reset(xmlCopyDoc(templateDoc.get(), 1));
    if (!workingDoc)
        throw BAD_ALLOCATION_ERROR;
    xmlNode* const document = reinterpret_cast<xmlNode*>(workingDoc.get());
    RemoveComments(document);
    for (const auto& [key, sql] : sqlFragments)
        Substitute(document, UpperCase(L"%" + key + L"%"), VValue{sql, nullptr, true});
    sqlFragments.clear();
    for (const auto& [key, value] : callerParameters)
        SubstituteParameter(document, key, value);
    callerParameters.clear();

    const VProgramFolders& folders = VProgramFolders::Instance();
    const VDetectOptions& options = DetectOptions();
    const std::pair<const wchar_t*, std::wstring> builtIns[] = {
        {L"SOFTWARE_VERSION", GetVersionWithDate()},
        {L"SOFTWARE_REVISION", GetVersionWithBuild()},
        {L"POSTFIX", Postfix()},
        {L"CHIEF", options.GetOption(L"CHIEF").GetValue()},
        {L"VPS_NUMBER", options.GetOption(L"VPS_NUMBER").GetValue()},
        {L"VPS_VEKTON", options.GetOption(L"VPS_VEKTON").GetValue()},
        {L"VPS_VENDOR", options.GetOption(L"VPS_VENDOR").GetValue()},
        {L"VPS_MODEL", options.GetOption(L"VPS_MODEL").GetValue()},
        {L"YY", LocalDateText(0)},
        {L"MM", LocalDateText(1)},
        {L"DD", LocalDateText(2)},
        {L"REPORT_TEMPLATE_FOLDER", folders.GetProgramTemplateFolder().GetPath()},
        {L"USER_REPORT_TEMPLATE_FOLDER", folders.GetTemplateFolder().GetPath()},
        {L"EXPORT_TEMPLATE_FOLDER", folders.GetProgramExportFolder().GetPath()},
        {L"USER_EXPORT_TEMPLATE_FOLDER", folders.GetExportFolder().GetPath()},
        {L"REPORT_NAME", name},
        {L"REPORT_SHORT_NAME", shortName},
        {L"DEFAULT_CSS", DEFAULT_CSS},
        {L"PRINT_LANDSCAPE_CSS", PRINT_LANDSCAPE_CSS},
    };
    for (const auto& [key, value] : builtIns)
        SubstituteParameter(document, key, value);

    pictureCounter = 0;
    if (xmlNode* const root = xmlDocGetRootElement(workingDoc.get()))
    {
        // Their expansion replaces the element, which would leave no root or several.
        if (IsElementNamed(root, "PARAMETER") || IsElementNamed(root, "QUERY") || IsElementNamed(root, "CHART"))
            throw VSimpleException(PROCESSING_ROOT, templatePath, V_SOURCE);
        ProcessNode(root);
    }
    ReadOutputSettings();
    xmlNode* const root = xmlDocGetRootElement(workingDoc.get());
    if (xmlNode* const report = root ? FindElement(root, "report") : nullptr; report && xmlHasProp(report, BAD_CAST "service"))
    {
        if (report == root)
            throw VSimpleException(SERVICE_ROOT, templatePath, V_SOURCE);
        DeleteNode(report);
    }
    if (removeEmpty)
        RemoveEmptyElements(root);
    // The marks of a report are the builder's own: a template's copies would name another
    // database, or a digest that belongs to no report and fails every check.
    for (xmlNode *node = workingDoc->children, *next = nullptr; node; node = next)
    {
        next = node->next;
        const bool mark = xmlStrEqual(node->name, BAD_CAST "cs") || xmlStrEqual(node->name, BAD_CAST "db_id");
        if (node->type == XML_PI_NODE && mark)
            DeleteNode(node);
    }
    AddDatabaseIdMark(workingDoc.get(), database.get());
    if (protect)
        AddVerificationMark(workingDoc.get());

    return SaveXmlDocument(workingDoc.get(), "UTF-8");
}

xmlNode* FindElement(xmlNode* node, const char* name)
{
    if (!node)
        return nullptr;
    if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name))
        return node;
    if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE)
        return nullptr;
    for (xmlNode* child = node->children; child; child = child->next)
        if (xmlNode* const found = FindElement(child, name))
            return found;
    return nullptr;
}

void RemoveComments(xmlNode* node)
{
    if (!node || (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE))
        return;
    for (xmlNode *child = node->children, *next = nullptr; child; child = next)
    {
        next = child->next;
        RemoveComments(child);
        if (child->type == XML_COMMENT_NODE)
            DeleteNode(child);
    }
}

void AddDatabaseIdMark(xmlDoc* doc, VIBDatabase* database)
{
    if (!doc)
        throw NULL_POINTER_ERROR;
    const std::wstring id = database ? GetDatabaseId(*database) : std::wstring();
    xmlNode* const mark = xmlNewDocPI(doc, BAD_CAST "db_id", BAD_CAST WStringToUtf8(id).c_str());
    if (!mark)
        throw BAD_ALLOCATION_ERROR;
    if (xmlNode* const root = xmlDocGetRootElement(doc))
        xmlAddPrevSibling(root, mark);
    else
        xmlAddChild(reinterpret_cast<xmlNode*>(doc), mark);
}

std::wstring MimeToExtension(const std::wstring& mime)
{
    if (mime == L"image/png")
        return L"png";
    if (mime == L"image/jpeg")
        return L"jpeg";
    if (mime == L"image/svg+xml")
        return L"svg";
    return L"";
}
