/*
 * Puts up and takes down the signs of a wait: Begin, then Turned as the wait's loop turns, then
 * End. A non-empty m_text is the shown state, so a second Begin keeps the first command's text and
 * an End without a Begin does nothing.
 */
#include "maplink/WaitShown.h"

#include "maplink/MapLinkNews.h"

#include "base/state/ProgramState.h"

#include <QCursor>
#include <QGuiApplication>

QString WaitShown::Text(const QString &command)
{
    return QLatin1Char('"') + command + QStringLiteral("\" is waiting for the map.");
}

void WaitShown::Begin(const QString &command)
{
    if (Shown())
        return;
    m_text = Text(command);
    m_selectionChanges = m_state.selectionHubRuns;
    // Without a QGuiApplication there is no pointer to change. Override cursors stack, so End
    // restores one exactly when one was set here.
    m_pointer = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (m_pointer)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    emit m_news.ProgressTextChanged(m_text);
}

void WaitShown::Turned()
{
    if (!Shown() || m_state.selectionHubRuns == m_selectionChanges)
        return;
    m_selectionChanges = m_state.selectionHubRuns;
    emit m_news.ProgressTextChanged(m_text);
}

void WaitShown::End()
{
    if (!Shown())
        return;
    m_text.clear();
    if (m_pointer)
        QGuiApplication::restoreOverrideCursor();
    m_pointer = false;
    emit m_news.ProgressTextChanged(QString());
}
