/*
 * Builds two ready-made columns, one for loading and one for errors, each a symbol over a centred
 * text. Both functions go through centredColumn() and then set an object name that tells the
 * results apart.
 */
#include "commons/controls/list_state_views.h"

#include "commons/controls/spinner.h"
#include "commons/controls/styled_label.h"
#include "commons/controls/svg_icon.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The layout makes the symbol and label children of the column, so deleting the returned widget
// deletes them too.
QWidget* centredColumn(QWidget* top, const QString& text, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(12);
    // The symbol keeps its own width in the middle. The label is added without an alignment, so it
    // fills the column's width and long messages wrap there.
    layout->addWidget(top, 0, Qt::AlignHCenter);
    QLabel* label = styledLabel(text, TextStyles::font(16), QColor::fromRgba(Colors::text));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    return column;
}

} // namespace

QWidget* listLoadingState(int indicatorSize, QWidget* parent)
{
    QWidget* state =
        centredColumn(new Spinner(indicatorSize, 4), QStringLiteral("Awaiting result..."), parent);
    state->setObjectName(QStringLiteral("listLoadingState"));
    return state;
}

QWidget* listErrorState(const QString& message, int symbolSize, QWidget* parent)
{
    QWidget* state = centredColumn(svgIconLabel(QStringLiteral(":/img/icons/icon--error.svg"),
                                                QColor::fromRgba(Colors::error), symbolSize),
                                   message, parent);
    state->setObjectName(QStringLiteral("listErrorState"));
    return state;
}
