#pragma once

// The local copies of the speed-restriction export records, written as each record is made: the
// document once for hand-over to an FTP server (UTF-8 without a byte order mark) and once for the
// web service (UTF-8 with one), both with CR LF line ends, each file written whole or not at all.
// The main frame makes the record, shows it in the export dialog and then calls
//   StoreRestrictionRecord(record, fragmentFolder);
// with copies of the ride's texts, holding none of the ride's locks while the files are written.

#include <string>

struct VLiveLimExportRecord;

// The folders of the copies under the root.
constexpr const wchar_t* LOCAL_EXPORT_FOLDER = L"Ограничения (XML)";
constexpr const wchar_t* LOCAL_FTP_FOLDER = L"Для FTP";
constexpr const wchar_t* LOCAL_WEB_FOLDER = L"Для WEB-службы";

// The root of the copies: the configured local folder when the value names a path with a folder
// part, else the output folder of the route fragment (a bare name means no folder of its own).
std::wstring ChooseLocalExportRoot(const std::wstring& localDirectory, const std::wstring& fragmentFolder);

// Writes both copies under the root, creating the folders; a copy that cannot be written is
// logged as "Не удалось сохранить файл: <path>" and the other is still written. An empty root
// writes nothing and logs the same for the file name.
void WriteLocalExportCopies(const VLiveLimExportRecord& record, const std::wstring& root);

// What follows the making of a record: the warning of a missing ВЕКТОН way code (the record is
// kept), then the copies under the root chosen with REALTIME_LOCAL_DIRECTORY as it is now.
void StoreRestrictionRecord(const VLiveLimExportRecord& record, const std::wstring& fragmentFolder);
