#pragma once

#include "live/processing/recordsection.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class VAprinfo;
class VBasicOverstep;
class VLiveParameter;
class VSectionTail;
struct VRideIds;

// The sections of one ride. Each route fragment of the ride opens a section; after a new
// section is opened the older ones keep receiving every frame until the first frame outside a
// curve, which still goes to all of them, and then they are closed.
class VRideRecorder
{
public:
    explicit VRideRecorder(const VProgramFolders& folders = VProgramFolders::Instance()) : folders(folders) {}
    // Closes every open section.
    ~VRideRecorder();
    VRideRecorder(const VRideRecorder&) = delete;
    VRideRecorder& operator=(const VRideRecorder&) = delete;

    // Opens the next section, in the first folder index after the last section's whose folder
    // holds no section header, and returns its opening time; the file-system error of a folder that cannot be made
    // propagates and no section is added. The older sections' held frames go: the frames the
    // binder holds now belong to the new one.
    VTime AddSection(const VAprinfo& aprinfo, const VSectionDescription& description, const VRideIds& ids);
    void WriteFrame(const VLiveParameter& frame);
    void WriteOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
    // The open sections' buffers to their files now.
    void Flush();
    // The tail to the newest section (VRecordSection::KeepTail); false without one.
    bool KeepTail(const VSectionTail& tail);
    // The frames the binder holds appended to the newest section's (VRecordSection::KeepHeld);
    // false without one.
    bool KeepHeld(const VSectionTail& held);
    // The number of the newest section's last frame on disk; -1 before the first or without one.
    std::int64_t GetFlushedFrame() const;
    void CloseAll();
    // Rewrites "ids" of every open section.
    void RewriteIds(const VRideIds& ids);

    std::size_t GetSectionCount() const { return sections.size(); }
    const VRecordSection& GetSection(std::size_t index) const { return *sections.at(index); }
    std::wstring GetLastSectionFolder() const;
    std::time_t GetSectionStartTime(std::size_t index) const;
    std::int64_t GetLastFrameNumber() const { return lastFrame; }

private:
    const VProgramFolders& folders;
    std::vector<std::unique_ptr<VRecordSection>> sections;
    std::int64_t lastFrame = -1;
    // The last frame lay outside every curve.
    bool closeOlder = true;
};
