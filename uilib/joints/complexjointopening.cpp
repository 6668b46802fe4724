/*
 * Brings the dialog's data set up in three announced steps: open the file, prepare the a-priori
 * information, load the assessment. Only the first can make the function return false; a source
 * that is not named or an assessment that does not load is logged and the opening goes on.
 */
#include "uilib/joints/complexjointopening.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/files/filename.h"
#include "uilib/joints/complexjointassessment.h"

namespace {

const wchar_t NO_ASSESSMENT[] = L"В файле отсутствует комплексная оценка стыка, ";
const wchar_t DEFAULTS_LOADED[] = L"загружаются значения по умолчанию";

} // namespace

bool OpenComplexJointAssessment(VDataSet& dataSet, const VFileName& file,
                                const std::shared_ptr<VIBDatabase>& database, VProgressBox& progress)
{
    const auto step = [&progress](const wchar_t* text) {
        progress.SetMessage(0, text);
        progress.Step(0);
    };
    step(L"Открытие файла");
    // A file without its stored a-priori block is open all the same.
    dataSet.Open(VFileName(file.GetPath()), 1);
    // The state of the data set decides, not the result of Open, which may report a missing block
    // in a file that is open.
    if (!dataSet.IsOpen())
        return false;
    if (dataSet.GetZazorSourceCode(-1) == 0)
        VLogStream(LOG_LEVEL_ERROR) << NO_GAP_SOURCE;
    if (dataSet.GetZazorSourceCode(1) == 0)
        VLogStream(LOG_LEVEL_ERROR) << NO_GAP_SOURCE;
    if (dataSet.GetPictureSourceCode() == 0)
        VLogStream(LOG_LEVEL_ERROR) << NO_PICTURE_SOURCE;

    step(L"Загрузка априорной информации");
    dataSet.PrepareAprinfo(database, VTime(), 3);

    step(L"Загрузка оценки стыка");
    VComplexJointList& joints = dataSet.GetComplexJoints();
    if (!dataSet.Load(COMPLEX_JOINTS))
    {
        VLogStream(LOG_LEVEL_ERROR) << dataSet.GetLastError();
        VLogStream(LOG_LEVEL_WARN) << NO_ASSESSMENT << DEFAULTS_LOADED;
        // A Build that fails is logged as well and the result stays true, so true does not promise
        // that there are joints.
        if (!joints.Build(dataSet))
            VLogStream(LOG_LEVEL_ERROR) << joints.GetMessage();
    }
    VLogStream(LOG_LEVEL_INFO) << L"Комплексная оценка стыка: загружено записей " << joints.GetCount();
    return true;
}
