/*
 * Builds a screen from its parameters: a header, either pinned above the scroll area or scrolling
 * with the page, then the body and an optional part that fills the rest. The back arrow depends on
 * the BackNavigation found among the ancestors, which is looked up when the screen is shown,
 * because the constructor may run before the screen has its place there. Arrow clicks and keys
 * both end in goBack. After construction, setHeading replaces the title and the subtitle in place,
 * working from the values kept in params_.
 */
#include "commons/controls/base_tab_view.h"

#include "commons/controls/back_navigation.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/link_line.h"
#include "commons/controls/reading_order.h"
#include "commons/controls/svg_icon.h"
#include "commons/utils/link_opening.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int pageTop = 40;
constexpr int sideMargin = 70;
constexpr int headerTopMargin = 30;
constexpr int fillBottomMargin = 60;
constexpr int pinnedHeaderMinHeight = 200;

// The dark rounded bar a pinned header sits in.
class PinnedHeaderBar : public QWidget {
public:
    explicit PinnedHeaderBar(QWidget* header)
    {
        setObjectName(QStringLiteral("pinnedHeader"));
        setMinimumHeight(pinnedHeaderMinHeight);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(sideMargin, headerTopMargin, sideMargin, headerTopMargin);
        // A header lower than the bar's minimum height sits in the middle of it.
        layout->addWidget(header, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 20, 20);
        painter.fillPath(path, QColor::fromRgba(Colors::pinnedHeader));
    }
};

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text);
    // Plain text keeps a title that contains markup characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

BaseTabView::BaseTabView(Params params, QWidget* parent)
    : QWidget(parent)
    , params_(std::move(params))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, pageTop, 0, 0);
    outer->setSpacing(0);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(0);
    // A pinned header brings its own top margin in its bar, so the page below it starts without
    // one.
    column->setContentsMargins(sideMargin, params_.pinnedHeader ? 0 : headerTopMargin, sideMargin,
                               params_.fillRemaining ? fillBottomMargin : 0);

    if (params_.pinnedHeader)
        outer->addWidget(new PinnedHeaderBar(buildHeader()));
    else
        column->addWidget(buildHeader());
    column->addSpacing(params_.bodyTopSpacing);
    if (params_.body)
        column->addWidget(params_.body);
    if (params_.fillRemaining) {
        // The factory is called once, here; a name the widget already carries is kept.
        QWidget* fill = params_.fillRemaining();
        fill->setObjectName(fill->objectName().isEmpty() ? QStringLiteral("fillRemaining")
                                                         : fill->objectName());
        column->addWidget(fill, 1);
    } else {
        // With nothing to fill the page, the stretch keeps the header and body at the top.
        column->addStretch(1);
    }

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    // Transparent on the home frame's gradient (setWidget turns filling on).
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
}

// Sets backButton_, titles_ and title_, which the other methods use without a null test, so the
// constructor calls it once in either branch.
QWidget* BaseTabView::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    backButton_ =
        svgIconButton(QStringLiteral(":/img/icons/icon--arrow-back.svg"), Qt::white, 28, QString());
    backButton_->setObjectName(QStringLiteral("backButton"));
    backButton_->setAccessibleName(L10n().baseTabViewBack());
    // Stays hidden until updateBackButton finds a navigation that can go back.
    backButton_->setVisible(false);
    connect(backButton_, &IconButton::clicked, this, &BaseTabView::goBack);
    // Shortcuts of a hidden arrow are off: only the screen shown goes back.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
        auto* shortcut = new QShortcut(keys, backButton_);
        connect(shortcut, &QShortcut::activated, this, &BaseTabView::goBackByKey);
    }
    auto* arrowColumn = new QVBoxLayout;
    arrowColumn->setContentsMargins(0, 12, 0, 0); // level with the title's letters
    arrowColumn->addWidget(backButton_);
    // Holds the arrow beside the first line when a long title wraps.
    arrowColumn->addStretch(1);
    row->addLayout(arrowColumn);

    titles_ = new QVBoxLayout;
    titles_->setSpacing(6);
    title_ = styledLabel(params_.title, TextStyles::font(35, QFont::DemiBold),
                         QColor::fromRgba(Colors::heading));
    title_->setObjectName(QStringLiteral("title"));
    title_->setWordWrap(true);
    titles_->addWidget(title_);
    showSubtitle();
    row->addLayout(titles_, 1);
    if (params_.headerTrailing)
        row->addWidget(params_.headerTrailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

void BaseTabView::setHeading(const QString& title, const QString& subtitle,
                             const QString& learnMoreUrl)
{
    // The values are stored as well as shown, because showSubtitle and openLearnMore read them
    // from params_.
    params_.title = title;
    params_.subtitle = subtitle;
    params_.learnMoreUrl = learnMoreUrl;
    title_->setText(title);
    showSubtitle();
}

void BaseTabView::showSubtitle()
{
    // Deleting the old line also takes it out of the layout, and deleting null does nothing, so a
    // screen without a subtitle needs no test.
    delete subtitle_;
    subtitle_ = nullptr;
    if (params_.subtitle.isEmpty())
        return;
    QList<LinkLine::Piece> pieces{{params_.subtitle}};
    if (!params_.learnMoreUrl.isEmpty()) {
        // The space is a piece of its own, so it does not become part of the link.
        pieces.append({QStringLiteral(" ")});
        pieces.append({QStringLiteral("Learn more"), QStringLiteral("learn-more"),
                       [this] { openLearnMore(); }});
    }
    subtitle_ = new LinkLine(std::move(pieces));
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    titles_->addWidget(subtitle_);
}

void BaseTabView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A screen can be shown many times but registers with the navigation once; if none is found,
    // the next show tries again.
    if (BackNavigation* navigation = BackNavigation::of(this); navigation && !watchingNavigation_) {
        navigation->watch(this, [this] { updateBackButton(); });
        watchingNavigation_ = true;
    }
    // Runs on each show, even without a new registration, so the arrow matches the navigation at
    // that moment.
    updateBackButton();
}

void BaseTabView::updateBackButton()
{
    const BackNavigation* navigation = BackNavigation::of(this);
    // The arrow needs all three: the screen asks for it, a navigation holds the screen, and there
    // is somewhere to go back to.
    backButton_->setVisible(params_.showBackButton && navigation && navigation->canGoBack());
}

bool BaseTabView::focusNextPrevChild(bool next)
{
    // The reading order is tried first; when it does not move the focus, Qt's own tab order takes
    // over.
    return ReadingOrder::moveFocus(this, next, false) || QWidget::focusNextPrevChild(next);
}

void BaseTabView::goBackByKey()
{
    // A dialog over the screen keeps the keys to itself.
    const QWidget* focused = QApplication::focusWidget();
    // Climbs from the focused widget to its window and beyond; with no focus the loop does not run
    // and the screen goes back.
    for (const QWidget* step = focused; step; step = step->parentWidget()) {
        if (qobject_cast<const DefaultModal*>(step))
            return;
    }
    goBack();
}

void BaseTabView::goBack()
{
    // A handler given in the parameters replaces the navigation's own step, so it must do the
    // going back itself. With neither a handler nor a navigation, nothing happens.
    if (params_.onBack)
        params_.onBack();
    else if (BackNavigation* navigation = BackNavigation::of(this))
        navigation->goBack();
}

void BaseTabView::openLearnMore()
{
    // The address is read at the click, so it is the one last given to setHeading.
    openLink(QUrl(params_.learnMoreUrl));
}
