#include "platform/system/ProductInfo.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(ProductInfo, TitleVersionFolderAndSplash)
{
    ProductInfo info("/opt/marrowby/bin");
    EXPECT_EQ(info.ProductName().toStdString(), "Marrowby Administrator");
    EXPECT_EQ(info.VersionText().toStdString(), "4.2");
    EXPECT_EQ(info.InstallFolder().toStdString(), "/opt/marrowby/bin/");
    EXPECT_TRUE(ProductInfo().InstallFolder().endsWith('/'));

    info.ShowSplash(ProductInfo::LegalNotice(), "County A");
    ASSERT_NE(info.Splash(), nullptr);
    EXPECT_TRUE(info.Splash()->isVisible());
    info.CloseSplash();
    EXPECT_EQ(info.Splash(), nullptr);
}
