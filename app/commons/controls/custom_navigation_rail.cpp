/*
 * Builds a fixed-width column of section entries, link icons and a logout entry, and keeps the
 * marked entry in step with the TabController. A tap does not mark the entry itself: it sets the
 * controller's index, and activeIndexChanged leads back to showActive(), which marks it. A change
 * of section made elsewhere therefore reaches the rail by the same path. An entry's position in
 * entries_ is its section index, which the taps, the controller and showActive() share.
 */
#include "commons/controls/custom_navigation_rail.h"

#include "commons/controls/custom_navigation_rail_item.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/svg_icon.h"
#include "commons/controls/tab_controller.h"
#include "commons/diagnostics/diagnostics_file.h"
#include "commons/utils/link_opening.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/folder_opener.h"
#include "settings.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int railWidth = 200;
constexpr qreal railRadius = 20;
constexpr int linkIconSide = 22;

// Turns a bare name into a resource path: "build" gives ":/img/icons/icon--build.svg".
QString icon(const char* name)
{
    return QStringLiteral(":/img/icons/icon--%1.svg").arg(QLatin1String(name));
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("railDivider"));
    line->setFixedHeight(1);
    // Without this the Window colour set below would not be painted, as a child widget leaves its
    // background to its parent by default.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 36));
    line->setPalette(palette);
    return line;
}

} // namespace

CustomNavigationRail::CustomNavigationRail(TabController* tabs, QWidget* parent)
    : QWidget(parent)
    , tabs_(tabs)
{
    setObjectName(QStringLiteral("CustomNavigationRail"));
    setFixedWidth(railWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 28, 8, 20);
    column->setSpacing(14);
    // The stretch gives the entries the spare height, which holds the links and logout at the
    // bottom.
    column->addWidget(buildEntries(), 1);
    column->addWidget(buildLinks());

    auto* logout = new CustomNavigationRailItem(L10n().navigationLogout(), icon("logout"));
    logout->setObjectName(QStringLiteral("railLogout"));
    // Logout is an action, so it also stays out of entries_ and showActive() never marks it.
    logout->setOpensSection(false);
    connect(logout, &CustomNavigationRailItem::tapped, this,
            &CustomNavigationRail::logoutRequested);
    column->addWidget(logout);

    connect(tabs_, &TabController::activeIndexChanged, this, &CustomNavigationRail::showActive);
    // The signal tells only of later changes, so the section already active is marked here. This
    // needs entries_ filled, so it comes after buildEntries().
    showActive(tabs_->activeIndex());
}

QWidget* CustomNavigationRail::buildEntries()
{
    const L10n l10n;
    // The order here is the section index given to the TabController. The names below run parallel
    // to it, so a section added, removed or moved here needs the same change there.
    const std::pair<QString, QString> sections[] = {
        {l10n.navigationProfile(), icon("person")},    {l10n.navigationBuilds(), icon("build")},
        {l10n.navigationApplications(), icon("list")}, {l10n.navigationApple(), icon("apple")},
        {l10n.navigationTeam(), icon("group")},
    };
    static const char* const names[] = {"railProfile", "railBuilds", "railApplications",
                                        "railApple", "railTeam"};

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (int index = 0; index < static_cast<int>(std::size(sections)); ++index) {
        auto* item = new CustomNavigationRailItem(sections[index].first, sections[index].second);
        item->setObjectName(QLatin1String(names[index]));
        // The index is captured by value because the loop variable is gone by the time of a tap.
        // With section 0 active, a tap on entry 2 sets the index to 2; with section 2 active, it
        // emits sectionReselected(2) and leaves the index alone.
        connect(item, &CustomNavigationRailItem::tapped, this, [this, index] {
            if (tabs_->activeIndex() == index)
                emit sectionReselected(index);
            else
                tabs_->setActiveIndex(index);
        });
        entries_.append(item);
        column->addWidget(item);
        if (index == 0) {
            // These 4 pixels add to the layout's spacing of 6, so the line has 10 on each side.
            column->addSpacing(4);
            column->addWidget(divider());
            column->addSpacing(4);
        }
    }
    // Takes the height left over, so that the entries stay together at the top instead of
    // spreading out.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("railEntries"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the list follow the viewport's width, so the entries fill the rail.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // QScrollArea::setWidget() turns on the list's background filling, so both fills are switched
    // off after it. Otherwise they would cover the panel drawn in paintEvent().
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    return scroll;
}

QWidget* CustomNavigationRail::buildLinks()
{
    const Settings& config = settings();
    auto* links = new QWidget;
    links->setObjectName(QStringLiteral("railLinks"));
    auto* row = new QHBoxLayout(links);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(linkButton(QStringLiteral("discordLink"), QStringLiteral("Link to Discord"),
                              icon("discord"), config.discordUrl));
    row->addWidget(linkButton(QStringLiteral("githubLink"), QStringLiteral("Link to the GitHub"),
                              icon("github"), config.cliSourceUrl));
    row->addWidget(linkButton(QStringLiteral("websiteLink"), QStringLiteral("Link to the Website"),
                              icon("web"), config.base + u'/'));
    IconButton* diagnostics = iconButton(QStringLiteral("diagnosticsLink"),
                                         L10n().navigationDiagnosticsLink(), icon("diagnostics"));
    // The folder and the opener are looked up at each click, not when the rail is built.
    connect(diagnostics, &IconButton::clicked, this,
            [] { locator().get<FolderOpener>()->openFolder(diagnosticsFolder()); });
    row->addWidget(diagnostics);
    row->addStretch(1);
    return links;
}

IconButton* CustomNavigationRail::linkButton(const QString& name, const QString& tooltip,
                                             const QString& iconResource, const QString& url)
{
    IconButton* button = iconButton(name, tooltip, iconResource);
    // The address is copied into the lambda, since the reference need not outlive this call.
    connect(button, &IconButton::clicked, this, [url] { openLink(QUrl(url)); });
    return button;
}

IconButton* CustomNavigationRail::iconButton(const QString& name, const QString& tooltip,
                                             const QString& iconResource)
{
    IconButton* button =
        svgIconButton(iconResource, QColor(255, 255, 255, 128), linkIconSide, tooltip);
    button->setObjectName(name);
    return button;
}

// Goes over all the entries, so an index in range leaves one marked and any other, such as -1,
// leaves none. Entries whose state stays the same return early from setSelected().
void CustomNavigationRail::showActive(int index)
{
    for (int i = 0; i < entries_.size(); ++i)
        entries_[i]->setSelected(i == index);
}

void CustomNavigationRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), railRadius, railRadius);
    painter.fillPath(path, QColor(255, 255, 255, 15));
}
