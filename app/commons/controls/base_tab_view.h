#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

// The section frame every section screen draws its content in: a large title
// with an optional subtitle and "Learn more" link, an optional back arrow and an
// optional element at the right of the header, then the body in a vertically
// scrolling page.
class BaseTabView : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title = {};
        QString subtitle = {};     // none when empty
        QString learnMoreUrl = {}; // the "Learn more" link, shown only with a subtitle
        QWidget* body = nullptr;
        QWidget* headerTrailing = nullptr;
        int bodyTopSpacing = 0;
        bool pinnedHeader = false;
        // Builds the view that fills the page height left below the body.
        std::function<QWidget*()> fillRemaining = {};
        // The back arrow's action; without one it goes back one screen.
        std::function<void()> onBack = {};
        // The arrow shows only when this holds and the screen can go back.
        bool showBackButton = true;
    };

    explicit BaseTabView(Params params, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void goBack();
    void openLearnMore();
    void updateBackButton();

    Params params_;
    QToolButton* backButton_ = nullptr;
    bool watchingNavigation_ = false;
};
