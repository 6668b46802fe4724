#include "grlib/reports/htmltransform.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/reportxml.h"
#include "t6flib/files/programfolders.h"

#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {
const wchar_t NOT_A_STYLESHEET[] = L"Документ не является таблицей стилей XSLT:";
const wchar_t NOT_TRANSFORMED[] = L"Не удалось сформировать html-документ.";
const wchar_t NOT_SAVED[] = L"Не удалось сохранить html-документ.";
const char REFUSED[] = "Доступ запрещён: ";

// A stylesheet whose work grows without bound (templates that call themselves twice) stops with
// an error; a report of a hundred thousand rows of twenty cells takes about four million steps.
constexpr unsigned long MAX_OPERATIONS = 10'000'000;

// A stylesheet may send a message per node: the log and the error take the first ones.
constexpr std::size_t MAX_MESSAGE_LINES = 100;

// The messages of the transform that runs on this thread; null outside one.
struct VMessages
{
    std::string pending;
    std::string text;
    std::size_t lines = 0;
    bool refused = false;
};
thread_local VMessages* collecting = nullptr;

void LogLine(const std::string& line)
{
    VLogStream(LOG_LEVEL_ERROR) << L"XSLT: " << Utf8ToWString(line);
}

// libxml2 and libxslt hand over a message in pieces; a line is whole at its line break.
void AddMessageText(const std::string& piece)
{
    std::string pending = collecting ? collecting->pending + piece : piece;
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos)
    {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line.empty())
            continue;
        if (collecting && ++collecting->lines > MAX_MESSAGE_LINES)
            continue;
        LogLine(line);
        if (collecting)
            collecting->text += (collecting->text.empty() ? "" : "\n") + line;
    }
    if (collecting)
        collecting->pending = pending;
    else if (!pending.empty())
        LogLine(pending);
}

void CollectMessage(void*, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    AddMessageText(text);
}

// Report stylesheets may read what the program and the user keep as templates and stylesheets.
bool IsPathAllowed(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    std::error_code error;
    const fs::path real = fs::weakly_canonical(fs::path(path), error);
    if (error)
        return false;
    const VProgramFolders& folders = VProgramFolders::Instance();
    for (const VFileName* allowed : {&folders.GetProgramTemplateFolder(), &folders.GetTemplateFolder(),
                                     &folders.GetProgramExportFolder(), &folders.GetExportFolder(),
                                     &folders.GetXslFolder()})
    {
        fs::path folder = fs::weakly_canonical(fs::path(WStringToUtf8(allowed->GetPath())), error);
        if (error)
            continue;
        if (folder.filename().empty())
            folder = folder.parent_path();
        const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
        if (inFolder == folder.end() && inPath != real.end())
            return true;
    }
    return false;
}

// The local file a URI names, decoded; empty for anything else (the network).
std::string LocalPath(const char* reference)
{
    if (!reference)
        return {};
    const std::unique_ptr<xmlURI, void (*)(xmlURI*)> uri(xmlParseURI(reference), xmlFreeURI);
    if (!uri)
        return {};
    if (uri->scheme && xmlStrcasecmp(BAD_CAST uri->scheme, BAD_CAST "file") != 0)
        return {};
    if (uri->server && *uri->server && std::string(uri->server) != "localhost")
        return {};
    return uri->path ? uri->path : std::string();
}

void Refuse(xsltTransformContextPtr context, const char* value)
{
    AddMessageText(std::string(REFUSED) + (value ? value : "") + "\n");
    if (collecting)
        collecting->refused = true;
    if (context)
        context->state = XSLT_STATE_STOPPED;
}

// libxslt hands over the decoded path of a file URI.
int CheckRead(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value)
{
    if (value && IsPathAllowed(value))
        return 1;
    Refuse(context, value);
    return 0;
}

int Forbid(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char* value)
{
    Refuse(context, value);
    return 0;
}

// Documents and imported stylesheets are read like templates: bounded, with no DTD, entity or
// network access, and only from the allowed folders.
xmlDocPtr LoadDocument(const xmlChar* uri, xmlDictPtr dictionary, int, void* context, xsltLoadType type)
{
    const char* const reference = reinterpret_cast<const char*>(uri);
    const std::string path = LocalPath(reference);
    if (!IsPathAllowed(path))
    {
        Refuse(type == XSLT_LOAD_DOCUMENT ? static_cast<xsltTransformContextPtr>(context) : nullptr, reference);
        return nullptr;
    }
    try
    {
        return ParseReportXml(ReadReportFile(Utf8ToWString(path)), Utf8ToWString(path),
                              {.baseUrl = reference, .dictionary = dictionary, .substituteEntities = true})
            .release();
    }
    catch (const VException& error)
    {
        AddMessageText(WStringToUtf8(error.GetDescription()) + "\n");
    }
    catch (const std::exception& error)
    {
        AddMessageText(std::string(error.what()) + "\n");
    }
    return nullptr;
}

// Set once for the process: the handlers are libxslt's globals, and libxml2 and libxslt stay
// initialised for the other code that uses them.
xsltSecurityPrefsPtr SecurityPrefs()
{
    static xsltSecurityPrefsPtr prefs = [] {
        xsltInit();
        xsltSecurityPrefsPtr made = xsltNewSecurityPrefs();
        if (!made)
            throw BAD_ALLOCATION_ERROR;
        xsltSetSecurityPrefs(made, XSLT_SECPREF_READ_FILE, CheckRead);
        xsltSetSecurityPrefs(made, XSLT_SECPREF_WRITE_FILE, Forbid);
        xsltSetSecurityPrefs(made, XSLT_SECPREF_CREATE_DIRECTORY, Forbid);
        xsltSetSecurityPrefs(made, XSLT_SECPREF_READ_NETWORK, Forbid);
        xsltSetSecurityPrefs(made, XSLT_SECPREF_WRITE_NETWORK, Forbid);
        // Imports and includes are checked against the default preferences.
        xsltSetDefaultSecurityPrefs(made);
        xsltSetLoaderFunc(LoadDocument);
        xsltSetGenericErrorFunc(nullptr, CollectMessage);
        return made;
    }();
    return prefs;
}

