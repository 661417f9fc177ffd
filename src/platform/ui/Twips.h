#pragma once

// Twips, the measure in which the program's window settings and control
// positions are given: 1440 to the logical inch, so 15 to the pixel on a
// screen of 96 logical dots per inch.
class Twips {
public:
    static double PerPixelX();
    static double PerPixelY();
    static int ToPixelsX(double twips);
    static int ToPixelsY(double twips);
    static double FromPixelsX(int pixels);
    static double FromPixelsY(int pixels);
};
