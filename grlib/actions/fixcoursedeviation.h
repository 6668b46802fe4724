#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VDataSet;
class VSelectionInfo;

// Removes the drift of the course angle (KURS): the least-squares line of the course against the
// coordinate over the selected frames is subtracted from the course of the whole trip
// (VDataSet::CorrectCourseDrift), the course marked changed and the history told "Поправка увода
// курсового угла на <slope, twelve decimals>". Built without a data set or selection it loads
// nothing and stays disabled; built with them it loads the coordinates and the course.
class VFixCourseDeviation : public VAction
{
public:
    VFixCourseDeviation(const std::shared_ptr<VSelectionInfo>& selection, const boost::shared_ptr<VDataSet>& dataSet,
                        const std::wstring& name);

    // A section is selected and the course and the coordinates are loaded.
    bool IsEnabled() const override;
    // A section of fewer than two frames raises VSimpleException "Невозможно получить уравнение
    // прямой", a correction the data set refuses its reason; nothing is changed then.
    void Execute() override;

private:
    std::shared_ptr<VSelectionInfo> selection;
    boost::shared_ptr<VDataSet> dataSet;
};
