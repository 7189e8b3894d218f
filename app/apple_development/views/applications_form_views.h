#pragma once

#include "commons/controls/base_tab_view.h"

// The create application screen: the section frame around the create form.
class ApplicationsCreateView : public BaseTabView {
    Q_OBJECT
public:
    explicit ApplicationsCreateView(QWidget* parent = nullptr);
};

// The import application screen: the section frame around the import form.
class ApplicationsImportView : public BaseTabView {
    Q_OBJECT
public:
    explicit ApplicationsImportView(QWidget* parent = nullptr);
};
