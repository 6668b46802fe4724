#pragma once

// Delivery of a produced document to the operator's FTP server (through libcurl): the file is
// stored under its own name in "/<directory>" after logging in with the user and password. The
// password goes to the server only: it is never logged or shown.

#include <string>

// How a delivery ended, for callers that report the steps themselves.
enum class VFtpStoreResult
{
    STORED,
    // No server given, none reached, or the login refused.
    NO_CONNECTION,
    // The directory is not on the server.
    NO_DIRECTORY,
    // The server refused to take the file.
    NO_UPLOAD,
    // The file could not be read, or the transfer broke off.
    FAILED,
};

// True when the file was stored whole. Every failure is logged at level error (the server's
// name, never the password) and, with showMessages, shown in a box "<reason>.\nФайл не
// загружен." captioned "Ошибка"; success logs and, with showMessages, shows "Файл успешно
// загружен.". A blank server returns false at once. Never throws for network or file problems;
// the connection and every transfer are bounded by the peer settings.
bool UploadFileFTP(const std::wstring& path, const std::wstring& server, const std::wstring& directory,
                   const std::wstring& user, const std::wstring& password, bool showMessages);

// The same delivery of bytes held in memory as "/<directory>/<name>", the name cleaned like a
// file name (no "/" makes it a path on the server). Logs nothing but libcurl's reason at level
// debug; the caller reports the outcome.
VFtpStoreResult StoreDocumentFTP(const std::string& bytes, const std::wstring& name, const std::wstring& server,
                                 const std::wstring& directory, const std::wstring& user, const std::wstring& password);