// Collects the messages of one transform, also libxml2's of this thread, and puts the thread's
// previous libxml2 handler back afterwards.
class VMessageScope
{
public:
    VMessageScope() : savedHandler(xmlGenericError), savedContext(xmlGenericErrorContext)
    {
        collecting = &messages;
        xmlSetGenericErrorFunc(nullptr, CollectMessage);
    }
    ~VMessageScope()
    {
        if (!messages.pending.empty())
            AddMessageText("\n");
        collecting = nullptr;
        if (messages.lines > MAX_MESSAGE_LINES)
            VLogStream(LOG_LEVEL_ERROR) << L"XSLT: сообщений не показано: " << messages.lines - MAX_MESSAGE_LINES;
        xmlSetGenericErrorFunc(savedContext, savedHandler);
    }
    VMessageScope(const VMessageScope&) = delete;
    VMessageScope& operator=(const VMessageScope&) = delete;

    std::wstring Text()
    {
        if (!messages.pending.empty())
            AddMessageText("\n");
        return Utf8ToWString(messages.text);
    }
    bool Refused() const { return messages.refused; }

private:
    VMessages messages;
    xmlGenericErrorFunc savedHandler;
    void* savedContext;
};

struct VStylesheetFree
{
    void operator()(xsltStylesheet* style) const { xsltFreeStylesheet(style); }
};
struct VContextFree
{
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};
} // namespace

std::string TransformToHtml(const std::string& xml, const std::string& xsl, const std::string& base)
{
    xsltSecurityPrefsPtr const prefs = SecurityPrefs();
    VMessageScope messages;
    const std::unique_ptr<xmlChar, void (*)(void*)> baseUrl(base.empty() ? nullptr : xmlPathToURI(BAD_CAST base.c_str()),
                                                            xmlFree);
    const char* const url = reinterpret_cast<const char*>(baseUrl.get());
    const std::wstring name = base.empty() ? L"документ ведомости" : Utf8ToWString(base);

    const VXmlDocPtr source = ParseReportXml(xml, name, {.baseUrl = url, .substituteEntities = true});
    VXmlDocPtr styleDoc = ParseReportXml(xsl, name, {.baseUrl = url, .substituteEntities = true});
    const std::unique_ptr<xsltStylesheet, VStylesheetFree> style(xsltParseStylesheetDoc(styleDoc.get()));
    if (style)
        styleDoc.release();
    if (!style || style->errors != 0 || messages.Refused())
        throw VSimpleException(NOT_A_STYLESHEET, messages.Text(), V_SOURCE);

    const std::unique_ptr<xsltTransformContext, VContextFree> context(xsltNewTransformContext(style.get(), source.get()));
    if (!context)
        throw BAD_ALLOCATION_ERROR;
    xsltSetCtxtSecurityPrefs(prefs, context.get());
    context->opLimit = MAX_OPERATIONS;
    const VXmlDocPtr result(xsltApplyStylesheetUser(style.get(), source.get(), nullptr, nullptr, nullptr, context.get()));
    if (!result || context->state != XSLT_STATE_OK || messages.Refused())
        throw VSimpleException(NOT_TRANSFORMED, messages.Text(), V_SOURCE);

    // XML output whose stylesheet names no encoding is UTF-8, XML's default; declared so, libxslt
    // writes attribute values as characters too instead of character references.
    if (result->type == XML_DOCUMENT_NODE && !result->encoding && !(result->encoding = xmlStrdup(BAD_CAST "UTF-8")))
        throw BAD_ALLOCATION_ERROR;
    xmlChar* bytes = nullptr;
    int size = 0;
    const int saved = xsltSaveResultToString(&bytes, &size, result.get(), style.get());
    const std::unique_ptr<xmlChar, void (*)(void*)> owned(bytes, xmlFree);
    if (saved != 0 || !bytes || size <= 0)
        throw VSimpleException(NOT_SAVED, messages.Text(), V_SOURCE);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

bool IsXsltStylesheet(const std::string& text)
{
    VXmlDocPtr doc;
    try
    {
        doc = ParseReportXml(text, L"таблица стилей");
    }
    catch (const VException&)
    {
        return true;
    }
    const xmlNode* const root = xmlDocGetRootElement(doc.get());
    if (!root)
        return true;
    if (root->ns && xmlStrEqual(root->ns->href, XSLT_NAMESPACE))
        return true;
    return xmlHasNsProp(root, BAD_CAST "version", XSLT_NAMESPACE) != nullptr;
}

std::string ExportPreviewHtml(const std::string& xml, const std::string& xsl, const std::wstring& title)
{
    if (IsXsltStylesheet(xsl))
        return TransformToHtml(xml, xsl);
    VLogStream(LOG_LEVEL_INFO) << L"Для просмотра «" << title
                               << L"» нет таблицы стилей: документ показан как есть";
    return WStringToUtf8(HtmlPageBegin(HtmlEscape(title), L"", 1) + L"<pre>" + HtmlEscape(Utf8ToWString(xml)) + L"</pre>" +
                         HtmlPageEnd());
}
