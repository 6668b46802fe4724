#include "uilib/imageview/dualimageviewdialog.h"

#include "calclib/imagesource/imagesource.h"
#include "uilib/imageview/framecanvas.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/imageview/imageviewdialog.h"
#include "baselib/helpers/imagehandlers.h"

#include <boost/format.hpp>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

VDualImageViewDialog::VDualImageViewDialog(wxWindow* parent, const std::wstring& title,
                                           const std::shared_ptr<VImageSource>& left,
                                           const std::shared_ptr<VImageSource>& right,
                                           const std::vector<std::wstring>& leftLines,
                                           const std::vector<std::wstring>& rightLines)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      leftLines(leftLines), rightLines(rightLines), leftSource(left), rightSource(right)
{
    leftText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    rightText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    leftPanel = new VImagePanel(this, wxID_ANY, wxDefaultPosition, wxSize(640, 480));
    rightPanel = new VImagePanel(this, wxID_ANY, wxDefaultPosition, wxSize(640, 480));

    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [text, panel] : {std::pair<wxTextCtrl*, VImagePanel*>{leftText, leftPanel},
                                      std::pair<wxTextCtrl*, VImagePanel*>{rightText, rightPanel}})
    {
        auto* side = new wxBoxSizer(wxVERTICAL);
        side->Add(text, 0, wxEXPAND | wxALL, 2);
        side->Add(panel, 1, wxEXPAND | wxALL, 2);
        sides->Add(side, 1, wxEXPAND);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const struct
    {
        int id;
        const wchar_t* label;
    } labels[] = {{ID_PREV, L"Предыдущий кадр"},
                  {ID_NEXT, L"Следующий кадр"},
                  {ID_EXPORT_LEFT, L"Сохранить левый"},
                  {ID_EXPORT_RIGHT, L"Сохранить правый"},
                  {wxID_OK, L"Ok"}};
    for (const auto& label : labels)
        buttons->Add(new wxButton(this, label.id, label.label), 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(sides, 1, wxEXPAND);
    column->Add(buttons, 0, wxALIGN_RIGHT);
    mainSizer = sides;
    SetSizer(column);

    RegisterJpegPngHandlers();
    Bind(wxEVT_BUTTON, &VDualImageViewDialog::OnPrev, this, ID_PREV);
    Bind(wxEVT_BUTTON, &VDualImageViewDialog::OnNext, this, ID_NEXT);
    Bind(wxEVT_BUTTON, &VDualImageViewDialog::OnExportLeft, this, ID_EXPORT_LEFT);
    Bind(wxEVT_BUTTON, &VDualImageViewDialog::OnExportRight, this, ID_EXPORT_RIGHT);
}

void VDualImageViewDialog::ShowFrame()
{
    ShowSide(*leftPanel, *leftText, leftSource, leftLines, -1);
    ShowSide(*rightPanel, *rightText, rightSource, rightLines, 1);
}

void VDualImageViewDialog::ShowSide(VImagePanel& panel, wxTextCtrl& description,
                                    const std::shared_ptr<VImageSource>& source,
                                    const std::vector<std::wstring>& lines, int side)
{
    const std::wstring name = side == -1 ? L"Левая" : L"Правая";
    if (!source)
    {
        description.ChangeValue((boost::wformat(L"%1% сторона :: Изображение отсутствует") % name).str());
        panel.ClearImage();
        panel.SetSize(640, 480);
        mainSizer->SetItemMinSize(&panel, 640, 480);
    }
    else
    {
        wxSize& pictureSize = side == -1 ? leftPictureSize : rightPictureSize;
        const wxImage picture = ReadSourcePicture(*source);
        if (picture.IsOk())
            pictureSize = picture.GetSize();
        const wxImage canvas =
            ComposeFrameCanvas(picture, std::vector<wxString>(lines.begin(), lines.end()), pictureSize);
        panel.SetImage(canvas);
        panel.SetSize(canvas.GetSize());
        mainSizer->SetItemMinSize(&panel, canvas.GetSize());
        description.ChangeValue((boost::wformat(L"%1% сторона :: ДПП %2%") % name % source->GetFrameText()).str());
    }
    GetSizer()->Fit(this);
    Centre(wxBOTH);
}

void VDualImageViewDialog::OnPrev(wxCommandEvent&)
{
    if (leftSource)
        leftSource->Prev();
    if (rightSource)
        rightSource->Prev();
    ShowFrame();
}

void VDualImageViewDialog::OnNext(wxCommandEvent&)
{
    if (leftSource)
        leftSource->Next();
    if (rightSource)
        rightSource->Next();
    ShowFrame();
}

void VDualImageViewDialog::Export(VImageSource& source, VImagePanel& panel)
{
    ExportShownPicture(this, source, panel.GetImage());
}

void VDualImageViewDialog::OnExportLeft(wxCommandEvent&)
{
    if (leftSource)
        Export(*leftSource, *leftPanel);
}

void VDualImageViewDialog::OnExportRight(wxCommandEvent&)
{
    if (rightSource)
        Export(*rightSource, *rightPanel);
}
