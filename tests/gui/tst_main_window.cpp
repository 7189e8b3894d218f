/*
 * Feeds saved rectangles and screen lists to WindowPlacement::place(), then checks that MainWindow
 * applies the same rule to real windows. The table test is pure arithmetic on made-up screens; the
 * later tests use the primary screen of the running platform and compute what they expect from it.
 * A window receives the preference store through keepPlacementIn() before it is shown, and the
 * store is read again after close(). Seeding must come before that call, because the geometry is
 * checked right after it.
 */
#include "fake_platform.h"
#include "main_window.h"
#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using OptionalRect = std::optional<QRect>;
// Test table columns are held by meta-type, so the optional needs one before it can be a column.
Q_DECLARE_METATYPE(OptionalRect)

namespace {

const QRect laptop(0, 0, 1366, 741); // 1366×768 less a panel
const QRect large(0, 0, 2560, 1400);
const QRect second(2560, 0, 1920, 1050); // right of the large one
const QRect small(0, 0, 1024, 600);

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();

    // Asked for on each call, since its size depends on the platform plugin the test runs on.
    QRect offscreenArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    // Runs before each test function and each table row, so no window finds a place that an
    // earlier test left behind.
    void init() { preferences->values.clear(); }

    void placement_data()
    {
        QTest::addColumn<OptionalRect>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        // Centred at the default size: (2560 - 1280) / 2 = 640 and (1400 - 820) / 2 = 290.
        QTest::newRow("first start, default size fits")
            << OptionalRect() << QList{large} << QRect(640, 290, 1280, 820);
        // A first start keeps 24 pixels free on each side: the height shrinks to 741 - 48 = 693,
        // while 1280 still fits into 1366 - 48 = 1318.
        QTest::newRow("first start on a 1366x768 laptop")
            << OptionalRect() << QList{laptop} << QRect(43, 24, 1280, 693);
        // The minimum height wins over the margin: 600 - 48 = 552 is raised to 640, and the top
        // stays at 0 instead of going negative.
        QTest::newRow("first start below the minimum size")
            << OptionalRect() << QList{small} << QRect(24, 0, 976, 640);
        QTest::newRow("first start on the primary screen")
            << OptionalRect() << QList{laptop, second} << QRect(43, 24, 1280, 693);
        QTest::newRow("empty saved place counts as none")
            << OptionalRect(QRect()) << QList{large} << QRect(640, 290, 1280, 820);
        QTest::newRow("saved on a screen that still exists")
            << OptionalRect(QRect(2700, 100, 1400, 900)) << QList{large, second}
            << QRect(2700, 100, 1400, 900);
        // A saved size is cut to the whole screen, without the first-start margin.
        QTest::newRow("saved on a screen that is gone")
            << OptionalRect(QRect(2700, 100, 1400, 900)) << QList{laptop} << QRect(0, 0, 1366, 741);
        // The old position means nothing here, so the saved size is centred: (2560 - 1000) / 2 =
        // 780.
        QTest::newRow("saved on a gone screen, fits the primary")
            << OptionalRect(QRect(2700, 100, 1000, 700)) << QList{large}
            << QRect(780, 350, 1000, 700);
        // Moved, not shrunk: the right edge would be at 3280, so x becomes 2560 - 1280 = 1280.
        QTest::newRow("saved partly past the right edge")
            << OptionalRect(QRect(2000, 300, 1280, 820)) << QList{large}
            << QRect(1280, 300, 1280, 820);
        QTest::newRow("saved above the top") << OptionalRect(QRect(100, -300, 1280, 820))
                                             << QList{large} << QRect(100, 0, 1280, 820);
        // 160 of the 1280 columns lie on the large screen and 1120 on the second, so x moves to
        // 2560.
        QTest::newRow("saved across two screens goes to the larger part")
            << OptionalRect(QRect(2400, 100, 1280, 820)) << QList{large, second}
            << QRect(2560, 100, 1280, 820);
        QTest::newRow("saved below the minimum size")
            << OptionalRect(QRect(100, 100, 200, 100)) << QList{large} << QRect(100, 100, 960, 640);
        QTest::newRow("saved larger than the screen")
            << OptionalRect(QRect(10, 10, 3000, 2000)) << QList{laptop} << QRect(0, 0, 1366, 741);
    }

    void placement()
    {
        QFETCH(OptionalRect, saved);
        QFETCH(QList<QRect>, screens);
        QTEST(WindowPlacement::place(saved, screens), "placed");
    }

    void placeRoundTripsThroughThePreferences()
    {
        const QRect area = offscreenArea();
        const QRect inside(area.topLeft() + QPoint(10, 20), WindowPlacement::minimumSize);
        preferences->setValue(MainWindow::geometryKey, inside);
        QRect closedAt;
        {
            MainWindow window;
            window.keepPlacementIn(preferences);
            QCOMPARE(window.geometry(), WindowPlacement::place(inside, {area}));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The move makes the closing place differ from the seeded one; otherwise the check
            // below would pass even if nothing had been written.
            window.setGeometry(window.geometry().translated(5, 5));
            closedAt = window.geometry();
            window.close();
        }
        QCOMPARE(preferences->value(MainWindow::geometryKey).toRect(), closedAt);
        QCOMPARE(preferences->value(MainWindow::maximizedKey), QVariant(false));

        MainWindow reopened;
        reopened.keepPlacementIn(preferences);
        QCOMPARE(reopened.geometry(), WindowPlacement::place(closedAt, {area}));
    }

    void savedPlaceOnAGoneScreenComesBackOnThisOne()
    {
        preferences->setValue(MainWindow::geometryKey, QRect(20000, 20000, 1000, 700));
        MainWindow window;
        window.keepPlacementIn(preferences);
        QVERIFY(window.geometry().intersects(offscreenArea()));
        // The order matters: the minimum is applied last and wins. On an 800 by 800 area, 1000 by
        // 700 is first cut to 800 by 700, then widened to 960 by 700.
        QCOMPARE(window.size(), QSize(1000, 700)
                                    .boundedTo(offscreenArea().size())
                                    .expandedTo(WindowPlacement::minimumSize));
    }

    void maximisedStateIsKept()
    {
        const QRect area = offscreenArea();
        preferences->setValue(MainWindow::geometryKey,
                              QRect(area.topLeft(), WindowPlacement::minimumSize));
        preferences->setValue(MainWindow::maximizedKey, true);
        MainWindow window;
        window.keepPlacementIn(preferences);
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close();
        QCOMPARE(preferences->value(MainWindow::maximizedKey), QVariant(true));
        // The normal size is kept beside the maximised flag; storing the maximised geometry would
        // lose the size to restore to.
        QCOMPARE(preferences->value(MainWindow::geometryKey).toRect().size(),
                 WindowPlacement::minimumSize);
    }

    void unreadableSavedPlaceCountsAsNone()
    {
        preferences->setValue(MainWindow::geometryKey, QStringLiteral("garbage"));
        MainWindow window;
        window.keepPlacementIn(preferences);
        QCOMPARE(window.geometry(), WindowPlacement::place(std::nullopt, {offscreenArea()}));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
