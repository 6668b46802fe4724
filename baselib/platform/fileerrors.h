#pragma once

#include <string>

// Why a file cannot be read, in the user's words; empty when it opens for reading and is a
// regular file. The file is opened (without waiting on a pipe) and closed at once, so the answer
// is the system's own for this process: its rights, a folder or a device in the file's place,
// a file that has gone.
std::wstring GetFileReadFailure(const std::string& path);

// The user's words for a system error of opening or reading a file (an errno value): "нет прав
// на чтение файла" for EACCES and EPERM, and so on; an error without words of its own is named
// by its number and the system's text.
std::wstring DescribeFileError(int error);

// The user's words for a system error of making or writing a folder: "нет прав на запись" for
// EACCES and EPERM, "диск доступен только для чтения" for EROFS, and so on; an error without
// words of its own is named by its number and the system's text.
std::wstring DescribeFolderWriteError(int error);
