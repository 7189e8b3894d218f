/*
 * Reaches the screens below the home screen through the routers and works their drop-downs as a
 * user would. Any other screen at the root fails the cast and gives none.
 */
#include "section_screens.h"

#include "commons/controls/dropdown_menu_label_vertical.h"
#include "locator.h"
#include "main/home_view.h"
#include "router.h"

#include <QListView>
#include <QtTest>

QWidget* sectionScreen(RouteId section)
{
    auto* home = qobject_cast<HomeView*>(locator().get<AppRouter>()->root()->currentScreen());
    StackRouter* stack = home ? home->sectionRouter(RouteTable::sectionIndex(section)) : nullptr;
    return stack ? stack->currentScreen() : nullptr;
}

void chooseOnScreen(QWidget* screen, const QString& dropdownName, const QString& label)
{
    auto* dropdown = findOnScreen<DropdownMenuLabelVertical>(screen, dropdownName);
    QVERIFY(dropdown);
    dropdown->openMenu();
    QAbstractItemModel* options = dropdown->menu()->model();
    // -1 asks for all matches, so a label shown twice fails the comparison just as a missing one
    // does.
    const QModelIndexList items =
        options->match(options->index(0, 0), Qt::DisplayRole, label, -1, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    emit dropdown->menu()->clicked(items.first());
}
