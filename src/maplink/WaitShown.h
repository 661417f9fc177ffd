#pragma once

// What the clerk sees while a question waits for the map: the wait pointer
// over the window and status panel 3 naming the command that asks. The text
// is shown again after a turn of the wait in which the grid's selection
// changed (which clears the panel), so a click meanwhile does not hide it; a
// box that stands meanwhile shows the ordinary pointer (Prompter).

#include <QString>

class MapLinkNews;
struct ProgramState;

class WaitShown {
public:
    WaitShown(const ProgramState &state, MapLinkNews &news) : m_state(state), m_news(news) {}
    WaitShown(const WaitShown &) = delete;
    WaitShown &operator=(const WaitShown &) = delete;

    // The words of panel 3 while the command waits.
    static QString Text(const QString &command);

    void Begin(const QString &command);
    // The wait's event loop turned: the text stands again.
    void Turned();
    void End();
    bool Shown() const { return !m_text.isEmpty(); }

private:
    const ProgramState &m_state;
    MapLinkNews &m_news;
    QString m_text; // empty while no wait is shown
    long m_selectionChanges = 0;
    bool m_pointer = false;
};
