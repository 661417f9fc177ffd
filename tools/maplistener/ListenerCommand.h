#pragma once

// One command the listener received: its word and the fields after it. The
// program appends no terminator to its commands, so text that arrives
// together is cut into commands by the known command words. Cutting takes
// time in proportion to the text's length, whatever the text.

#include <QList>
#include <QString>
#include <QStringList>

struct ListenerCommand {
    QString word;       // empty for text that starts with no known word
    QStringList fields; // the texts between the "|" separators
    QString text;       // the command as received

    // Cuts received text into commands.
    static QList<ListenerCommand> Split(const QString &text);
    // The command words of the protocol.
    static const QStringList &KnownWords();

private:
    static int minimumFields(const QString &word);
    static ListenerCommand make(const QString &word, const QString &segment);
};
