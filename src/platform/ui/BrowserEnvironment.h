#pragma once

// What the embedded web browser needs before the application object exists:
// OpenGL contexts shared between threads, and Chromium's settings for the
// way the program runs. As root Chromium refuses to start inside its
// sandbox, so the sandbox is switched off there; without a display
// (QT_QPA_PLATFORM=offscreen) the browser draws without the GPU. Values the
// environment already sets are kept.
//
// The shared context is only named before the application object exists:
// making it loads the OpenGL driver (tenths of a second and tens of
// megabytes), which a start that never shows the browser does not pay.
// StartGraphics makes it before the browser's engine first starts.
class BrowserEnvironment {
public:
    // Call once, before the QApplication is created.
    static void Prepare();
    // Makes the shared OpenGL context that Prepare named, once; call before
    // the browser control first loads a page or is shown. Does nothing
    // without a QGuiApplication, or when the context is another's.
    static void StartGraphics();
};
