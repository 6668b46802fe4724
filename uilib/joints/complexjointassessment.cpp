/*
 * Carries the joint dialog's edits over into the data set's own lists, then writes the trip file.
 * StoreComplexJointEdits runs the four steps and only collects failure lines, so a picture list
 * that cannot be kept does not hold up the steps after it. The steps read the same joint list,
 * change their targets in memory and mark the codes they touched with MarkChanged.
 * SaveComplexJointAssessment shows the collected lines first and saves in any case; its result
 * comes from the save alone.
 */
#include "uilib/joints/complexjointassessment.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "uilib/messages/messagebox.h"

#include <wx/defs.h>

#include <cstdint>
#include <set>
#include <unordered_set>

namespace {

const wchar_t DAMAGED_PICTURES[] = L"Некорректная запись в файле: ";
const wchar_t ERROR_CAPTION[] = L"Ошибка";

// The picture types of the gap cameras of the left and the right rail.
constexpr std::int32_t LEFT_PICTURE_TYPE = 1;
constexpr std::int32_t RIGHT_PICTURE_TYPE = 2;

// Step 1. The list is read first when it is not: a list never read would be written as the
// joints' pictures alone. False, nothing changed, when it cannot be kept.
bool StorePictures(VDataSet& dataSet, std::int32_t code, std::wstring& failure)
{
    const VComplexJointList& joints = dataSet.GetComplexJoints();
    VPictureList& pictures = dataSet.GetPictureList(code);
    // Only a list that the file has but that fails to load stops the step here. When the file has
    // no such parameter, the step goes on and can start the list from the joints' pictures.
    if (!dataSet.IsLoaded(code) && !dataSet.Load(code) && dataSet.FileHasParameter(code))
    {
        failure = dataSet.GetLastError();
        return false;
    }
    // Checked before the first Clear or Add, so that a refusal leaves the pictures as they were.
    if (pictures.IsDamaged())
    {
        failure = DAMAGED_PICTURES + GetParameterTitle(code);
        return false;
    }
    // The frames of all joints are taken, those without a picture too. A picture removed in the
    // dialog is thus cleared here as well, and nothing is added back for it.
    std::unordered_set<std::int64_t> frames;
    for (std::size_t i = 0; i < joints.GetCount(); ++i)
        frames.insert(joints.GetItem(i).GetIndex());
    bool changed = false;
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
    {
        VPicture& picture = pictures.GetItem(i);
        const std::int32_t type = picture.GetType();
        if ((type == LEFT_PICTURE_TYPE || type == RIGHT_PICTURE_TYPE) && frames.count(picture.frameIndex) != 0)
        {
            // The emptied item keeps its place while the index loop runs; RemoveEmpty drops it
            // afterwards.
            picture.Clear();
            changed = true;
        }
    }
    // Must follow the clearing loop, which could otherwise clear the pictures just added, as it
    // goes by type and joint frame.
    for (std::size_t i = 0; i < joints.GetCount(); ++i)
    {
        for (std::int32_t side : {-1, 1})
        {
            if (joints.GetItem(i).HasImage(side))
            {
                pictures.Add(joints.GetItem(i).GetImage(side));
                changed = true;
            }
        }
    }
    pictures.RemoveEmpty();
    if (changed)
        dataSet.MarkChanged(code);
    return true;
}

// Step 2: only a flag that differs rewrites the gap list.
void StoreGapExclusions(VDataSet& dataSet)
{
    const VComplexJointList& joints = dataSet.GetComplexJoints();
    std::set<std::int32_t> changed;
    for (std::size_t i = 0; i < joints.GetCount(); ++i)
    {
        for (std::int32_t side : {-1, 1})
        {
            const VJointObservation& rail = joints.GetItem(i).GetSide(side);
            // A negative frame is turned away before the cast below, where -1 would become the
            // largest unsigned 64-bit number.
            if (!rail.HasGap() || rail.frameIndex < 0)
                continue;
            const std::int32_t code = dataSet.GetZazorSourceCode(side);
            VZazorList& gaps = dataSet.GetZazorList(code);
            const std::int64_t found = gaps.FindByIndex(static_cast<std::uint64_t>(rail.frameIndex));
            // A gap missing from the list is passed over, and so is one whose flag already agrees.
            // A list in which all flags agree is therefore not marked as changed.
            if (found < 0 || gaps.IsCorrupt(static_cast<std::size_t>(found)) == rail.IsExcluded())
                continue;
            gaps.SetCorrupt(static_cast<std::size_t>(found), rail.IsExcluded());
            changed.insert(code);
        }
    }
    // Should both rails name the same source, the set holds its code once.
    for (std::int32_t code : changed)
        dataSet.MarkChanged(code);
}

// Step 3.
void StoreOverstepExclusions(VDataSet& dataSet)
{
    const VComplexJointList& joints = dataSet.GetComplexJoints();
    VOverstepAnalysisList& stored = dataSet.GetOverstepAnalysis();
    for (std::size_t i = 0; i < joints.GetCount(); ++i)
    {
        for (std::int32_t side : {-1, 1})
        {
            if (!joints.GetItem(i).HasZazorOverstep(side))
                continue;
            const VOverstepAnalysis& overstep = joints.GetItem(i).GetZazorOverstep(side);
            std::wstring comment;
            // The hash ties the joint's overstep to the stored one. An overstep with neither
            // deferred mark leaves the stored list alone.
            if (overstep.IsDeferredExclusion())
            {
                const std::wstring error = stored.ApplyCorrection(overstep.GetHash(), comment, JOINT_EXCLUSION_KIND,
                                                                  JOINT_EXCLUSION_REASON, JOINT_EXCLUSION_POINT);
                if (!error.empty())
                    VLogStream(LOG_LEVEL_ERROR) << error;
                dataSet.MarkChanged(OVRS3);
            }
            else if (overstep.IsDeferredUnexclusion())
            {
                stored.RemoveCorrection(overstep.GetHash(), comment);
                dataSet.MarkChanged(OVRS3);
            }
            if (!comment.empty())
                VLogStream(LOG_LEVEL_INFO) << comment;
        }
    }
}

// Step 4. A list without joints has nothing to store: the stored defects and records stay.
void StoreAssessment(VDataSet& dataSet)
{
    VComplexJointList& joints = dataSet.GetComplexJoints();
    if (joints.GetCount() == 0)
        return;
    dataSet.GetJointDefects().Assign(joints.CollectDefects(), dataSet.GetFrameCount());
    dataSet.MarkChanged(JOINT_DEFECTS);
    dataSet.MarkChanged(COMPLEX_JOINTS);
}

} // namespace

