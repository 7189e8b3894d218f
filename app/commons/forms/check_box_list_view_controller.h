#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class CheckBoxController;

// The check boxes of a list, one controller per row in row order, with an
// optional error text per row.
class CheckBoxListViewController : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the controllers.
    explicit CheckBoxListViewController(QList<CheckBoxController*> controllers,
                                        QObject* parent = nullptr);

    QList<CheckBoxController*> controllers() const { return controllers_; }
    QList<std::optional<QString>> rowErrors() const { return rowErrors_; }
    void setRowError(int row, std::optional<QString> error);
    bool hasErrors() const;
    QList<bool> controllersHasChanged() const;

signals:
    void changed();

private:
    QList<CheckBoxController*> controllers_;
    QList<std::optional<QString>> rowErrors_;
};
