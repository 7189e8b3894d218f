#pragma once

#include <QString>

class QWidget;

// The centred states a list shows instead of its table: a progress indicator
// over "Awaiting result...", and a red error symbol over a message.
QWidget* listLoadingState(int indicatorSize, QWidget* parent = nullptr);
QWidget* listErrorState(const QString& message, int symbolSize, QWidget* parent = nullptr);
