#pragma once

// The copy of a stretch of a trip into a new file: the stretch from the bounds the user typed
// (exact bounds in kilometres and metres, or whole kilometres of the trip's kilometre list), the
// target proposed and offered, and the copy written whole or not at all, a trip file or, for a
// name ending in ".inm", an INM measurement file.

#include "t6flib/coords/waysection.h"
#include "t6flib/files/filename.h"

#include <string>

class VAprinfo;
class VDataSet;
class VProgressBox;

// The texts of the bound fields.
struct VCopyBoundsTexts
{
    std::wstring startKm;
    std::wstring startMetre;
    std::wstring endKm;
    std::wstring endMetre;
    std::wstring firstKm;
    std::wstring lastKm;
};

// The fields of a trip's way section: the start metre rounded down, the end metre rounded up,
// the whole kilometres those of the start and the end.
VCopyBoundsTexts MakeCopyBoundsTexts(const VWaySection& trip);

// The stretch of the fields: with wholeKms from the first metre of the first kilometre to the
// end of the last one as the a-priori information numbers them (a kilometre it does not hold
// spans 0 to 1000 m), else the exact bounds. Each field read must be a whole number and the end
// must not lie before the start by the a-priori information; otherwise VSimpleException names
// the field.
VWaySection ReadCopySection(const VCopyBoundsTexts& texts, bool wholeKms, const VAprinfo& aprinfo);

// "copy_of_" and the source's name without its extension, in the source's folder.
VFileName ProposeCopyTarget(const VFileName& source);
// The file types offered for the copy: the trip files of the source's kind, then INM files.
std::wstring CopyTargetFileTypes(const VFileName& source);
// The path chosen under the file type at that position of CopyTargetFileTypes: a name without
// an extension gets the type's.
VFileName ChosenCopyTarget(const std::wstring& path, int fileType, const VFileName& source);

// Copies the stretch of the source into the target: from the source in memory, or with
// readSourceAgain from its file read anew. A trip file is made under a temporary name in the
// target's folder and put in the target's place only when it was written whole; an INM file
// is written whole or not at all. False with the reason, no file of the copy left and a file
// that was at the target untouched, when the copy or the writing fails.
bool CopyParametersToFile(VDataSet& source, const VWaySection& section, const VFileName& target,
                          bool readSourceAgain, VProgressBox& progress, std::wstring& error);
