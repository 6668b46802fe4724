/*
 * Writes live messages of the processing as rows into HTML logs, one file per kind of message.
 * WriteHtml picks the log with KindOf, starts the file with its head if it does not exist, and
 * appends one row; CloseProcessingLogs later adds the closing markup to the logs that exist. No
 * open file or state is kept between messages: whether a log is new, open or closed is read from
 * the disk each time, the closed state from the file's last bytes. Restricting oversteps are also
 * passed on to the notification writer, whatever became of their log row.
 */
#include "calclib/reports/processinglogs.h"

#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/pipeline/livemessagedata.h"
#include "calclib/reports/notificationwriter.h"
#include "calclib/situation/kmrating.h"
#include "calclib/situation/ratedkm.h"
#include "calclib/situation/situation.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "t6flib/files/filename.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace {

// The suffix follows the run's prefix in the file name; the title serves as page title, heading
// and name in warnings.
struct VLogKind
{
    const wchar_t* suffix;
    const wchar_t* title;
};

// In the order the logs are closed.
constexpr std::array<VLogKind, 7> LOG_KINDS = {{
    {L"_aprinfo_log.html", L"Априорные события"},
    {L"_marks.html", L"Метки оператора"},
    {L"_ovr_geometry.html", L"Отступления (геометрия)"},
    {L"_ovr_express.html", L"Отступления (экспресс-оценка)"},
    {L"_ovr_extra.html", L"Отступления (дополнительные)"},
    {L"_ovr_service.html", L"Отступления (служебные)"},
    {L"_kmresult.html", L"Балловая оценка км"},
}};
// These are indexes into LOG_KINDS, so both must be kept in the same order.
enum : std::size_t
{
    APRINFO_LOG,
    MARKS_LOG,
    GEOMETRY_LOG,
    EXPRESS_LOG,
    EXTRA_LOG,
    SERVICE_LOG,
    KM_LOG
};

// The result points into LOG_KINDS, so callers may compare it by address. Null means that the
// message has no log. A result for an overstep or a kilometre also promises that its data pointer
// is set, and WriteHtml relies on that when it dereferences it.
const VLogKind* KindOf(const VLiveMessageData& message)
{
    switch (message.kind)
    {
    case VLiveMessageData::KIND_APRINFO_EVENT:
        return &LOG_KINDS[APRINFO_LOG];
    case VLiveMessageData::KIND_OPERATOR_MARK:
        return &LOG_KINDS[MARKS_LOG];
    case VLiveMessageData::KIND_OVERSTEP:
        if (!message.overstep)
            return nullptr;
        switch (message.overstep->GetGroup())
        {
        case 1:
            return &LOG_KINDS[GEOMETRY_LOG];
        case 5:
        case 6:
            return &LOG_KINDS[EXPRESS_LOG];
        case 2:
            return &LOG_KINDS[EXTRA_LOG];
        // A group without a case of its own still gets logged, among the service oversteps.
        default:
            return &LOG_KINDS[SERVICE_LOG];
        }
    case VLiveMessageData::KIND_KM:
        return message.kmData ? &LOG_KINDS[KM_LOG] : nullptr;
    default:
        return nullptr;
    }
}

std::wstring LogPath(const std::wstring& folder, const std::wstring& prefix, const VLogKind& kind)
{
    VFileName path(folder, L"");
    path.SetName(prefix + kind.suffix);
    return path.GetPath();
}

// What closes a log, as the file holds it.
std::wstring LogEnd()
{
    return L"</tbody></table>\n" + HtmlPageEnd() + L"\n";
}

std::string LogEndBytes()
{
    // The line ends are made CR LF because IsClosed compares these bytes with a file read in
    // binary mode.
    return ToCrLf(WStringToUtf8(HtmlPageEnd() + L"\n"));
}

// The log ends with the page end.
bool IsClosed(const std::wstring& path)
{
    static const std::string end = LogEndBytes();
    // Opening at the end makes tellg return the size, so only the tail of a long log is read.
    std::ifstream file(ToNativePath(path), std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    // A shorter file cannot hold the page end, and the check keeps the seek offset below from
    // going negative.
    if (size < static_cast<std::streamoff>(end.size()))
        return false;
    file.seekg(size - static_cast<std::streamoff>(end.size()));
    std::string tail(end.size(), '\0');
    return file.read(tail.data(), static_cast<std::streamsize>(tail.size())) && tail == end;
}

// Once per log file of the process: a run has a folder of its own, so this is once per run.
bool FirstReport(const std::wstring& key)
{
    // Shared by the whole process and guarded by the mutex. The callers' prefixes "append:" and
    // "closed:" give one path two separate reports.
    static std::mutex mutex;
    static std::set<std::wstring> reported;
    const std::lock_guard<std::mutex> lock(mutex);
    return reported.insert(key).second;
}

void Append(const VUtf8Stream& text, const std::wstring& path)
{
    // The report is looked up only after a failed append, so a success does not use it up.
    if (!text.AppendToFile(path) && FirstReport(L"append:" + path))
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось записать в журнал обработки " << path
                                    << L"; его следующие строки теряются";
}

void WriteHead(VUtf8Stream& out, const VLogKind& kind)
{
    // These stay empty when no situation is installed, and the head is then written without them
    // rather than not at all.
    std::wstring dirCode, dirName, wayCode;
    try
    {
        const VSituation& situation = CheckedCurrentSituation();
        dirCode = situation.GetAprinfo().GetDirCode();
        dirName = situation.GetAprinfo().dirName;
        wayCode = situation.GetAprinfo().GetWayName();
    }
    catch (const std::runtime_error& e)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Журнал обработки \"" << kind.title << L"\" без направления и пути: "
                                   << std::string(e.what());
    }
    out << HtmlPageBegin(kind.title, L"", 1);
    out << L"<h3>" << kind.title << L"</h3>\n\n";
    out << L"<p><strong>Направление:</strong> " << HtmlEscape(dirCode) << L" (" << HtmlEscape(dirName) << L")<br>\n";
    // The paragraph is left open on purpose of the rows that follow: the kilometre log adds its
    // instruction line to it before closing it.
    out << L"<strong>Путь:</strong> " << HtmlEscape(wayCode) << L"<br>\n";
}

