#pragma once

#include "calclib/trips/tripprogress.h"
#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VAUISaveFileDialog;
class VDataSet;
class VSelectionInfo;

// "Копировать параметры в новый файл [trip]": copies the selected section of a trip into a new
// file, a trip file or, for a chosen name ending in ".inm" (any case), an INM file. The name
// proposed is "copy_of_" and the trip file's name without its extension, in the trip's folder;
// without a dialog the copy is written there. The source trip and its file are never changed.
class VCopyParametersAction : public VAction
{
public:
    // Any pointer may be empty: without a data set or a selection the action stays disabled.
    // The progress window of the copy is NewProgressWindow's, or the factory's.
    VCopyParametersAction(const boost::shared_ptr<VDataSet>& dataSet, const std::shared_ptr<VSelectionInfo>& selection,
                          const std::shared_ptr<VAUISaveFileDialog>& dialog, const std::wstring& name);
    VCopyParametersAction(const boost::shared_ptr<VDataSet>& dataSet, const std::shared_ptr<VSelectionInfo>& selection,
                          const std::shared_ptr<VAUISaveFileDialog>& dialog, const std::wstring& name,
                          VTripProgressFactory newProgress);

    // While the selection holds a section.
    bool IsEnabled() const override;
    // A cancelled dialog writes nothing. The file is written whole or not at all: a copy that
    // fails (the section, the creation, the writing), or a chosen path that names the source
    // trip's own file, throws VSimpleException with the reason, and no file of the copy is left;
    // a file that was at the chosen path stays as it was.
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VSelectionInfo> selection;
    std::shared_ptr<VAUISaveFileDialog> dialog;
    VTripProgressFactory newProgress;
};
