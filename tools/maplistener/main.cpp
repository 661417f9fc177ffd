// marrowby-maplistener: the map listener stand-in for trying the program
// without the map. Listens on 127.0.0.1, port MARROWBY_MAPLINK_PORT or 1008,
// prints every command it receives and every reply it sends, and takes typed
// commands on standard input (type "help"). A map file (--map) holds the same
// commands, carried out before it listens: the run command starts it with the
// sample project's linked parcels on its map.
#include "ListenerConsole.h"
#include "MapListener.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("marrowby-maplistener");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The map listener stand-in for Marrowby Administrator.\n\n"
        "It prints every command it receives and every reply it sends, and takes\n"
        "these commands on standard input, one a line; a map file (--map) holds\n"
        "the same commands, carried out before it listens.\n\n" +
        ListenerConsole::Help());
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (default MARROWBY_MAPLINK_PORT or 1008).",
                                  "port");
    QCommandLineOption notEditingOption("no-edit-session", "Start without an edit session.");
    QCommandLineOption versionOption("version-name", "Geodatabase version name (default LOCAL).", "name");
    QCommandLineOption mapOption("map",
                                 "Start with the map this file describes: listener commands, one a line "
                                 "(\"link ID\", \"historical ID\", ...); \"#\" starts a comment line.",
                                 "file");
    parser.addOptions({portOption, notEditingOption, versionOption, mapOption});
    parser.process(app);

    MapListener listener;
    listener.Map().editing = !parser.isSet(notEditingOption);
    if (parser.isSet(versionOption))
        listener.Map().version = parser.value(versionOption);
    ListenerConsole console(listener);
    if (parser.isSet(mapOption)) {
        QFile file(parser.value(mapOption));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream(stderr) << "marrowby-maplistener: cannot read the map file " << file.fileName()
                                << "\n";
            return 1;
        }
        QTextStream in(&file);
        QString error;
        if (!console.ExecuteFile(in, error)) {
            QTextStream(stderr) << "marrowby-maplistener: " << file.fileName() << ", " << error << "\n";
            return 1;
        }
    }
    const quint16 port =
        parser.isSet(portOption) ? quint16(parser.value(portOption).toUInt()) : MapListener::DefaultPort();
    QTextStream out(stdout);
    if (!listener.Listen(port)) {
        QTextStream(stderr) << "marrowby-maplistener: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    out << "marrowby-maplistener listening on 127.0.0.1:" << listener.Port() << Qt::endl;
    if (parser.isSet(mapOption))
        out << "map " << parser.value(mapOption) << ": " << console.Execute("state") << Qt::flush;

    QObject::connect(&listener, &MapListener::commandReceived,
                     [&out](const QString &text) { out << "-> " << text << Qt::endl; });
    QObject::connect(&listener, &MapListener::replySent,
                     [&out](const QString &text) { out << "<- " << text << Qt::endl; });

    // Standard input is read as it comes, not through stdio's buffer: lines
    // written together into a pipe are all carried out.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            if (!pending.isEmpty())
                out << console.Execute(QString::fromLocal8Bit(pending)) << Qt::flush;
            pending.clear();
            input.setEnabled(false); // standard input closed: keep serving
            return;
        }
        pending.append(chunk, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            out << console.Execute(QString::fromLocal8Bit(pending.left(end))) << Qt::flush;
            pending.remove(0, end + 1);
        }
    });
    return app.exec();
}
