#pragma once

class TeamProvider;

// State of the team list: the shared list, fetched again on demand.
class TeamListViewModel {
public:
    explicit TeamListViewModel(TeamProvider& teamProvider);

    TeamProvider& teamProvider() const { return teamProvider_; }
    void refresh();

private:
    TeamProvider& teamProvider_;
};
