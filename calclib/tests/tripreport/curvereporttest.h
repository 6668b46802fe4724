#pragma once

// What the tests of the curves report share: the curve report trip of the fixtures opened as the
// report opens it, a page of a mode written and read back, and the check that a table is a
// well-formed grid.

#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <string>
#include <vector>

class VCurveReportTest : public VSectionTest
{
protected:
    // Writes the trip of the description with the stored curve lists of the fixture and opens it.
    void OpenTrip(const VSyntheticTripSpec& spec = MakeCurveReportTripSpec());
    // The section's result for the mode, its page written to Page(mode).
    std::wstring Export(int mode);
    std::wstring Page(int mode) const;
    // The bytes of the mode's page, written now; the test fails when nothing was written.
    std::string ExportPage(int mode);
    // The page's only table, written now.
    VHtmlTable ExportTable(int mode);

    // The curves evaluate by the process's options.
    const VNormOptions options{L"ГН-617"};
    VDataSet dataSet;
    VSyntheticTrip trip;
};

// The curve report trip with the wear of both rails: the car's sensors and the rail-profile
// channels, so that the wear parameters of every mode load.
VSyntheticTripSpec CurveReportWearSpec();

// Why the table is no grid, empty when it is one: every row, with the cells that earlier rows of
// its group span down into it, fills exactly the columns of the first row; no cell spans no
// column or row, and no row span reaches past its row group.
std::wstring CheckTableGrid(const VHtmlTable& table);

// The rows of the table's row group (0 the header).
std::vector<VHtmlRow> GroupRows(const VHtmlTable& table, std::size_t group);

// The number written as the pages write it: fixed notation with the decimals.
std::wstring Fixed(double value, int decimals);
