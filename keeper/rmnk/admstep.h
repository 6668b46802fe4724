#pragma once

// The administrative structure of an РМН-К package: the units of "PODR.00.xml" and their
// boundaries of "PODRGR.00.xml", both read whole into the model of admstructure.h, then written
// in two phases in the import transaction: the units level by level (the distances of the road
// under its default division, then the ПЧУ, the ПД and the ПДБ, each under the database id its
// parent has just got), then the boundaries as sections under their way's period. A full import
// first removes the road's structure, bottom up, and the periods that were left without sections
// by it; a partial import finds an existing unit again and replaces a unit's sections in each
// period it has boundaries in.

#include "keeper/rmnk/stepframe.h"

// A missing file is journalled ('E' -2) and ends the step alone; a table that does not load
// ('E' -3), a road the database lacks ('E' -23), the stop flag and any database failure outside
// the insert of a unit or a section end the import, as the frame's steps do.
VRmnkStepResult RMNK_ImportAdm(VRmnkImportContext& context, VRmnkStepCounters& counters);
