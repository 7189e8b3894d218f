#pragma once

#include "commons/controls/base_tab_view.h"

// The screen of a route whose real screen is not registered: an empty section
// frame titled with the route's name.
class PlaceholderView : public BaseTabView {
    Q_OBJECT
public:
    explicit PlaceholderView(const QString& routeName, QWidget* parent = nullptr);
};
