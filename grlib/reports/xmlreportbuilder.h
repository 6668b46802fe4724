#pragma once

#include "grlib/reports/preview.h"
#include "dblib/values/field.h"
#include "grlib/reports/reportxml.h"

#include <cstdint>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct _xmlNode;
typedef struct _xmlNode xmlNode;
class VIBBlob;
class VIBDatabase;
class VProgressInterface;
struct VIBTransaction;

// One loaded report template and the builder of its result document. Load reads the template
// once; the getters answer what template lists and parameter grids ask; BuildReport copies the
// template, puts the caller's, the built-in and the template's parameters into it, runs its
// queries and returns the result as UTF-8 XML. The template document itself never changes by a
// build, only by SetParameterValue.
//
// Values never change what SQL does: a placeholder in the "sql" attribute of a QUERY or graph
// element becomes a bound parameter ("?"), '%NAME%' between quotes included, and only texts given
// through SetSqlFragment are spliced into SQL. Every statement of one build runs in one read-only
// transaction that the build starts on the database, so the whole report shows one state of it.
// A value put into an attribute that XSLT reads as an attribute value template has its braces
// doubled, so the result, which is its own stylesheet, prints it instead of evaluating it.
class VXMLReportBuilder
{
public:
    // Report forms pass true (the verification mark), XML exports false.
    explicit VXMLReportBuilder(bool protect);
    ~VXMLReportBuilder();
    VXMLReportBuilder(const VXMLReportBuilder&) = delete;
    VXMLReportBuilder& operator=(const VXMLReportBuilder&) = delete;

    // Reads the template; throws VSimpleException "Ошибка загрузки XML:" (not readable or not
    // well-formed), "Файл не является шаблоном ведомости:" (no report element) or "Неверное
    // значение атрибута шаблона ведомости" (a bad order). Clears the caller parameters.
    void Load(const std::wstring& path);
    // The same over the template's bytes; the path names it in errors and defaults.
    void LoadText(const std::string& bytes, const std::wstring& path);

    const std::wstring& GetTemplatePath() const { return templatePath; }
    const std::wstring& GetName() const { return name; }
    const std::wstring& GetShortName() const { return shortName; }
    std::int32_t GetOrder() const { return order; }
    const std::wstring& GetGroup() const { return group; }
    const std::wstring& GetFilter() const { return filter; }
    const std::wstring& GetVersion() const { return version; }
    const std::wstring& GetOutFile() const { return outFile; }
    // The template's setting, else the default the last build was given.
    const std::wstring& GetOutFolder() const;
    const std::wstring& GetOpenCommand() const;
    const std::wstring& GetHttpAddress() const { return httpAddress; }
    const std::wstring& GetFtpAddress() const { return ftpAddress; }
    const std::wstring& GetFtpDirectory() const { return ftpDirectory; }
    // Only for the upload commands: never logged or shown, and taken out of the result.
    const std::wstring& GetFtpUser() const { return ftpUser; }
    const std::wstring& GetFtpPassword() const { return ftpPassword; }
    bool HasRawFormatPlaceholders() const { return rawFormat; }
    bool GetProtect() const { return protect; }
    bool GetEmbedPictures() const { return embedPictures; }
    bool GetPreview() const { return preview; }
    // Embedded chart pictures as bare base64 instead of a data URI (the XML exports).
    void SetRawImageData(bool value) { rawImageData = value; }

    // The user parameters: the elements named exactly "parameter" in document order. Index
    // errors throw "Out of bounds"; a missing name or value throws "Неправильно составлен
    // шаблон. Не указано имя параметра" / "... значение параметра".
    std::size_t GetParameterCount() const { return parameters.size(); }
    std::wstring GetParameterName(std::size_t index) const;
    std::wstring GetParameterValue(std::size_t index) const;
    // The description, else the name.
    std::wstring GetParameterDescription(std::size_t index) const;
    // The values the user may choose: the rows of avail_query (one column, run read-only), else
    // the items of avail_list; empty for free entry.
    std::vector<std::wstring> GetAvailableValues(std::size_t index, const std::shared_ptr<VIBDatabase>& database) const;
    // Stores the value in the loaded template (the file stays as it is); the same value changes
    // nothing, another one becomes the element's last attribute.
    void SetParameterValue(std::size_t index, const std::wstring& value);
    // A value for the next build; a name already set keeps its first value.
    void SetParameter(const std::wstring& name, const std::wstring& value);
    // SQL text that the caller composed for the next build (the conditions of the chosen ways and
    // trips), spliced as written wherever its placeholder stands; the first text of a name counts.
    void SetSqlFragment(const std::wstring& name, const std::wstring& sql);
    // The loaded template holds the placeholder "%name%" (any case; comments aside) and nothing
    // fills it in the next build: neither a value or fragment the caller set nor a parameter
    // element of the template. Callers that know which choice of the user gives the value skip
    // such a template instead of running its SQL with the placeholder in it.
    bool LacksParameter(const std::wstring& name) const;

    // Replaces the numeric punctuation, or the date and time facets, of the locale that writes
    // query values.
    void SetNumberLocale(const std::locale& locale);
    void SetDateTimeLocale(const std::locale& locale);
    const std::locale& GetFormattingLocale() const { return formattingLocale; }

    void SetPreviewHandler(std::shared_ptr<VPreview> handler) { previewHandler = std::move(handler); }

