#pragma once

#include <QObject>
#include <QString>

// One writer at a time. A command that writes the register in several
// statements, or waits for the map between them, holds the register for that
// length: its transaction and its map waits. While it waits the event loop
// turns, so the rest of the window stays live; what runs then is not the
// holder's. The window listens and keeps every other command from starting
// (HoldChanged), and ProjectSql refuses a writing statement that does not
// come from the holder (RefusesWriting), so a page the window forgot still
// cannot join the holder's transaction.
//
// The holder's own code runs at the event-loop level it took the hold at and
// outside its waits; code run by a nested event loop (a dialog's) or by a
// wait the holder marked with Away is someone else's.
class RegisterHold : public QObject {
    Q_OBJECT
public:
    RegisterHold() = default;

    // Holds the register for the command while it lives. The holder may take
    // it again inside its own work (the depth counts); anyone else is refused
    // with ProgramError ErrorNumber::RegisterInUse naming the holder.
    class Scope {
    public:
        Scope(RegisterHold &hold, const QString &command);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        RegisterHold &m_hold;
    };

    // The holder lets the event loop turn (a map wait) while it lives. Does
    // nothing while the register is not held.
    class Away {
    public:
        explicit Away(RegisterHold &hold);
        ~Away();
        Away(const Away &) = delete;
        Away &operator=(const Away &) = delete;

    private:
        RegisterHold &m_hold;
        bool m_marked = false;
    };

    bool IsHeld() const { return m_depth > 0; }
    // The caption of the command that holds the register; empty when free.
    QString Holder() const { return m_holder; }
    // True when the register is held and the code running now is not the
    // holder's: the holder waits for the map or under a dialog.
    bool HolderAway() const;
    // The text of the refusal: which command holds the register.
    static QString InUseText(const QString &command);

signals:
    // The register was taken (true) or given back (false).
    void HoldChanged(bool held);

private:
    void take(const QString &command);
    void give();

    QString m_holder;
    int m_depth = 0;
    int m_loopLevel = 0;
    int m_away = 0;
};
