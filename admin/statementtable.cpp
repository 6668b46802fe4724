/*
 * Maps a command identifier to the type of trip statement built for it. The pairs live in one
 * constant list that both functions share, and the lookup walks it from the front, so the list can
 * follow the menu and need not be sorted by identifier.
 */
#include "admin/statementtable.h"

#include <algorithm>

const std::vector<VStatementItem>& StatementItems()
{
    // Built on the first call and constant afterwards, so the pointers that FindStatementItem
    // hands out stay valid until the program ends.
    static const std::vector<VStatementItem> items = {
        // Oversteps, statistics and profile.
        {70, 1003},
        {71, 1004},
        {119, 1005},
        {144, 1006},
        {52, 1007},
        {64, 1008},
        {65, 1009},
        {94, 1011},
        {104, 1010},
        // Curves.
        {47, 1012},
        {95, 1023},
        {49, 1017},
        {50, 1014},
        {82, 1018},
        {93, 1019},
        {103, 1020},
        {99, 1021},
        {51, 1015},
        {108, 1016},
        {92, 1022},
        {48, 1024},
        {96, 1025},
        {97, 1026},
        // Joints and sleepers.
        {143, 1027},
        {111, 1028},
        {112, 1029},
        {113, 1030},
        {114, 1031},
        {161, 1032},
        {169, 1033},
        {157, 1034},
        {158, 1035},
        {159, 1036},
        {164, 1037},
        {165, 1038},
        // Other.
        {83, 1039},
        {107, 1040},
        {162, 1041},
        {106, 1042},
        {91, 1043},
        {102, 1044},
        {117, 1045},
        {118, 1046},
        {131, 1047},
        {133, 1048},
        {134, 1049},
        {160, 1050},
        {156, 1051},
        // The a-priori information of a main way (folder popup) and of a station way (station
        // popup): the same text, two statements.
        {90, 1001},
        {110, 1002},
    };
    return items;
}

const VStatementItem* FindStatementItem(int id)
{
    const std::vector<VStatementItem>& items = StatementItems();
    // For 94 the scan passes 70, 71, 119 and others before it stops at {94, 1011}. Were an
    // identifier listed twice, the first entry would win.
    const auto found = std::find_if(items.begin(), items.end(), [id](const VStatementItem& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}
