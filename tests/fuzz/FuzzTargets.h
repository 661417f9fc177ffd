#pragma once

// The parsers of outside input, each behind one entry point that takes the
// raw bytes: the fuzzers (tests/fuzz/harness) and the replay of the stored
// reproducers (tests/fuzz/corpus) run the same code. A target aborts, with
// a line on standard error, when a parser breaks a promise of its own; an
// exception a parser documents is an answer, not a fault.

#include <QByteArray>
#include <QList>
#include <QString>

namespace FuzzTargets {

using Run = void (*)(const QByteArray &input);

struct Target {
    const char *name; // also the folder of its reproducers
    Run run;
};

const QList<Target> &All();
// The target of that name; nullptr when there is none.
Run Find(const QString &name);

// A reproducer file's input. A file named "*.repeat" holds a count on its
// first line, a head on its second, and a block after that: the input is
// the head followed by the block that many times (long inputs stay small
// in the source tree); the first RepeatNumber in the block stands for the
// repetition's number (1, 2, ...), so that the repeated blocks differ. Any
// other file is the input as it stands.
QByteArray ReadReproducer(const QString &path);
constexpr const char *RepeatNumber = "{{n}}";

} // namespace FuzzTargets
