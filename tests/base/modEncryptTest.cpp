#include "platform/system/ProgramError.h"
#include "platform/system/RegistrySettings.h"
#include "base/files/modEncrypt.h"
#include "StdText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace modEncrypt;

namespace {

// The error number that f raises, or 0 when it raises none.
long errorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ProgramError &e) {
        return e.Number();
    }
    return 0;
}

QString codes(std::initializer_list<int> list)
{
    QString out;
    for (int c : list)
        out += QChar(char16_t(c));
    return out;
}

} // namespace

TEST(modEncrypt, KnownCipherTexts)
{
    // key "B": key value 66; "A" shifts to 131, cut into "13" and "1".
    EXPECT_EQ(s(EncryptString("A", "B")), "qe");
    // key "AA": the equal second code subtracts to 0 and adds back to 65.
    EXPECT_EQ(s(EncryptString("A", "AA")), "qd");
    EXPECT_EQ(s(DecryptString("qe", "B")), "A");
    EXPECT_EQ(s(EncryptHexCipherText("A", "B")), "7165");
}

TEST(modEncrypt, RoundTripsWithTheSameKey)
{
    struct Case {
        QString text;
        QString key;
    };
    const Case cases[] = {
        {"secret", "admin"},  // shifted codes of three digits, even digit count
        {"pa55word!", "dbo"}, // odd digit count
        {"x", "BlueHarrier"},
        {"Caf\u00e9 \u00ff", "z"},      // codes above 127
        {"A", codes({5})},              // shifted code 70: three digits with a leading 0
        {"A" + codes({3}), codes({1})}, // last shifted code 4: single digit comes back
    };
    for (const Case &c : cases) {
        const QString cipher = EncryptString(c.text, c.key);
        ASSERT_FALSE(cipher.isEmpty()) << s(c.text);
        for (QChar ch : cipher) {
            EXPECT_GE(ch.unicode(), 100);
            EXPECT_LE(ch.unicode(), 199);
        }
        EXPECT_EQ(s(DecryptString(cipher, c.key)), s(c.text));
        EXPECT_EQ(s(DecryptHexCipherText(EncryptHexCipherText(c.text, c.key), c.key)), s(c.text));
    }
}

TEST(modEncrypt, TextsThatCannotComeBack)
{
    // A shifted code below 10 that is not the last one breaks the grouping.
    const QString early = codes({3}) + "A";
    long number = 0;
    QString back;
    number = errorNumberOf([&] { back = DecryptString(EncryptString(early, codes({1})), codes({1})); });
    EXPECT_TRUE(number == WrongEncryptionString || back != early);

    // A key whose codes keep rising folds into a large value: shifted codes of
    // 1000 and more do not come back, and past 16 bits nothing is enciphered.
    QString rising;
    for (int c = 1; c <= 255; ++c)
        rising += QChar(char16_t(c));
    const QString cipher = EncryptString("A", rising);
    ASSERT_FALSE(cipher.isEmpty());
    number = errorNumberOf([&] { back = DecryptString(cipher, rising); });
    EXPECT_TRUE(number == WrongEncryptionString || back != "A");
    EXPECT_TRUE(EncryptString("\u00ff", rising).isEmpty());

    // Characters beyond Latin-1 cannot be enciphered.
    EXPECT_TRUE(EncryptString("\u20ac", "key").isEmpty());
}

TEST(modEncrypt, EmptyKeyIsTheDefaultKeyFromTheSettings)
{
    EXPECT_EQ(s(DefaultKey()), "BlueHarrier");
    EXPECT_EQ(s(InheritanceKey()), "RimValley");
    EXPECT_EQ(s(EncryptString("secret", "")), s(EncryptString("secret", "BlueHarrier")));
    EXPECT_EQ(s(DecryptString(EncryptString("secret", "BlueHarrier"), "")), "secret");

    RegistrySettings settings;
    settings.Save("CipherDefaultKey", "Other");
    EXPECT_EQ(s(EncryptString("secret", "")), s(EncryptString("secret", "Other")));
    // A blank setting is no key: refused, never read past its end.
    settings.Save("CipherDefaultKey", "");
    EXPECT_TRUE(EncryptString("secret", "").isEmpty());
    try {
        DecryptString(EncryptString("secret", "BlueHarrier"), "");
        ADD_FAILURE() << "an empty key deciphered";
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.Number(), WrongEncryptionString);
        EXPECT_TRUE(e.Description().contains("CipherDefaultKey")) << e.Description().toStdString();
    }
    settings.Remove("CipherDefaultKey");
}

TEST(modEncrypt, EmptyInputsGiveEmptyResults)
{
    EXPECT_TRUE(EncryptString("", "k").isEmpty());
    EXPECT_TRUE(DecryptString("", "k").isEmpty());
    EXPECT_TRUE(DecryptHexCipherText("", "k").isEmpty());
    EXPECT_TRUE(HexToBytes("").isEmpty());
    EXPECT_TRUE(BytesToString(QByteArray()).isEmpty());
    EXPECT_EQ(ByteCount(QByteArray()), 0);
}

TEST(modEncrypt, BadCipherTextsRaiseWrongEncryptionString)
{
    const QString wrong[] = {
        codes({99, 120}),                     // a code below 100
        codes({100}),                         // fewer than three digits
        codes({105}), codes({199, 199, 199}), // groups far above any character code
    };
    for (const QString &cipher : wrong)
        EXPECT_EQ(errorNumberOf([&] { DecryptString(cipher, "B"); }), WrongEncryptionString);

    try {
        DecryptString(codes({99}), "B");
        FAIL();
    } catch (const ProgramError &e) {
        EXPECT_EQ(s(e.Description()), "You have entered the wrong encryption string");
    }
}

TEST(modEncrypt, WrongKeyFailsOrGivesAnotherText)
{
    const QString cipher = EncryptString("secret", "admin");
    QString back;
    const long number = errorNumberOf([&] { back = DecryptString(cipher, "someone else"); });
    EXPECT_TRUE(number == WrongEncryptionString || back != "secret");
}

TEST(modEncrypt, HexHelpers)
{
    EXPECT_EQ(HexToBytes("4a4B00ff"), QByteArray("\x4a\x4b\x00\xff", 4));
    EXPECT_EQ(HexToBytes("ABC"), QByteArray("\xab\x0c", 2));
    EXPECT_EQ(HexValue("1G"), 1);
    EXPECT_EQ(HexValue("G1"), 0);
    EXPECT_EQ(HexValue("ff"), 255);
    EXPECT_EQ(s(BytesToString(QByteArray("\x71\xe9", 2))), "q\u00e9");
    EXPECT_EQ(s(DecryptHexCipherText("7165", "B")), "A");
    QString spaced = " a b ";
    EXPECT_EQ(s(RemoveSpaces(spaced)), "ab");
    EXPECT_EQ(s(spaced), "ab");
}
