// The whole story from the keyboard alone, offscreen against a local service,
// on a 1366×768 window: sign in, add a developer account with its key file,
// create an application, start an ad hoc build from a folder and follow it to
// its QR code and back to the list, return to a section's first screen from
// its rail entry, open a failed build that has no log, create a team and add a
// member, generate and delete an API key, sign out. Every step is a key pressed in the window,
// delivered as the keyboard delivers it (an open drop-down list gets it first); the only other
// input is the scripted answer of the file and folder choosers.

#include "app.h"
#include "app_fixture.h"
#include "builds/provider/build_provider.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/builds_view.h"
#include "builds/views/qr_code_view.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/toast.h"
#include "commons/controls/toast_host.h"
#include "commons/http/api_request.h"
#include "l10n/l10n.h"
#include "local_service_process.h"
#include "locator.h"
#include "router.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "styles/theme.h"
#include "test_files.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

const QByteArray pem = "-----BEGIN PRIVATE KEY-----\n"
                       "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg\n"
                       "-----END PRIVATE KEY-----\n";

// Whether `widget` is the control named `name` or inside it.
bool within(const QWidget* widget, const QString& name)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->objectName() == name)
            return true;
    }
    return false;
}

} // namespace

class TestKeyboardWalk : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    AppFixture fixture;
    FakePlatform& platform = fixture.platform;
    QTemporaryDir dir;

    QWidget* root() { return locator().get<AppRouter>()->root()->currentScreen(); }
    QString rootName() { return root() ? root()->objectName() : QString(); }
    QString screenName(RouteId section)
    {
        QWidget* screen = sectionScreen(section);
        return screen ? screen->objectName() : QString();
    }
    QWidget* focused() { return QApplication::focusWidget(); }
    QString focusPath()
    {
        QStringList names;
        for (QWidget* widget = focused(); widget; widget = widget->parentWidget())
            names.prepend(widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                         : widget->objectName());
        return names.join(QLatin1Char('/'));
    }
    DefaultModal* modal()
    {
        for (DefaultModal* modal : fixture.app->findChildren<DefaultModal*>()) {
            if (modal->isVisible())
                return modal;
        }
        return nullptr;
    }

    // The window with an open drop-down list drawn where it shows.
    void shotWithList(const char* name, DropdownMenuLabelVertical* dropdown)
    {
        const QString folder = qEnvironmentVariable("QUORIX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QWidget* list = dropdown->findChild<QWidget*>(QStringLiteral("DropdownMenu"));
        QPixmap picture = fixture.app->grab();
        QPainter painter(&picture);
        painter.drawPixmap(fixture.app->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))),
                           list->grab());
        painter.end();
        QDir().mkpath(folder);
        QVERIFY(picture.save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png"))));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(fixture.app->windowHandle(), key, modifiers);
    }
    void typeText(const QString& text)
    {
        for (const QChar character : text)
            QTest::keyClick(fixture.app->windowHandle(), character.toLatin1());
    }
    // Presses Tab until the focus is on a control that `reached` accepts.
    bool tabUntil(const std::function<bool(QWidget*)>& reached)
    {
        for (int presses = 0; presses < 200; ++presses) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (focused() && reached(focused()))
                return true;
            press(Qt::Key_Tab);
        }
        return false;
    }
    // Tab to the next field: the help (i) buttons are no Tab stops.
    void tabPastHelp()
    {
        press(Qt::Key_Tab);
        QVERIFY2(focused() && focused()->objectName() != QStringLiteral("InformationButton"),
                 qPrintable(focusPath()));
    }
    QString title(RouteId section)
    {
        auto* label = findOnScreen<QLabel>(sectionScreen(section), QStringLiteral("title"));
        return label ? label->text() : QString();
    }
    // Whether the focus is on the row of the named table that reads `reading`.
    bool focusOnRowReading(const QString& table, const QString& reading)
    {
        auto* view = qobject_cast<CustomDataTable*>(focused());
        return view && within(view, table) && view->currentIndex().isValid() &&
               view->rowText(view->currentIndex().row()).contains(reading);
    }
    bool toldSaved(const QString& title)
    {
        const QList<Toast*> toasts = fixture.app->findChild<ToastHost*>()->toasts();
        return std::any_of(toasts.cbegin(), toasts.cend(), [&title](const Toast* toast) {
            return toast->accessibleName() == title;
        });
    }
    bool tabTo(const QString& name)
    {
        return tabUntil([&name](QWidget* widget) { return within(widget, name); });
    }
    void tabToAndPress(const QString& name, Qt::Key key = Qt::Key_Space)
    {
        QVERIFY2(tabTo(name), qPrintable(name + " not reached; focus on " + focusPath()));
        press(key);
    }
    // Tab to the chooser button of a file input.
    void tabToChooserOf(const QString& input)
    {
        QVERIFY2(tabUntil([&input](QWidget* widget) {
                     return widget->objectName() == QStringLiteral("FilePickerButton") &&
                            within(widget, input);
                 }),
                 qPrintable(input));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(service.start({"--seed", "demo", "--build-seconds", "2"}));
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        applyDarkTheme(*qApp);
        fixture.start(AppFixture::Splash::real, {1366, 768});
        QApplication::setActiveWindow(fixture.app);
        QVERIFY(QTest::qWaitForWindowActive(fixture.app));
    }

    void cleanupTestCase() { fixture.stop(); }

    void signIn()
    {
        QTRY_COMPARE(rootName(), QStringLiteral("LoginView"));
        QTRY_VERIFY2(within(focused(), "loginEmailInput"), qPrintable(focusPath()));
        typeText("demo@quorix.local");
        press(Qt::Key_Tab);
        QVERIFY2(within(focused(), "loginPasswordInput"), qPrintable(focusPath()));
        typeText("demo-password");
        press(Qt::Key_Return);
        QTRY_COMPARE(rootName(), QStringLiteral("HomeView"));
        QTRY_COMPARE(screenName(RouteId::buildsHome), QStringLiteral("BuildsListView"));
        // The focus arrives in the section, not on the navigation rail.
        QTRY_VERIFY2(focused() && !within(focused(), "CustomNavigationRail"),
                     qPrintable(focusPath()));
    }

    void addADeveloperAccountWithItsKeyFile()
    {
        tabToAndPress("railApple");
        QTRY_COMPARE(screenName(RouteId::appleHome), QStringLiteral("AppleListView"));
        tabToAndPress("appleListAddButton");
        QTRY_COMPARE(screenName(RouteId::appleHome), QStringLiteral("AppleAddView"));

        QVERIFY(tabTo("appleAddTeamIdInput"));
        typeText("KBD0123456");
        tabPastHelp();
        QVERIFY2(within(focused(), "appleAddNameInput"), qPrintable(focusPath()));
        typeText("Keyboard");
        tabPastHelp();
        typeText("KBDKEY0001");
        tabPastHelp();
        QVERIFY2(within(focused(), "appleAddIssuerIdInput"), qPrintable(focusPath()));
        typeText("6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6");
        // "Select a file" is the next Tab stop; the path input is not one.
        tabPastHelp();
        QCOMPARE(focused()->objectName(), QStringLiteral("FilePickerButton"));
        QVERIFY(within(focused(), "appleAddPrivateKeyPathInput"));
        const QString keyFile = dir.filePath("AuthKey_KBDKEY0001.p8");
        writeTestFile(keyFile, pem);
        platform.fileDialogs->nextChoices.enqueue(keyFile);
        press(Qt::Key_Space);
        QTRY_VERIFY(fixture.app->findChild<QWidget*>("appleAddPrivateKeyPathInput")
                        ->findChild<QLineEdit*>()
                        ->text() == keyFile);
        QCOMPARE(focused()->objectName(), QStringLiteral("FilePickerButton"));
        // The chooser offers the key files first.
        QCOMPARE(platform.fileDialogs->nameFilters.last().value(0),
                 QStringLiteral("Private keys (*.p8)"));
        // Ctrl+Return submits the form from wherever the focus is in it.
        press(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(screenName(RouteId::appleHome), QStringLiteral("AppleListView"));
        // The focus is on the new account's row, and a toast says it was added.
        QTRY_VERIFY2(focusOnRowReading("appleListTable", "KBDKEY0001"), qPrintable(focusPath()));
        QTRY_VERIFY(toldSaved(L10n().appleAddSaved()));
    }

    void createAnApplication()
    {
        tabToAndPress("railApplications");
        QTRY_COMPARE(screenName(RouteId::applicationsHome), QStringLiteral("ApplicationsListView"));
        tabToAndPress("applicationsListNewApplicationButton");
        QTRY_COMPARE(screenName(RouteId::applicationsHome),
                     QStringLiteral("ApplicationsCreateView"));

        QVERIFY(tabTo("applicationsNameInput"));
        typeText("Keyboard App");
        tabPastHelp();
        typeText("com.quorix.keyboard");
        // The developer account: a few letters, and Return takes the first match.
        QVERIFY(tabTo("applicationsDeveloperAccountDropdown"));
        auto* accounts =
            sectionScreen(RouteId::applicationsHome)
                ->findChild<DropdownMenuLabelVertical*>("applicationsDeveloperAccountDropdown");
        QTRY_VERIFY(accounts->isEnabled());
        typeText("keyb");
        QVERIFY(accounts->isMenuOpen());
        shotWithList("applications-create-account-completion", accounts);
        QVERIFY(within(focused(), "applicationsDeveloperAccountDropdown"));
        press(Qt::Key_Return);
        QVERIFY(!accounts->isMenuOpen());
        QVERIFY(accounts->selectedValue().isValid());
        tabToAndPress("applicationsSubmitButton", Qt::Key_Return);
        QTRY_COMPARE(screenName(RouteId::applicationsHome), QStringLiteral("ApplicationsListView"));
        QTRY_VERIFY2(focusOnRowReading("applicationsListTable", "com.quorix.keyboard"),
                     qPrintable(focusPath()));
        QTRY_VERIFY(toldSaved(L10n().applicationsCreateSaved()));
    }

    void startAnAdHocBuildAndFollowItToTheQrCode()
    {
        const QString project = dir.filePath("app");
        writeTestFile(project + "/pubspec.yaml", "name: app\nversion: 1.0.0+1\n");
        writeTestFile(project + "/lib/main.dart", "void main() {}\n");

        tabToAndPress("railBuilds");
        QTRY_COMPARE(screenName(RouteId::buildsHome), QStringLiteral("BuildsListView"));
        tabToAndPress("buildsListStartBuildButton");
        QTRY_COMPARE(screenName(RouteId::buildsHome), QStringLiteral("BuildsView"));
        auto* view = qobject_cast<BuildsView*>(sectionScreen(RouteId::buildsHome));
        QTRY_VERIFY(view->viewModel()->flutterVersions());

        tabToChooserOf("buildsFolderInput");
        platform.fileDialogs->nextChoices.enqueue(project);
        press(Qt::Key_Space);
        QTRY_COMPARE(view->viewModel()->folderPath(), project);

        // The build type: the list opens on Space at the selected type; Down
        // twice from Configuration is Ad-hoc.
        QVERIFY(tabTo("buildsBuildTypeDropdown"));
        press(Qt::Key_Space);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(view->viewModel()->selectedBuildType(), QStringLiteral("ad-hoc"));

        QVERIFY(tabTo("buildsApplicationDropdown"));
        typeText("Keyboard A");
        QVERIFY(within(focused(), "buildsApplicationDropdown"));
        press(Qt::Key_Return);
        QVERIFY(view->viewModel()->selectedApplication());
        QCOMPARE(view->viewModel()->selectedApplication()->name, QStringLiteral("Keyboard App"));

        // The submit button is the last stop of the form, after its inputs.
        QVERIFY(tabTo("buildsStartFormButton"));
        press(Qt::Key_Tab);
        QVERIFY2(!within(focused(), "BuildsView"), qPrintable(focusPath()));
        tabToAndPress("buildsStartFormButton", Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screenName(RouteId::buildsHome),
                                  QStringLiteral("BuildDetailView"), 10000);
        auto* detail = qobject_cast<BuildDetailView*>(sectionScreen(RouteId::buildsHome));
        QCOMPARE(title(RouteId::buildsHome), L10n().buildOngoingDetailTitle());
        QTRY_VERIFY_WITH_TIMEOUT(detail->findChild<QrCodeView*>() &&
                                     detail->findChild<QrCodeView*>()->isVisible(),
                                 15000);
        QVERIFY(detail->findChild<QrCodeView*>()->text().endsWith(QStringLiteral("/Runner.ipa")));
        // Finished, the heading no longer says the build is ongoing.
        QCOMPARE(title(RouteId::buildsHome), L10n().buildDetailTitle());
        const QString key = detail->viewModel()->openedBuild().key.value_or(QString());

        // Back from the finished build: the builds list, the new build on top,
        // not the form it was started from.
        press(Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(screenName(RouteId::buildsHome), QStringLiteral("BuildsListView"));
        const auto& builds = locator().get<SharedProviders>()->get<BuildProvider>().builds();
        QVERIFY(builds && !builds->empty());
        QCOMPARE(builds->front().key.value_or(QString()), key);
        auto* table = findOnScreen<CustomDataTable>(sectionScreen(RouteId::buildsHome),
                                                    QStringLiteral("CustomDataTable"));
        QVERIFY(table && table->rowText(0).contains(key));
    }

    void theRailEntryReturnsToTheFirstScreen()
    {
        tabToAndPress("buildsListStartBuildButton", Qt::Key_Return);
        QTRY_COMPARE(screenName(RouteId::buildsHome), QStringLiteral("BuildsView"));
        tabToAndPress("railBuilds", Qt::Key_Return);
        QTRY_COMPARE(screenName(RouteId::buildsHome), QStringLiteral("BuildsListView"));
    }

    void aFailedBuildWithoutALog()
    {
        const QString name = QStringLiteral("keyboard-silent");
        QVERIFY(!QCoro::waitFor(APIRequest::post(QStringLiteral("local-service/builds/"),
                                                 QJsonObject{{"build_type", "ad-hoc"},
                                                             {"name", name},
                                                             {"outcome", "failed"},
                                                             {"failure", "silent"}}))
                     .hasError);
        const auto failedOnTop = [] {
            const auto& builds = locator().get<SharedProviders>()->get<BuildProvider>().builds();
            return builds && !builds->empty() && builds->front().hasFailed();
        };
        for (int attempt = 0; attempt < 20 && !failedOnTop(); ++attempt) {
            tabToAndPress("buildsListRefreshButton", Qt::Key_Return);
            QTest::qWait(500);
        }
        QTRY_VERIFY(failedOnTop());
        QVERIFY(tabTo("buildsListTable"));
        auto* table = qobject_cast<CustomDataTable*>(focused());
        QVERIFY(table);
        press(Qt::Key_Home, Qt::ControlModifier);
        QTRY_VERIFY(table->rowText(table->currentIndex().row()).contains(name));
        press(Qt::Key_Return);
        QTRY_COMPARE(screenName(RouteId::buildsHome), QStringLiteral("BuildDetailView"));
        QWidget* detail = sectionScreen(RouteId::buildsHome);
        QTRY_VERIFY_WITH_TIMEOUT(findOnScreen(detail, "logsEmpty") &&
                                     findOnScreen(detail, "logsEmpty")->isVisible(),
                                 10000);
        QVERIFY(!findOnScreen(detail, "logsFind")->isEnabled());
        QVERIFY(!findOnScreen(detail, "logsSave")->isEnabled());
        press(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!findOnScreen(detail, "logsFindBar")->isVisible());
        // The Back key goes back too.
        press(Qt::Key_Back);
        QTRY_COMPARE(screenName(RouteId::buildsHome), QStringLiteral("BuildsListView"));
    }

    void createATeamAndAddAMember()
    {
        tabToAndPress("railTeam");
        QTRY_COMPARE(screenName(RouteId::teamHome), QStringLiteral("TeamListView"));
        tabToAndPress("teamAddButton");
        QTRY_VERIFY(modal());
        // The dialog opens with the focus in its input.
        QVERIFY2(within(focused(), "teamCreateNameInput"), qPrintable(focusPath()));
        typeText("Keys");
        press(Qt::Key_Return);
        QTRY_COMPARE(screenName(RouteId::teamHome), QStringLiteral("TeamDetailView"));
        QTRY_VERIFY(!modal());

        tabToAndPress("teamDetailAddMemberButton");
        QTRY_VERIFY(modal());
        QVERIFY2(within(focused(), "teamAddMemberInput"), qPrintable(focusPath()));
        typeText("alice");
        press(Qt::Key_Return);
        QTRY_VERIFY(!modal());
        QTRY_VERIFY(
            sectionScreen(RouteId::teamHome)->findChild<QWidget*>("teamMemberRemove_alice"));
    }

    void generateAndDeleteAnApiKey()
    {
        tabToAndPress("railProfile");
        QTRY_COMPARE(screenName(RouteId::profileHome), QStringLiteral("ProfileDetailView"));
        QWidget* profile = sectionScreen(RouteId::profileHome);
        const auto deleteButtons = [profile] {
            QStringList names;
            for (QWidget* widget : profile->findChildren<QWidget*>()) {
                if (widget->objectName().startsWith(QStringLiteral("apiKeyDelete_")) &&
                    widget->isVisible())
                    names.append(widget->objectName());
            }
            return names;
        };
        QTRY_VERIFY(profile->findChild<QWidget*>("profileGenerateApiKeyButton"));
        const QStringList before = deleteButtons();

        tabToAndPress("profileGenerateApiKeyButton");
        QTRY_VERIFY(modal());
        // Return would take the safe choice: the confirmation is a Tab away.
        QVERIFY2(within(focused(), "DefaultModalCancel"), qPrintable(focusPath()));
        tabToAndPress("DefaultModalConfirm");
        QTRY_VERIFY(modal() && modal()->findChild<QLabel*>("generatedApiKey"));
        // The dialog that shows the key takes the focus from the one asking.
        QVERIFY2(within(focused(), "DefaultModalConfirm"), qPrintable(focusPath()));
        press(Qt::Key_Space);
        QTRY_VERIFY(!modal());
        // The focus is back where the dialogs were opened.
        QVERIFY2(within(focused(), "profileGenerateApiKeyButton"), qPrintable(focusPath()));
        QTRY_COMPARE(deleteButtons().size(), before.size() + 1);

        QString added;
        for (const QString& name : deleteButtons()) {
            if (!before.contains(name))
                added = name;
        }
        tabToAndPress(added);
        QTRY_VERIFY(modal());
        QVERIFY2(within(focused(), "DefaultModalCancel"), qPrintable(focusPath()));
        tabToAndPress("DefaultModalConfirm");
        QTRY_VERIFY(!modal());
        QTRY_VERIFY(!deleteButtons().contains(added));
    }

    void signOut()
    {
        tabToAndPress("railLogout");
        QTRY_COMPARE(rootName(), QStringLiteral("LoginView"));
        QTRY_VERIFY2(within(focused(), "loginEmailInput"), qPrintable(focusPath()));
    }
};

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboard_walk.moc"
