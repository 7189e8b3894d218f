#pragma once

#include "router/route_table.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

// The screen on top of a section of the home screen, or none while the home
// screen is not shown.
QWidget* sectionScreen(RouteId section);

// A named child of `screen`, once the layouts asked for have run (a screen
// shown since the event loop last turned is not laid out yet).
template <class T = QWidget> T* findOnScreen(QWidget* screen, const QString& name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return screen ? screen->findChild<T*>(name) : nullptr;
}

// Chooses the option shown as `label` in the named drop-down of `screen`, as
// a click in its open menu does; fails the test when there is no such option.
void chooseOnScreen(QWidget* screen, const QString& dropdownName, const QString& label);
