#pragma once

#include <QList>
#include <QWidget>

class CustomNavigationRailItem;
class IconButton;
class TabController;

// The rounded panel on the left of the home frame: one entry per section (the
// entries scroll when the window is short), then the row of outside links and
// the logout entry, which stay at the bottom. The last link shows the folder of
// the diagnostics file. Activating the entry of the section already shown asks
// to return to that section's first screen, as tab bars do.
class CustomNavigationRail : public QWidget {
    Q_OBJECT
public:
    explicit CustomNavigationRail(TabController* tabs, QWidget* parent = nullptr);

    CustomNavigationRailItem* entry(int index) const { return entries_.value(index); }

signals:
    void logoutRequested();
    void sectionReselected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildEntries();
    QWidget* buildLinks();
    IconButton* linkButton(const QString& name, const QString& tooltip, const QString& icon,
                           const QString& url);
    static IconButton* iconButton(const QString& name, const QString& tooltip, const QString& icon);
    void showActive(int index);

    TabController* tabs_;
    QList<CustomNavigationRailItem*> entries_;
};
