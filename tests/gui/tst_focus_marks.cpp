/*
 * Checks by comparing pictures that keyboard focus can be seen, and by counting signals that keys
 * press the controls. For the account screens, checkTabStops() follows the Tab chain and grabs the
 * screen with and without the focus at each stop. For single controls, show() puts one made by
 * control() beside a second button in a small window, so that the focus has somewhere to come from
 * and go to. Focus needs an active window, so both paths activate theirs and wait for it before
 * any key is sent.
 */
#include "app.h"
#include "app_fixture.h"
#include "builds/views/welcome_card.h"
#include "changed_pixels.h"
#include "commons/controls/base_tab_view.h"
#include "commons/controls/button.h"
#include "commons/controls/check_box.h"
#include "commons/controls/custom_navigation_rail_item.h"
#include "commons/controls/custom_radio.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/rounded_button.h"
#include "commons/controls/svg_icon.h"
#include "commons/forms/check_box_controller.h"
#include "locator.h"
#include "router.h"
#include "styles/text_styles.h"
#include "styles/theme.h"
#include "user/views/link_button.h"
#include "user/views/question_mark_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QtTest>

// Keyboard users see where they are: every Tab stop of a screen is a visible
// control that looks different while it has the focus.
class TestFocusMarks : public QObject {
    Q_OBJECT

    AppFixture fixture;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    QWidget* screen() { return router()->root()->currentScreen(); }

