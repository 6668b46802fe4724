/*
 * Keeps the recording sections of one ride in the order they were opened and passes frames,
 * oversteps and flushes to those still open. AddSection appends at the end, so the back element is
 * the newest section, and tails, held frames and the flushed frame number concern it alone.
 * WriteFrame closes the older ones after a frame outside a curve. Closed sections stay in the
 * list, so positions in it remain valid for the whole ride.
 */
#include "live/processing/riderecorder.h"

#include "baselib/log/log.h"
#include "calclib/frames/liveparameter.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectionlayout.h"

#include <filesystem>
#include <system_error>

VRideRecorder::~VRideRecorder()
{
    CloseAll();
}

VTime VRideRecorder::AddSection(const VAprinfo& aprinfo, const VSectionDescription& description, const VRideIds& ids)
{
    // A section whose trip file a stop could not write stays in its folder, its header in it, until
    // the program's next start: a later ride of the process records beside it, never over it.
    unsigned index = sections.empty() ? 0 : sections.back()->GetIndex() + 1;
    std::error_code error;
    // With a last index of 2 and a header already in folder 3, the new section gets 4. A
    // file-system error makes exists return false, which ends the search.
    while (std::filesystem::exists(GetSectionFilePath(index, SECTION_DESCR, folders).GetFsPath(), error))
        ++index;
    // Built before the list or the older sections are touched, so an exception here leaves both as
    // they were.
    auto section = std::make_unique<VRecordSection>(index, aprinfo, description, ids, folders);
    const VTime opened = section->GetStartTimes().front();
    for (const auto& older : sections)
        older->HandOverHeld();
    sections.push_back(std::move(section));
    return opened;
}

void VRideRecorder::WriteFrame(const VLiveParameter& frame)
{
    lastFrame = frame.frameNumber;
    // Taken anew from every frame: a section opened inside a curve keeps the older ones open
    // until the curve ends.
    closeOlder = frame.marks.curveSide == 0;
    for (std::size_t j = 0; j < sections.size(); ++j)
    {
        VRecordSection& section = *sections[j];
        if (!section.IsOpen())
            continue;
        section.WriteFrame(frame);
        // The newest section never passes this test: of two sections, 0 is closed and 1 goes on
        // recording.
        if (closeOlder && j + 1 < sections.size())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Закрытие участка номер " << j << L" в кадре номер " << lastFrame;
            section.Finalize();
        }
    }
}

void VRideRecorder::WriteOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    for (const auto& section : sections)
        if (section->IsOpen())
            section->WriteOverstep(overstep);
}

void VRideRecorder::Flush()
{
    for (const auto& section : sections)
        if (section->IsOpen())
            section->Flush();
}

bool VRideRecorder::KeepTail(const VSectionTail& tail)
{
    return !sections.empty() && sections.back()->KeepTail(tail);
}

bool VRideRecorder::KeepHeld(const VSectionTail& held)
{
    return !sections.empty() && sections.back()->KeepHeld(held);
}

std::int64_t VRideRecorder::GetFlushedFrame() const
{
    return sections.empty() ? -1 : sections.back()->GetFlushedFrame();
}

void VRideRecorder::CloseAll()
{
    // Sections already closed by WriteFrame or an earlier CloseAll get Finalize again, so it has
    // to tolerate repeated calls.
    for (const auto& section : sections)
        section->Finalize();
}

void VRideRecorder::RewriteIds(const VRideIds& ids)
{
    for (const auto& section : sections)
        if (section->IsOpen())
            WriteSectionIds(ids, section->GetIndex(), folders);
}

std::wstring VRideRecorder::GetLastSectionFolder() const
{
    return sections.empty() ? std::wstring() : sections.back()->GetFolder();
}

std::time_t VRideRecorder::GetSectionStartTime(std::size_t index) const
{
    // The index is the position in this ride's list, not the folder index; one beyond the list
    // throws std::out_of_range.
    return static_cast<std::time_t>(sections.at(index)->GetStartTimes().front().ToTimeT());
}
