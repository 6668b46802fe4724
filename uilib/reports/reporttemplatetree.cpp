#include "uilib/reports/reporttemplatetree.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/reports/reporttreeicons.h"
#include "uilib/reports/savedchoice.h"

#include <boost/algorithm/string/predicate.hpp>

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>
#include <locale>
#include <set>

namespace {

const wchar_t* const ROOT_TEXT = L"Отчеты";

void AppendTemplateFiles(const std::wstring& folder, wxArrayString& files)
{
    if (folder.empty() || !wxDir::Exists(folder))
        return;
    // A sub-folder that cannot be read is skipped without a box.
    const wxLogNull quiet;
    wxDir::GetAllFiles(folder, &files, L"*.xml", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
}

int CompareTexts(const wxString& a, const wxString& b)
{
    const std::u16string left = WStringToUtf16(a.ToStdWstring());
    const std::u16string right = WStringToUtf16(b.ToStdWstring());
    return left < right ? -1 : right < left ? 1 : 0;
}

} // namespace

bool VReportTemplateLess::operator()(const VReportTemplatePtr& a, const VReportTemplatePtr& b) const
{
    const std::u16string groupA = WStringToUtf16(a->GetGroup());
    const std::u16string groupB = WStringToUtf16(b->GetGroup());
    if (groupA != groupB)
        return groupA < groupB;
    return WStringToUtf16(a->GetName()) < WStringToUtf16(b->GetName());
}

bool PassesTemplateFilter(const VXMLReportBuilder& report, const std::wstring& filter)
{
    return filter.empty() || boost::algorithm::icontains(report.GetFilter(), filter, std::locale());
}

std::deque<VReportTemplatePtr> LoadReportTemplates(const std::wstring& mainFolder, const std::wstring& userFolder,
                                                   bool protect)
{
    std::deque<VReportTemplatePtr> templates;
    std::set<std::wstring> userNames;
    for (const bool shipped : {false, true})
    {
        const std::wstring& folder = shipped ? mainFolder : userFolder;
        wxArrayString files;
        AppendTemplateFiles(folder, files);
        for (const wxString& file : files)
        {
            auto report = std::make_shared<VXMLReportBuilder>(protect);
            try
            {
                report->Load(file.ToStdWstring());
            }
            catch (const VException& error)
            {
                VLogStream(LOG_LEVEL_ERROR) << error.GetFullDescription();
                continue;
            }
            catch (const std::exception& error)
            {
                VLogStream(LOG_LEVEL_ERROR) << error.what();
                continue;
            }
            if (!shipped)
                userNames.insert(report->GetName());
            else if (userNames.contains(report->GetName()))
            {
                VLogStream(LOG_LEVEL_INFO) << L"Отчетная форма " << report->GetName()
                                           << L" взята из папки пользователя, поставляемая не загружена ("
                                           << report->GetTemplatePath() << L")";
                continue;
            }
            templates.push_back(std::move(report));
        }
    }
    std::sort(templates.begin(), templates.end(), VReportTemplateLess());
    return templates;
}

VReportTemplateTree::VReportTemplateTree(wxWindow* parent, wxWindowID id)
    : VTree(parent, id, ROOT_TEXT, wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT)
{
    auto* images = new wxImageList(REPORT_TREE_ICON_SIZE, REPORT_TREE_ICON_SIZE, false);
    for (const VReportTreeIcon icon : {VReportTreeIcon::COLLAPSED_GROUP, VReportTreeIcon::EXPANDED_GROUP,
                                       VReportTreeIcon::INACTIVE_GROUP, VReportTreeIcon::UNCHECKED_REPORT,
                                       VReportTreeIcon::CHECKED_REPORT})
        images->Add(wxBitmap(MakeReportTreeIcon(icon)));
    AssignImageList(images);
    Bind(wxEVT_TREE_SEL_CHANGED, &VReportTemplateTree::OnSelChanged, this);
    Bind(wxEVT_TREE_SEL_CHANGING, &VReportTemplateTree::OnSelChanging, this);
    Bind(wxEVT_LEFT_DOWN, &VReportTemplateTree::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
    Bind(wxEVT_TREE_ITEM_EXPANDED, &VReportTemplateTree::OnItemExpanded, this);
    Bind(wxEVT_TREE_ITEM_COLLAPSED, &VReportTemplateTree::OnItemCollapsed, this);
}

void VReportTemplateTree::LoadTemplates(const wxString& mainFolder, const wxString& userFolder, const wxString& filter,
                                        int protect)
{
    const wxBusyCursor busy;
    this->mainFolder = mainFolder;
    this->userFolder = userFolder;
    DeleteAllItems();
    names.clear();
    shortNames.clear();
    templates.clear();
    root = AddRoot(ROOT_TEXT);
    templates = LoadReportTemplates(mainFolder.ToStdWstring(), userFolder.ToStdWstring(), protect != 0);
    const std::wstring kind = filter.ToStdWstring();
    for (const VReportTemplatePtr& report : templates)
        if (PassesTemplateFilter(*report, kind))
            AddTemplate(report);
}

void VReportTemplateTree::AddTemplate(const VReportTemplatePtr& report)
{
    wxTreeItemId group = FindChildByText(*this, root, report->GetGroup());
    if (!group.IsOk())
    {
        group = AppendItem(root, report->GetGroup());
        SetItemPicture(group, IMAGE_COLLAPSED);
    }
    const wxTreeItemId item = AppendItem(group, report->GetName(), -1, -1, new VTreeItemReport(report));
    SetItemPicture(item, IMAGE_UNCHECKED);
    if (!names.insert(report->GetName()).second)
        VLogStream(LOG_LEVEL_ERROR) << L"Дублируются названия отчетных форм: " << report->GetName() << L" ("
                                    << report->GetTemplatePath() << L")";
    if (!shortNames.insert(report->GetShortName()).second)
        VLogStream(LOG_LEVEL_ERROR) << L"Дублируются короткие названия отчетных форм: " << report->GetShortName()
                                    << L" (" << report->GetTemplatePath() << L")";
}

std::vector<wxTreeItemId> VReportTemplateTree::GetGroupItems() const
{
    return GetReportItems(root);
}

std::vector<wxTreeItemId> VReportTemplateTree::GetReportItems(const wxTreeItemId& group) const
{
    std::vector<wxTreeItemId> items;
    if (!group.IsOk())
        return items;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = GetFirstChild(group, cookie); item.IsOk(); item = GetNextChild(group, cookie))
        items.push_back(item);
    return items;
}

VTreeItemReport* VReportTemplateTree::ReportData(const wxTreeItemId& item) const
{
    return item.IsOk() ? dynamic_cast<VTreeItemReport*>(GetItemData(item)) : nullptr;
}

std::vector<VReportTemplatePtr> VReportTemplateTree::ShownTemplates() const
{
    std::vector<VReportTemplatePtr> shown;
    for (const wxTreeItemId& group : GetGroupItems())
        for (const wxTreeItemId& item : GetReportItems(group))
            if (const VTreeItemReport* data = ReportData(item))
                shown.push_back(data->GetTemplate());
    return shown;
}

std::vector<VReportTemplatePtr> VReportTemplateTree::GetCheckedTemplates() const
{
    std::vector<VReportTemplatePtr> checked;
    for (const wxTreeItemId& group : GetGroupItems())
        for (const wxTreeItemId& item : GetReportItems(group))
            if (const VTreeItemReport* data = ReportData(item); data && data->IsChecked())
                checked.push_back(data->GetTemplate());
    return checked;
}

bool VReportTemplateTree::HasCheckedTemplates() const
{
    for (const wxTreeItemId& group : GetGroupItems())
        for (const wxTreeItemId& item : GetReportItems(group))
            if (const VTreeItemReport* data = ReportData(item); data && data->IsChecked())
                return true;
    return false;
}

wxString VReportTemplateTree::GetCheckedText() const
{
    return FormatCheckedText(GetCheckedTemplates());
}

bool VReportTemplateTree::RestoreChecked(const wxString& text)
{
    const VCheckedChoice choice = ParseCheckedText(text.ToStdWstring());
    for (const wxTreeItemId& group : GetGroupItems())
    {
        Collapse(group);
        for (const wxTreeItemId& item : GetReportItems(group))
            SetChecked(item, false);
    }
    bool ticked = false;
    for (const VCheckedTemplate& entry : choice.templates)
    {
        const wxTreeItemId group = FindChildByText(*this, root, entry.group);
        if (!group.IsOk())
        {
            VLogStream(LOG_LEVEL_WARN) << L"Не найдена группа ведомостей \"" << entry.group
                                       << L"\" (Пакет ведомостей \"" << choice.package << L"\")";
            continue;
        }
        const wxTreeItemId item = FindChildByText(*this, group, entry.name);
        if (!item.IsOk())
        {
            VLogStream(LOG_LEVEL_WARN) << L"Не найдена ведомость \"" << entry.name << L"\" в группе \"" << entry.group
                                       << L"\" (Пакет ведомостей \"" << choice.package << L"\")";
            continue;
        }
        SetChecked(item, true);
        Expand(group);
        ticked = true;
    }
    return ticked;
}

void VReportTemplateTree::LoadParameterValues(wxConfigBase& config)
{
    ReadTemplateParameters(ShownTemplates(), config);
}

void VReportTemplateTree::SaveParameterValues(wxConfigBase& config) const
{
    WriteTemplateParameters(ShownTemplates(), config);
}

void VReportTemplateTree::SetChecked(const wxTreeItemId& item, bool checked)
{
    if (VTreeItemReport* data = ReportData(item))
    {
        data->SetChecked(checked);
        SetItemPicture(item, checked ? IMAGE_CHECKED : IMAGE_UNCHECKED);
    }
}

bool VReportTemplateTree::IsChecked(const wxTreeItemId& item) const
{
    const VTreeItemReport* data = ReportData(item);
    return data && data->IsChecked();
}

int VReportTemplateTree::OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second)
{
    const VTreeItemReport* a = ReportData(first);
    const VTreeItemReport* b = ReportData(second);
    if (a && b && a->GetTemplate()->GetOrder() != b->GetTemplate()->GetOrder())
        return a->GetTemplate()->GetOrder() < b->GetTemplate()->GetOrder() ? -1 : 1;
    return CompareTexts(GetItemText(first), GetItemText(second));
}