void WriteOverstepRow(VUtf8Stream& out, const VBasicOverstep& overstep, bool head)
{
    if (head)
        out << L"<table><thead><tr><th>координата</th><th>префикс</th><th>тип</th><th>разм</th><th>длина</th>"
               L"<th>к-во</th><th>степ</th>"
               L"<th>баллы</th><th>приказ</th><th>огр-е</th><th>примечания</th></tr></thead><tbody>\n";
    // An excluded overstep keeps its row, but its penalty and restriction cells are left blank.
    const bool excluded = overstep.IsExcluded();
    out << L"<tr><td>" << WayCoordToString(overstep.GetWayCoord()) << L"</td>";
    out << L"<td>" << HtmlEscape(overstep.GetPrefix()) << L"</td>";
    out << L"<td class=left>" << HtmlEscape(overstep.GetFullTypeText()) << L"</td>";
    out << L"<td>" << overstep.GetValueText() << L"</td>";
    out << L"<td>" << overstep.GetLengthText() << L"</td>";
    out << L"<td>" << overstep.GetExtraText() << L"</td>";
    out << L"<td class=left>" << overstep.GetDegreeText() << L"</td>";
    out << (excluded ? L"<td>&nbsp;</td>" : L"<td>" + overstep.GetPenaltyText() + L"</td>");
    out << L"<td>" << overstep.GetSpeeds().ToString() << L"</td>";
    out << (excluded ? L"<td>&nbsp;</td>" : L"<td>" + overstep.GetRestrictionText() + L"</td>");
    out << L"<td class=left>" << HtmlEscape(overstep.WriteComments()) << L"</td></tr>\n";
}

void WriteKmRow(VUtf8Stream& out, const VLiveKmData& km, bool head)
{
    // The instruction is written only once, from the kilometre that starts the file.
    if (head)
        out << L"<strong>Инструкция:</strong> " << GetInstructionName(km.GetInstruction()) << L"</p>\n"
            << L"<table>" << VKmRating(VAprinfo(), km.GetInstruction()).GetTableHead(true) << L"<tbody>";
    out << VRatedKm(km).GetHtmlRow(true);
}

} // namespace

void VLiveMessageData::WriteHtml(const std::wstring& folder, const std::wstring& prefix,
                                 VNotificationWriter* notifications) const
{
    const VLogKind* kind = KindOf(*this);
    if (!kind)
        return;
    try
    {
        const std::wstring path = LogPath(folder, prefix, *kind);
        // With an error code the existence check reports failure through it instead of throwing.
        std::error_code error;
        const bool exists = std::filesystem::exists(ToNativePath(path), error);
        // The page has ended in such a file, so a further row would land behind its closing tags.
        // The row is dropped, and the warning appears once per path.
        if (exists && IsClosed(path))
        {
            if (FirstReport(L"closed:" + path))
                VLogStream(LOG_LEVEL_WARN) << L"Журнал обработки " << path
                                           << L" уже закрыт; новые строки в него не пишутся";
        }
        else
        {
            // Head and first row are gathered in one stream and appended together, so a new log
            // does not start with a head alone.
            VUtf8Stream out;
            if (!exists)
                WriteHead(out, *kind);
            if (kind == &LOG_KINDS[KM_LOG])
                WriteKmRow(out, *kmData, !exists);
            else if (kind == &LOG_KINDS[APRINFO_LOG] || kind == &LOG_KINDS[MARKS_LOG])
            {
                if (!exists)
                    out << L"</p><table><thead><tr><th>координата</th><th>событие</th></tr></thead><tbody>\n";
                out << L"<tr><td>" << WayCoordToString(wayCoord) << L"</td><td class=left>" << HtmlEscape(text)
                    << L"</td></tr>\n";
            }
            else
                WriteOverstepRow(out, *overstep, !exists);
            Append(out, path);
        }
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Журнал обработки: " << e.what();
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Журнал обработки: " << e.GetDescription();
    }
    // This stands outside the try block so that a failed or closed log does not hold back the
    // notice. The member is named through this because the local kind hides it.
    if (this->kind == KIND_OVERSTEP && notifications)
        notifications->AddOverstep(overstep);
}

void CloseProcessingLogs(const std::wstring& folder, const std::wstring& prefix)
{
    for (const VLogKind& kind : LOG_KINDS)
    {
        const std::wstring path = LogPath(folder, prefix, kind);
        std::error_code error;
        // A log that never got a row is not created here, and one already closed is skipped, so a
        // second call adds nothing to it.
        if (!std::filesystem::exists(ToNativePath(path), error) || IsClosed(path))
            continue;
        VUtf8Stream out;
        out << LogEnd();
        Append(out, path);
    }
}
