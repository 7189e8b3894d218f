/*
 * Stacks one row per item in a vertically scrolling column, pairing each item with the controller
 * at the same index. With no items it shows emptyBuilder's view, if there is one, and never
 * touches the controller.
 */
#include "commons/controls/check_box_list_view.h"

#include "commons/controls/check_box.h"
#include "commons/forms/check_box_list_view_controller.h"

#include <QScrollArea>
#include <QVBoxLayout>

CheckBoxListView::CheckBoxListView(QVariantList items, CheckBoxListViewController* controller,
                                   ItemBuilder itemBuilder, EmptyBuilder emptyBuilder,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CheckBoxListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (items.isEmpty()) {
        if (emptyBuilder)
            layout->addWidget(emptyBuilder());
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QList<CheckBoxController*> controllers = controller->controllers();
    // Stops at the shorter list, so 5 items with 3 controllers give 3 rows. The new box has no
    // parent yet: itemBuilder has to place it in the row it returns.
    for (int index = 0; index < items.size() && index < controllers.size(); ++index)
        column->addWidget(itemBuilder(items.at(index), index, new CheckBox(controllers.at(index))));
    column->addStretch();
    scroll->setWidget(rows);
    layout->addWidget(scroll);
}
