// Showing numbers: 10,000 doubles turned into the plain text the grids and
// the inputs show (SqlDialect::VariantToText, every digit the double holds)
// beside the bare shortest conversion it starts from, and the same numbers
// through a field's number format, which rounds and groups their digits as
// text. No register is needed:
//
//   build/bench/bench_numbertext

#include "platform/db/SqlDialect.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/NumberFormatText.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int Count = 10000;

// The same 10,000 numbers on every run: 12 to 15 digits, the point anywhere.
const std::vector<double> &numbers()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(20261216);
        std::vector<double> v;
        for (int i = 0; i < Count; ++i) {
            const int digits = 12 + int(random() % 4);
            QString text;
            for (int d = 0; d < digits; ++d)
                text += QChar(int('0' + (d == 0 ? 1 + random() % 9 : random() % 10)));
            text.insert(int(random() % digits) + 1, QLatin1Char('.'));
            v.push_back((random() % 2 ? -1 : 1) * text.toDouble());
        }
        return v;
    }();
    return values;
}

void BM_ShortestDigits_Bare(benchmark::State &st)
{
    for (auto _ : st)
        for (const double value : numbers())
            benchmark::DoNotOptimize(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void BM_VariantToText(benchmark::State &st)
{
    const SqlDialect dialect;
    std::vector<QVariant> values(numbers().begin(), numbers().end());
    for (auto _ : st)
        for (const QVariant &value : values)
            benchmark::DoNotOptimize(dialect.VariantToText(value));
}

void BM_NumberFormat(benchmark::State &st)
{
    std::vector<QString> plain;
    for (const double value : numbers())
        plain.push_back(DecimalText::FromDouble(value));
    const QLocale c = QLocale::c();
    for (auto _ : st)
        for (const QString &number : plain)
            benchmark::DoNotOptimize(NumberFormatText::Display(QStringLiteral("#,##0.00"), number, c));
}

BENCHMARK(BM_ShortestDigits_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariantToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberFormat)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
