#pragma once

// The loader of a trip's curves of one family: main-way curves (kind 0, trip row of msr_trail,
// optics 1), station-way curves (kind 1, stw_trail, optics 1) and model curves (kind 2,
// msr_trail, optics 0).

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VIBDatabase;
class VProgressBox;
struct VIBTransaction;

// Replaces the family's curve rows of the trip whole: clears its plan elements (the schema
// removes everything below them) and counters, loads what the evaluation needs, writes the plan
// elements and every curve inside the section with valid marks, the junction speeds of
// main-way curves and the counters. A file without the family's marks is a trip that cannot give
// them: the rows stay cleared, the kind is skipped (SkipKind) with "В файле отсутствует разметка
// кривых", or "... разметка моделей кривых" for the model curves, and the result is empty. The result of the loader frame otherwise: empty, OPERATION_CANCELED_TEXT when the
// user stopped before a curve, else the failure text; the driver's savepoint then keeps the
// curves loaded before.
std::wstring AddCurves(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                       boost::shared_ptr<VDataSet> dataSet, std::int64_t tripId, VProgressBox* progress,
                       std::int32_t kind, int optics);
