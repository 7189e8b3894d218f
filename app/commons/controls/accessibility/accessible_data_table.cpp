#include "commons/controls/accessibility/accessible_data_table.h"

#include "commons/controls/base_custom_data_table.h"
#include "commons/controls/data_row_view.h"

#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {
void collectTexts(QWidget* widget, QStringList& texts)
{
    if (!widget->isVisibleTo(widget->window()))
        return;
    if (const auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
            ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
            : label->text();
        if (!text.trimmed().isEmpty())
            texts << text.simplified();
        return;
    }
    if (widget->focusPolicy() & Qt::TabFocus)
        return;
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            collectTexts(static_cast<QWidget*>(child), texts);
}
} // namespace

QString spokenText(QWidget* widget)
{
    if (!widget)
        return {};
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QStringList texts;
    collectTexts(widget, texts);
    return texts.join(QStringLiteral(", "));
}

AccessibleDataTable::AccessibleDataTable(BaseCustomDataTable* table)
    : QAccessibleWidget(table, QAccessible::Table)
{
}

QList<DataRowView*> AccessibleDataTable::rows() const
{
    return static_cast<BaseCustomDataTable*>(widget())->visibleRows();
}

void* AccessibleDataTable::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QWidget* AccessibleDataTable::cellWidget(int row, int column) const
{
    const QList<DataRowView*> shown = rows();
    if (row + 1 < 0 || row + 1 >= shown.size())
        return nullptr;
    return shown.at(row + 1)->cells().value(column);
}

std::optional<std::pair<int, int>> AccessibleDataTable::positionOf(const QWidget* cell) const
{
    const QList<DataRowView*> shown = rows();
    for (int row = 0; row < shown.size(); ++row) {
        const int column = int(shown.at(row)->cells().indexOf(const_cast<QWidget*>(cell)));
        if (column >= 0)
            return std::pair{row - 1, column};
    }
    return std::nullopt;
}

QAccessibleInterface* AccessibleDataTable::cellAt(int row, int column) const
{
    QWidget* cell = cellWidget(row, column);
    return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
}

QString AccessibleDataTable::columnDescription(int column) const
{
    return spokenText(cellWidget(-1, column));
}

QString AccessibleDataTable::rowDescription(int row) const
{
    const QList<DataRowView*> shown = rows();
    if (row + 1 <= 0 || row + 1 >= shown.size())
        return {};
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(shown.at(row + 1));
    return object ? object->text(QAccessible::Name) : QString();
}

int AccessibleDataTable::columnCount() const
{
    return static_cast<BaseCustomDataTable*>(widget())->columnCount();
}

int AccessibleDataTable::rowCount() const
{
    return int(rows().size()) - 1;
}

int AccessibleDataTable::childCount() const
{
    return rows().size();
}

QAccessibleInterface* AccessibleDataTable::child(int index) const
{
    const QList<DataRowView*> shown = rows();
    if (index < 0 || index >= shown.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
}

int AccessibleDataTable::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    return int(rows().indexOf(qobject_cast<DataRowView*>(child->object())));
}

AccessibleDataRow::AccessibleDataRow(DataRowView* row)
    : AccessiblePressable(row, QAccessible::Row,
                          row->isTappable() ? std::function<void()>([row] { row->activate(); })
                                            : std::function<void()>())
{
}

DataRowView* AccessibleDataRow::row() const
{
    return static_cast<DataRowView*>(widget());
}

QString AccessibleDataRow::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
        return AccessiblePressable::text(t);
    QStringList cells;
    for (QWidget* cell : row()->cells()) {
        const QString text = spokenText(cell);
        if (!text.isEmpty())
            cells << text;
    }
    return cells.join(QStringLiteral(", "));
}

QAccessibleInterface* AccessibleDataRow::parent() const
{
    for (QWidget* ancestor = widget()->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* table = qobject_cast<BaseCustomDataTable*>(ancestor))
            return QAccessible::queryAccessibleInterface(table);
    return AccessiblePressable::parent();
}

AccessibleDataCell::AccessibleDataCell(QWidget* cell, QAccessible::Role role)
    : QAccessibleWidget(cell, role)
{
}

void* AccessibleDataCell::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

AccessibleDataTable* AccessibleDataCell::owningTable() const
{
    for (QWidget* ancestor = widget()->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* table = qobject_cast<BaseCustomDataTable*>(ancestor))
            return dynamic_cast<AccessibleDataTable*>(QAccessible::queryAccessibleInterface(table));
    return nullptr;
}

std::pair<int, int> AccessibleDataCell::position() const
{
    const AccessibleDataTable* table = owningTable();
    return table ? table->positionOf(widget()).value_or(std::pair{-1, -1}) : std::pair{-1, -1};
}

QList<QAccessibleInterface*> AccessibleDataCell::columnHeaderCells() const
{
    const AccessibleDataTable* table = owningTable();
    const auto [row, column] = position();
    if (!table || row < 0)
        return {};
    QWidget* heading = table->cellWidget(-1, column);
    QAccessibleInterface* header = heading ? QAccessible::queryAccessibleInterface(heading) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

int AccessibleDataCell::columnIndex() const
{
    return position().second;
}

int AccessibleDataCell::rowIndex() const
{
    return position().first;
}

QAccessibleInterface* AccessibleDataCell::table() const
{
    return owningTable();
}

QString AccessibleDataCell::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return spokenText(widget());
    return QAccessibleWidget::text(t);
}
