#pragma once

#include <memory>

class VIBDatabase;

// Recomputes the selectivity of every index of the database, which only the administrator
// account may do: the connection attaches again as the administrator for the work and then
// again with the login it had, on every way out (after a failure too, when that attach works;
// its own failure is then logged and the first one passes). Failures of the database layer
// pass unchanged.
void UpdateIndexStatistics(const std::shared_ptr<VIBDatabase>& database);
