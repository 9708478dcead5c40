#include "hook_rules.h"

#include <gtest/gtest.h>

using qb::hook::Classify;
using qb::hook::Report;

TEST(HookRules, ReportsPerCodeMessageAndOnTop) {
    struct Case {
        int code;
        unsigned message;
        unsigned char onTop;
        Report expected;
    };
    const Case cases[] = {
        {0, 0x0207, 0, Report::ShowPanel},           // middle press, HC_ACTION
        {3, 0x0207, 0, Report::ShowPanel},           // middle press, HC_NOREMOVE: reported again
        {0, 0x0207, 1, Report::ShowPanel},           // OnTop plays no part for the middle button
        {0, 0x0201, 0, Report::HideIfOutsidePanel},  // left press
        {3, 0x0204, 0, Report::HideIfOutsidePanel},  // right press
        {0, 0x0201, 1, Report::None},                // kept on top
        {0, 0x0204, 7, Report::None},                // any nonzero OnTop keeps it
        {0, 0x0200, 0, Report::None},                // move
        {0, 0x0208, 0, Report::None},                // middle release
        {0, 0x0209, 0, Report::None},                // middle double click
        {0, 0x020A, 0, Report::None},                // wheel
        {0, 0x00A7, 0, Report::None},                // non-client middle press
        {0, 0x00A1, 0, Report::None},                // non-client left press
        {1, 0x0207, 0, Report::None},                // other hook codes pass through
        {-1, 0x0201, 0, Report::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Classify(c.code, c.message, c.onTop), c.expected)
            << "code " << c.code << " message 0x" << std::hex << c.message << " onTop " << int(c.onTop);
}

// Middle releases go to the panel only while it asks for them (a hold or a kept-back
// click under way), and only as the hook codes of presses do.
TEST(HookRules, MiddleReleasesAreOfferedOnlyWhenAskedFor) {
    struct Case {
        int code;
        unsigned message;
        unsigned char reportRelease;
        Report expected;
    };
    const Case cases[] = {
        {0, 0x0208, 1, Report::OfferRelease}, {3, 0x0208, 1, Report::OfferRelease},
        {0, 0x0208, 0, Report::None},         {1, 0x0208, 1, Report::None},
        {0, 0x0207, 1, Report::ShowPanel},    {0, 0x0200, 1, Report::None},  // moves stay cheap
        {0, 0x0202, 1, Report::None},         {0, 0x0209, 1, Report::None},  // left release, double click
        {0, 0x0201, 1, Report::HideIfOutsidePanel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Classify(c.code, c.message, 0, c.reportRelease), c.expected)
            << "code " << c.code << " message 0x" << std::hex << c.message << " report " << int(c.reportRelease);
}
