#pragma once

// The commands of the "Сохранить как таблицу" sub-menus that hand one part of a trip file to the
// statement dialog: the dialog's kind, the default file name it proposes and what writes the file
// after "Сохранить".

#include <cstdint>
#include <vector>

enum class VTableWriter
{
    // The dialog writes its own table when the user saves.
    DIALOG,
    APRINFO_REPORT,
    APRINFO_DUMP,
    CURVE_MARKS,
    PROFILE_MARKS,
    MEAN_SD,
    STATISTICS,
    WAY_MARKERS,
    COORDINATES,
    ZERO_LINE,
    // The trip report job of the row's argument (its report type), which also names the file.
    TRIP_REPORT,
};

struct VTableExport
{
    int id;
    // The dialog's kind (VSaveTableDialog::KIND_...).
    int kind;
    // Empty for a trip report, whose job gives the name.
    const wchar_t* defaultName;
    VTableWriter writer;
    // The form of the mean and deviation statement (1 CSV, 2 HTML), the zero-line code or the
    // report type.
    std::int32_t argument = 0;
};

// Every row, in menu order.
const std::vector<VTableExport>& TableExports();
// The row of the command identifier, or null.
const VTableExport* FindTableExport(int id);
