/*
 * Checks form validation at two levels: the built-in rule, which turns a text, a required flag and
 * a keyboard type into an optional message, and InputChecks, which ties a rule to a text
 * controller and holds the message shown for it. The rule runs through a table of rows; the forms
 * are small ones built inside their tests. A form registers its controllers first, then checkAll()
 * runs the rules and fills in the messages, and later edits or further calls change them. The
 * controllers are declared before the InputChecks that is given their addresses, so they outlive
 * it.
 */
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"

#include <QSignalSpy>
#include <QtTest>

// Lets the enum be a test data column, read back with QFETCH.
Q_DECLARE_METATYPE(KeyboardType)

class TestInputChecks : public QObject {
    Q_OBJECT

private slots:
    void builtInRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("required");
        QTest::addColumn<KeyboardType>("type");
        QTest::addColumn<QString>("expected"); // empty: valid

        const QString missing = QStringLiteral("Enter a value");
        QTest::newRow("required empty") << "" << true << KeyboardType::text << missing;
        // An empty required input gets the caller's message, not the one about integers: being
        // required is judged before the type.
        QTest::newRow("required number empty") << "" << true << KeyboardType::number << missing;
        QTest::newRow("optional text empty") << "" << false << KeyboardType::text << "";
        // Optional does not exempt an email from the format rule, while the optional number in the
        // last row may stay empty.
        QTest::newRow("optional email empty")
            << "" << false << KeyboardType::email << "The email format is invalid";
        QTest::newRow("email without domain")
            << "ann@" << false << KeyboardType::email << "The email format is invalid";
        QTest::newRow("email") << "ann.lee@example.org" << true << KeyboardType::email << "";
        // Blanks around an address do not count against its format.
        QTest::newRow("email pasted with blanks")
            << "  ann.lee@example.org " << true << KeyboardType::email << "";
        // Blanks are not an empty text, so the format message appears here and not "Enter a
        // value".
        QTest::newRow("only blanks in an email")
            << "   " << true << KeyboardType::email << "The email format is invalid";
        // A minus sign is refused just as letters are, and the message quotes the text as typed.
        QTest::newRow("negative") << "-3" << false << KeyboardType::number
                                  << "\"-3\" is not a valid signed integer";
        QTest::newRow("not a number")
            << "12a" << false << KeyboardType::number << "\"12a\" is not a valid signed integer";
        QTest::newRow("number") << "42" << false << KeyboardType::number << "";
        QTest::newRow("optional number empty") << "" << false << KeyboardType::number << "";
    }

    void builtInRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, required);
        QFETCH(KeyboardType, type);
        QFETCH(QString, expected);

        const std::optional<QString> error =
            builtInValidationError(text, required, QStringLiteral("Enter a value"), type);
        // No error becomes a null string, which QString compares as equal to the empty one in the
        // valid rows.
        QCOMPARE(error.value_or(QString()), expected);
    }

    void everyInputGetsItsMessageInOnePass()
    {
        TextEditingController name;
        TextEditingController mail;
        TextEditingController team(QStringLiteral("taken"));
        InputChecks checks;
        checks.add(&name, InputChecks::required(QStringLiteral("Name")));
        checks.add(&mail, InputChecks::required(QStringLiteral("Mail"), KeyboardType::email));
        // A rule can be any callable from text to optional message, here without the built-in
        // ones.
        checks.add(&team, [](const QString& text) -> std::optional<QString> {
            if (text == QLatin1String("taken"))
                return QStringLiteral("Already used");
            return std::nullopt;
        });
        // Created after the rules are added, so the count below covers checkAll() alone.
        QSignalSpy changed(&checks, &InputChecks::changed);

        QVERIFY(!checks.checkAll());
        // Three messages appear but the signal comes once for the whole pass.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(checks.error(&name), QStringLiteral("Name"));
        QCOMPARE(checks.error(&mail), QStringLiteral("Mail"));
        QCOMPARE(checks.error(&team), QStringLiteral("Already used"));

        name.setText(QStringLiteral("Ann"));
        mail.setText(QStringLiteral("ann@example.org"));
        team.setText(QStringLiteral("Mobile"));
        QVERIFY(checks.checkAll());
        QVERIFY(!checks.anyFailed());
    }

    void aShownMessageFollowsTheTextAndOthersWait()
    {
        TextEditingController id;
        TextEditingController mail;
        InputChecks checks;
        checks.add(&id, InputChecks::required(QStringLiteral("Enter a team ID")));
        checks.add(&mail, InputChecks::required(QStringLiteral("Mail"), KeyboardType::email));
        mail.setText(QStringLiteral("ann@example.org"));
        QVERIFY(!checks.checkAll());

        // The shown message goes as soon as the text passes its rule, without another checkAll().
        id.setText(QStringLiteral("T"));
        QCOMPARE(checks.error(&id), std::nullopt);
        // An input without a message is checked at the next submit only.
        mail.setText(QStringLiteral("ann@"));
        QCOMPARE(checks.error(&mail), std::nullopt);
        QVERIFY(!checks.checkAll());
        QCOMPARE(checks.error(&mail), QStringLiteral("The email format is invalid"));
    }

    void theCheckComesBeforeTheServicesMessage()
    {
        TextEditingController name;
        InputChecks checks;
        checks.add(&name, InputChecks::required(QStringLiteral("Name")));
        const QString taken = QStringLiteral("This name is taken");
        // No check has run yet, so the service's message is shown.
        QCOMPARE(checks.shownError(&name, taken), taken);
        checks.checkAll();
        // The name is still empty, so its own check now fails and hides the service's message.
        QCOMPARE(checks.shownError(&name, taken), QStringLiteral("Name"));
    }
};

QTEST_GUILESS_MAIN(TestInputChecks)
#include "tst_input_checks.moc"
