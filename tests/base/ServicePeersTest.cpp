// A peer handed in at construction: a slot filled later is reached when the
// call runs, an emptied one reads as no peer.
#include "NullServices.h"

#include "base/services/ServicePeers.h"

#include <gtest/gtest.h>

TEST(ServicePeers, ASlotIsReadWhenTheCallRunsAndAPointerAsGiven)
{
    std::unique_ptr<NullParcelServices> slot;
    const ServicePeers peers{.parcels = slot};
    EXPECT_FALSE(peers.parcels);

    slot = std::make_unique<NullParcelServices>();
    ASSERT_TRUE(peers.parcels);
    EXPECT_EQ(peers.parcels.get(), slot.get());

    slot.reset();
    EXPECT_FALSE(peers.parcels);
    EXPECT_EQ(peers.parcels.get(), nullptr);

    NullParcelServices given;
    const ServicePeers plain{.parcels = &given};
    EXPECT_EQ(plain.parcels.get(), &given);
    EXPECT_FALSE(plain.mapLink);
}
