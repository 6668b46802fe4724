#include "dblib/services/backup.h"

#include "dblib/services/serviceoutput.h"
#include "baselib/progress/progressbox.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <fstream>

namespace
{

// gbak reports a failure by these lines and ends its output normally.
bool IsErrorLine(const std::string& line)
{
    return line.find("ERROR:") != std::string::npos || line.find("Exiting before completion") != std::string::npos;
}

} // namespace

const char* const BackupFinishedLine = "closing file, committing, and finishing";

void ServiceBackupDatabase(isc_svc_handle& handle, const std::string& databasePath, const std::string& backupPath,
                           VProgressInterface* wait)
{
    VServiceBlock block(isc_action_svc_backup);
    block.AddText(isc_spb_dbname, databasePath).AddText(isc_spb_bkp_file, backupPath).AddTag(isc_spb_verbose);
    StartServiceAction(handle, block);
    if (wait)
    {
        wait->SetTitle(L"Резервное копирование БД");
        wait->Update();
    }
    ReadBackupToolOutput(handle, BackupFinishedLine, L"Не удалось создать резервную копию базы данных.", wait);
}

void ReadBackupToolOutput(isc_svc_handle& handle, const char* finishedLine, const std::wstring& failureMessage,
                          VProgressInterface* wait)
{
    std::wstring errors;
    bool confirmed = false;
    int endValue = 0;
    const VServiceEnd end = ReadServiceOutput(
        handle,
        [&errors, &confirmed, finishedLine, wait](const std::string& line) {
            if (IsErrorLine(line))
                errors += DecodeToWString(line) + L"\n";
            if (line.find(finishedLine) != std::string::npos)
                confirmed = true;
            if (wait)
            {
                wait->SetPosition(0, 1);
                wait->Update();
            }
        },
        endValue);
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
