#pragma once

// Opening the joint dialog's private data set: the trip file with its a-priori information and
// its complex joint assessment, without the dialog's window.

#include "baselib/progress/progressbox.h"

#include <memory>

class VDataSet;
class VFileName;
class VIBDatabase;

// Opens the trip file (reading) into the data set with its a-priori information (from the
// database; the stored one without it) and its complex joint assessment, telling each step on bar
// 0 of the progress. An assessment that does not load is logged and replaced by the one built from
// the trip with the warning "В файле отсутствует комплексная оценка стыка, загружаются значения по
// умолчанию". False, with the data set's text in its last error, only when the file cannot be
// opened: nothing else is loaded then.
bool OpenComplexJointAssessment(VDataSet& dataSet, const VFileName& file,
                                const std::shared_ptr<VIBDatabase>& database, VProgressBox& progress);
