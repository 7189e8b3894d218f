/*
 * Draws a titled panel and the label and value rows that go in it. The box paints its own frame
 * and stacks the widgets that addRow receives. A row either makes a selectable text value itself,
 * which setValue can change later, or holds a widget supplied by its creator.
 */
#include "builds/views/info_box.h"

#include "commons/controls/elided_label.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

InfoBox::InfoBox(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(title);
    heading->setFont(TextStyles::font(18, QFont::Bold));
    layout->addWidget(heading);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(6);
    layout->addLayout(rows_);
    layout->addStretch();
}

void InfoBox::addRow(QWidget* row)
{
    rows_->addWidget(row);
}

void InfoBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moved in by half a pixel, so that the 1-pixel pen, centred on the path, covers whole pixels
    // instead of straddling two.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(path, QColor(255, 255, 255, 0x14));
    painter.setPen(QPen(QColor(255, 255, 255, 0xB0), 1));
    painter.drawPath(path);
}

// The cast picks the widget overload, whose null value makes it lay out the label alone. The text
// value is then added here with a stretch, so that it takes the remaining width.
InfoBoxRow::InfoBoxRow(const QString& label, const QString& value, QWidget* parent)
    : InfoBoxRow(label, static_cast<QWidget*>(nullptr), parent)
{
    value_ = new ElidedLabel(value);
    value_->setObjectName(QStringLiteral("infoBoxValue"));
    // Read with its row's label, and still named when the value is empty.
    value_->setAccessibleName((label + value).trimmed());
    value_->setFont(TextStyles::font(15, QFont::Medium));
    value_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    static_cast<QHBoxLayout*>(layout())->addWidget(value_, 1);
}

InfoBoxRow::InfoBoxRow(const QString& label, QWidget* value, QWidget* parent)
    : QWidget(parent)
    , label_(label)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* name = new QLabel(label);
    name->setFont(TextStyles::font(15, QFont::Light));
    row->addWidget(name);
    if (value) {
        row->addWidget(value);
        row->addStretch();
    }
}

void InfoBoxRow::setValue(const QString& value)
{
    // value_ is null in a row made with its own widget, so the call does nothing there. Leaving
    // early on equal text keeps a selection in place.
    if (!value_ || value_->text() == value)
        return;
    value_->setFullText(value);
    value_->setAccessibleName((label_ + value).trimmed());
}