void VReportTemplateTree::SetItemPicture(const wxTreeItemId& item, int image)
{
    SetItemImage(item, image, wxTreeItemIcon_Normal);
    SetItemImage(item, image, wxTreeItemIcon_Selected);
}

bool VReportTemplateTree::HasSelection() const
{
    // The control keeps its hidden root as the selection while no item is selected.
    const wxTreeItemId item = GetSelection();
    return item.IsOk() && item != GetRootItem();
}

void VReportTemplateTree::SelectPath(const std::wstring& path)
{
    const wxTreeItemId item = FollowTreePath(*this, path, [](const wxTreeItemId&, int) {});
    if (item.IsOk() && item != GetRootItem())
        SelectItem(item);
}

void VReportTemplateTree::OnSelChanged(wxTreeEvent& event)
{
    if (const VTreeItemReport* data = ReportData(event.GetItem()))
        selectedTemplate = data->GetTemplate();
    event.Skip();
}

void VReportTemplateTree::OnSelChanging(wxTreeEvent& event)
{
    if (event.GetItem().IsOk() && ItemHasChildren(event.GetItem()))
        event.Veto();
}

void VReportTemplateTree::OnLeftDown(wxMouseEvent& event)
{
    // Every click takes the keyboard, also the ones the toolkit never sees (a group, the space
    // beside the items), as a click into any control does.
    SetFocus();
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (!item.IsOk())
        return;
    const int depth = GetTreeItemDepth(*this, item);
    const bool onIcon = (flags & wxTREE_HITTEST_ONITEMICON) != 0;
    if (depth == 1)
    {
        if (onIcon)
        {
            if (IsExpanded(item))
                Collapse(item);
            else
                Expand(item);
        }
        // The toolkit's expander opens and closes the group itself; the text never selects it.
        else if ((flags & wxTREE_HITTEST_ONITEMBUTTON) != 0)
            event.Skip();
        return;
    }
    if (depth != 2)
        return;
    if (onIcon)
        SetChecked(item, !IsChecked(item));
    event.Skip();
}

void VReportTemplateTree::OnItemExpanded(wxTreeEvent& event)
{
    SetItemPicture(event.GetItem(), IMAGE_EXPANDED);
}

void VReportTemplateTree::OnItemCollapsed(wxTreeEvent& event)
{
    SetItemPicture(event.GetItem(), IMAGE_COLLAPSED);
    if (GetSelection() == event.GetItem())
        UnselectAll();
}
