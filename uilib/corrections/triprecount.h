#pragma once

// The recount of one trip file with hand corrections: the coordinate shifted and stretched, the
// flaw detector's system coordinate shifted, and a constant added to and a factor applied to
// any stored measured parameter. Every field the user typed is read and checked before anything
// changes, so that a wrong field never leaves half of the corrections applied; the corrections
// then go into the trip's history and the file is saved in place.

#include "t6flib/files/filename.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class VDataSet;

// The titles of the coordinate fields, as the dialog labels them and the errors name them.
extern const wchar_t RECOUNT_SHIFT_LABEL[];
extern const wchar_t RECOUNT_STRETCH_LABEL[];
extern const wchar_t RECOUNT_SYSCOORD_LABEL[];

// One row of the parameter grid as the user left it.
struct VRecountRowTexts
{
    std::int32_t code = 0;
    std::wstring offset = L"0";
    std::wstring scale = L"1";
};

// Every field of the dialog as typed.
struct VRecountTexts
{
    std::wstring shift = L"0";
    std::wstring stretch = L"0";
    std::wstring sysCoord = L"0";
    std::vector<VRecountRowTexts> rows;
};

struct VParameterCorrection
{
    std::int32_t code = 0;
    std::optional<double> offset;
    std::optional<double> scale;
};

// What the fields ask for; a field left at its initial text asks for nothing.
struct VRecountCorrections
{
    // Metres added to every coordinate and metres per kilometre of travelled length.
    bool moveCoordinates = false;
    double shift = 0;
    double stretch = 0;
    std::optional<std::int32_t> sysCoord;
    // In the order of the rows, those with a correction.
    std::vector<VParameterCorrection> parameters;
};

// Reads every field. The coordinate fields are read when either differs from "0" (both then), an
// offset when it differs from "0", a scale when it differs from "1", the system coordinate, a
// whole number, only when the trip holds it. A text that is not a number ("0,5" is 0.5) throws
// VSimpleException naming the field; so does a correction of a code that is no measured float.
VRecountCorrections ReadRecountCorrections(const VRecountTexts& texts, bool hasSysCoord);

// The scale column's yes/no cell selected again: "Да" and "Нет" change places, any other text stays.
std::wstring ToggleYesNoCell(const std::wstring& text);

// The trip file of a recount, open for reading, and the corrections applied to it.
class VTripRecount
{
public:
    explicit VTripRecount(const VFileName& file);

    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    // The stored codes a row is offered for, ascending; none when the file did not open.
    std::set<std::int32_t> GetCodes() const;
    bool HasSysCoord() const;

    // Reads and checks every field (throwing as ReadRecountCorrections, with nothing changed),
    // then applies the corrections in the order coordinates, system coordinate, parameters from
    // the top, and saves the file in place; the file is closed afterwards. False with the reason
    // when a correction or the save fails: the file stays as it was and the data set is opened
    // again from it, so that a second attempt never applies a correction twice.
    bool Apply(const VRecountTexts& texts, std::wstring& error);

private:
    void Reopen();

    VFileName file;
    boost::shared_ptr<VDataSet> dataSet;
};
