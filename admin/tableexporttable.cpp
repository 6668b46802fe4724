/*
 * Describes table exports as data: command identifier, dialog kind, proposed file name, writer
 * and, where the writer needs one, an argument. ExportTripTable in admin/tableexports.cpp acts on
 * a row, so an export with an existing writer needs only a new entry here, while a new writer also
 * needs a case in WriteRow.
 */
#include "admin/tableexporttable.h"

#include "calclib/parameters/parametercodes.h"
#include "uilib/importexport/savetabledialog.h"

namespace {

constexpr int MEASUREMENTS = VSaveTableDialog::KIND_MEASUREMENTS;
constexpr int MEAN_SD = VSaveTableDialog::KIND_MEAN_SD;
constexpr int CSV = VSaveTableDialog::KIND_CSV;
constexpr int PAGE = VSaveTableDialog::KIND_FILE;
using W = VTableWriter;

} // namespace

const std::vector<VTableExport>& TableExports()
{
    // Row 62 has no file name because its report supplies one.
    static const std::vector<VTableExport> rows = {
        {30, PAGE, L"aprinfo_file.html", W::APRINFO_REPORT},
        {31, PAGE, L"aprinfo_dump.html", W::APRINFO_DUMP},
        {32, MEASUREMENTS, L"measures.csv", W::DIALOG},
        {33, MEAN_SD, L"ssko.csv", W::DIALOG},
        {34, CSV, L"crvmarks.csv", W::CURVE_MARKS},
        {35, CSV, L"profmarks.csv", W::PROFILE_MARKS},
        {36, CSV, L"mo_sko_params.csv", W::MEAN_SD, 1},
        {141, PAGE, L"mo_sko_params.html", W::MEAN_SD, 2},
        {142, CSV, L"statistic.csv", W::STATISTICS},
        {84, CSV, L"markers.csv", W::WAY_MARKERS},
        {89, CSV, L"opmarks.csv", W::COORDINATES},
        {154, CSV, L"zeroLinePlan.csv", W::ZERO_LINE, ZEROLINE_PLAN},
        {155, CSV, L"zeroLineLevel.csv", W::ZERO_LINE, ZEROLINE_LEVEL},
        {62, PAGE, L"", W::TRIP_REPORT, 1013},
    };
    return rows;
}

const VTableExport* FindTableExport(int id)
{
    // Returning the row's address is sound because the loop variable is a reference into the
    // static list, not a copy.
    for (const VTableExport& row : TableExports())
        if (row.id == id)
            return &row;
    return nullptr;
}
