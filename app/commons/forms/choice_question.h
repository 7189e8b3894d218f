#pragma once

#include <QList>
#include <QString>

// One possible answer of a multiple-choice question, as the control shows it.
struct Choice {
    int id = 0;
    QString text;

    bool operator==(const Choice&) const = default;
};

// A multiple-choice question: its text and its choices in display order.
struct ChoiceQuestion {
    QString text;
    QList<Choice> choices;
};