    // Builds the result document (see the class comment) and returns it as UTF-8 XML with its
    // declaration. The database may be null for a template without queries; the progress may be
    // null. A stop asked through the progress, or a cancelled preview, throws VUserException
    // "Построение ведомости прервано пользователем"; every other failure throws and ends the
    // build. Picture files of BLOB cells go into "blob" under GetOutFolder, those of charts into
    // GetOutFolder itself, numbered by one counter.
    std::string BuildReport(const std::wstring& defaultFolder, const std::wstring& defaultOpenCommand,
                            std::shared_ptr<VIBDatabase> database, VProgressInterface* progress);

    // Builds the report and writes it into GetOutFolder joined with the out file name, whole or not
    // at all: kind 1 is a report form, written as HTML made by the result as its own stylesheet
    // (the out file then gets ".html") unless REPORT_FILE_FORMAT says "XML"; any other kind is
    // written as the built XML. A file that cannot be written throws "Не удалось открыть файл
    // (%1%)"; a failed transform throws with libxslt's messages; neither leaves a file.
    void MakeReportFile(const std::wstring& defaultFolder, const std::wstring& defaultOpenCommand,
                        std::shared_ptr<VIBDatabase> database, VProgressInterface* progress, int kind);
    // Puts "." + extension in place of the out file name's extension, or after a name without one.
    void SetOutFileExtension(const std::wstring& extension);
    // The stylesheet of an export's preview: the file of the template's name with "xsl" in the
    // program's xsl folder, else the template file itself; the whole text.
    std::string GetXsl() const;

    // The steps of a build, on nodes of the working document.
    void ProcessNode(xmlNode* node);
    void ProcessParameter(xmlNode* node);
    void ProcessQuery(xmlNode* node);
    // Draws the chart of a CHART element (its graphs' SQL bound like a query's and run in the
    // build's transaction) and puts copies of its other children, "%chart%" replaced by the
    // picture's reference, after the parent's children; the element itself goes.
    void ProcessChart(xmlNode* node);
    void ReadOutputSettings();
    void RemoveEmptyElements(xmlNode* node);
    // Replaces the placeholder "%name%" (any case) by the value in the node, its attributes and
    // its descendants; the inserted text is not searched again.
    void SubstituteParameter(xmlNode* node, const std::wstring& name, const std::wstring& value);
    // The same for a query cell: "%name%" as written under the formatting locale, and, when the
    // template has raw-format placeholders, "%#name%" under the system locale.
    void SubstituteField(xmlNode* node, const std::wstring& name, const VIBField& field);
    // A binary BLOB cell: the empty text for an empty BLOB, the bare base64 when pictures are
    // embedded, else the file URI of the file "blob<counter>.<extension>" written into "blob".
    void SubstituteBlob(xmlNode* node, const std::wstring& name, const VIBBlob& blob, const std::wstring& extension);

private:
    struct VValue;
    struct VBuild;

    xmlNode* GetParameterNode(std::size_t index) const;
    void Substitute(xmlNode* node, const std::wstring& pattern, const VValue& value);
    // The text of the sql attribute with its bound values as "?" and their cells in order.
    std::string BindSql(const std::wstring& sql, std::vector<VIBField>& cells) const;
    void CheckStop();
    // Doubles the braces of the element's attribute values where XSLT reads them as attribute
    // value templates: for copies of elements whose values were put in as plain text.
    void KeepBracesAsText(xmlNode* element) const;
    // The build's read-only transaction; the error naming the statement when it has no database.
    VIBTransaction& BuildTransaction(const std::wstring& sql);
    // The reference of a picture: embedded as base64 or written as "blob<counter>.<extension>"
    // into the folder (created when missing) and referred to by its file URI.
    std::wstring PictureReference(const VIBBlob& picture, const std::wstring& folder, const std::wstring& mime,
                                  const std::wstring& extension, bool dataUri);

    std::locale formattingLocale;
    std::locale systemLocale;
    bool rawFormat = false;
    VXmlDocPtr templateDoc;
    VXmlDocPtr workingDoc;
    std::wstring templatePath;
    std::wstring name;
    std::wstring shortName;
    std::int32_t order = 0;
    std::wstring group;
    std::wstring filter;
    std::wstring outFile = L"report.xml";
    std::wstring outFolder, defaultFolder;
    std::wstring openCommand, defaultOpenCommand;
    std::wstring httpAddress, ftpAddress, ftpUser, ftpPassword, ftpDirectory;
    bool protect;
    bool removeEmpty = false;
    std::vector<std::wstring> namesToRemove;
    std::wstring version = L"1";
    std::vector<xmlNode*> parameters;
    std::map<std::wstring, std::wstring> callerParameters;
    std::map<std::wstring, std::wstring> sqlFragments;
    bool embedPictures = true;
    bool preview = true;
    bool rawImageData = false;
    std::uint64_t pictureCounter = 0;
    VProgressInterface* progress = nullptr;
    std::shared_ptr<VPreview> previewHandler;
    std::shared_ptr<VIBDatabase> database;
    // The read-only transaction of the build that runs; null between builds.
    VBuild* build = nullptr;
    // The values bound in place of placeholders in SQL attributes, by the index their marker
    // holds; they survive the copies of row templates with the attribute text.
    std::vector<VIBField> boundValues;
};

// The node itself when its name is exactly the name, else the first such element below it,
// depth-first in document order; null when there is none.
xmlNode* FindElement(xmlNode* node, const char* name);
// Removes every comment below the node.
void RemoveComments(xmlNode* node);
// Puts the processing instruction "db_id" with the database's identity (empty without one)
// before the root element, after the processing instructions already there.
void AddDatabaseIdMark(xmlDoc* doc, VIBDatabase* database);
// "png", "jpeg" or "svg" for the picture types; empty for any other text.
std::wstring MimeToExtension(const std::wstring& mime);
