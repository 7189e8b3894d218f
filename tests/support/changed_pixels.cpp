/*
 * Compares two pictures pixel by pixel and counts those whose red, green and blue differences add
 * up to more than a threshold.
 */
#include "changed_pixels.h"

#include <QColor>
#include <QImage>
#include <cstdlib>

int changedPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int distance = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                                 std::abs(p.blue() - q.blue());
            // Differences of 30, 30 and 30 make 90 and do not count; 31, 30 and 30 make 91 and do.
            // Alpha is ignored.
            if (distance > 90)
                ++changed;
        }
    }
    return changed;
}
