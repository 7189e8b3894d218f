#pragma once

class QImage;

// Pixels whose colour moved by more than a faint tint between two pictures of
// one widget; every pixel when their sizes differ.
int changedPixels(const QImage& a, const QImage& b);
