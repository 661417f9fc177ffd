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

    // The LINKED* lists split once, for reading the settings of many views.
    struct Lists {
        explicit Lists(const ProjectConfiguration &config);
        QString county;
        QStringList caption, odbc, odbcType, odbcSource, odbcUserName, odbcPassword, view, parentField,
            viewField, hasPicture, pictureMode, pictureField, pictureType, pictureSyntax;
        // Entry i of a split list, or false when the list has none.
        static bool Entry(const QStringList &list, int i, QString &entry);
    };

    // How many linked views the LINKEDODBC list defines.
    static int Count(const ProjectConfiguration &config);
    // The settings of view i. A paired list (LINKEDODBCTYPE after
    // LINKEDODBCSOURCE, LINKEDODBCPASSWORD after LINKEDODBCUSERNAME,
    // LINKEDPICTURETYPE after LINKEDPICTUREFIELD) or LINKEDVIEW without the
    // entry its leader has throws ProgramError 9; a password that cannot be
    // deciphered throws the cipher's error.
    static LinkedViewSettings ForEntry(const ProjectConfiguration &config, int i);
    // The same from lists split once.
    static LinkedViewSettings ForEntry(const Lists &lists, int i);

    // Entry i of a "|" list, or false when the list has none.
    static bool Entry(const QString &list, int i, QString &entry);
};
