/*
 * Checks the product's title, version and folder texts, then shows a splash made from them and
 * closes it.
 */
#include "platform/system/ProductInfo.h"
#include "platform/ui/ProductSplash.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(ProductInfo, TitleVersionFolderAndSplash)
{
    ProductInfo info("/opt/marrowby/bin");
    EXPECT_EQ(info.ProductName().toStdString(), "Marrowby Administrator");
    EXPECT_EQ(info.VersionText().toStdString(), "4.2");
    EXPECT_EQ(info.InstallFolder().toStdString(), "/opt/marrowby/bin/");
    // Even without a path the folder ends in a slash, as the given one does.
    EXPECT_TRUE(ProductInfo().InstallFolder().endsWith('/'));

    ProductSplash splash;
    splash.Show(info, ProductInfo::LegalNotice(), "County A");
    ASSERT_NE(splash.Window(), nullptr);
    EXPECT_TRUE(splash.Window()->isVisible());
    splash.Close();
    EXPECT_EQ(splash.Window(), nullptr);
}
