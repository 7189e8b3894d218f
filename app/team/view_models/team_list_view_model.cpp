/*
 * Hands a refresh on to the shared provider and keeps no list itself.
 */
#include "team/view_models/team_list_view_model.h"

#include "team/provider/team_provider.h"

TeamListViewModel::TeamListViewModel(TeamProvider& teamProvider)
    : teamProvider_(teamProvider)
{
}

void TeamListViewModel::refresh()
{
    teamProvider_.fetchTeams();
}
