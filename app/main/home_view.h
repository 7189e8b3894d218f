#pragma once

#include "router/section_host.h"

#include <QList>
#include <QWidget>

class CustomNavigationRail;
class QStackedWidget;
class RouterView;
class TabController;

// The home frame: the navigation rail on the left, the active section on the
// right, the bottom bar below. Each section is a stack of routes of its own,
// built the first time it is shown and kept with its stack while another one
// is shown (sections not kept alive when covered drop their screens meanwhile
// and rebuild the top one when shown again). Activating the rail entry of the
// section shown returns that section to its first screen.
class HomeView : public QWidget, public SectionHost {
    Q_OBJECT
public:
    explicit HomeView(QWidget* parent = nullptr);

    StackRouter* showSection(int index) override;

    TabController* tabs() const { return tabs_; }
    CustomNavigationRail* rail() const { return rail_; }
    // The router of a section, or null while the section has not been shown.
    StackRouter* sectionRouter(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activate(int index);
    void returnToFirstScreen(int index);
    void fadeIn();

    TabController* tabs_;
    CustomNavigationRail* rail_;
    QStackedWidget* sections_;
    QList<RouterView*> sectionViews_;
    int shown_ = -1;
};
