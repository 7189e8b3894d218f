/*
 * Paints the column titles itself instead of leaving them to the header's sections. The titles
 * come from the model and their places from the parent table's columnSpans, so paintEvent needs
 * both. Spans are in content coordinates, and the header's offset turns them into viewport ones
 * when the table is scrolled sideways.
 */
#include "commons/controls/data_table_heading.h"

#include "commons/controls/custom_data_table.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor bandColour(255, 255, 255, 0x0D);

QFont titleFont()
{
    return TextStyles::font(14, QFont::DemiBold);
}

// The space a title takes, in whole pixels, as a label of it would.
QSize titleSize(const QString& title)
{
    return QFontMetrics(titleFont()).boundingRect(0, 0, 2000, 2000, Qt::AlignCenter, title).size();
}

} // namespace

DataTableHeading::DataTableHeading(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("CustomDataColumns"));
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setFocusPolicy(Qt::NoFocus);
    // With no lower limit, a section can be made as narrow as its column has to be.
    setMinimumSectionSize(0);
    // The band colour is nearly transparent, so the viewport gets a fill of its own beneath it.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

QSize DataTableHeading::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), CustomDataTable::headingHeight};
}

int DataTableHeading::titleWidth(const QString& title)
{
    return titleSize(title).width();
}

void DataTableHeading::paintEvent(QPaintEvent*)
{
    const auto* table = qobject_cast<const CustomDataTable*>(parentWidget());
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(-offset(), 0, length(), CustomDataTable::headingHeight), 10, 10);
    painter.fillPath(band, bandColour);
    // Without a table as parent or without a model, the band is drawn alone.
    if (!table || !model())
        return;
    painter.setFont(titleFont());
    painter.setPen(QColor::fromRgba(Colors::heading));
    const QList<CustomDataTable::ColumnSpan> spans = table->columnSpans();
    for (int column = 0; column < spans.size(); ++column) {
        const QString title = model()->headerData(column, Qt::Horizontal).toString();
        const CustomDataTable::ColumnSpan span = spans.at(column);
        const QSize size =
            titleSize(title).boundedTo(QSize(span.width, CustomDataTable::headingHeight));
        // For a span at 200 that is 100 wide, a title of 60 and an offset of 40, the title starts
        // at 200 - 40 + 20 = 180.
        const QRect area(span.x - offset() + (span.width - size.width()) / 2,
                         (CustomDataTable::headingHeight - size.height()) / 2, size.width(),
                         size.height());
        painter.drawText(area, Qt::AlignCenter, title);
    }
}
