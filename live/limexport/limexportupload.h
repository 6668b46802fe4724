#pragma once

// The upload of speed-restriction export records to the operator: each record's document is
// posted to the web service and, when the service cannot take it, stored on the FTP server. A
// record counts as delivered only when the service answered with a success status and a "code"
// of 0, or when the FTP server stored the whole file. Every step is written to the program log and
// to the export log of the ride's folder; the FTP password reaches the server only.
//
// A batch is the records the operator sends at once: once the web service failed, the rest of the
// batch goes to FTP directly; once the FTP server could not be reached or its settings are
// incomplete, the rest skips FTP as well.
//   VLiveLimExportUpload upload;
//   upload.StartBatch();
//   for (VLiveLimExportRecord& record : selected)
//       upload.ExportRecord(record, folder, VLimExportTargets::Read());

#include <string>

class VFileLog;
struct VLiveLimExportRecord;

// The receivers of the records, as the export options give them when read (blanks trimmed).
struct VLimExportTargets
{
    std::wstring httpAddress;
    std::wstring ftpAddress;
    std::wstring ftpUser;
    std::wstring ftpPassword;
    std::wstring ftpDirectory;

    // The REALTIME_* values of the process-wide export options.
    static VLimExportTargets Read();
};

class VLiveLimExportUpload
{
public:
    // The file of the export log in the folder.
    static constexpr const wchar_t* LOG_FILE_NAME = L"export.log";

    // Forgets the failures of the batch before.
    void StartBatch();

    // Exports the record; the outcome is its state (2 to 5). The lines go to "export.log" in the
    // folder; with an empty folder only to the program log.
    void ExportRecord(VLiveLimExportRecord& record, const std::wstring& logFolder, const VLimExportTargets& targets);

    // Posts the UTF-8 document; true with the answer's body when the service answered with a
    // success status and a body within the reply limit. An address without a scheme is taken as
    // "http://" + address; one of another scheme is refused. Every failure makes the rest of the
    // batch skip the web service.
    bool UploadOverstepHttp(const std::string& document, const std::wstring& address, std::string& answer,
                            VFileLog& log);
    // Stores the UTF-8 document under the file name in the FTP directory; true when stored. A
    // server that cannot be reached or refuses the login makes the rest of the batch skip FTP.
    bool UploadOverstepFtp(const std::string& document, const std::wstring& fileName, const VLimExportTargets& targets,
                           VFileLog& log);

    bool IsWebSkipped() const { return skipWeb; }
    bool IsFtpSkipped() const { return skipFtp; }

private:
    // The web-service step; false when the record still has to go to FTP.
    bool ExportToWeb(VLiveLimExportRecord& record, const std::string& document, const VLimExportTargets& targets,
                     VFileLog& log);
    void ExportToFtp(VLiveLimExportRecord& record, const std::string& document, const VLimExportTargets& targets,
                     VFileLog& log);

    bool skipWeb = false;
    bool skipFtp = false;
};
