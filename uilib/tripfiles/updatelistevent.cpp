/*
 * Defines the event type and builds the event, moving both containers into it.
 */
#include "uilib/tripfiles/updatelistevent.h"

wxDEFINE_EVENT(EVT_UPDATE_LIST, VUpdateListEvent);

VUpdateListEvent::VUpdateListEvent(std::vector<VFileName> files, std::set<std::int32_t> lists)
    : wxCommandEvent(EVT_UPDATE_LIST, 0), files(std::move(files)), lists(std::move(lists))
{
}