std::vector<std::wstring> StoreComplexJointEdits(VDataSet& dataSet)
{
    std::vector<std::wstring> unsaved;
    const std::int32_t pictureCode = dataSet.GetPictureSourceCode();
    // Both rails need a source: with the left one named and the right one 0, the gap flags of
    // neither rail are stored.
    const bool gapSources = dataSet.GetZazorSourceCode(-1) != 0 && dataSet.GetZazorSourceCode(1) != 0;
    if (!gapSources)
        unsaved.push_back(NO_GAP_SOURCE);
    if (pictureCode == 0)
        unsaved.push_back(NO_PICTURE_SOURCE);
    std::wstring failure;
    if (pictureCode != 0 && !StorePictures(dataSet, pictureCode, failure))
        unsaved.push_back(failure);
    if (gapSources)
        StoreGapExclusions(dataSet);
    StoreOverstepExclusions(dataSet);
    StoreAssessment(dataSet);
    return unsaved;
}

bool SaveComplexJointAssessment(VDataSet& dataSet, wxWindow* parent)
{
    const std::vector<std::wstring> unsaved = StoreComplexJointEdits(dataSet);
    if (!unsaved.empty())
    {
        std::wstring text;
        for (const std::wstring& line : unsaved)
            text += (text.empty() ? L"" : L"\n") + line;
        ShowMessageBox(text, ERROR_CAPTION, wxOK | wxICON_ERROR, parent);
    }
    if (dataSet.Save())
        return true;
    ShowMessageBox(dataSet.GetLastError(), ERROR_CAPTION, wxOK | wxICON_ERROR, parent);
    return false;
}
