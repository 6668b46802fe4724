#pragma once

// The ride section folders in the temporary folder: their names, the files in them, listing and
// deletion. The folders of this process are found by index; those a run that ended abnormally
// left behind are found by ListOrphanedSections.

#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct VRideIds;

// A finished section whose coordinate spans less than this (m) is written as a trip file only
// when the operator says so at the stop: a ride that keeps restarting its registration leaves
// such stubs by the dozen.
inline constexpr double MIN_TRIP_SECTION_LENGTH = 100;

// How much a section recorded: its frames and the span of its coordinate, |last − first| of
// "absCoord" in metres (0 without a frame, or when the span is no finite number).
struct VSectionExtent
{
    std::size_t frames = 0;
    double length = 0;

    bool IsShort() const { return length < MIN_TRIP_SECTION_LENGTH; }
};

// The folder of a section of a process: the temporary folder and "live.<pid>.<index>".
std::wstring GetSectionFolder(unsigned pid, unsigned index, const VProgramFolders& folders = VProgramFolders::Instance());
// The same for this process.
std::wstring GetSectionFolder(unsigned index, const VProgramFolders& folders = VProgramFolders::Instance());
// A file of a section folder: the folder, the name and ".tmp".
VFileName GetSectionFilePath(const std::wstring& folder, const std::wstring& name);
VFileName GetSectionFilePath(unsigned index, const std::wstring& name,
                             const VProgramFolders& folders = VProgramFolders::Instance());

// The indices 0 to 999 whose folder of this process exists, ascending; with onlyFinalized only
// those holding "flag_finalized".
std::vector<unsigned> ListSections(bool onlyFinalized, const VProgramFolders& folders = VProgramFolders::Instance());

// A section folder that a process which no longer runs left behind.
struct VOrphanedSection
{
    std::wstring folder;
    unsigned pid = 0;
    unsigned index = 0;
    bool finalized = false;
};

// The section folders of processes that no longer run, by process id and index; a folder of a
// process that runs (this one too) is never listed.
std::vector<VOrphanedSection> ListOrphanedSections(const VProgramFolders& folders = VProgramFolders::Instance());

// Removes a section folder with every file and its subfolders "graph" and "ppr"; a problem is
// logged at level 1 and the rest is removed all the same.
void DeleteSectionFolder(const std::wstring& folder);
void DeleteSection(unsigned index, const VProgramFolders& folders = VProgramFolders::Instance());

// The extent of the recording in the section folder; none when its coordinate buffer is missing
// or cannot be read: nothing then tells how long the section is.
std::optional<VSectionExtent> ReadSectionExtent(const std::wstring& folder);

// Writes "ids" of the section and logs it at level 4.
void WriteSectionIds(const VRideIds& ids, unsigned index, const VProgramFolders& folders = VProgramFolders::Instance());
