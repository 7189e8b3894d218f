/*
 * Shows each gallery page in a window of its own, under the dark theme and a fake platform, and
 * saves a PNG named after the page. The folder is the first argument, or "screenshots" without
 * one.
 */
#include "fake_platform.h"
#include "gallery_pages.h"
#include "locator.h"
#include "styles/theme.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextStream>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    applyDarkTheme(application);
    FakePlatform platform;
    platform.install();

    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    QTextStream out(stdout);
    for (const GalleryPage& page : galleryPages()) {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(page.size);
        page.build(&window);
        window.show();
        window.activateWindow();
        // An inactive window only brings a message; its picture is still taken.
        if (!QTest::qWaitForWindowActive(&window))
            out << "window of " << page.name << " not active; focus states may be missing"
                << Qt::endl;
        if (page.afterShow)
            page.afterShow(&window);
        // Keeps processing events, so pending repaints and timers can run before the grab.
        QTest::qWait(400);
        const QString file = QDir(folder).filePath(page.name + QStringLiteral(".png"));
        // The first failed write ends the run, leaving later pages without a picture.
        if (!window.grab().save(file)) {
            out << "could not write " << file << Qt::endl;
            return 1;
        }
        out << file << Qt::endl;
    }
    return 0;
}
