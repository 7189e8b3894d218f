#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// One picture of the gallery: its file name, the size of the window, the
// function that fills the window and, optionally, what to do once it is shown
// (focus a field, press a button, show toasts).
struct GalleryPage {
    QString name;
    QSize size;
    std::function<void(QWidget* window)> build;
    std::function<void(QWidget* window)> afterShow = {};
};

// Every page of the gallery; append new pages here.
QList<GalleryPage> galleryPages();
