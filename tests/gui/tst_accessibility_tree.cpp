/*
 * Starts the application once, signed in against a seeded local service, then goes from screen to
 * screen and inspects the accessibility tree of each. A typical case routes to a screen, waits for
 * a widget or a row that shows its content is in, and calls check(), which lets the layout settle
 * and fails on objects without a name or with an unusable role. Qt Test runs the slots in the
 * order they are declared. The cases share one window, and several work on the screen that the
 * case before left open, so their order matters.
 */
#include "accessibility_tree.h"
#include "app.h"
#include "app_fixture.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/builds_view.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_radio.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/expandable_panel.h"
#include "commons/controls/expansion_tile_card.h"
#include "commons/controls/text_form_input.h"
#include "commons/controls/toast.h"
#include "commons/controls/toast_host.h"
#include "commons/http/api_request.h"
#include "commons/utils/paged_table_model.h"
#include "listed_build.h"
#include "local_service_process.h"
#include "locator.h"
#include "router.h"
#include "section_screens.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// Every screen and dialog as a screen reader meets it: Qt's accessibility tree
// of the whole window, walked offscreen. Each shown object that takes the focus
// or can be pressed must have a name and a role a reader can announce. Each
// case prints how many interactive objects it found and how many lack a name.
class TestAccessibilityTree : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    // Members are destroyed in reverse order, so the application goes while the service it talks
    // to still exists.
    AppFixture fixture;
    QTemporaryDir dir;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    QWidget* rootScreen() { return router()->root()->currentScreen(); }
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(fixture.app, name);
    }

    // Posted layout requests are delivered first, so the geometry is up to date; the short wait
    // then runs the event loop for whatever the new layout sets off.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(50);
    }

    // A failed QVERIFY returns from this helper alone: the case is recorded as failed, but its
    // next lines still run.
    void check(const char* screen)
    {
        settle();
        const AccessibilityReport report = inspectAccessibility(fixture.app);
        qInfo().noquote() << QStringLiteral("%1: %2 of %3 interactive objects without a name")
                                 .arg(QString::fromLatin1(screen))
                                 .arg(report.unnamed.size())
                                 .arg(report.interactive);
        // Without this an empty tree would pass, since both lists checked below would be empty
        // too.
        QVERIFY(report.interactive > 0);
        QVERIFY2(report.unnamed.isEmpty(),
                 qPrintable("without a name:\n  " + report.unnamed.join("\n  ")));
        QVERIFY2(report.unexpectedRoles.isEmpty(),
                 qPrintable("with a role a reader cannot use:\n  " +
                            report.unexpectedRoles.join("\n  ")));
    }

    // The table on screen once it shows a row, one whose rows open something when asked.
    CustomDataTable* tableWithRows(const QString& name, bool tappable = false)
    {
        // The name may belong to the table itself or to a widget around it; in the second case a
        // table inside it is taken. An unmet condition gives null, so callers can poll this while
        // the rows are loading.
        QWidget* shown = find(name);
        auto* table = qobject_cast<CustomDataTable*>(shown);
        if (!table && shown)
            table = shown->findChild<CustomDataTable*>();
        if (!table || !table->isVisibleTo(table->window()) || table->model()->rowCount() == 0 ||
            (tappable && !table->rowsOpen()))
            return nullptr;
        return table;
    }
    // The row whose name, as a reader says it, holds `reading`, on the page
    // that shows it; -1 when no page does.
    int rowReading(CustomDataTable* table, const QString& reading)
    {
        // The search turns the pages of the real table and leaves it on the page where it stopped.
        // The returned row counts within that page, so use it before anything turns the page
        // again.
        PagedTableModel* model = table->pagedModel();
        model->pageTo(0);
        for (;;) {
            for (int row = 0; row < model->rowCount(); ++row)
                if (table->rowText(row).contains(reading))
                    return row;
            // This is the last page once it reaches the record count. With 14 records and 10 to a
            // page, the first gives 0 + 10 < 14 and the search goes on; the second gives 10 + 4 =
            // 14 and it ends. An empty model ends at once, as 0 >= 0.
            if (model->firstRecord() + model->rowCount() >= model->recordCount())
                return -1;
            model->nextPage();
        }
    }
    // Enter on a row of the table.
    void openRow(CustomDataTable* table, int row = 0)
    {
        // Stops on a table that was not found, and the next line on the -1 of rowReading().
        QVERIFY(table);
        QVERIFY(row >= 0);
        table->setFocus(Qt::TabFocusReason);
        // Enter acts on the current row, so the index has to be set before the key is sent.
        table->setCurrentIndex(table->model()->index(row, 0));
        QTest::keyClick(table, Qt::Key_Return);
    }

    // Null when no dialog is open, so the same call serves to wait for one to appear and for it to
    // go.
    DefaultModal* modal() { return fixture.app->findChild<DefaultModal*>(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The cases below wait for tables with rows, so they depend on the builds and applications
        // in this seeded data.
        QVERIFY(fixture.startSignedIn(service, {"--seed", "demo"}, {1280, 1400}));
    }
    void cleanupTestCase() { fixture.stop(); }

    void signIn()
    {
        router()->replace(LoginRoute());
        QTRY_VERIFY(find("loginEmailInput"));
        check("sign-in");
    }

    // A refused submit: the reader hears the error as the field's description,
    // finds the field marked invalid and is taken to it.
    void fieldErrorIsHeard()
    {
        // Works on the sign-in screen that signIn() left open. The e-mail stays empty and the
        // focus starts in the password, so finding it in the e-mail field later shows that the
        // refused submit moved it.
        find<TextFormInput>("loginPasswordInput")->setText("secret");
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // comparison below needs this.
        fixture.app->activateWindow();
        find("loginPasswordInput")->setFocus();
        find<QAbstractButton>("loginButton")->click();
        QLineEdit* email = find<TextFormInput>("loginEmailInput")->lineEdit();
        QTRY_COMPARE(QApplication::focusWidget(), email);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(email);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Email"));
        QCOMPARE(field->text(QAccessible::Description), QStringLiteral("Enter an email address"));
        QVERIFY(field->state().invalid);
        // Only the field at fault may be marked; the password has a text and must stay valid.
        QVERIFY(!QAccessible::queryAccessibleInterface(
                     find<TextFormInput>("loginPasswordInput")->lineEdit())
                     ->state()
                     .invalid);

        find<TextFormInput>("loginEmailInput")->setText("someone@example.com");
        // With a new text in the field, the description falls back to its hint and the mark goes.
        // The same interface can be asked again because the line edit is still the same object.
        QTRY_COMPARE(field->text(QAccessible::Description), QStringLiteral("Your email"));
        QVERIFY(!field->state().invalid);
    }

    void signUp()
    {
        router()->replace(RegisterRoute());
        QTRY_VERIFY(find("registerUsernameInput"));
        check("sign-up");
    }

    void onboarding()
    {
        router()->replace(OnboardingFormRoute());
        // The radios belong to questions that the service sends, so finding one means that the
        // answer has arrived.
        QTRY_VERIFY(fixture.app->findChild<CustomRadio*>());
        check("onboarding");
    }

    void buildsList()
    {
        router()->replace(HomeRoute());
        QTRY_VERIFY(tableWithRows("buildsListTable"));
        check("builds list");
    }

    void buildDetail()
    {
        // A finished build has its whole log at once.
        const QString name = QStringLiteral("tester-build");
        const std::optional<Build> failed = listedBuild(name);
        QVERIFY(failed);
        // waitFor() runs the event loop until the request is answered, so the row is opened only
        // after the service has accepted the log.
        QVERIFY(!QCoro::waitFor(APIRequest::post(QStringLiteral("local-service/builds/%1/full-log/")
                                                     .arg(failed->key.value_or(QString())),
                                                 QJsonObject{{"bytes", 4096}}, false))
                     .hasError);
        CustomDataTable* table = tableWithRows("buildsListTable", true);
        QVERIFY(table);
        // The build may be on a later page: rowReading() turns to it, and openRow() then uses the
        // row within that page.
        openRow(table, rowReading(table, name));
        QTRY_VERIFY(find("logTextView"));
        check("build detail");
        // The log reads as text: the lines on screen.
        QAccessibleInterface* log = QAccessible::queryAccessibleInterface(find("logTextView"));
        QVERIFY(log->textInterface());
        // The view can be there before its text, so this waits up to 20 seconds instead of the
        // default five.
        QTRY_VERIFY_WITH_TIMEOUT(log->textInterface()->characterCount() > 0, 20000);
        // Blank lines alone would also give a count above zero, so the trimmed text is checked as
        // well.
        QVERIFY(!log->textInterface()
                     ->text(0, log->textInterface()->characterCount())
                     .trimmed()
                     .isEmpty());
        router()->navigate(BuildsListRoute());
    }

    void startForm()
    {
        router()->navigate(BuildsRoute());
        QTRY_VERIFY(find("buildsFolderInput"));
        const QString folder = dir.filePath("app");
        // These two files make the folder a small Flutter project. They are written before the
        // folder is chosen, so they are there when the form gets it.
        writeTestFile(folder + "/pubspec.yaml", "name: app\nversion: 1.4.0+7\n");
        writeTestFile(folder + "/lib/main.dart", "void main() {}\n");
        // The fake dialog takes its answer from this queue, so the folder has to be queued before
        // the button is pressed.
        fixture.platform.fileDialogs->nextChoices.enqueue(folder);
        find<TextFormInput>("buildsFolderInput")
            ->findChild<QAbstractButton*>("FilePickerButton")
            ->click();
        QTRY_VERIFY(find("buildsSshTunnelSettings") &&
                    find("buildsSshTunnelSettings")->isVisible());
        find<ExpandablePanel>("buildsAdvancedSettings")->card()->setExpanded(true);
        find<ExpandablePanel>("buildsSshTunnelSettings")->card()->setExpanded(true);
        // Both cards start to open together, so one animation plus 100 ms covers the two.
        // Inspected earlier, the panels could be half open.
        QTest::qWait(ExpansionTileCard::animationDuration + 100);
        check("start form with a folder and both panels open");
    }

    void profile()
    {
        router()->navigate(ProfileDetailRoute());
        QTRY_VERIFY(rootScreen());
        QTest::qWait(300);
        check("profile");
    }

    void applicationsList()
    {
        router()->navigate(ApplicationsListRoute());
        QTRY_VERIFY_WITH_TIMEOUT(tableWithRows("applicationsListTable"), 20000);
        check("applications list");
    }

    void deleteDialog()
    {
        // Uses the list that applicationsList() left on screen and looks along row 0 for the first
        // cell that holds a button. A cell without a widget gives null, which qobject_cast passes
        // on, so the loop moves to the next column.
        CustomDataTable* table = tableWithRows("applicationsListTable");
        QVERIFY(table);
        QAbstractButton* remove = nullptr;
        for (int column = 0; column < table->model()->columnCount() && !remove; ++column)
            remove = qobject_cast<QAbstractButton*>(
                table->indexWidget(table->model()->index(0, column)));
        QVERIFY(remove);
        remove->click();
        QTRY_VERIFY(modal());
        check("delete application dialog");
        // Ends the dialog and waits until it is gone, so that the cases after this one inspect
        // their own screen and not a window with a modal on it.
        modal()->finish(false);
        QTRY_VERIFY(!modal());
    }

    void applicationsForms()
    {
        router()->navigate(ApplicationsCreateRoute());
        QTest::qWait(300);
        check("application creation");
        router()->navigate(ApplicationsImportRoute());
        QTest::qWait(300);
        check("application import");
    }

    void developerAccounts()
    {
        router()->navigate(AppleListRoute());
        QTRY_VERIFY_WITH_TIMEOUT(tableWithRows("appleListTable"), 20000);
        check("developer accounts list");
        router()->navigate(AppleAddRoute());
        QTest::qWait(300);
        check("developer account form");
    }

    void teams()
    {
        router()->navigate(TeamListRoute());
        // Either result means that loading is over: rows, or the widget for an empty list. Waiting
        // for the table alone would time out when there are no teams.
        QTRY_VERIFY_WITH_TIMEOUT(tableWithRows("_TeamListData") || find("_TeamListEmpty"), 20000);
        check("teams list");
        // The detail is checked only when there is a row that opens; otherwise the case ends with
        // the list.
        if (CustomDataTable* table = tableWithRows("_TeamListData", true)) {
            openRow(table);
            QTest::qWait(500);
            check("team detail");
        }
    }

    void toasts()
    {
        auto* host = fixture.app->findChild<ToastHost*>();
        QVERIFY(host);
        // Six seconds outlast the five that QTRY_COMPARE waits by default, so neither toast is due
        // to expire while they are being counted.
        host->showErrorToast(QStringLiteral("The service is unreachable"), std::chrono::seconds(6));
        host->showTextToast(QStringLiteral("IPA url copied"), std::chrono::seconds(6));
        QTRY_COMPARE(host->toasts().size(), 2);
        for (QWidget* toast : host->toasts()) {
            // A toast need not take the focus or be pressable, so each one is asked directly for
            // the role and name that let a reader announce it.
            QAccessibleInterface* object = QAccessible::queryAccessibleInterface(toast);
            QCOMPARE(object->role(), QAccessible::AlertMessage);
            QVERIFY(!object->text(QAccessible::Name).isEmpty());
        }
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestAccessibilityTree)
#include "tst_accessibility_tree.moc"
