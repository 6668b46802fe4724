/*
 * Turns the XML result of a comparison into one HTML page, shows it modally and saves it on
 * request. Transform runs the stylesheet and gives nothing on failure, in which case
 * MakeComparisonPage falls back to RawTextPage. ShowComparisonResult checks for the stylesheet
 * file first, then hands the same page to the preview and, after wxID_OK, to SavePage.
 */
#include "keeper/imports/comparisonresult.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/htmltransform.h"
#include "grlib/reports/reportxml.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"
#include "uilib/reportview/reportpreview.h"

#include <wx/filedlg.h>
#include <wx/icon.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>

namespace
{

const wchar_t STYLESHEET[] = L"vekton_comparison.xsl";
const wchar_t CAPTION[] = L"Результат сравнения";
const wchar_t NOT_SAVED[] = L"Не удалось сохранить результат в файл.";

// A result without findings: the stylesheet shows that nothing differs.
const char EMPTY_RESULT[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result/>\n";

std::string RawTextPage(const std::string& resultXml)
{
    // Escaping keeps the angle brackets of the XML as visible text; unescaped, its elements would
    // be taken for HTML tags and vanish from the page.
    return WStringToUtf8(HtmlPageBegin(CAPTION, L"", 1) + L"<pre>" + HtmlEscape(DecodeToWString(resultXml)) +
                         L"</pre>" + HtmlPageEnd());
}

// The stylesheet's HTML, or nothing with the reason logged.
std::optional<std::string> Transform(const std::string& resultXml, const std::wstring& stylesheetPath)
{
    try
    {
        // An empty string is not a well-formed XML document, so EMPTY_RESULT stands in for it. The
        // stylesheet is read inside the try, so an exception from reading it also leads to the raw
        // text page.
        std::string html = TransformToHtml(resultXml.empty() ? EMPTY_RESULT : resultXml,
                                           ReadReportFile(stylesheetPath), WStringToUtf8(stylesheetPath));
        // Output in another encoding is logged and falls through to the empty return, so it never
        // reaches the preview or the saved file.
        if (IsUtf8Text(html))
            return html;
        VLogStream(LOG_LEVEL_ERROR) << L"Результат сравнения: вывод таблицы стилей не в кодировке UTF-8";
    }
    catch (const VException& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Результат сравнения: " << error.GetFullDescription();
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Результат сравнения: " << Utf8ToWString(error.what());
    }
    return std::nullopt;
}

void SavePage(wxWindow* parent, const std::string& page)
{
    const std::optional<VChosenFile> chosen =
        ChooseFile({L"Сохранить результат сравнения в HTML", L"", L"torv6_vekton.htm",
                    L"Файлы HTM (*.htm)|*.htm|Все файлы (*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent});
    if (!chosen)
        return;
    if (WriteFileAtomically(WStringToUtf8(chosen->path), page))
        return;
    VLogStream(LOG_LEVEL_ERROR) << NOT_SAVED << L" " << chosen->path;
    ShowMessageBox(std::wstring(NOT_SAVED) + L"\n" + chosen->path, L"Ошибка", wxOK | wxICON_ERROR, parent);
}

} // namespace

std::wstring GetComparisonStylesheetPath()
{
    return VFileName(VProgramFolders::Instance().GetXslFolder(), STYLESHEET).GetPath();
}

std::string MakeComparisonPage(const std::string& resultXml, const std::wstring& stylesheetPath)
{
    const std::optional<std::string> html = Transform(resultXml, stylesheetPath);
    return html ? *html : RawTextPage(resultXml);
}

void ShowComparisonResult(wxWindow* parent, const std::string& resultXml)
{
    ShowComparisonResult(parent, resultXml, GetComparisonStylesheetPath());
}

void ShowComparisonResult(wxWindow* parent, const std::string& resultXml, const std::wstring& stylesheet)
{
    // The error_code overload returns false instead of throwing, so a missing file, a folder of
    // that name and a path that cannot be examined all end in the same message.
    std::error_code error;
    if (!std::filesystem::is_regular_file(WStringToUtf8(stylesheet), error))
    {
        ShowMessageBox(L"Файл XSL не найден!", L"Ошибка", wxOK | wxICON_ERROR, parent);
        VLogStream(LOG_LEVEL_ERROR) << L"Файл XSL не найден! " << stylesheet;
        return;
    }
    const std::string page = MakeComparisonPage(resultXml, stylesheet);
    // Declared before the preview that is given a reference to it, so the stream is destroyed
    // after the preview.
    std::istringstream html(page);
    VReportPreview preview(parent, html, CAPTION);
    if (preview.ShowModal() == wxID_OK)
        SavePage(parent, page);
}
