#pragma once

// The ride section folders in the temporary folder: their names, the files in them, listing and
// deletion. The folders of this process are found by index; those a run that ended abnormally
// left behind are found by ListOrphanedSections.

#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <string>
#include <vector>

struct VRideIds;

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

// Writes "ids" of the section and logs it at level 4.
void WriteSectionIds(const VRideIds& ids, unsigned index, const VProgramFolders& folders = VProgramFolders::Instance());
