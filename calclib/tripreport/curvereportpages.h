#pragma once

// The tables of the curves report that ExportCurvesHtml hands to their own writers. The frame
// writes the page head, "<table>", then the mode's header writer; for every curve that passes
// its mark check "<tbody>", the mode's rows writer and "</tbody>"; then "</table>". A writer sets
// the precision of each number it writes (the stream is in fixed notation and keeps the
// precision from cell to cell) and escapes every text from outside.

#include "t6flib/coords/speeds.h"

#include <cstddef>
#include <deque>
#include <string>

class VCurve;
class VCurveList;
class VDataSet;
class VUtf8Stream;
struct VCurveWearSection;

// What the frame gives a table writer.
struct VCurvePage
{
    VDataSet& dataSet;
    VUtf8Stream& writer;
    int mode;
    // The table's curve list: the model curves in modes 8 and 11, the marked curves otherwise.
    VCurveList& curves;
    // The speed kinds of all the list's curves together, ascending.
    const VSpeedCategorySet& speedKinds;
    // The threshold of the experimental permitted speed of mode 0; none is shown unless above 0.
    float experimentalAnp;
};

// Modes 0 ("Кривые") and 1 ("Кривые на станционных путях"): the header, and the rows of one
// curve: a group for the whole curve and one per circular part, a row per speed kind in each.
void WriteCurveTableHeader(const VCurvePage& page);
void WriteCurveTableRows(const VCurvePage& page, const VCurve& curve, std::size_t number);

// Mode 8 ("Модельные кривые"): the header, and a row for the whole curve and one per circular
// part, with a column per speed kind of the page in each block of speed columns.
void WriteModelCurveTableHeader(const VCurvePage& page);
void WriteModelCurveTableRows(const VCurvePage& page, const VCurve& curve, std::size_t number);

// Modes 2 ("Попикетный износ на кривых") and 3 ("Позвеньевой износ на кривых"): the header, and
// the rows of one curve of the number (its 1-based place in the list).
void WriteCurveWearHeader(const VCurvePage& page);
void WriteCurveWearRows(const VCurvePage& page, const VCurve& curve, std::size_t number);

// Modes 5 (the wear distribution), 6 and 7 (the sections over the thresholds) and 13 (the wear
// runs over 5/12/15/20 mm): the header, and the rows of one curve. For mode 13 the frame asks the
// curve for its runs (VCurve::GetPicketWear) first, leaves out a curve without any, and hands
// the runs over; the other modes get none.
void WriteCurveWearExcessHeader(const VCurvePage& page);
void WriteCurveWearExcessRows(const VCurvePage& page, const VCurve& curve, std::size_t number,
                              const std::deque<VCurveWearSection>& runs);

// Modes 4 (the ФПО areas) and 14 (the pickets with restricted speeds): the header, and the rows
// of one curve.
void WriteCurveSpeedAreasHeader(const VCurvePage& page);
void WriteCurveSpeedAreasRows(const VCurvePage& page, const VCurve& curve, std::size_t number);

// Mode 9 ("Сопряжение кривых"): the header and the whole body, at the header step.
void WriteCurvePairingTable(const VCurvePage& page);

// Modes 10 and 11 (the marks of the marked and of the model curves): the header, and the rows of
// one curve.
void WriteCurveMarksHeader(const VCurvePage& page);
void WriteCurveMarksRows(const VCurvePage& page, const VCurve& curve, std::size_t number);

// Mode 12 ("Прямые"): the header and the whole body, at the header step, after the model plan is
// computed again. Empty when written; else why the section ends without a page ("Не загружены
// прямые", "Не загружен план", "Не загружены отклонения от плана").
std::wstring WriteLinesTable(const VCurvePage& page);
