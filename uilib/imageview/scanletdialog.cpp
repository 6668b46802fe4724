/*
 * Shows two image sources in two panels side by side and keeps them in step. Every navigation
 * command moves both sources first and then calls ShowFrame, which rebuilds both canvases and fits
 * the dialog around them. The jump to a coordinate goes through the data set: the coordinate
 * entered is converted, looked up in the coordinate array, and the index found becomes the frame
 * of both sources. Decoding and export use the functions shared with the single-image dialog.
 */
#include "uilib/imageview/scanletdialog.h"

#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/imageview/framecanvas.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/imageview/imageviewdialog.h"
#include "uilib/importexport/waycoordinatedialog.h"
#include "baselib/helpers/imagehandlers.h"

#include <boost/format.hpp>

#include <wx/button.h>
#include <wx/sizer.h>

#include <vector>

// Delegates to the constructor below with two sources over the same data set, which differ only in
// the third argument: -1 for the left and 1 for the right.
VScanletDialog::VScanletDialog(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet)
    : VScanletDialog(parent, dataSet,
                     std::make_shared<VImageSourceZazor>(dataSet, 0, -1, VImageSourceZazor::FRAME_MODE),
                     std::make_shared<VImageSourceZazor>(dataSet, 0, 1, VImageSourceZazor::FRAME_MODE))
{
}

// Both sources must be non-null, because Build and ShowFrame use them without a check.
VScanletDialog::VScanletDialog(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                               const std::shared_ptr<VImageSource>& left, const std::shared_ptr<VImageSource>& right)
    : wxDialog(parent, wxID_ANY, L"Просмотр изображений", wxDefaultPosition, GetDialogSize(1)),
      dataSet(dataSet), leftSource(left), rightSource(right)
{
    Build();
}

void VScanletDialog::Build()
{
    leftPanel = new VImagePanel(this);
    rightPanel = new VImagePanel(this);
    mainSizer = new wxBoxSizer(wxHORIZONTAL);
    mainSizer->Add(leftPanel, 1, wxEXPAND | wxALL, 5);
    mainSizer->Add(rightPanel, 1, wxEXPAND | wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The order of this table is the order of the buttons from top to bottom. The dialog is the
    // parent of the buttons and deletes them.
    const struct
    {
        int id;
        const wchar_t* label;
    } buttons[] = {{ID_GO_TO, L"Перейти к координате"}, {ID_PREV, L"Предыдущий кадр"},
                   {ID_NEXT, L"Следующий кадр"},        {ID_SAVE_LEFT, L"Сохранить левый"},
                   {ID_SAVE_RIGHT, L"Сохранить правый"}, {wxID_OK, L"Ok"},
                   {wxID_CANCEL, L"Отмена"}};
    for (const auto& button : buttons)
        column->Add(new wxButton(this, button.id, button.label, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), 0,
                    wxEXPAND | wxALL, 5);
    mainSizer->Add(column, 0, 0);

    // Must run before ShowFrame at the end, which decodes the first pictures.
    RegisterJpegPngHandlers();
    SetSizerAndFit(mainSizer);
    Centre(wxBOTH);

    const std::pair<VImageSource*, VImagePanel*> sides[] = {{leftSource.get(), leftPanel},
                                                            {rightSource.get(), rightPanel}};
    // The ruler settings are read from the sources once here; stepping to another frame does not
    // read them again.
    for (const auto& [source, panel] : sides)
    {
        panel->EnableRuler(source->CanShift());
        panel->SetScale(source->GetScale());
        panel->SetRulerVertical(source->GetShift());
    }
    // Ok and Cancel are not bound, so wxDialog's default handling closes the dialog for them.
    Bind(wxEVT_BUTTON, &VScanletDialog::OnGoToCoordinate, this, ID_GO_TO);
    Bind(wxEVT_BUTTON, &VScanletDialog::OnPrev, this, ID_PREV);
    Bind(wxEVT_BUTTON, &VScanletDialog::OnNext, this, ID_NEXT);
    Bind(wxEVT_BUTTON, &VScanletDialog::OnSaveLeft, this, ID_SAVE_LEFT);
    Bind(wxEVT_BUTTON, &VScanletDialog::OnSaveRight, this, ID_SAVE_RIGHT);
    ShowFrame();
}

// The size is passed by reference to the side's own member, so each side remembers its last
// picture apart. If the left one was 800 x 600 and its next frame has none, only the left shows a
// black area of that size.
void VScanletDialog::ShowSide(VImageSource& source, VImagePanel& panel, wxSize& pictureSize)
{
    const wxImage picture = ReadSourcePicture(source);
    if (picture.IsOk())
        pictureSize = picture.GetSize();
    const std::vector<wxString> lines = {(boost::wformat(L"Дата: %1%") % source.GetDateText()).str(),
                                         (boost::wformat(L"%1%") % source.GetTitle()).str()};
    const wxImage canvas = ComposeFrameCanvas(picture, lines, pictureSize);
    panel.SetImage(canvas);
    panel.SetSize(canvas.GetSize());
}

void VScanletDialog::ShowFrame()
{
    ShowSide(*leftSource, *leftPanel, leftPictureSize);
    ShowSide(*rightSource, *rightPanel, rightPictureSize);
    // Both minimum sizes are set before the single Fit, so the dialog gets room for the two new
    // canvases at once.
    mainSizer->SetItemMinSize(leftPanel, leftPanel->GetImage().GetSize());
    mainSizer->SetItemMinSize(rightPanel, rightPanel->GetImage().GetSize());
    mainSizer->Fit(this);
}

void VScanletDialog::OnGoToCoordinate(wxCommandEvent&)
{
    VTemplateParameter<double>& absCoord = dataSet->GetAbsCoord();
    // Without coordinates there is nothing to start from, and GetCount() - 1 below would wrap
    // around to a huge number.
    if (absCoord.GetCount() == 0)
        return;
    // The frame may lie past the end of the coordinates: frame 120 with 100 coordinates uses item
    // 99. The left source alone is asked, as both sides move together.
    const std::size_t frame = std::min<std::size_t>(leftSource->GetFrame(), absCoord.GetCount() - 1);
    // The array holds absolute coordinates while the user enters way coordinates, so the value is
    // converted here for the dialog and back again after it closes.
    const VWayCoord initial = dataSet->GetAprinfo().GetRealCoord(absCoord.GetItem(frame));
    VWayCoordinateDialog ask(this, initial, dataSet);
    if (ask.ShowModal() != wxID_OK)
        return;
    const double target = dataSet->GetAprinfo().GetAbsCoord(ask.GetWayCoord());
    const std::size_t index = absCoord.FindIndex(target, true);
    // The index found serves directly as the frame number, so item i of the coordinates is taken
    // to belong to frame i. Both sides get the same one.
    leftSource->SetFrame(index);
    rightSource->SetFrame(index);
    ShowFrame();
}

void VScanletDialog::OnPrev(wxCommandEvent&)
{
    leftSource->Prev();
    rightSource->Prev();
    ShowFrame();
}

void VScanletDialog::OnNext(wxCommandEvent&)
{
    leftSource->Next();
    rightSource->Next();
    ShowFrame();
}

void VScanletDialog::Save(VImageSource& source, VImagePanel& panel)
{
    // Saves the canvas as shown, with captions and any black area; that side's source proposes the
    // file name.
    ExportShownPicture(this, source, panel.GetImage());
}

void VScanletDialog::OnSaveLeft(wxCommandEvent&)
{
    Save(*leftSource, *leftPanel);
}

void VScanletDialog::OnSaveRight(wxCommandEvent&)
{
    Save(*rightSource, *rightPanel);
}
