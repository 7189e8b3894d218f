#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>

class CheckBox;
class CheckBoxListViewController;

// One row per item, each made by itemBuilder with the item, its index and a
// CheckBox bound to that row's controller; emptyBuilder's view when no items.
class CheckBoxListView : public QWidget {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(const QVariant& item, int index, CheckBox* box)>;
    using EmptyBuilder = std::function<QWidget*()>;

    CheckBoxListView(QVariantList items, CheckBoxListViewController* controller,
                     ItemBuilder itemBuilder, EmptyBuilder emptyBuilder, QWidget* parent = nullptr);
};
