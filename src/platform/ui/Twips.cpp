/*
 * Converts between twips and pixels on each axis with the primary screen's logical resolution,
 * asked anew at every call.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

double logicalDpi(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // The fallback keeps the divisors above zero.
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

double Twips::PerPixelX()
{
    return 1440.0 / logicalDpi(true);
}
double Twips::PerPixelY()
{
    return 1440.0 / logicalDpi(false);
}
int Twips::ToPixelsX(double twips)
{
    // Rounds to the nearest pixel: at 96 dots per inch 100 twips become 7 pixels, which convert
    // back to 105.
    return int(std::lround(twips / PerPixelX()));
}
int Twips::ToPixelsY(double twips)
{
    return int(std::lround(twips / PerPixelY()));
}
double Twips::FromPixelsX(int pixels)
{
    return pixels * PerPixelX();
}
double Twips::FromPixelsY(int pixels)
{
    return pixels * PerPixelY();
}
