#include "admin/statementtable.h"

#include <algorithm>

const std::vector<VStatementItem>& StatementItems()
{
    static const std::vector<VStatementItem> items = {
        // Oversteps, statistics and profile.
        {70, 1003, L"ovrsteps.html"},
        {71, 1004, L"pu_32.html"},
        {119, 1005, L"pu_32.xml"},
        {144, 1006, L"trackmeasure.html"},
        {52, 1007, L"sideways.html"},
        {64, 1008, L"stat_km.html"},
        {65, 1009, L"stat_pk.html"},
        {94, 1011, L"uklon_grad.html"},
        {104, 1010, L"profile.html"},
        // Curves.
        {47, 1012, L"curves.html"},
        {95, 1023, L"curve_marks.html"},
        {49, 1017, L"curve_wear_pks.html"},
        {50, 1014, L"curve_links.html"},
        {82, 1018, L"curve_weardgr.html"},
        {93, 1019, L"curve_wearovrs.html"},
        {103, 1020, L"curve_wearovrx.html"},
        {99, 1021, L"curve_wear_len.html"},
        {51, 1015, L"curve_fpo.html"},
        {108, 1016, L"curve_pk_lim.html"},
        {92, 1022, L"curve_sopr.html"},
        {48, 1024, L"model_curves.html"},
        {96, 1025, L"model_marks.html"},
        {97, 1026, L"lines.html"},
        // Joints and sleepers.
        {143, 1027, L"wear_switch.html"},
        {111, 1028, L"wear_switch.csv"},
        {112, 1029, L"pulled_rails.html"},
        {113, 1030, L"rail_length.html"},
        {114, 1031, L"joints.html"},
        {161, 1032, L"zazorpic.html"},
        {169, 1033, L"ra_railgap.html"},
        {157, 1034, L"sleepers.html"},
        {158, 1035, L"ballast_arm.html"},
        {159, 1036, L"ballast_depth.html"},
        {164, 1037, L"equiv_conicity.html"},
        {165, 1038, L"rail_movement.html"},
        // Other.
        {83, 1039, L"pr_ngr.html"},
        {107, 1040, L"ppr_stat.html"},
        {162, 1041, L"ppr_graph.html"},
        {106, 1042, L"ppr_wear.html"},
        {91, 1043, L"uskor.html"},
        {102, 1044, L"acceleration.html"},
        {117, 1045, L"comfort_ind_curves.html"},
        {118, 1046, L"comford_ind_descr.html"},
        {131, 1047, L"usk_buks.html"},
        {133, 1048, L"impulse.html"},
        {134, 1049, L"rail_jaggy_km.html"},
        {160, 1050, L"control_sections.html"},
        {156, 1051, L"repair.html"},
        // The a-priori information of a main way (folder popup) and of a station way (station
        // popup): the same text, two statements.
        {90, 1001, L"aprinfo_db.html"},
        {110, 1002, L"aprinfo_stw.html"},
    };
    return items;
}

const VStatementItem* FindStatementItem(int id)
{
    const std::vector<VStatementItem>& items = StatementItems();
    const auto found = std::find_if(items.begin(), items.end(), [id](const VStatementItem& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}
