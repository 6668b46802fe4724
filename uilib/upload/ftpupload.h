#pragma once

// Delivery of a produced document to the operator's FTP server (through libcurl): the file is
// stored under its own name in "/<directory>" after logging in with the user and password. The
// password goes to the server only: it is never logged or shown.

#include <string>

// True when the file was stored whole. Every failure is logged at level error (the server's
// name, never the password) and, with showMessages, shown in a box "<reason>.\nФайл не
// загружен." captioned "Ошибка"; success logs and, with showMessages, shows "Файл успешно
// загружен.". A blank server returns false at once. Never throws for network or file problems;
// the connection and every transfer are bounded by the peer settings.
bool UploadFileFTP(const std::wstring& path, const std::wstring& server, const std::wstring& directory,
                   const std::wstring& user, const std::wstring& password, bool showMessages);
