#pragma once

// The rows of the nine built-in penalty tables, each defined in a source file of its own. Every
// call builds the same rows; VDetectTables holds them.

#include "calclib/norms/penaltyrow.h"

VPenaltyTable WidenPenaltyRows();
VPenaltyTable NarrowPenaltyRows();
VPenaltyTable NarrowConcretePenaltyRows();
VPenaltyTable DistortionPenaltyRows();
VPenaltyTable ShortDistortionPenaltyRows();
VPenaltyTable PitPenaltyRows();
VPenaltyTable LevelPenaltyRows();
VPenaltyTable SparePenaltyRows();
VPenaltyTable RichPenaltyRows();
