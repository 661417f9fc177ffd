/*
 * Extracts the PIN format from the sample's setup script with a regular expression and parses it
 * with PinGlyph, then checks its segments and two PINs.
 */
#include "platform/pin/PinGlyph.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The sample project's PIN format must be one the program reads.
TEST(SamplePinFormat, ReadsTheSampleProjectsFormat)
{
    QFile file(MARROWBY_SAMPLE_DIR "/setup.sql");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sql = QString::fromUtf8(file.readAll());
    // The capture is the third quoted value and ends at the next single quote.
    const QRegularExpressionMatch m = QRegularExpression("'PINGLYPHDATABASE', '[^']*', '([^']*)'").match(sql);
    ASSERT_TRUE(m.hasMatch());

    PinGlyph glyph("Database");
    glyph.DeSerialize(m.captured(1), "~");
    EXPECT_EQ(glyph.Length(), 13);
    EXPECT_EQ(glyph.LiteralCount(), 0);
    ASSERT_EQ(glyph.Fields().Count(), 5);
    EXPECT_EQ(glyph.Fields().Item(3).Name().toStdString(), "Block");
    EXPECT_EQ(glyph.Fields().Item(4).StartPosition(), 8);
    EXPECT_EQ(glyph.ValidatePin("0102001001000"), PinGlyph::Valid);
    // Only the third and fourth digits differ from the valid PIN, 37 for 02, so the length is
    // right and the range decides.
    EXPECT_EQ(glyph.ValidatePin("0137001001000"), PinGlyph::OutOfRange);
}
