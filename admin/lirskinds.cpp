/*
 * Holds one fixed table that ties an item of the kinds dialog to the dialog's question and the
 * processor's step, both kept as member pointers that the caller applies to its own objects.
 */
#include "admin/lirskinds.h"

#include "calclib/lirs/lirsprocessor.h"

const std::array<VLirsKind, VLIRS_ExportDialog::PART_COUNT>& LirsKinds()
{
    using D = VLIRS_ExportDialog;
    using P = VLIRS_Processor;
    // Built on the first call and shared afterwards, so the returned reference stays valid. A
    // surplus row would not compile; a missing one would leave null pointers at the end.
    static const std::array<VLirsKind, D::PART_COUNT> kinds = {{
        {L"ГРК", L": ГРК", &D::WantsGrk, &P::ExportGrk},
        {L"Профиль", L": Профиль", &D::WantsProfile, &P::ExportProf},
        {L"ТЕЛМ", L": ТЕЛМ", &D::WantsTelm, &P::ExportTelm},
        {L"Кривые", L": Кривые", &D::WantsCurves, &P::ExportCtr},
        {L"ГРК (ФПО)", L": ГРК (ФПО)", &D::WantsGrkFpo, &P::ExportGrkFpo},
        {L"Кривые (ФПО)", L": Кривые (ФПО)", &D::WantsCurvesFpo, &P::ExportCtrFpo},
        {L"Пространственное сканирование", L": Пространственное сканирование (ширина балластной призмы)",
         &D::WantsSpatialScan, &P::ExportGbrt},
        {L"Плавность хода", L": плавность хода", &D::WantsRideQuality, &P::ExportIkar},
    }};
    return kinds;
}
