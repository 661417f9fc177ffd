#pragma once

// What the clerk sees while a question waits for the map: the wait pointer
// over the window and status panel 3 naming the command that asks. The text
// is shown again at every turn of the wait, so a click meanwhile, which
// clears the panel, does not hide it; a box that stands meanwhile shows the
// ordinary pointer (Prompter).

#include <QString>

class MapLinkWindow;

class WaitShown {
public:
    explicit WaitShown(MapLinkWindow &window) : m_window(window) {}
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
    MapLinkWindow &m_window;
    QString m_text; // empty while no wait is shown
    bool m_pointer = false;
};
