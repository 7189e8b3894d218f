#pragma once

#include "commons/controls/base_tab_view.h"

// The add-developer-account screen: the section frame around AppleAddForm,
// with a back arrow when the section's stack can go back.
class AppleAddView : public BaseTabView {
    Q_OBJECT
public:
    explicit AppleAddView(QWidget* parent = nullptr);
};
