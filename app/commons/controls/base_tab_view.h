#pragma once

#include <QWidget>
#include <functional>

class IconButton;
class LinkLine;
class QLabel;
class QVBoxLayout;

// The section frame every section screen draws its content in: a large title
// with an optional subtitle and "Learn more" link, an optional back arrow and an
// optional element at the right of the header, then the body in a vertically
// scrolling page. Tab goes through the page in reading order; Alt+Left and the
// Back key go back while the back arrow is shown.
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

    // Shows another title, subtitle and "Learn more" link (for a screen whose
    // heading follows its state).
    void setHeading(const QString& title, const QString& subtitle, const QString& learnMoreUrl);

    // Runs the back arrow's action.
    void goBack();
    // Whether the screen gave the back arrow an action of its own (a screen
    // that asks before it is left).
    bool hasOwnBackAction() const { return bool(params_.onBack); }

protected:
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void showSubtitle();
    void goBackByKey();
    void openLearnMore();
    void updateBackButton();

    Params params_;
    IconButton* backButton_ = nullptr;
    QLabel* title_ = nullptr;
    LinkLine* subtitle_ = nullptr;
    QVBoxLayout* titles_ = nullptr;
    bool watchingNavigation_ = false;
};
