#pragma once

// What the embedded web browser needs before the application object exists:
// OpenGL contexts shared between threads, and Chromium's settings for the
// way the program runs. As root Chromium refuses to start inside its
// sandbox, so the sandbox is switched off there; without a display
// (QT_QPA_PLATFORM=offscreen) the browser draws without the GPU. Values the
// environment already sets are kept.
class BrowserEnvironment {
public:
    // Call once, before the QApplication is created.
    static void Prepare();
};
