/*
 * Works out the screen's state from the shared provider at each call and keeps no copy, relaying
 * the provider's change signal as its own. Loading is tested first, so it wins even while a list
 * is held.
 */
#include "builds/view_models/builds_list_view_model.h"

#include "builds/provider/build_provider.h"

BuildsListViewModel::BuildsListViewModel(BuildProvider& buildProvider, QObject* parent)
    : QObject(parent)
    , buildProvider_(buildProvider)
{
    setObjectName(QStringLiteral("BuildsListViewModel"));
    connect(&buildProvider_, &BuildProvider::changed, this, &BuildsListViewModel::changed);
}

BuildsListViewModel::State BuildsListViewModel::state() const
{
    if (buildProvider_.loading())
        return State::loading;
    if (!buildProvider_.builds())
        return State::failed;
    return buildProvider_.hasBuilds() ? State::list : State::empty;
}

void BuildsListViewModel::refresh()
{
    buildProvider_.fetchBuilds();
}
