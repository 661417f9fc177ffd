/*
 * Pins the exact text of the messages MapLinkMessage builds. A message is an upper-case command
 * word followed by its arguments, separated by bars, with the items of a list separated by commas.
 * Each case pairs a built message with its expected text, and one loop compares them.
 */
#include "base/text/MapLinkMessage.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(MapLinkMessage, BuildsEveryCommandOfTheCatalogue)
{
    using M = MapLinkMessage;
    // The outer blanks and the apostrophes matter: " O'Hara plan " must come out as "O''Hara
    // plan", trimmed and with its apostrophe doubled. The empty last field still leaves its bar.
    CreatePlanInfo plan{" O'Hara plan ", "Lot 'A'", "Surveyor", "3/4/2024", ""};
    // Empty arguments keep their bars, so later ones stay in position. A flag changes only the
    // command word: Link gives LINK or GEOLINK.
    const QList<QPair<QString, QString>> cases{
        {M::Connect("NM", "Lea", "Sample", "sqlite:/p.db", "main", "admin", "pw"),
         "CONNECT|NM|Lea|Sample|sqlite:/p.db|main|admin|pw"},
        {M::Connect("", "", "Sample", "sqlite:/p.db", "", "", ""), "CONNECT|||Sample|sqlite:/p.db|||"},
        {M::GetVersion(), "GETVERSION"},
        {M::Locate({5, 6}), "LOCATE|5,6"},
        {M::LocateHistorical({9}), "LOCATEHISTORICAL|9"},
        {M::Select(), "SELECT"},
        {M::FlashGeoParcel(55), "FLASHGEOPARCEL|55"},
        {M::VerifyEditState(), "VERIFYEDITSTATE"},
        {M::Update({1024}), "UPDATE|1024"},
        {M::BuildGeoParcels(), "BUILDGEOPARCELS"},
        {M::CtGeoLink({{55, 1024}, {56, 1025}}, 7, -1), "CTGEOLINK|55,1024,56,1025|7|-1"},
        {M::CreatePlan(plan), "CREATEPLAN|O''Hara plan|Lot ''A''|Surveyor|3/4/2024|"},
        {M::Retire(1024), "RETIRE|1024"},
        {M::TransferFeatureAttributes({1, 2}), "TRANSFERFEATUREATTRIBUTES|1,2"},
        {M::Link(1024, 1, 7, false), "LINK|1024|1|7"},
        {M::Link(1024, -1, -1, true), "GEOLINK|1024|-1|-1"},
        {M::LinkCommonArea(30), "LINK|30"},
        {M::LinkCondoUnits({31, 32}, false), "LINKCONDOUNITS|31,32"},
        {M::LinkCondoUnits({31, 32}, true), "STACKCONDOUNITS|31,32"},
        {M::SnakeLink({1, 2}, 1, 7), "SNAKELINK|1,2|1|7"},
        {M::Unlink({1024, 1025}), "UNLINK|1024,1025"},
    };
    for (const auto &[built, expected] : cases)
        EXPECT_EQ(built, expected);
    EXPECT_EQ(M::EditSessionMessage(),
              "An ArcMap edit session is required to complete the task.\r\n"
              "Verify an edit session has been started and the correct geodatabase is being edited.");
}
