#pragma once

#include <QLabel>
#include <functional>

// One line of text in which some pieces are links (link colour, hand cursor);
// activating a link runs its action. Each link is named for tests. Only a line
// with links is a Tab stop, and Tab lands on a link, never on the bare text.
class LinkLine : public QLabel {
    Q_OBJECT
public:
    struct Piece {
        QString text;
        QString link = {}; // a name: the piece is a link
        std::function<void()> action = {};
    };

    LinkLine(QList<Piece> pieces, double fontSize = 18, QWidget* parent = nullptr);

    // Runs the action of the named link, as a click on it does.
    void activate(const QString& link);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Piece> pieces_;
};
