#pragma once

// The ВЕКТОН exports: the XML of an export template written into the chosen folder and delivered
// to the operator's web service, or, when that does not take it, to its FTP server. The FTP
// password goes to the server only: no log line and no box holds it. GUI thread only.

#include <string>

class VXMLReportBuilder;
struct VReportContext;

// Posts the file to the template's web service; when that does not take it (no address, no
// answer, a refusal), stores it on the template's FTP server, with the FTP boxes or without.
// True when one of them took the file; with neither address false, and nothing is shown.
bool SendExportFile(const std::wstring& path, const VXMLReportBuilder& builder, bool showFtpMessages);

// The box of "Экспорт в ВЕКТОН" for a file that neither the web service nor an FTP server took.
inline constexpr wchar_t FILE_NOT_SENT[] = L"Файл %1% не передан";

// One template of "Экспорт в ВЕКТОН": the selections read again, the XML built with bare base64
// pictures and written whole as the result path; a file larger than the export limit is not
// sent; with UPLOAD_PREVIEW other than "Нет" the HTML made by the template's stylesheet (or, for a
// template without one, the document as text) is shown first and only "Продолжить" sends. A file the web service did not take, with no FTP server to
// try (whose upload shows boxes of its own), is named in FILE_NOT_SENT under "Ошибка". Throws what the build throws, and "Не удалось открыть файл
// (<path>)" for a file that cannot be written.
void RunVektonExport(VXMLReportBuilder& builder, const std::wstring& folder, const VReportContext& context);

// The box after a template of the export by kilometres whose files did not all arrive.
inline constexpr wchar_t UNDELIVERED_FILES[] = L"Не переданы файлы (%1% из %2%):";

// One template of "Экспорт в ВЕКТОН по километрам": the kilometres the trips cover, read with the
// trip names bound in a read-only transaction of its own, each built as a file of its own (part
// 0, 1, …) and sent without boxes; only the first kilometre may ask for a preview. The files that
// did not arrive are named in one box at the end (UNDELIVERED_FILES, under "Ошибка"), also when a
// later kilometre fails or the user stops, before what was thrown goes on. Each kilometre's
// section names the selected trips on its way.
void RunVektonExportByKm(VXMLReportBuilder& builder, const std::wstring& folder, const VReportContext& context);
