#pragma once

#include "grlib/providers/graphinfo.h"

#include <filesystem>
#include <memory>

// The graph information "Уровень" of three short trips 1.t6f, 2.t6f and 3.t6f written into the
// folder, with the trip of index `current` current (none for -1). Apart from the tests that draw
// it, because the trip data headers name a class as the picture kit does.
std::shared_ptr<VGraphInfo> MakeThreeTripInfo(const std::filesystem::path& folder, int current);
