// The image list: every key has a 16-by-16 picture that shows something (the
// drawings of the resources included), and a key the program asks for
// without a picture fails the test that asked.
#include "platform/ImageList.h"

#include <QImage>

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
    for (const char *key : {"World", "FolderClosed", "Checked", "UnChecked", "CheckedDisabled", "Parcel", "Parents",
                            "Children", "SplitOld", "Split", "Attachments", "Subplat", "Survey", "CondoHeader",
                            "Pivot", "plugin"})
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
