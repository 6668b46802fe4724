#pragma once

// The overstep correction of a trip file: the correction dialog over the file's stored
// oversteps, and the file written on "OK" when the session changed something, with one history
// record per correction. A failed save is shown under "Ошибка" and counts as not saved.

#include <boost/shared_ptr.hpp>

#include <string>

class VDataSet;
class wxWindow;

// Runs the session on a data set of its own, released afterwards; true when it saved a change.
bool CorrectOverstepsOfFile(wxWindow* parent, const std::wstring& fileName);
// Runs the session on the data set, opening the file unless the data set holds it. True only when
// the operator confirmed a change and the file was written. Cancelling a change warns
// "Измерения не сохранены" and leaves the file; the corrections stay in the data set's memory.
bool CorrectOverstepsInDataSet(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                               const std::wstring& fileName);
