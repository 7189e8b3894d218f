/*
 * Checks the shared form controls: text inputs, labelled fields with help, check boxes, buttons
 * with a running action, drop-down menus, list states, expandable panels and radio questions. The
 * tests build the controls, drive them with simulated clicks and keys, and read back the visible
 * state, the focus, the accessible texts and the values handed to callbacks. Before each test,
 * init() puts in fresh platform fakes and empties the page storage, so that no opened address,
 * toast or panel state carries over. Focus checks need a shown and active window. Tests of running
 * actions hold the action open with a timer that they start when it may end.
 */
#include "commons/controls/check_box.h"
#include "commons/controls/custom_radio.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/expandable_panel.h"
#include "commons/controls/expansion_tile_card.h"
#include "commons/controls/form_input_label_info_vertical.h"
#include "commons/controls/form_label_line.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/link_line.h"
#include "commons/controls/list_state_area.h"
#include "commons/controls/loading_elevated_button.h"
#include "commons/controls/multiple_choices_question.h"
#include "commons/controls/page_storage.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/check_box_controller.h"
#include "commons/utils/signal_or_gone.h"
#include "fake_platform.h"
#include "locator.h"
#include "styles/colors.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Counts its runs and completes when the gate times out.
QCoro::Task<> runUntilOpened(int* runs, QTimer* gate)
{
    // A QCoro task runs at once up to its first suspension, so the count is already raised when
    // the click that started it returns.
    ++*runs;
    // Stays suspended until the test starts the timer, which keeps the button busy for as long as
    // the test needs.
    co_await SignalOrGone(gate, &QTimer::timeout);
}
} // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, and before each row of the data-driven ones.
    void init()
    {
        // Replacing the object drops what the last test recorded, such as opened addresses and
        // toasts. Installing comes after it, so that the controls meet the new fakes and not the
        // old ones.
        platform_ = FakePlatform{};
        platform_.install();
        // The open state of a panel is kept apart from the panel itself and would otherwise reach
        // the next test that uses the same key.
        PageStorage::clear();
    }

    void aServiceMessageShowsBelowTheField()
    {
        TextFormInput input;
        // Shown first, because isVisible() is false for a child of a window that isn't shown,
        // whatever the child's own state.
        input.show();
        auto* error = input.findChild<QLabel*>(QStringLiteral("TextFormInputError"));
        QVERIFY(error->isHidden());
        input.setErrorText(QStringLiteral("Already registered"));
        QCOMPARE(input.errorMessage(), QStringLiteral("Already registered"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Already registered"));
        // Taking the message away hides the label, so that no empty line stays below the field.
        input.setErrorText(std::nullopt);
        QVERIFY(error->isHidden());
    }

    void enterSubmitsOnlyWithAnAction()
    {
        int submits = 0;
        TextFormInput input({.onFieldSubmitted = [&submits] { ++submits; }});
        // An input without an action must take Return without calling anything. Of the two key
        // presses below only one may count.
        TextFormInput idle;
        QTest::keyClick(input.lineEdit(), Qt::Key_Return);
        QTest::keyClick(idle.lineEdit(), Qt::Key_Return);
        QCOMPARE(submits, 1);
        // An empty function takes the action away again, so the count stays at 1 after the next
        // Return.
        input.setOnFieldSubmitted({});
        QTest::keyClick(input.lineEdit(), Qt::Key_Return);
        QCOMPARE(submits, 1);
    }

    void filePickerButtonRunsOnTap()
    {
        int taps = 0;
        // The field is read-only, so the tap is the way to a value here, and the same action has
        // to run for the mouse and for the keyboard.
        TextFormInput input({.onTap = [&taps] { ++taps; }, .readOnly = true, .isFilePicker = true});
        auto* picker = input.findChild<QAbstractButton*>(QStringLiteral("FilePickerButton"));
        QVERIFY(picker);
        QCOMPARE(picker->text(), QStringLiteral("Select a file"));
        QCOMPARE(picker->height(), 33);
        input.show();
        // Focus is only given to widgets of the active window, so without this the checks of
        // focusWidget() below would have nothing to go by.
        QApplication::setActiveWindow(&input);
        QVERIFY(QTest::qWaitForWindowActive(&input));
        QTest::mouseClick(picker, Qt::LeftButton);
        QCOMPARE(taps, 1);
        // The button keeps the focus, so that the window gives it back to the
        // button when the chooser opened by the tap closes.
        QCOMPARE(QApplication::focusWidget(), picker);

        // A Tab stop after the input, pressed with Space.
        input.lineEdit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker);
        QTest::keyClick(picker, Qt::Key_Space);
        QCOMPARE(taps, 2);
    }

    // The (i) buttons are for the mouse: Tab goes from input to input, and F1
    // in an input opens its help, as the input's description tells.
    void labelFocusesInputAndF1OpensItsHelp()
    {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        const QUrl help(QStringLiteral("https://docs.example.org/help"));
        auto* first = new FormInputLabelInfoVertical(QStringLiteral("First"), help);
        auto* second = new FormInputLabelInfoVertical(QStringLiteral("Second"), help);
        layout->addWidget(first);
        layout->addWidget(second);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // The label passes the click on to its input. The second field is used, so that focus
        // which merely landed on the first input of the form can't pass for it.
        QTest::mouseClick(second->findChild<QLabel*>(QStringLiteral("FormLabel")), Qt::LeftButton);
        QTRY_VERIFY(second->input()->lineEdit()->hasFocus());

        first->input()->setFocus();
        // The information button lies between the two inputs but takes no focus, so a single Tab
        // has to reach the second input.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(second->input()->lineEdit()->hasFocus());

        QVERIFY(!second->input()->lineEdit()->accessibleDescription().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // The list holds one address, so neither the click on the label nor the Tab before F1
        // opened the help.
        QCOMPARE(platform_.urlOpener->opened, QList<QUrl>{help});
    }

    // When nothing can open the address, it is copied and a toast says so.
    void informationButtonOpensAddressOrCopiesIt()
    {
        const QUrl help(QStringLiteral("https://docs.example.org/help"));
        FormInputLabelInfoVertical field(QStringLiteral("Key"), help);
        auto* information = field.findChild<IconButton*>(QStringLiteral("InformationButton"));
        QCOMPARE(information->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(information, Qt::LeftButton);
        QCOMPARE(platform_.urlOpener->opened, QList<QUrl>{help});
        QVERIFY(platform_.notifications->shown.isEmpty());

        // From here on the fake says that it can't open addresses, which sends the next click down
        // the other path.
        platform_.urlOpener->nextCanOpen = false;
        QTest::mouseClick(information, Qt::LeftButton);
        // Still 1 from the first click: the address that couldn't be opened isn't counted as
        // opened, and goes to the clipboard and into the toast instead.
        QCOMPARE(platform_.urlOpener->opened.size(), 1);
        QCOMPARE(platform_.clipboard->content, help.toString());
        QCOMPARE(platform_.notifications->shown.size(), 1);
        QVERIFY(platform_.notifications->shown.first().message.contains(help.toString()));
    }

    void checkBoxFollowsItsControllerUnlessLocked()
    {
        CheckBoxController open(false);
        // Starts checked and locked, so a click that got through would show as an unchecked box
        // and as a changed controller.
        CheckBoxController locked(true, true, QStringLiteral("Shared by the team"));
        CheckBox openBox(&open);
        CheckBox lockedBox(&locked);

        QTest::mouseClick(&openBox, Qt::LeftButton);
        QCOMPARE(open.value(), std::optional<bool>(true));
        QVERIFY(openBox.isChecked());
        // The value went from false to true, so the controller reports a change. The locked one
        // below keeps its value and reports none.
        QVERIFY(open.hasChanged());

        QTest::mouseClick(&lockedBox, Qt::LeftButton);
        QCOMPARE(locked.value(), std::optional<bool>(true));
        QVERIFY(lockedBox.isChecked());
        QVERIFY(!locked.hasChanged());

        // The other direction: a value set in code reaches the box without a click.
        open.setValue(false);
        QVERIFY(!openBox.isChecked());
    }

    void lightenedAccentIsTheDisabledButtonColour()
    {
        // rgba() gives the colour as 0xAARRGGBB, so this is an opaque colour with red 0x34, green
        // 0x93 and blue 0xFF. The exact value is compared, so a change in how the accent is
        // lightened or rounded shows here.
        QCOMPARE(buttonDisabledBackgroundColor().rgba(), 0xFF3493FFu);
    }

    void loadingButtonCannotRunTwice()
    {
        int runs = 0;
        QTimer gate;
        // Fires once per start, so the first release can't also end the second run further down.
        gate.setSingleShot(true);
        LoadingElevatedButton button(QStringLiteral("Save"),
                                     [&runs, &gate] { return runUntilOpened(&runs, &gate); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isBusy());
        QVERIFY(!button.isEnabled());
        // Both ways of pressing are tried while the action runs. Qt ignores clicks on a disabled
        // button, whether from the mouse or from click(), so the count stays at 1.
        QTest::mouseClick(&button, Qt::LeftButton);
        button.click();
        QCOMPARE(runs, 1);

        // A timeout of zero fires on the next pass of the event loop, which is the loop that
        // QTRY_VERIFY runs while it waits. The action then ends and the button is released.
        gate.start(0);
        QTRY_VERIFY(!button.isBusy());
        QVERIFY(button.isEnabled());
        button.click();
        QCOMPARE(runs, 2);
        // Lets the second run end too, so that no action is still waiting on the timer when the
        // timer and the button go out of scope.
        gate.start(0);
        QTRY_VERIFY(!button.isBusy());
    }

    // Pressed from the keyboard, a button stays where the focus is while it
    // works: the focus neither runs on to the next control nor gets lost.
    void aBusyButtonKeepsTheFocusNearby()
    {
        QTimer gate;
        gate.setSingleShot(true);
        int runs = 0;
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* button = new LoadingElevatedButton(
            QStringLiteral("Save"), [&runs, &gate] { return runUntilOpened(&runs, &gate); });
        // A second control that could take the focus. Without it, focus that ran on to the next
        // control would go unnoticed.
        auto* next =
            new LoadingElevatedButton(QStringLiteral("Next"), [] { return QCoro::Task<>(); });
        layout->addWidget(button);
        layout->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus(Qt::TabFocusReason);

        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(button->isBusy());
        // Qt moves the focus of a widget that gets disabled on to the next one. While the action
        // runs, the focus has to rest on the window instead, from where it can return to the
        // button.
        QCOMPARE(QApplication::focusWidget(), &window);
        gate.start(0);
        QTRY_VERIFY(!button->isBusy());
        QCOMPARE(QApplication::focusWidget(), button);
    }

    void dropDownWithoutListIsDisabledWithEmptyListOpensEmpty()
    {
        // No list at all is different from an empty one. Without entries the menu is disabled and
        // openMenu() does nothing, while an empty list can be opened and shows no rows.
        DropdownMenuLabelVertical none({.label = QStringLiteral("Account")});
        QVERIFY(!none.isEnabled());
        none.openMenu();
        QVERIFY(!none.isMenuOpen());

        DropdownMenuLabelVertical empty(
            {.label = QStringLiteral("Account"), .entries = QList<DropdownEntry>{}});
        empty.show();
        QVERIFY(empty.isEnabled());
        QTest::mouseClick(empty.findChild<QWidget*>(QStringLiteral("DropdownField")),
                          Qt::LeftButton);
        QVERIFY(empty.isMenuOpen());
        QCOMPARE(empty.menu()->model()->rowCount(), 0);
        // The list is open on screen, so it is closed before its owner goes out of scope.
        empty.closeMenu();
    }

    void dropDownFiltersAndSelects()
    {
        QVariant chosen;
        DropdownMenuLabelVertical menu(
            {.label = QStringLiteral("Flutter"),
             .entries = QList<DropdownEntry>{{1, QStringLiteral("3.19.0")},
                                             {2, QStringLiteral("3.22.1")},
                                             {3, QStringLiteral("3.24.0")}},
             .initialSelection = 2,
             .enableFilter = true,
             .onSelected = [&chosen](const QVariant& value) { chosen = value; }});
        menu.show();
        auto* edit = menu.findChild<QLineEdit*>(QStringLiteral("DropdownEdit"));
        // The initial selection is an entry's value, not its row: 2 stands for 3.22.1, which is in
        // row 1.
        QCOMPARE(edit->text(), QStringLiteral("3.22.1"));

        edit->clear();
        // All three labels contain "3.", so the list opens with nothing hidden. The 2 typed next
        // makes it "3.2", which leaves out 3.19.0 in row 0.
        QTest::keyClicks(edit, QStringLiteral("3."));
        QVERIFY(menu.isMenuOpen());
        QList<bool> hidden;
        for (int row = 0; row < menu.menu()->model()->rowCount(); ++row)
            hidden.append(menu.menu()->isRowHidden(row));
        QCOMPARE(hidden, (QList<bool>{false, false, false}));
        QTest::keyClicks(edit, QStringLiteral("2"));
        QVERIFY(menu.menu()->isRowHidden(0));
        QVERIFY(!menu.menu()->isRowHidden(2));

        // Rows that don't match are hidden, not removed, so the row numbers stay as they were, and
        // row 2 is still 3.24.0 with the value 3.
        const QModelIndex last = menu.menu()->model()->index(2, 0);
        QTest::mouseClick(menu.menu()->viewport(), Qt::LeftButton, {},
                          menu.menu()->visualRect(last).center());
        QCOMPARE(chosen, QVariant(3));
        QCOMPARE(edit->text(), QStringLiteral("3.24.0"));
        QVERIFY(!menu.isMenuOpen());
    }

    // Keys go to the window as the keyboard sends them, so that an open list
    // gets them first, as it would on screen.
    void dropDownIsAComboBoxWithCompletion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<QVariant>("chosen"); // invalid: nothing chosen
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        using Keys = QList<Qt::Key>;
        // "3.2" is found in 3.22.1, 3.24.0 and 3.22.0 (beta), in the order of the entries. The
        // first match is current at once, so Return alone picks the value 2, and one Down before
        // it picks 3.
        QTest::newRow("prefix, Return picks the first match")
            << "3.2" << Keys{Qt::Key_Return} << QVariant(2) << "3.22.1" << false;
        QTest::newRow("prefix, Down, Return picks the next match")
            << "3.2" << Keys{Qt::Key_Down, Qt::Key_Return} << QVariant(3) << "3.24.0" << false;
        // "22" matches only the values 2 and 4. The first Down goes from 2 to 4, skipping the
        // hidden 3.24.0, and the other two stay there instead of starting over at the top.
        QTest::newRow("Down stops at the last match")
            << "22" << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << QVariant(4)
            << "3.22.0 (beta)" << false;
        QTest::newRow("Up stops at the first match")
            << "22" << Keys{Qt::Key_Up, Qt::Key_Return} << QVariant(2) << "3.22.1" << false;
        QTest::newRow("matches anywhere in the label, any case")
            << "BETA" << Keys{Qt::Key_Return} << QVariant(4) << "3.22.0 (beta)" << false;
        QTest::newRow("typing goes on while the list is open")
            << "3.24" << Keys{} << QVariant() << "3.24" << true;
        // Escape puts back nothing: the typed text stays, although it isn't the label of an entry,
        // and no choice is reported.
        QTest::newRow("Escape closes and keeps the text")
            << "3.2" << Keys{Qt::Key_Escape} << QVariant() << "3.2" << false;
        QTest::newRow("no match closes the list")
            << "3.5" << Keys{} << QVariant() << "3.5" << false;
        QTest::newRow("Return without a match picks nothing")
            << "3.5" << Keys{Qt::Key_Return} << QVariant() << "3.5" << false;
        // With the field emptied, the first Down only opens the list, at the entry selected
        // before, which is 2. The second Down moves to 3, and Return picks it.
        QTest::newRow("Down opens the whole list at the selection")
            << "" << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << QVariant(3) << "3.24.0"
            << false;
    }

    void dropDownIsAComboBoxWithCompletion()
    {
        QFETCH(QString, typed);
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(QVariant, chosen);
        QFETCH(QString, text);
        QFETCH(bool, open);

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QVariant picked;
        auto* menu = new DropdownMenuLabelVertical(
            {.label = QStringLiteral("Flutter"),
             .entries = QList<DropdownEntry>{{1, QStringLiteral("3.19.0")},
                                             {2, QStringLiteral("3.22.1")},
                                             {3, QStringLiteral("3.24.0")},
                                             {4, QStringLiteral("3.22.0 (beta)")}},
             .initialSelection = 2,
             .enableFilter = true,
             .onSelected = [&picked](const QVariant& value) { picked = value; }});
        layout->addWidget(menu);
        // Another place for the focus to go, so that the checks below would notice if a key moved
        // it out of the drop-down.
        layout->addWidget(new QLineEdit);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* edit = menu->findChild<QLineEdit*>(QStringLiteral("DropdownEdit"));
        edit->setFocus(Qt::TabFocusReason);
        // Empties the field of the initial 3.22.1. Without this, the typed characters would be
        // added to that text and match something else.
        QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.windowHandle(), Qt::Key_Backspace);
        for (const QChar character : typed) {
            QTest::keyClick(window.windowHandle(), character.toLatin1());
            // Checked after each character, as the list opens while typing and must not take the
            // focus away, or the next character would be lost to the field.
            QCOMPARE(QApplication::focusWidget(), edit);
        }
        for (const Qt::Key key : keys)
            QTest::keyClick(window.windowHandle(), key);

        // The variable stays invalid until the callback sets it, so the rows with an invalid
        // expected value also prove that the callback didn't run.
        QCOMPARE(picked, chosen);
        QCOMPARE(edit->text(), text);
        QCOMPARE(menu->isMenuOpen(), open);
        QCOMPARE(QApplication::focusWidget(), edit);
        // Some rows end with the list still open, and it has to be closed before the window is
        // destroyed.
        menu->closeMenu();
    }

    void dropDownTabClosesTheListAndMovesOn()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* menu = new DropdownMenuLabelVertical(
            {.label = QStringLiteral("Mode"),
             .entries =
                 QList<DropdownEntry>{{1, QStringLiteral("Debug")}, {2, QStringLiteral("Release")}},
             .initialSelection = 1});
        auto* next = new QLineEdit;
        layout->addWidget(menu);
        layout->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // This menu has no filter, so there is no text to type into, and Space is free to act as a
        // command.
        menu->setFocus(Qt::TabFocusReason);

        // Without a filter, Space opens the list and picks.
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QVERIFY(menu->isMenuOpen());
        // The list opens at the initial value 1, so one Down leads to 2, which the second Space
        // picks.
        QTest::keyClick(window.windowHandle(), Qt::Key_Down);
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QVERIFY(!menu->isMenuOpen());
        QCOMPARE(menu->selectedValue(), QVariant(2));

        // On a closed menu Down opens the list and leaves the value alone, as the last check of
        // this test shows.
        QTest::keyClick(window.windowHandle(), Qt::Key_Down);
        QVERIFY(menu->isMenuOpen());
        // Tab does two things at once: it closes the list without picking, and it moves the focus
        // to the next field.
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QVERIFY(!menu->isMenuOpen());
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(menu->selectedValue(), QVariant(2));
    }

    void dropDownIsNamedAsAComboBox()
    {
        DropdownMenuLabelVertical menu(
            {.label = QStringLiteral("Application"),
             .entries = QList<DropdownEntry>{{1, QStringLiteral("Weather (k1)")}},
             .initialSelection = 1,
             .enableFilter = true});
        menu.show();
        // The interface is asked of the inner line edit, not of the outer control. It has to
        // present itself as a combo box there, with the label as its name and the current entry as
        // its value.
        QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(
            menu.findChild<QLineEdit*>(QStringLiteral("DropdownEdit")));
        QVERIFY(combo);
        QCOMPARE(combo->role(), QAccessible::ComboBox);
        QCOMPARE(combo->text(QAccessible::Name), QStringLiteral("Application"));
        QCOMPARE(combo->text(QAccessible::Value), QStringLiteral("Weather (k1)"));
        QVERIFY(combo->state().editable);
        QVERIFY(combo->state().supportsAutoCompletion);
        QVERIFY(combo->state().collapsed);
        QCOMPARE(combo->text(QAccessible::Description), QString());

        // Opens the list the way assistive software would, without a mouse or a key. The state
        // must then change from collapsed to expanded.
        combo->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(menu.isMenuOpen());
        QVERIFY(combo->state().expanded);
        menu.closeMenu();
        // The error text becomes the description, which was empty before, so a screen reader tells
        // it along with the field.
        menu.setErrorText(QStringLiteral("Select an application"));
        QCOMPARE(combo->text(QAccessible::Description), QStringLiteral("Select an application"));
    }

    void aListStateShowsItsWholeMessage_data()
    {
        QTest::addColumn<ListStateArea::State>("state");
        QTest::addColumn<int>("width");
        // At 900 pixels the messages have room, while at 260 they have to wrap, which is where
        // lines could be cut off.
        QTest::newRow("empty, wide") << ListStateArea::State::empty << 900;
        QTest::newRow("empty, narrow") << ListStateArea::State::empty << 260;
        QTest::newRow("failed, wide") << ListStateArea::State::failed << 900;
        QTest::newRow("failed, narrow") << ListStateArea::State::failed << 260;
    }
    // The message of an empty or failed list wraps within the area, and every
    // line it wraps to is shown.
    void aListStateShowsItsWholeMessage()
    {
        QFETCH(ListStateArea::State, state);
        QFETCH(int, width);
        auto* empty =
            new LinkLine({{QStringLiteral("You don't have an Apple developer account yet. ")},
                          {QStringLiteral("Add"), QStringLiteral("add"), [] {}},
                          {QStringLiteral(" one.")}},
                         24);
        ListStateArea area(
            QStringLiteral("An error has occured during the fetch of the developer accounts"),
            empty);
        area.resize(width, 400);
        area.setState(state);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // The empty state shows the line handed to the constructor, while the failed state makes
        // its own label, which has to be searched for by the name of its container.
        QLabel* message =
            state == ListStateArea::State::empty
                ? empty
                : area.findChild<QWidget*>(QStringLiteral("failedState"))->findChild<QLabel*>();
        QVERIFY(message->isVisible());
        // heightForWidth() tells the height the wrapped text needs at the label's present width. A
        // label lower than that would cut off its last lines.
        QVERIFY2(message->height() >= message->heightForWidth(message->width()),
                 qPrintable(QStringLiteral("%1x%2, needs %3")
                                .arg(message->width())
                                .arg(message->height())
                                .arg(message->heightForWidth(message->width()))));
        // The link is written as tags in the text, which take no room on screen, so they are
        // removed before measuring. text() returns a copy, so the label itself keeps them.
        const int plainWidth =
            QFontMetrics(message->font())
                .horizontalAdvance(message->text().remove(QRegularExpression("<[^>]*>")));
        // Keeps the label from passing the height check as a narrow, tall column. In the area of
        // 260 pixels a longer message has to use at least 220, and a message shorter than the area
        // less 40 has to fit on one line.
        QVERIFY2(message->width() >= std::min(plainWidth, width - 40),
                 qPrintable(QString::number(message->width())));
    }

    // The header of a panel is a Tab stop: Space and Return open and close it.
    void panelOpensFromTheKeyboard()
    {
        ExpandablePanel panel(QStringLiteral("Advanced"), {new QLabel(QStringLiteral("x"))},
                              QStringLiteral("builds/start/keyboard"));
        QWidget* header = panel.card()->header();
        // The policy is a set of flags, so this holds for any policy that includes Tab.
        QVERIFY(header->focusPolicy() & Qt::TabFocus);
        QTest::keyClick(header, Qt::Key_Space);
        QVERIFY(panel.card()->isExpanded());
        QTest::keyClick(header, Qt::Key_Return);
        QVERIFY(!panel.card()->isExpanded());
    }

    void expandablePanelKeepsItsStateWhenRebuilt()
    {
        const QString key = QStringLiteral("builds/start/advanced");
        auto panel = std::make_unique<ExpandablePanel>(
            QStringLiteral("Advanced"), QList<QWidget*>{new QLabel(QStringLiteral("x"))}, key);
        QVERIFY(!panel->card()->isExpanded());
        QTest::mouseClick(panel->card()->header(), Qt::LeftButton);
        QVERIFY(panel->card()->isExpanded());

        // The new panel is built before the assignment destroys the old one. Its state therefore
        // has to be stored when the panel is opened; storing it in the destructor would come too
        // late for this one.
        panel = std::make_unique<ExpandablePanel>(
            QStringLiteral("Advanced"), QList<QWidget*>{new QLabel(QStringLiteral("x"))}, key);
        panel->show();
        QVERIFY(panel->card()->isExpanded());
        // The body must really be open, not just the flag set. This needs the show() above, since
        // children of a hidden window don't count as visible.
        QVERIFY(panel->card()->body()->isVisible());

        // Another key has no stored state, so this panel starts closed even though the first one
        // was left open.
        ExpandablePanel other(QStringLiteral("Other"), {new QLabel(QStringLiteral("y"))},
                              QStringLiteral("builds/start/other"));
        QVERIFY(!other.card()->isExpanded());
    }

    void multipleQuestionSelectsByRadioOrText()
    {
        const ChoiceQuestion question{
            QStringLiteral("How did you hear of us?"),
            {{7, QStringLiteral("A friend")}, {9, QStringLiteral("Search")}}};
        // Declared before the view, which is handed its address, and so destroyed after it.
        MultipleChoicesQuestionController controller;
        MultipleChoicesQuestion view(question, &controller);
        view.show();
        auto* hint = view.findChild<QLabel*>(QStringLiteral("QuestionInvalid"));
        QVERIFY(!hint->isVisible());
        // Validity is set on the controller, and the hint of the view follows it.
        controller.setValid(false);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Select one choice"));

        QTest::mouseClick(view.radios().at(1), Qt::LeftButton);
        QCOMPARE(controller.selectedAnswer()->id, 9);
        QVERIFY(view.radios().at(1)->isSelected());

        // The text beside a radio selects as the radio does. Position 0 is "A friend", so the
        // choice made before at position 1 has to give way, as only one can be selected.
        QTest::mouseClick(view.findChildren<QLabel*>(QStringLiteral("AnswerText")).at(0),
                          Qt::LeftButton);
        QCOMPARE(controller.selectedAnswer()->text, QStringLiteral("A friend"));
        QVERIFY(view.radios().at(0)->isSelected());
        QVERIFY(!view.radios().at(1)->isSelected());
    }

private:
    // Lives as long as the test object, so the installed fakes stay in place while a test's
    // controls use them. The tests read from it what would have gone to the system: opened
    // addresses, the clipboard and notifications.
    FakePlatform platform_;
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
