#include "uilib/corrections/copyparamdialog.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progressbox.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "uilib/corrections/parametercopy.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/make_shared.hpp>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

constexpr int BORDER = 5;

} // namespace

VCopyParamDialog::VCopyParamDialog(wxWindow* parent, const VFileName& trip, const std::shared_ptr<VIBDatabase>&)
    : wxDialog(parent, wxID_ANY, L"Копирование параметров в новый файл"), source(trip),
      dataSet(boost::make_shared<VDataSet>())
{
    dataSet->Open(trip, 1);
    const VCopyBoundsTexts texts = MakeCopyBoundsTexts(dataSet->GetWaySection());

    wxTextValidator numeric(wxFILTER_INCLUDE_CHAR_LIST);
    numeric.SetCharIncludes(L"0123456789+-.eE");
    const auto addField = [&](wxWindow* owner, Field field, const std::wstring& text) {
        fields[field] = new wxTextCtrl(owner, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, numeric);
        return fields[field];
    };
    const auto addLabel = [](wxSizer* row, wxWindow* owner, const wchar_t* text) {
        row->Add(new wxStaticText(owner, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
    };

    wxArrayString choices;
    choices.Add(L"Точные границы");
    choices.Add(L"Полные километры");
    boundsChoice = new wxRadioBox(this, ID_BOUNDS_CHOICE, L"Выбор варианта", wxDefaultPosition, wxDefaultSize,
                                  choices, 2, wxRA_SPECIFY_COLS);
    boundsChoice->SetSelection(0);

    auto* bounds = new wxStaticBoxSizer(wxVERTICAL, this, L"Границы поездки");
    wxWindow* boundsOwner = bounds->GetStaticBox();
    const struct
    {
        const wchar_t* label;
        Field km;
        Field metre;
        const std::wstring& kmText;
        const std::wstring& metreText;
    } ends[] = {{L"Начало", START_KM, START_METRE, texts.startKm, texts.startMetre},
                {L"Конец ", END_KM, END_METRE, texts.endKm, texts.endMetre}};
    for (const auto& end : ends)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        addLabel(row, boundsOwner, end.label);
        row->Add(addField(boundsOwner, end.km, end.kmText), 0, wxALL, BORDER);
        addLabel(row, boundsOwner, L"км");
        row->Add(addField(boundsOwner, end.metre, end.metreText), 0, wxALL, BORDER);
        addLabel(row, boundsOwner, L"м");
        bounds->Add(row);
    }

    auto* kms = new wxStaticBoxSizer(wxVERTICAL, this, L"Указанные километры");
    wxWindow* kmsOwner = kms->GetStaticBox();
    auto* kmRow = new wxBoxSizer(wxHORIZONTAL);
    addLabel(kmRow, kmsOwner, L"Первый км");
    kmRow->Add(addField(kmsOwner, FIRST_KM, texts.firstKm), 0, wxALL, BORDER);
    addLabel(kmRow, kmsOwner, L"Последний км");
    kmRow->Add(addField(kmsOwner, LAST_KM, texts.lastKm), 0, wxALL, BORDER);
    kms->Add(kmRow);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* copy = new wxButton(this, ID_COPY, L"Копировать");
    buttons->Add(copy, 0, wxRIGHT | wxBOTTOM, 10);
    buttons->Add(new wxButton(this, ID_CANCEL, L"Отмена"), 0, wxRIGHT | wxBOTTOM, 10);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(boundsChoice, 0, wxEXPAND | wxALL, BORDER);
    top->Add(bounds, 0, wxEXPAND | wxALL, BORDER);
    top->Add(kms, 0, wxEXPAND | wxALL, BORDER);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, BORDER);
    SetSizerAndFit(top);
    EnableBounds();
    copy->SetFocus();
    ApplyWindowTheme(this);
    Centre(wxBOTH);

    SetEscapeId(ID_CANCEL);
    Bind(wxEVT_BUTTON, &VCopyParamDialog::OnCopy, this, ID_COPY);
    Bind(wxEVT_RADIOBOX, &VCopyParamDialog::OnBoundsChoice, this, ID_BOUNDS_CHOICE);
}

VCopyBoundsTexts VCopyParamDialog::GetTexts() const
{
    const auto text = [&](Field field) { return fields[field]->GetValue().ToStdWstring(); };
    return {text(START_KM), text(START_METRE), text(END_KM), text(END_METRE), text(FIRST_KM), text(LAST_KM)};
}

void VCopyParamDialog::EnableBounds()
{
    const bool wholeKms = boundsChoice->GetSelection() == 1;
    for (Field field : {START_KM, START_METRE, END_KM, END_METRE})
        fields[field]->Enable(!wholeKms);
    for (Field field : {FIRST_KM, LAST_KM})
        fields[field]->Enable(wholeKms);
}

void VCopyParamDialog::OnBoundsChoice(wxCommandEvent&)
{
    EnableBounds();
}

void VCopyParamDialog::OnCopy(wxCommandEvent&)
{
    VWaySection section;
    try
    {
        section = ReadCopySection(GetTexts(), boundsChoice->GetSelection() == 1, dataSet->GetStoredAprinfo());
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e, this);
        return;
    }

    const VFileName proposed = ProposeCopyTarget(source);
    const std::optional<VChosenFile> chosen =
        ChooseFile({L"Сохранить как...", proposed.GetFolder(), proposed.GetName(), CopyTargetFileTypes(source),
                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR, this});
    if (!chosen)
        return;
    const VFileName target = ChosenCopyTarget(chosen->path, chosen->fileType, source);
    if (IsSameFile(target, source))
    {
        ShowMessageBox(L"Имя копируемого файла не должно совпадать с именем исходного", L"Ошибка",
                       wxOK | wxICON_ERROR, this);
        return;
    }
    targetName = target;

    std::wstring error;
    bool copied = false;
    {
        VProgressBox progress(NewProgressWindow(1, L"Копирование параметров", false));
        copied = CopyParametersToFile(*dataSet, section, target, DebugOptionValue<debugtags::TEST_COPYPARAM>(),
                                      progress, error);
    }
    if (!copied)
        ShowErrorMessage(error, this);
    EndModal(copied ? ID_COPY : ID_CANCEL);
}
