#pragma once

#include <QWidget>
#include <functional>

// What the builds list shows in place of its table when no build matches the
// search and filters: a line that says so and "Clear filters".
class BuildsListNoMatch : public QWidget {
    Q_OBJECT
public:
    explicit BuildsListNoMatch(std::function<void()> clearFilters, QWidget* parent = nullptr);
};
