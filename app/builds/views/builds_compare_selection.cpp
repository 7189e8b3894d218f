/*
 * Lets the user mark up to two builds and paints those marks above the table. An event filter on
 * the table and its viewport turns Ctrl+click and Ctrl+Space into toggle, which edits the marked
 * list and emits changed; that signal and the row model's own signals repaint the overlay. Marks
 * are kept as builds and matched by key, not by row, so they survive paging and sorting.
 */
#include "builds/views/builds_compare_selection.h"

#include "builds/views/builds_list_data.h"
#include "commons/controls/custom_data_table.h"

#include "styles/colors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

// Drawn over the table's rows: a bar of the accent colour and a tint on the
// band of each marked build shown.
class BuildsCompareSelection::Marks : public QWidget {
public:
    Marks(BuildsCompareSelection& selection, QWidget* viewport)
        : QWidget(viewport)
        , selection_(selection)
    {
        // The overlay covers the whole viewport, so without this it would take the clicks meant
        // for the rows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(viewport->size());
        // A child made after its parent is already visible stays hidden until it is shown.
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor accent = QColor::fromRgba(Colors::accent);
        QColor tint = accent;
        tint.setAlpha(0x30);
        // Goes through the rows of the page shown and looks each build up among the marked ones,
        // so a marked build on another page simply draws nothing.
        for (int row = 0; row < selection_.table_->model()->rowCount(); ++row) {
            const Build build = selection_.list_->buildAt(row);
            const bool marked =
                std::any_of(selection_.marked_.cbegin(), selection_.marked_.cend(),
                            [&build](const Build& other) { return other.key == build.key; });
            if (!marked)
                continue;
            const QRect band = selection_.table_->bandOf(row);
            painter.fillRect(band, tint);
            painter.fillRect(QRect(band.left(), band.top(), 4, band.height()), accent);
        }
    }

private:
    BuildsCompareSelection& selection_;
};

BuildsCompareSelection::BuildsCompareSelection(BuildsListData* list, QObject* parent)
    : QObject(parent)
    , list_(list)
    , table_(list->table())
    , marks_(new Marks(*this, table_->viewport()))
{
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);
    connect(this, &BuildsCompareSelection::changed, marks_, qOverload<>(&QWidget::update));
    // The rows shown change with the page, the search, the filters and the order.
    const QAbstractItemModel* rows = table_->model();
    connect(rows, &QAbstractItemModel::modelReset, marks_, qOverload<>(&QWidget::update));
    connect(rows, &QAbstractItemModel::layoutChanged, marks_, qOverload<>(&QWidget::update));
    connect(rows, &QAbstractItemModel::dataChanged, marks_, qOverload<>(&QWidget::update));
    connect(rows, &QAbstractItemModel::rowsInserted, marks_, qOverload<>(&QWidget::update));
    connect(rows, &QAbstractItemModel::rowsRemoved, marks_, qOverload<>(&QWidget::update));
}

void BuildsCompareSelection::clear()
{
    if (marked_.isEmpty())
        return;
    marked_.clear();
    emit changed();
}

// Returning true keeps an event from the table; returning false lets the table handle it as usual.
// Mouse and resize events are taken from the viewport, key presses from the table itself.
bool BuildsCompareSelection::eventFilter(QObject* watched, QEvent* event)
{
    const auto withControl = [](const QInputEvent* input) {
        return input->modifiers().testFlag(Qt::ControlModifier);
    };
    if (watched == table_->viewport() && event->type() == QEvent::Resize) {
        // The overlay is in no layout, so its size has to follow the viewport by hand.
        marks_->resize(table_->viewport()->size());
        return false;
    }
    if (watched == table_->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!withControl(mouse) || mouse->button() != Qt::LeftButton)
            return false;
        // Only the press toggles, but release and double click are swallowed too, so that the
        // table does not act on them. A Ctrl+double-click therefore toggles once.
        if (event->type() == QEvent::MouseButtonPress)
            toggle(table_->rowAt(mouse->position().toPoint().y()));
        return true;
    }
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space || !withControl(key))
            return false;
        if (table_->currentIndex().isValid())
            toggle(table_->currentIndex().row());
        return true;
    }
    return false;
}

// With A and B marked, toggling C drops A and leaves B, C; toggling B then leaves only C. Rows
// outside the page are ignored, such as the negative one for a click on no row.
void BuildsCompareSelection::toggle(int row)
{
    if (row < 0 || row >= table_->model()->rowCount())
        return;
    const Build build = list_->buildAt(row);
    const qsizetype removed =
        marked_.removeIf([&build](const Build& marked) { return marked.key == build.key; });
    // Nothing removed means the build was not marked yet, so it goes at the end, where the newest
    // mark belongs; the oldest is at the front.
    if (removed == 0) {
        marked_.append(build);
        if (marked_.size() > 2)
            marked_.removeFirst();
    }
    emit changed();
}
