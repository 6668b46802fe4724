#include "dblib/services/backup.h"

#include "dblib/services/serverversion.h"
#include "dblib/services/serviceoutput.h"
#include "baselib/progress/progressbox.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

namespace
{

// gbak reports a failure by these lines and ends its output normally.
bool IsErrorLine(const std::string& line)
{
    return line.find("ERROR:") != std::string::npos || line.find("Exiting before completion") != std::string::npos;
}

// Thrown out of the output's reader to end it at a stop.
struct VStopRequested
{
};

std::chrono::milliseconds LineDelay()
{
    const char* text = std::getenv(SERVICE_LINE_DELAY_VARIABLE);
    return std::chrono::milliseconds(text ? std::strtol(text, nullptr, 10) : 0);
}

// Holds the line for the delay, in short steps that keep the wait window live, until a stop.
void HoldLine(std::chrono::milliseconds delay, VProgressInterface& wait)
{
    const auto until = std::chrono::steady_clock::now() + delay;
    while (!wait.GetStopFlag() && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wait.Update();
    }
}

void StopServiceAction(isc_svc_handle& handle, const VServiceStop& stop)
{
    try
    {
        ServiceDetach(handle);
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(error.what());
    }
    std::error_code error;
    std::filesystem::remove(stop.GetWrittenFile(), error);
    if (error)
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось удалить файл " << Utf8ToWString(stop.GetWrittenFile()) << L": "
                                    << Utf8ToWString(error.message());
    VLogStream(LOG_LEVEL_INFO) << stop.GetText() << L" " << Utf8ToWString(stop.GetWrittenFile());
    throw VUserException(stop.GetText());
}

} // namespace

VServiceStop::VServiceStop(std::string writtenFile, std::wstring text)
    : writtenFile(std::move(writtenFile)), text(std::move(text))
{
    std::error_code missing;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(this->writtenFile, missing);
    if (!missing)
        before = written;
}

bool VServiceStop::HasBegunFile() const
{
    std::error_code missing;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(writtenFile, missing);
    return !missing && (!before || written != *before);
}

const char* const BackupFinishedLine = "closing file, committing, and finishing";

void ServiceBackupDatabase(isc_svc_handle& handle, const std::string& databasePath, const std::string& backupPath,
                           VProgressInterface* wait)
{
    VServiceBlock block(isc_action_svc_backup);
    block.AddText(isc_spb_dbname, databasePath).AddText(isc_spb_bkp_file, backupPath).AddTag(isc_spb_verbose);
    const VServiceStop stop(backupPath, BACKUP_STOPPED_TEXT);
    StartServiceAction(handle, block);
    if (wait)
    {
        wait->SetTitle(L"Резервное копирование БД");
        wait->Update();
    }
    ReadBackupToolOutput(handle, BackupFinishedLine, L"Не удалось создать резервную копию базы данных.", wait, &stop);
}

void ReadBackupToolOutput(isc_svc_handle& handle, const char* finishedLine, const std::wstring& failureMessage,
                          VProgressInterface* wait, const VServiceStop* stop)
{
    std::wstring errors;
    bool confirmed = false;
    int endValue = 0;
    const std::chrono::milliseconds delay = wait ? LineDelay() : std::chrono::milliseconds(0);
    VServiceEnd end = VServiceEnd::Finished;
    try
    {
        end = ReadServiceOutput(
            handle,
            [&errors, &confirmed, finishedLine, wait, stop, delay](const std::string& line) {
                if (IsErrorLine(line))
                    errors += DecodeToWString(line) + L"\n";
                if (line.find(finishedLine) != std::string::npos)
                    confirmed = true;
                if (!wait)
                    return;
                wait->SetPosition(0, 1);
                wait->Update();
                if (delay.count() > 0)
                    HoldLine(delay, *wait);
                // Before the action has begun its file, a removal could come first and the file
                // then be written whole: the stop waits for the line after.
                if (stop && wait->GetStopFlag() && stop->HasBegunFile())
                    throw VStopRequested();
            },
            endValue);
    }
    catch (const VStopRequested&)
    {
        StopServiceAction(handle, *stop);
    }
    // An action that did not finish cleanly left no usable file: nothing may go on after it.
    if (end != VServiceEnd::Finished)
        errors += (boost::wformat(L"Вывод сервера прерван: <%d>") % endValue).str();
    // The server reports a failure in the status of the action, which may arrive only after the
    // output has ended: the action counts as done when its last step is in the output.
    else if (errors.empty() && !confirmed)
        errors += L"Сервер не подтвердил завершение операции.";
    if (!errors.empty())
        throw VSimpleException(failureMessage, errors, V_SOURCE);
}

int GetBackupFileVersion(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    // The description record: type 0, then attributes of type, length and value until type 0.
    char recordType = 1;
    if (!file.get(recordType) || recordType != 0)
        return 0;
    for (;;)
    {
        char type = 0;
        char length = 0;
        if (!file.get(type) || type == 0 || !file.get(length))
            return 0;
        if (type == 2)
        {
            char format = 0;
            if (!file.get(format))
                return 0;
            switch (static_cast<unsigned char>(format))
            {
            case 8: return 2;
            case 10: return 3;
            default: return 1;
            }
        }
        if (!file.seekg(static_cast<unsigned char>(length), std::ios::cur))
            return 0;
    }
}