    // Pending events run first, so that a repaint or focus change still in the queue is in the
    // picture. The fixed format makes two grabs comparable pixel by pixel.
    static QImage picture(QWidget* widget)
    {
        QCoreApplication::processEvents();
        return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    static QString describe(QWidget* widget)
    {
        return QStringLiteral("%1 (%2)").arg(
            widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
    }

    // Walks the Tab chain of the current screen once round and checks each stop.
    void checkTabStops()
    {
        QApplication::setActiveWindow(fixture.app);
        QVERIFY(QTest::qWaitForWindowActive(fixture.app));
        QVERIFY(QApplication::focusWidget());
        // A keyboard user: the marks show once the keyboard has moved the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab and then Backtab bring the focus back to where it was, so the walk starts at the
        // screen's initial stop, now with keyboard marks switched on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QWidget* first = QApplication::focusWidget();
        QList<QWidget*> seen;
        QWidget* current = first;
        // The walk ends when Tab comes round to the first stop; the limit of 40 keeps a chain that
        // never returns there from looping forever.
        do {
            QVERIFY2(current->isVisible() && !current->visibleRegion().isEmpty(),
                     qPrintable(describe(current) + " takes the focus but shows nothing"));
            QVERIFY2(screen()->isAncestorOf(current), qPrintable(describe(current)));
            seen << current;
            const QImage focused = picture(screen());
            // Both pictures are taken at the same stop, so the focus is what differs between them.
            // It must be given back before the next Tab, and with the Tab reason, as if the
            // keyboard had brought it.
            current->clearFocus();
            const QImage unfocused = picture(screen());
            current->setFocus(Qt::TabFocusReason);
            const int changed = changedPixels(focused, unfocused);
            // The threshold is half the control's perimeter: a control of 100 by 40 needs at least
            // 140 changed pixels. A one-pixel outline around it changes about 276 and passes; a
            // blinking text cursor alone would not.
            QVERIFY2(changed >= current->width() + current->height(),
                     qPrintable(describe(current) + " shows no clear focus mark: " +
                                QString::number(changed) + " pixels change"));
            QTest::keyClick(current, Qt::Key_Tab);
            current = QApplication::focusWidget();
            QVERIFY(current);
        } while (current != first && seen.size() < 40);
        QVERIFY2(seen.size() > 3, "the Tab chain is too short");
    }

    static QWidget* control(const QString& kind, QWidget* parent)
    {
        if (kind == "icon button")
            return new IconButton(IconButton::Icon::close, 32, parent);
        if (kind == "check box")
            return new CheckBox(new CheckBoxController(false, false, std::nullopt, parent), parent);
        if (kind == "radio")
            return new CustomRadio(
                1, 2, [](const QVariant&) {}, QColor(0xFF0178FF), 18, parent);
        if (kind == "rail item")
            return new CustomNavigationRailItem(QStringLiteral("Builds"), QString(), parent);
        if (kind == "image button")
            return svgIconButton(QStringLiteral(":/img/icons/icon--delete.svg"), Qt::white, 22,
                                 QStringLiteral("Delete"), parent);
        if (kind == "link")
            return new LinkButton(QStringLiteral("Sign up"), TextStyles::textMessageClickable(),
                                  parent);
        if (kind == "question mark")
            return new QuestionMarkButton(32, parent);
        if (kind == "welcome card")
            return new WelcomeCard(QStringLiteral(":/img/illustrations/welcome-build.svg"),
                                   QStringLiteral("Create a new build !"), parent);
        if (kind == "dialog button")
            return new Button(QStringLiteral("Yes"), true, std::nullopt, false, {}, parent);
        // The kind "button" ends here, as does any name not matched above, so a misspelt row would
        // test a RoundedButton.
        return new RoundedButton(QStringLiteral("Save"), parent);
    }

    // A kit control on the dark page, after another button, in the active window.
    struct KitWindow {
        QWidget window;
        RoundedButton* other = nullptr;
        QWidget* control = nullptr;
    };
    void show(KitWindow& kit, const QString& kind)
    {
        kit.window.setStyleSheet(QStringLiteral("background: #0E0E0E;"));
        auto* layout = new QHBoxLayout(&kit.window);
        // Created before the control under test, since Qt's default Tab order follows creation:
        // Tab on this button must land on the control.
        kit.other = new RoundedButton(QStringLiteral("Other"), &kit.window);
        kit.control = control(kind, &kit.window);
        layout->addWidget(kit.other);
        layout->addWidget(kit.control);
        kit.window.show();
        QApplication::setActiveWindow(&kit.window);
        QVERIFY(QTest::qWaitForWindowActive(&kit.window));
    }

private slots:
    void initTestCase() { applyDarkTheme(*qApp); }
    // Runs before every data row, so a row does not inherit the screen or the focus left by the
    // one before.
    void init() { fixture.start(AppFixture::Splash::quiet, {1280, 860}); }
    void cleanup() { fixture.stop(); }

    void everyStopOfTheAccountScreensIsMarked_data()
    {
        QTest::addColumn<int>("route");
        QTest::newRow("sign-in") << 0;
        QTest::newRow("sign-up") << 1;
    }
    void everyStopOfTheAccountScreensIsMarked()
    {
        QFETCH(int, route);
        if (route == 0)
            router()->replace(LoginRoute());
        else
            router()->replace(RegisterRoute());
        QCoreApplication::processEvents();
        checkTabStops();
    }

    static void kitControls()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"icon button", "image button", "check box", "radio", "rail item",
                                 "button", "question mark"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // Every kind of button, and the rail entries, take Return as well as Space.
    void returnAndSpacePressEveryKindOfButton_data()
    {
        // The check box and the radio are not among these rows; they appear in the rows of the
        // mark tests.
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"icon button", "image button", "rail item", "button", "link",
                                 "question mark", "welcome card", "dialog button"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void returnAndSpacePressEveryKindOfButton()
    {
        QFETCH(QString, kind);
        KitWindow kit;
        show(kit, kind);
        int presses = 0;
        // A rail item reports a press through its own tapped signal; the other kinds are reached
        // as QAbstractButton. Both feed one counter, so the key checks below are the same for all.
        if (auto* entry = qobject_cast<CustomNavigationRailItem*>(kit.control))
            connect(entry, &CustomNavigationRailItem::tapped, this, [&presses] { ++presses; });
        else
            connect(qobject_cast<QAbstractButton*>(kit.control), &QAbstractButton::clicked, this,
                    [&presses] { ++presses; });
        kit.control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(kit.control, Qt::Key_Return);
        QTRY_COMPARE(presses, 1);
        // Enter on the keypad is a different key code from Return and carries its own modifier, so
        // it is checked separately. The counter is not reset: the expected total grows from 1 to
        // 3.
        QTest::keyClick(kit.control, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(presses, 2);
        QTest::keyClick(kit.control, Qt::Key_Space);
        QTRY_COMPARE(presses, 3);
        // Ctrl+Return is left to the form around the button.
        QTest::keyClick(kit.control, Qt::Key_Return, Qt::ControlModifier);
        // A press that arrives late would be missed by comparing at once, so the test gives it 150
        // ms to show up before it expects the count still to be 3.
        QTest::qWait(150);
        QCOMPARE(presses, 3);
    }

    void everyControlOfTheKitIsMarked_data() { kitControls(); }
    void everyControlOfTheKitIsMarked()
    {
        QFETCH(QString, kind);
        KitWindow kit;
        show(kit, kind);
        // The focus starts on the neighbour so that a real Tab key moves it to the control, which
        // also proves that the control is a Tab stop.
        kit.other->setFocus(Qt::TabFocusReason);
        const QImage unfocused = picture(&kit.window);
        QTest::keyClick(kit.other, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), kit.control);
        QVERIFY(changedPixels(picture(&kit.window), unfocused) >=
                kit.control->width() + kit.control->height());
    }

    void aClickFocusesWithoutAMark_data() { kitControls(); }
    // Until the keyboard moves the focus in the window, a control focused by a
    // click looks as it does without the focus.
    void aClickFocusesWithoutAMark()
    {
        QFETCH(QString, kind);
        KitWindow kit;
        show(kit, kind);
        QWidget* clicked = kit.control;
        const int markSize = clicked->width() + clicked->height();
        QTest::mouseClick(clicked, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), clicked);
        // Moves the pointer off the control, so that its hover look is not in the pictures and
        // cannot be taken for a focus mark. Any state the click toggled is the same in both.
        QTest::mouseMove(kit.other);
        const QImage focused = picture(&kit.window);
        clicked->clearFocus();
        QVERIFY(changedPixels(picture(&kit.window), focused) < markSize);

        clicked->setFocus(Qt::MouseFocusReason);
        // With two stops in the window, Tab wraps from the control to the neighbour and Backtab
        // wraps back. The control ends with the focus again, this time brought by the keyboard.
        QTest::keyClick(clicked, Qt::Key_Tab);
        QTest::keyClick(kit.other, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), clicked);
        // The control has the focus in both pictures, so the difference is the mark itself: below
        // markSize after a click, at least markSize once the keyboard was used.
        QVERIFY(changedPixels(picture(&kit.window), focused) >= markSize);
    }
};

QTEST_MAIN(TestFocusMarks)
#include "tst_focus_marks.moc"
