#pragma once

// What "ОК" of the joint dialog writes from its private data set back into the trip file, without
// the dialog's window: it shows its boxes through ShowMessageBox, so it runs without a display.
//
// Saving, in this order, over every joint of the list (the left rail first):
// 1. the pictures of the joints: of the picture source's list only the pictures of the joint
//    kinds (types 1 and 2) at a joint's frame are replaced, by the pictures bound to the joints;
//    every other picture of the trip stays;
// 2. the gap of a rail in its gap list takes the rail's excluded flag as its corrupt flag;
// 3. a gap overstep excluded in the dialog becomes a removal of the trip's stored overstep by the
//    shift supervisor's decision for a hardware failure, one included again loses its correction;
// 4. the rails' defects become the trip's joint defects, and the assessment is written;
// then the trip file is saved. Sources of pictures or gaps that the detection options do not name
// are checked before anything changes: their kinds are left as they are in the file and one box
// names them.

#include <string>
#include <vector>

class VDataSet;
class wxWindow;

// The log and box lines of sources the detection options do not name.
inline constexpr wchar_t NO_GAP_SOURCE[] = L"Неверная настройка: Источник зазоров";
inline constexpr wchar_t NO_PICTURE_SOURCE[] = L"Неверная настройка: Источник изображений подвагонной камеры";

// The correction that an exclusion in the dialog becomes: a removal, for the reason of the shift
// supervisor's decision, for a hardware failure.
inline constexpr int JOINT_EXCLUSION_KIND = 1;
inline constexpr int JOINT_EXCLUSION_REASON = 4;
inline constexpr int JOINT_EXCLUSION_POINT = 1;

// Steps 1 to 4 of saving, into the data set in memory with the codes marked changed; the file is
// not written. Returns the lines of the sources that are not named (NO_GAP_SOURCE,
// NO_PICTURE_SOURCE) and of the pictures that cannot be kept, whose kinds were left alone.
std::vector<std::wstring> StoreComplexJointEdits(VDataSet& dataSet);

// The whole "ОК": StoreComplexJointEdits, one box (caption "Ошибка") with the lines it returned
// when there are any, then the save of the trip file. A save that fails is shown under "Ошибка"
// with the data set's last error. True only when the file was saved.
bool SaveComplexJointAssessment(VDataSet& dataSet, wxWindow* parent);
