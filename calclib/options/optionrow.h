#pragma once

#include <string>
#include <vector>

// One row of an option set's registration table: the constant texts an option is built from.
struct VOptionRow
{
    int kind;
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* group;
    const wchar_t* description;
    std::vector<const wchar_t*> allowed;
};

const std::vector<VOptionRow>& CalcOptionRows();
const std::vector<VOptionRow>& DetectOptionRows();
const std::vector<VOptionRow>& ExportOptionRows();
const std::vector<VOptionRow>& SystemOptionRows();
