// Every screen and dialog as a keyboard user meets it, offscreen on a
// 1366×768 window against a local service: each Tab stop looks different with
// the focus than without it, and the stops of a screen follow each other as
// the screen reads (row by row from the top, left to right within a row),
// except where the table of exceptions says why.

#include "app.h"
#include "app_fixture.h"
#include "changed_pixels.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/text_form_input.h"
#include "local_service_process.h"
#include "locator.h"
#include "router.h"
#include "section_screens.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stops placed out of reading order on purpose, and why.
const QMap<QString, QString> exceptions{
    {QStringLiteral("buildsStartFormButton"),
     QStringLiteral("the form's submit button, drawn in the header, comes after its last input")},
};

// Gives the object name with the class beside it, so a failure message is still of use for a
// widget without a name.
QString describe(const QWidget* widget)
{
    return QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                         QString::fromLatin1(widget->metaObject()->className()));
}

// A widget with a focus proxy is left out because the proxy takes the focus in its place.
// Visibility is judged up to the area only, and widgets in another window, such as a popup, do not
// count.
bool isStop(const QWidget* area, const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isEnabled() && widget->isVisibleTo(area) && widget->window() == area->window();
}

} // namespace

// The cases share one app and its seeded service, and their order matters: the build detail case
// opens a row of the table that the builds list case has loaded. The screens and dialogs go
// through check(), which does the tabbing and the comparing.
class TestScreenFocus : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    AppFixture fixture;
    QTemporaryDir dir;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(fixture.app, name);
    }
    DefaultModal* modal()
    {
        // Hidden dialogs are skipped, so one that is closed but not yet deleted does not count as
        // open.
        for (DefaultModal* modal : fixture.app->findChildren<DefaultModal*>()) {
            if (modal->isVisible())
                return modal;
        }
        return nullptr;
    }
    QImage picture()
    {
        // Pending events are handled first, so that a change of focus has been painted. The fixed
        // image format lets two pictures be compared pixel by pixel.
        QCoreApplication::processEvents();
        return fixture.app->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QRect boxOf(const QWidget* widget)
    {
        // Positions are mapped to the window, so that widgets with different parents can be
        // compared.
        return {widget->mapTo(fixture.app, QPoint(0, 0)), widget->size()};
    }

    // Tabs once through `area` from its top-left stop and checks every stop.
    void check(QWidget* area)
    {
        // Layouts are settled before anything is measured, because both the first stop and the
        // reading order depend on positions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(100);
        QApplication::setActiveWindow(fixture.app);
        QVERIFY(QTest::qWaitForWindowActive(fixture.app));
        QList<QWidget*> expected;
        for (QWidget* widget : area->findChildren<QWidget*>()) {
            if (isStop(area, widget))
                expected << widget;
        }
        QVERIFY2(!expected.isEmpty(), "no Tab stop");
        // The pair compares the top first and the left only on a tie: a stop at top 10, left 200
        // comes before one at top 40, left 5.
        QWidget* first = *std::min_element(
            expected.cbegin(), expected.cend(), [this](const QWidget* a, const QWidget* b) {
                const QRect p = boxOf(a);
                const QRect q = boxOf(b);
                return std::pair(p.top(), p.left()) < std::pair(q.top(), q.left());
            });
        first->setFocus(Qt::TabFocusReason);
        // Qt sets this mark on a window when the focus moves by keyboard. Setting it here lets
        // styles that draw the focus only for keyboard users draw it for the first stop too.
        fixture.app->setAttribute(Qt::WA_KeyboardFocusChange);

        QList<QWidget*> seen;
        QWidget* current = first;
        // The run ends when the focus leaves the area or comes back to a stop already seen. The
        // limit of 80 stops a chain that does neither.
        while (current && area->isAncestorOf(current) && !seen.contains(current) &&
               seen.size() < 80) {
            QVERIFY2(!current->visibleRegion().isEmpty() || current->isVisible(),
                     qPrintable(describe(current) + " takes the focus but shows nothing"));
            if (!seen.isEmpty())
                checkOrder(seen.last(), current);
            seen << current;
            const QImage focused = picture();
            // The same widget is pictured with and without the focus, so that the focus mark is
            // what differs. The focus is then given back, because the Tab below has to start from
            // this stop.
            current->clearFocus();
            const QImage unfocused = picture();
            current->setFocus(Qt::TabFocusReason);
            const int changed = changedPixels(focused, unfocused);
            // The least change asked for grows with the size of the widget up to a limit: a 20×20
            // box needs 40 pixels, a 300×45 button only 60.
            QVERIFY2(changed >= std::min(current->width() + current->height(), 60),
                     qPrintable(describe(current) + " shows no clear focus mark: " +
                                QString::number(changed) + " pixels change"));
            QTest::keyClick(current, Qt::Key_Tab);
            current = QApplication::focusWidget();
        }
        // Catches stops that the run never met, for example because the focus left the area too
        // early or jumped past them.
        for (QWidget* widget : expected) {
            QVERIFY2(seen.contains(widget),
                     qPrintable(describe(widget) + " is not reached by Tab in one run"));
        }
    }

    // A failure here returns to check(), which goes on tabbing.
    void checkOrder(QWidget* before, QWidget* after)
    {
        if (exceptions.contains(after->objectName()))
            return;
        const QRect a = boxOf(before);
        const QRect b = boxOf(after);
        const bool above = b.bottom() < a.top();
        // Two stops share a row when their heights overlap at all. With the earlier one from 100
        // to 139, a next one starting at 130 is in the same row and must not lie wholly to its
        // left; one ending at 90 sits above and fails.
        const bool sameRow = b.top() <= a.bottom() && a.top() <= b.bottom();
        const bool leftOf = sameRow && b.right() < a.left();
        QVERIFY2(!above && !leftOf,
                 qPrintable(describe(after) + " follows " + describe(before) +
                            (above ? " but sits above it" : " but sits left of it")));
    }

    // The name may belong to the table or to a widget around it. Null is returned until the table
    // is visible and has rows, so the callers can poll it while the data loads.
    CustomDataTable* tableWithRows(const QString& name)
    {
        QWidget* shown = find(name);
        auto* table = qobject_cast<CustomDataTable*>(shown);
        if (!table && shown)
            table = shown->findChild<CustomDataTable*>();
        if (!table || !table->isVisibleTo(table->window()) || table->model()->rowCount() == 0)
            return nullptr;
        return table;
    }

    QWidget* section(RouteId id) { return sectionScreen(id); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(fixture.startSignedIn(service, {"--seed", "demo"}, {1366, 768}));
    }
    void cleanupTestCase() { fixture.stop(); }

    void buildsList()
    {
        router()->navigate(BuildsListRoute());
        QTRY_VERIFY_WITH_TIMEOUT(tableWithRows("buildsListTable"), 20000);
        check(section(RouteId::buildsHome));
    }

    void buildDetail()
    {
        CustomDataTable* table = tableWithRows("buildsListTable");
        QVERIFY(table);
        table->activateRow(0);
        // The log view shows that the detail screen has loaded; tabbing earlier would miss stops
        // that are still to come.
        QTRY_VERIFY_WITH_TIMEOUT(find("logTextView") && find("logTextView")->isVisible(), 20000);
        check(section(RouteId::buildsHome));
        router()->navigate(BuildsListRoute());
    }

    void startForm()
    {
        router()->navigate(BuildsRoute());
        QTRY_VERIFY(find("buildsFolderInput"));
        const QString folder = dir.filePath("app");
        writeTestFile(folder + "/pubspec.yaml", "name: app\nversion: 1.4.0+7\n");
        writeTestFile(folder + "/lib/main.dart", "void main() {}\n");
        // The choice is queued before the click, since the fake dialog answers from this queue.
        // The submit button is then waited for, so that the form is tabbed in its filled state.
        fixture.platform.fileDialogs->nextChoices.enqueue(folder);
        find<TextFormInput>("buildsFolderInput")
            ->findChild<QAbstractButton*>("FilePickerButton")
            ->click();
        QTRY_VERIFY(find("buildsStartFormButton") && find("buildsStartFormButton")->isVisible());
        check(section(RouteId::buildsHome));
        router()->navigate(BuildsListRoute());
    }

    void applications()
    {
        router()->navigate(ApplicationsListRoute());
        QTRY_VERIFY_WITH_TIMEOUT(tableWithRows("applicationsListTable"), 20000);
        check(section(RouteId::applicationsHome));
        router()->navigate(ApplicationsCreateRoute());
        // No table is there to wait for on the form screens, so a short fixed pause lets them
        // build up.
        QTest::qWait(300);
        check(section(RouteId::applicationsHome));
        router()->navigate(ApplicationsImportRoute());
        QTest::qWait(300);
        check(section(RouteId::applicationsHome));
    }

    void developerAccounts()
    {
        router()->navigate(AppleListRoute());
        QTRY_VERIFY_WITH_TIMEOUT(tableWithRows("appleListTable"), 20000);
        check(section(RouteId::appleHome));
        router()->navigate(AppleAddRoute());
        QTest::qWait(300);
        check(section(RouteId::appleHome));
    }

    void teamsAndTheirDialog()
    {
        router()->navigate(TeamListRoute());
        QTRY_VERIFY_WITH_TIMEOUT(find("teamAddButton"), 20000);
        QTest::qWait(300);
        check(section(RouteId::teamHome));
        find<QAbstractButton>("teamAddButton")->click();
        QTRY_VERIFY(modal());
        // Only the card is tabbed through, so the controls of the screen behind the dialog are not
        // expected as stops.
        check(modal()->card());
        // Dismissed without confirming, so no team is created. The wait that follows keeps the
        // dialog from covering the screen of the next case.
        modal()->finish(false);
        QTRY_VERIFY(!modal());
    }

    void profileAndItsDialog()
    {
        router()->navigate(ProfileDetailRoute());
        QTRY_VERIFY_WITH_TIMEOUT(find("profileGenerateApiKeyButton"), 20000);
        QTest::qWait(300);
        check(section(RouteId::profileHome));
        find<QAbstractButton>("profileGenerateApiKeyButton")->click();
        QTRY_VERIFY(modal());
        check(modal()->card());
        // Closing with false leaves the dialog unconfirmed, as in the team case.
        modal()->finish(false);
        QTRY_VERIFY(!modal());
    }
};

QTEST_MAIN(TestScreenFocus)
#include "tst_screen_focus.moc"
