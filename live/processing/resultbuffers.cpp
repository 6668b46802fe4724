/*
 * Supplies the bodies behind the buffers and the side-track notice: a Put only appends to the
 * outputQueue of the base class, so items leave in order of arrival, and a notice goes to the
 * shared LiveNotices queue.
 */
#include "live/processing/resultbuffers.h"

#include "calclib/situation/situation.h"
#include "live/threads/noticequeue.h"
#include "t6flib/coords/waycoord.h"

#include <boost/format.hpp>

void VDefaultSidewayHandler::Notify(const std::wstring& text)
{
    LiveNotices().Push(VNotice{L"Съезд", text, VNoticeIcon::INFORMATION});
}

std::wstring SidewayNoticeText(const VLiveParameter& frame, bool entry)
{
    const wchar_t* pattern = entry ? L"Съезд с пути на переводную кривую %1%" : L"Съезд с переводной кривой на путь %1%";
    return (boost::wformat(pattern) % WayCoordToString(CurrentSituation().GetRealCoord(frame.absCoord))).str();
}

VOverstepAggregator::~VOverstepAggregator()
{
    // Reported in the destructor's body, while the base class still owns its queue.
    ReportUnprocessedData(L"VOverstepAggregator");
}

void VOverstepAggregator::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    outputQueue.push_back(overstep);
}

void VKmDataAggregator::Put(const boost::shared_ptr<VLiveKmData>& record)
{
    outputQueue.push_back(record);
}
