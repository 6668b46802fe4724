#include "calclib/dataset/derivedloaders.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

bool ComputeComplexJoints(VDataSet& dataSet, std::int32_t, std::uint16_t, std::wstring& reason)
{
    // Loaded joints stay as they are (edited, copied or built already) until they are unloaded.
    if (dataSet.IsLoaded(COMPLEX_JOINTS))
        return true;
    VComplexJointList& joints = dataSet.GetComplexJoints();
    joints.Unload();
    // A trip the assessment dialog never saved has the default joints; a stored assessment that
    // does not read is never replaced by them.
    if (!dataSet.FileHasParameter(COMPLEX_JOINTS))
        VLogStream(LOG_LEVEL_INFO) << L"В файле отсутствует комплексная оценка стыка, загружаются значения по умолчанию";
    else if (!joints.ReadBlock(dataSet.GetFile()))
    {
        reason = joints.GetMessage();
        joints.Unload();
        return false;
    }
    if (!joints.Build(dataSet))
    {
        reason = joints.GetMessage();
        joints.Unload();
        return false;
    }
    if (dataSet.IsLoaded(JOINT_DEFECTS))
        joints.ApplyDefects(dataSet.GetJointDefects());
    return true;
}
