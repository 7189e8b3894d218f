/*
 * Stacks the optional top bar, the scrolling page and the bottom bar, and paints the gradient
 * behind them. A subclass adds its content to column() and names the widget for setInitialFocus
 * before the first show. The page and the viewport are left unfilled, so the gradient painted by
 * the frame itself shows through them.
 */
#include "user/views/account_frame.h"

#include "commons/controls/custom_bottom_app_bar.h"
#include "styles/colors.h"
#include "user/views/question_mark_button.h"
#include "user/views/web_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int columnWidth = 500;
constexpr int topBarHeight = 56;
constexpr int pageMargin = 24;
} // namespace

AccountFrame::AccountFrame(TopBar topBar, QWidget* parent)
    : QWidget(parent)
    , column_(new QVBoxLayout)
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("accountColumn"));
    column->setMaximumWidth(columnWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->setLayout(column_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    // The column takes up to its maximum width; what is left goes to both
    // sides equally, so it stays centred.
    auto* row = new QHBoxLayout;
    // The factor of 1000 gives the column nearly all the width until it reaches its maximum. On a
    // page 1048 wide the margins leave 1000, the column stops at 500 and each side gets 250; on a
    // narrow page the sides shrink to almost nothing.
    row->addStretch(1);
    row->addWidget(column, 1000);
    row->addStretch(1);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("accountPage"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    // The equal stretches above and below centre the column vertically while the page is taller
    // than its content.
    pageLayout->addStretch(1);
    pageLayout->addLayout(row);
    pageLayout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("accountScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the tab order, so that Tab moves between the controls.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the page grow with the viewport; at its own size hint it would leave the stretches no
    // room to centre the column.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    // Transparent on the gradient (setWidget turns filling on).
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (topBar == TopBar::shown)
        layout->addWidget(buildTopBar());
    layout->addWidget(scroll, 1);
    layout->addWidget(new CustomBottomAppBar);
}

QWidget* AccountFrame::buildTopBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("accountTopBar"));
    bar->setFixedHeight(topBarHeight);
    auto* button = new QuestionMarkButton(32, bar);
    button->setObjectName(QStringLiteral("whatIsQuorixButton"));
    const QString whatIsQuorix = QStringLiteral("What is Quorix?");
    button->setToolTip(whatIsQuorix);
    button->setAccessibleName(whatIsQuorix);
    connect(button, &QAbstractButton::clicked, this, &AccountFrame::openHomePage);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(pageMargin, 0, pageMargin - 8, 0);
    layout->addStretch(1);
    layout->addWidget(button);
    return bar;
}

void AccountFrame::openHomePage()
{
    openWebPage(WebPage::home);
}

void AccountFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Cleared after use, so a later show, such as after the window was minimised, leaves the focus
    // where the user put it. The QPointer is null if the widget was deleted before the first show.
    if (initialFocus_) {
        initialFocus_->setFocus(Qt::OtherFocusReason);
        initialFocus_ = nullptr;
    }
}

void AccountFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // For a frame of 800 by 600 the centre is at (400, 240) and the radius 600. Past the radius
    // the last colour, black, continues to the corners.
    QRadialGradient gradient(QPointF(width() * 0.5, height() * 0.4),
                             qMax(width(), height()) * 0.75);
    gradient.setColorAt(0, QColor::fromRgba(Colors::gradientCentre));
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(rect(), gradient);
}
