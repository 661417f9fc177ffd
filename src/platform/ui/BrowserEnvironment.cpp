#include "platform/ui/BrowserEnvironment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <unistd.h>

// The application's shared context, as Qt keeps it (Qt GUI exports these;
// the browser's engine reads the context through them).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

// The shared context named by Prepare, made by StartGraphics.
QOpenGLContext *heldShareContext = nullptr;
bool shareContextTried = false;

// Once made, the context goes with the application object, as the one the
// application would have made itself.
void releaseShareContext()
{
    if (qt_gl_global_share_context() == heldShareContext)
        qt_gl_set_global_share_context(nullptr);
    delete heldShareContext;
    heldShareContext = nullptr;
}

} // namespace

void BrowserEnvironment::Prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // With a shared context already named, neither the application object
    // nor the browser's engine makes one while the program starts.
    if (!qt_gl_global_share_context()) {
        heldShareContext = new QOpenGLContext;
        qt_gl_set_global_share_context(heldShareContext);
    }
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + "--disable-gpu");
    }
}

void BrowserEnvironment::StartGraphics()
{
    if (shareContextTried || !heldShareContext ||
        !qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ||
        qt_gl_global_share_context() != heldShareContext)
        return;
    shareContextTried = true;
    // As the application object makes it when the attribute is set.
    heldShareContext->setScreen(QGuiApplication::primaryScreen());
    heldShareContext->setFormat(QSurfaceFormat::defaultFormat());
    heldShareContext->create();
    qAddPostRoutine(releaseShareContext);
}
