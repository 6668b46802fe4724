#pragma once

// The file quality report: an HTML page "Оценка качества файлов" with one table row per trip
// file, each check of the file's phasing searched fully. No trip file is changed. The page is
// built in memory and written by Finish only.

#include "baselib/text/utf8stream.h"

#include <memory>
#include <string>

class VAUIProgressDialog;

class VFileQualityReport
{
public:
    // Starts the page head.
    explicit VFileQualityReport(const std::wstring& outputPath);

    // Opens the trip file, builds its checks and searches every one that needs it. A progress
    // whose stop flag is set skips the searches left and adds nothing for the file. first starts
    // the table with its head (ending a table begun before); a row is never written without a
    // head, so the first row written gets one also when the first file was stopped.
    void AddFile(const std::wstring& tripPath, const std::shared_ptr<VAUIProgressDialog>& progress, bool first);
    // Ends the table (when a head was written) and the page and saves it with a byte order mark;
    // false when the file cannot be written, the old file then staying as it was.
    bool Finish();

    const std::wstring& GetOutputPath() const { return outputPath; }

private:
    VUtf8Stream page;
    std::wstring outputPath;
    bool tableStarted = false;
};
