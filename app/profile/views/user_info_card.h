#pragma once

#include <QWidget>

class UserProvider;

// Who is signed in: the username, then the e-mail address and the plan, all
// selectable. Empty while nobody is signed in; redrawn when the session changes.
class UserInfoCard : public QWidget {
    Q_OBJECT
public:
    explicit UserInfoCard(UserProvider& userProvider, QWidget* parent = nullptr);

private:
    void rebuild();

    UserProvider& userProvider_;
    QWidget* card_ = nullptr;
};
