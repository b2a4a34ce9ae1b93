#include "app/common/PopupPlacement.h"

#include <gtest/gtest.h>

TEST(PopupPlacement, BelowTheAnchorCentredAndKeptInsideTheWindow)
{
    const QRect window(100, 50, 1000, 700); // x 100…1099, y 50…749
    struct Case {
        const char* name;
        QSize size;
        QRect anchor;
        QPoint origin;
    };
    const Case cases[] = {
        {"fits below, centred", {380, 300}, {500, 100, 100, 80}, {360, 180}},
        {"slides left at the right edge", {380, 300}, {1000, 100, 100, 80}, {720, 180}},
        {"slides right at the left edge", {380, 300}, {100, 100, 100, 80}, {100, 180}},
        {"above when it does not fit below", {380, 300}, {500, 600, 100, 80}, {360, 300}},
        {"moved up when it fits neither below nor above", {380, 500}, {500, 300, 100, 80}, {360, 250}},
        {"taller than the window starts at its top", {380, 900}, {500, 300, 100, 80}, {360, 50}},
        {"wider than the window starts at its left", {1200, 300}, {500, 100, 100, 80}, {100, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vantrel::popupOrigin(c.size, c.anchor, window), c.origin);
    }
}
