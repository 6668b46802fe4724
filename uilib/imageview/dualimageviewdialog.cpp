/*
 * Shows the current frames of two image sources side by side, and steps or exports them. The
 * constructor builds the controls and sizers first, because ShowSide resizes panels through
 * mainSizer. After that every step moves the sources and calls ShowFrame, which redraws each side
 * through ShowSide and fits the window again. Each side remembers the size of its last good
 * picture, and export takes the image its panel holds.
 */
#include "uilib/imageview/dualimageviewdialog.h"

#include "calclib/imagesource/imagesource.h"
#include "uilib/dialogs/dialogsize.h"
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
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, GetDialogSize(1), wxDEFAULT_DIALOG_STYLE),
      leftLines(leftLines), rightLines(rightLines), leftSource(left), rightSource(right)
{
    leftText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_READONLY | wxBORDER_NONE);
    rightText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY | wxBORDER_NONE);
    leftPanel = new VImagePanel(this, wxID_ANY, wxDefaultPosition, wxSize(640, 480), wxBORDER_NONE);
    rightPanel = new VImagePanel(this, wxID_ANY, wxDefaultPosition, wxSize(640, 480), wxBORDER_NONE);

    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    // Both sides get the same layout, and the equal proportion shares the width between them.
    for (const auto& [text, panel] : {std::pair<wxTextCtrl*, VImagePanel*>{leftText, leftPanel},
                                      std::pair<wxTextCtrl*, VImagePanel*>{rightText, rightPanel}})
    {
        auto* side = new wxBoxSizer(wxVERTICAL);
        side->Add(text, 0, wxEXPAND | wxALL, 1);
        side->Add(panel, 0, wxEXPAND | wxALL, 1);
        sides->Add(side, 1, wxEXPAND);
    }
    // The exports stand beside the close button, each under its own side, the steps outermost.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const struct
    {
        int id;
        const wchar_t* label;
    } labels[] = {{ID_PREV, L"Предыдущий кадр"},
                  {ID_EXPORT_LEFT, L"Экспорт (лев.сторона)"},
                  {wxID_CANCEL, L"Закрыть"},
                  {ID_EXPORT_RIGHT, L"Экспорт (прав.сторона)"},
                  {ID_NEXT, L"Следующий кадр"}};
    for (const auto& label : labels)
        buttons->Add(new wxButton(this, label.id, label.label, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), 1,
                     wxEXPAND | wxALL, 1);
    mainSizer = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(sides, 1, wxEXPAND);
    mainSizer->Add(buttons, 0, wxALIGN_RIGHT);
    // ShowSide reaches this sizer through GetSizer() as well, so it must be set before the first
    // ShowFrame.
    SetSizer(mainSizer);

    RegisterJpegPngHandlers();
    Bind(wxEVT_BUTTON, &VDualImageViewDialog::OnPrev, this, ID_PREV);
    Bind(wxEVT_BUTTON, &VDualImageViewDialog::OnNext, this, ID_NEXT);
    Bind(wxEVT_BUTTON, &VDualImageViewDialog::OnExportLeft, this, ID_EXPORT_LEFT);
    Bind(wxEVT_BUTTON, &VDualImageViewDialog::OnExportRight, this, ID_EXPORT_RIGHT);
    mainSizer->Fit(this);
    // Taken while both panels still have their starting 640 by 480, so larger pictures shown later
    // do not raise the minimum.
    SetMinSize(mainSizer->GetMinSize());
    ShowFrame();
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
        // ChangeValue, unlike SetValue, sends no text event.
        description.ChangeValue((boost::wformat(L"%1% сторона :: Изображение отсутствует") % name).str());
        panel.ClearImage();
        panel.SetSize(640, 480);
        // The sizer keeps its own minimum for the panel, and the next layout would undo SetSize
        // alone, so both are set to the same size.
        mainSizer->SetItemMinSize(&panel, 640, 480);
    }
    else
    {
        // A reference to the member, so the size outlives this call. After a 1280 by 960 picture,
        // a frame without one still gets a 1280 by 960 area; before any picture has been read it
        // is 640 by 480.
        wxSize& pictureSize = side == -1 ? leftPictureSize : rightPictureSize;
        const wxImage picture = ReadSourcePicture(*source);
        // A failed read must not overwrite the remembered size, which the canvas below needs.
        if (picture.IsOk())
            pictureSize = picture.GetSize();
        const wxImage canvas =
            ComposeFrameCanvas(picture, std::vector<wxString>(lines.begin(), lines.end()), pictureSize);
        panel.SetImage(canvas);
        panel.SetSize(canvas.GetSize());
        mainSizer->SetItemMinSize(&panel, canvas.GetSize());
        description.ChangeValue((boost::wformat(L"%1% сторона :: ДПП %2%") % name % source->GetFrameText()).str());
    }
    // Runs for each side, so one ShowFrame fits and centres the window twice, and a window the
    // user has moved returns to the centre on every step.
    GetSizer()->Fit(this);
    Centre(wxBOTH);
}

void VDualImageViewDialog::OnPrev(wxCommandEvent&)
{
    // Either source may be null; the other then steps alone. Both move before the single
    // ShowFrame, so the redraw never pairs a new left frame with an old right one.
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
    // Hands over the canvas that ShowSide put on the panel, not a fresh read of the source, so the
    // export matches what is on screen.
    ExportShownPicture(this, source, panel.GetImage());
}

void VDualImageViewDialog::OnExportLeft(wxCommandEvent&)
{
    // The button stays enabled for a side without a source, and pressing it then does nothing.
    if (leftSource)
        Export(*leftSource, *leftPanel);
}

void VDualImageViewDialog::OnExportRight(wxCommandEvent&)
{
    if (rightSource)
        Export(*rightSource, *rightPanel);
}
