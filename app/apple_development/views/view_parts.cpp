/*
 * Makes the buttons and the action row that the list and form screens share, and handles the step
 * from a saved form back to its list. The factories return widgets without a parent, so the caller
 * has to place them in a layout or give them an owner. The actions are passed in as functions,
 * which keeps this code independent of what they do.
 */
#include "apple_development/views/view_parts.h"

#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/form_submit.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/tinted_svg.h"
#include "locator.h"
#include "platform/notifications.h"
#include "router/stack_router.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>

namespace ViewParts {

CustomElevatedButton* addButton(const QString& objectName, const QString& text,
                                std::function<void()> action)
{
    auto* button = new CustomElevatedButton(text, std::move(action));
    button->setObjectName(objectName);
    button->setIcon(
        tintedSvgIcon(QStringLiteral(":/img/icons/icon--add.svg"), Qt::white, QSize(20, 20)));
    button->setInnerSpacing(QMargins(16, 10, 20, 10));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QWidget* listActions(QWidget* addButton, const QString& refreshName, const QString& refreshText,
                     std::function<void()> refresh)
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The stretch comes before both buttons and takes up the spare width, which pushes them to the
    // right edge.
    row->addStretch(1);
    auto* refreshButton = new IconButton(IconButton::Icon::refresh, 40);
    refreshButton->setObjectName(refreshName);
    refreshButton->setToolTip(refreshText);
    refreshButton->setAccessibleName(refreshText);
    refreshButton->setFocusPolicy(Qt::StrongFocus);
    // The button is also the context object of the connection, so the stored function is released
    // together with the button. Whatever the function captures must stay valid for that long.
    QObject::connect(refreshButton, &IconButton::clicked, refreshButton, std::move(refresh));
    row->addWidget(refreshButton);
    row->addWidget(addButton);
    return actions;
}

IconButton* deleteButton(const QString& name, std::function<void()> action)
{
    auto* button = new IconButton(IconButton::Icon::deleteBin, 32);
    button->setObjectName(QStringLiteral("deleteButton"));
    button->setAccessibleName(name);
    button->setColour(QColor(0x9E, 0x9E, 0x9E));
    QObject::connect(button, &IconButton::clicked, button, std::move(action));
    return button;
}

CustomElevatedButton* submitButton(const QString& objectName, const QString& text,
                                   std::function<void()> action)
{
    auto* button = new CustomElevatedButton(text, std::move(action));
    button->setObjectName(objectName);
    button->setLabelFont(TextStyles::font(18, QFont::DemiBold));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(52);
    FormSubmit::byCtrlReturn(button);
    return button;
}

void showSavedRecord(StackRouter* section, const Route& list, const QString& reading,
                     const QString& message)
{
    // Navigation has to come first, because currentScreen() is then asked for the list rather than
    // for the form just left.
    section->navigate(list);
    // Focusing the row is optional: there may be no current screen, or a list whose table does not
    // exist yet, as ApplicationsListView creates its own only once it has applications to show.
    // The message appears in either case.
    if (QWidget* screen = section->currentScreen()) {
        if (auto* table = screen->findChild<CustomPaginatedDataTable*>())
            table->focusRowReading(reading);
    }
    locator().get<Notifications>()->showToast(message, reading, Notifications::Kind::information,
                                              Notifications::defaultDuration);
}

} // namespace ViewParts
