#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class VDataSet;

// One input of a derived parameter: loaded before the parameter is computed. A required input
// stops the load at its failure; any other is loaded and its result ignored.
struct VDerivedInput
{
    std::int32_t code = 0;
    bool required = false;
};

// Computes the parameter of the code into the data set from inputs already loaded; false with
// the reason when it cannot.
using VDerivedCompute = bool (*)(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// How the data set derives one code: its inputs in loading order, the option that chooses its
// source (nullptr when none), the class that computes it (for the reader), the computing
// function (nullptr while that class is not built: the load fails as not loaded), and the fixed
// failure text (nullptr: the reason the computing function gives). A direct failure text is the
// whole error text, without the "not loaded" frame; a direct failure without a text leaves the
// error text as it was.
struct VDerivedRow
{
    std::int32_t code = 0;
    std::vector<VDerivedInput> inputs;
    const wchar_t* option = nullptr;
    const wchar_t* computedBy = nullptr;
    const wchar_t* failure = nullptr;
    bool directFailure = false;
    VDerivedCompute compute = nullptr;
};

// The row of a derived code, nullptr for a code that is not derived.
const VDerivedRow* FindDerivedRow(std::int32_t code);
// Every row, in the order of the table.
const std::vector<VDerivedRow>& GetDerivedRows();
