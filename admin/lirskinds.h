#pragma once

// The data kinds of a diagnostics-system (ЛИРС) export, in the order their packages are built:
// the item of the kinds dialog that asks for it, the text the progress window adds to the file's
// name and the package step of the processor.

#include "uilib/importexport/lirsexportdialog.h"

#include <array>

class VLIRS_Processor;

struct VLirsKind
{
    const wchar_t* item;
    const wchar_t* progressSuffix;
    bool (VLIRS_ExportDialog::*wanted)() const;
    void (VLIRS_Processor::*step)();
};

// By the position of the item in the dialog's list.
const std::array<VLirsKind, VLIRS_ExportDialog::PART_COUNT>& LirsKinds();
