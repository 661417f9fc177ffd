#pragma once

#include <QString>
#include <QStringList>

struct ProjectConfiguration;

// The members of one linked view as the LINKED* setup lists give them: entry i
// of every "|" list belongs to view i. A list has entry i when splitting it on
// "|" gives more than i pieces; an empty list has none.
struct LinkedViewSettings {
    QString caption;
    QString odbc;
    QString odbcSource;
    QString odbcType = QStringLiteral("DSN");
    QString odbcUsername;
    QString odbcPassword; // deciphered
    QString viewName;
    QString parentField;
    QString viewField;
    bool hasPicture = false;
    QString pictureMode = QStringLiteral("0");
    QString pictureField;
    QString pictureType = QStringLiteral("JPG");
    QString pictureSyntax = QStringLiteral("%PICTUREFIELD%");

    // How many linked views the LINKEDODBC list defines.
    static int Count(const ProjectConfiguration &config);
    // The settings of view i. A paired list (LINKEDODBCTYPE after
    // LINKEDODBCSOURCE, LINKEDODBCPASSWORD after LINKEDODBCUSERNAME,
    // LINKEDPICTURETYPE after LINKEDPICTUREFIELD) or LINKEDVIEW without the
    // entry its leader has throws ProgramError 9; a password that cannot be
    // deciphered throws the cipher's error.
    static LinkedViewSettings ForEntry(const ProjectConfiguration &config, int i);

    // Entry i of a "|" list, or false when the list has none.
    static bool Entry(const QString &list, int i, QString &entry);
};
