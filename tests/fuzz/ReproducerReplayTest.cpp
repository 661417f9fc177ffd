// Every stored input of tests/fuzz/corpus, the reproducers of faults found
// by fuzzing among them, runs through its parser's entry point. A fault
// that comes back fails its case: a crash or a broken promise aborts it, and
// a parser that hangs runs into the test's time-out. How long each input
// takes is bench_costs's figure (BM_FuzzReplay), not this test's.

#include "FuzzTargets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

namespace {

const QString kCorpus = QStringLiteral(MARROWBY_SOURCE_DIR "/tests/fuzz/corpus");

struct Reproducer {
    QString target;
    QString path;
};

std::vector<Reproducer> reproducers()
{
    std::vector<Reproducer> found;
    QDirIterator it(kCorpus, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found.push_back({QDir(kCorpus).relativeFilePath(path).section('/', 0, 0), path});
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
    return found;
}

std::string caseName(const ::testing::TestParamInfo<Reproducer> &info)
{
    std::string name = QDir(kCorpus).relativeFilePath(info.param.path).toStdString();
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class Replay : public ::testing::TestWithParam<Reproducer> {};

} // namespace

TEST_P(Replay, RunsThroughItsParser)
{
    const FuzzTargets::Run run = FuzzTargets::Find(GetParam().target);
    ASSERT_NE(run, nullptr) << "no target " << GetParam().target.toStdString();
    run(FuzzTargets::ReadReproducer(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(Corpus, Replay, ::testing::ValuesIn(reproducers()), caseName);

TEST(ReplayCorpus, EveryTargetHasStoredInputs)
{
    QStringList targets;
    for (const Reproducer &r : reproducers())
        targets << r.target;
    for (const FuzzTargets::Target &target : FuzzTargets::All())
        EXPECT_TRUE(targets.contains(target.name)) << target.name;
}

TEST(ReplayCorpus, ARepeatFileIsItsHeadAndItsBlockRepeated)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("x.repeat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("3\nLOCATE|\n1,\n");
    file.close();
    EXPECT_EQ(FuzzTargets::ReadReproducer(file.fileName()), QByteArray("LOCATE|1,\n1,\n1,\n"));
}
