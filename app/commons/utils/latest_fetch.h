#pragma once

#include <QtGlobal>

// Numbers the fetches of one list. Fetches may overlap (a list is fetched again
// whenever what it follows changes) and their answers may come back in any
// order; only the answer of the fetch started last is kept, so an older answer
// arriving late cannot put back what a newer one replaced.
class LatestFetch {
public:
    quint64 start() { return ++started_; }
    bool isLatest(quint64 fetch) const { return fetch == started_; }

private:
    quint64 started_ = 0;
};
