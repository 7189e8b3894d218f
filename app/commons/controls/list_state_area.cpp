/*
 * Stacks one page per state and shows the one chosen by setState(). The State value serves
 * directly as the page index, so the constructor's order of adding pages has to match the enum.
 * Pages come from centredColumn(), whose last item is a stretch; later additions go in just before
 * it to stay within the centred group.
 */
#include "commons/controls/list_state_area.h"

#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/service_busy_line.h"
#include "commons/controls/spinner.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int iconSize = 40;

// A red disc with a white exclamation mark.
class ErrorIcon : public QWidget {
public:
    ErrorIcon() { setFixedSize(iconSize, iconSize); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(Colors::error));
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        const double x = width() / 2.0;
        // On the 40 pixel disc the stroke runs from y 10 to 23.2 and the dot sits at 30. The round
        // cap turns the single point into a disc as wide as the pen.
        painter.drawLine(QPointF(x, height() * 0.25), QPointF(x, height() * 0.58));
        painter.drawPoint(QPointF(x, height() * 0.75));
    }
};

QLabel* stateText(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(TextStyles::font(18, QFont::Light));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    label->setPalette(palette);
    return label;
}

// Equal stretches above and below centre the content vertically. `top` may be null, as for the
// empty state, but `bottom` is required.
QWidget* centredColumn(const QString& name, QWidget* top, QWidget* bottom)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(14);
    column->addStretch(1);
    if (top)
        column->addWidget(top, 0, Qt::AlignHCenter);
    // The message spans the page, centred within it, so that a wrapped text is
    // given the height of all its lines.
    if (auto* label = qobject_cast<QLabel*>(bottom))
        label->setAlignment(Qt::AlignCenter);
    column->addWidget(bottom);
    column->addStretch(1);
    return page;
}

} // namespace

ListStateArea::ListStateArea(const QString& failedText, QWidget* emptyMessage, QWidget* parent)
    : QWidget(parent)
    , pages_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("ListStateArea"));
    setMinimumHeight(160);
    QWidget* loading = centredColumn(QStringLiteral("loadingState"), new Spinner(36, 3),
                                     stateText(QStringLiteral("Awaiting result...")));
    auto* loadingColumn = static_cast<QVBoxLayout*>(loading->layout());
    // The column holds stretch, spinner, text, stretch, so count() - 1 is 3 and the busy line
    // lands under the text.
    loadingColumn->insertWidget(loadingColumn->count() - 1, new ServiceBusyLine);
    // From here the pages are added in State order: loading 0, failed 1, empty 2, none 3. A new
    // state needs its page at the same position.
    pages_->addWidget(loading);
    pages_->addWidget(
        centredColumn(QStringLiteral("failedState"), new ErrorIcon, stateText(failedText)));
    pages_->addWidget(centredColumn(QStringLiteral("emptyState"), nullptr, emptyMessage));
    // The blank page for State::none: the area keeps its place but draws nothing.
    pages_->addWidget(new QWidget);
    // A new area starts out as loading, replacing the member's initial value of none.
    setState(State::loading);
}

// Each call adds another button to the failed page, so one call per area is enough. It can come in
// any state, since the page exists from construction and the button shows only with it.
void ListStateArea::offerRetry(const QString& text, std::function<void()> action)
{
    auto* button = new CustomElevatedButton(text, std::move(action));
    button->setObjectName(QStringLiteral("retryButton"));
    button->setInnerSpacing(QMargins(24, 10, 24, 10));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column =
        static_cast<QVBoxLayout*>(pages_->widget(static_cast<int>(State::failed))->layout());
    column->insertWidget(column->count() - 1, button, 0, Qt::AlignHCenter);
}

void ListStateArea::setState(State state)
{
    state_ = state;
    pages_->setCurrentIndex(static_cast<int>(state));
}
