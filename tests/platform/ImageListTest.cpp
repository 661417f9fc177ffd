// The image list: every key has a 16-by-16 picture that shows something (the
// drawings of the resources included), and a key the program asks for
// without a picture fails the test that asked.
#include "platform/ui/ImageList.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace {

bool drawsSomething(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

TEST(ImageList, EveryKeyHasAPictureThatShowsSomething)
{
    const QStringList keys = ImageList::Keys();
    // The pictures of the parcel pick list and the genealogy tree, which are
    // drawings of the resources.
    for (const char *key :
         {"World", "FolderClosed", "Checked", "UnChecked", "CheckedDisabled", "Parcel", "Parents", "Children",
          "SplitOld", "Split", "Attachments", "Subplat", "Survey", "CondoHeader", "Pivot", "plugin"})
        EXPECT_TRUE(keys.contains(key)) << key;
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(ImageList::HasKey(key));
        const QPixmap picture = ImageList::Picture(key);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(16, 16));
        EXPECT_TRUE(drawsSomething(picture.toImage()));
        EXPECT_FALSE(ImageList::Icon(key).isNull());
    }
    // A sheet of every picture, four times its size, for looking at.
    const QString out = qEnvironmentVariable("MARROWBY_TEST_OUTPUT");
    if (!out.isEmpty() && QDir().mkpath(out)) {
        QStringList sorted = keys;
        sorted.sort(Qt::CaseInsensitive);
        const int columns = 8, cell = 80;
        QImage sheet(columns * cell, int((sorted.size() + columns - 1) / columns) * cell,
                     QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (int i = 0; i < sorted.size(); ++i) {
            const QRect place((i % columns) * cell, (i / columns) * cell, cell, cell);
            p.drawPixmap(QRect(place.x() + 8, place.y() + 2, 64, 64), ImageList::Picture(sorted[i]));
            QFont f = p.font();
            f.setPixelSize(9);
            p.setFont(f);
            p.drawText(place.adjusted(0, 66, 0, 0), Qt::AlignHCenter | Qt::AlignTop, sorted[i]);
        }
        p.end();
        EXPECT_TRUE(sheet.save(out + "/image-list.png"));
    }
}

TEST(ImageList, AMissingPictureFailsTheTest)
{
    EXPECT_FALSE(ImageList::HasKey("NoSuchPicture"));
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(ImageList::Picture("NoSuchPicture").isNull()),
                            "No picture for the key NoSuchPicture");
    // An empty key asks for no picture.
    EXPECT_FALSE(ImageList::HasKey(""));
    EXPECT_TRUE(ImageList::Picture("").isNull());
}

// The pictures whose keys come from the data or from a value of a row, which
// the program checks with HasKey or maps without asking for a missing one:
// the create-task grid's role and transaction pictures, the task viewer's and
// the to-do page's. Each is a drawing, and keys that share a drawing show
// the same picture.
TEST(ImageList, TheGridsPicturesAreDrawings)
{
    for (const char *key :
         {"PARENTS",  "CHILDREN",  "PARENTCHILD", "CONDO",      "PIVOT",     "1",
          "2",        "3",         "4",           "5",          "6",         "101",
          "102",      "103",       "104",         "105",        "106",       "107",
          "108",      "109",       "110",         "TwoFigures", "OneFigure", "FigureWithChild",
          "MapSheet", "MoneyBag",  "ChainLink",   "Hub",        "Building",  "Clock",
          "TI_OPEN",  "TI_LOCKED", "ToDoFilter"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(ImageList::IsDrawing(key));
        EXPECT_TRUE(drawsSomething(ImageList::Picture(key).toImage()));
    }
    // A transaction type names its picture by a number: one without a drawing is not there.
    EXPECT_FALSE(ImageList::HasKey("7"));
    for (const auto &[key, same] : {std::pair{"closed", "folderclosed"},
                                    {"opened", "folderopen"},
                                    {"btnConnect", "ArcOn"},
                                    {"btnDisconnect", "ArcOff"}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ImageList::Picture(key).toImage(), ImageList::Picture(same).toImage());
    }
}
