#pragma once

// The check of a family's grid templates against the schema of the a-priori test database,
// without a window: one case per grid. The select runs with the case's sample keys and gives the
// captions of the case in order, followed by the hidden "$ID" when it has one; the insert, the
// update and the delete, bound as the grid binds them, are prepared by the server; every choice
// query runs.

#include "keeper/editors/gridtemplates.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

class VIBDatabase;

struct VTemplateCase
{
    std::wstring owner;
    int index = 0;
    // What the grid's handler would hand over ('$KEY_#k'); ids, codes and dates as text.
    std::vector<std::wstring> keys;
    // The shown captions, in column order.
    std::vector<std::wstring> captions;
    // Whether the select ends with the hidden "$ID"; the frame's root grids find their rows by code.
    bool hiddenId = true;
};

// The case's name as the test shows it: the owner and the index.
void PrintTo(const VTemplateCase& value, std::ostream* stream);

// Checks the templates of the case in the table with gtest failures that name the grid; the
// database is left as it was (nothing is executed but selects, in a transaction rolled back).
void CheckGridTemplates(VIBDatabase& database, const std::vector<VGridTemplates>& table, const VTemplateCase& check);

// The owners and indexes of the table that no case names, so that a table cannot grow a grid
// that goes unchecked.
std::vector<std::wstring> UncheckedGridTemplates(const std::vector<VGridTemplates>& table,
                                                 const std::vector<VTemplateCase>& cases);
