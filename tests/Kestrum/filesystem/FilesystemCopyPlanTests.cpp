#include "Kestrum/filesystem/FilesystemCopyPlan.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/model/XMPWritePolicy.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(FilesystemCopyPlan, PlansDestinationsAndDecidesWhetherTheSidecarTravels)
{
    struct Case {
        const char* name;
        QStringList sources;
        XMPWritePolicy policy;
        WorkflowExtensionCaseOption extensionCase;
        QStringList destinations;
        QStringList embedded;
    } const cases[] = {
        {"a RAW file cannot embed, so the sidecar travels",
         {"IMG.CR3", "IMG.JPG", "IMG.xmp"},
         XMPWritePolicy::embeddedJPEG,
         WorkflowExtensionCaseOption::preserve,
         {"Trip.CR3", "Trip.JPG", "Trip.xmp"},
         {"Trip.JPG"}},
        {"a JPEG alone takes the sidecar embedded",
         {"IMG.JPG", "IMG.xmp"},
         XMPWritePolicy::embeddedJPEG,
         WorkflowExtensionCaseOption::preserve,
         {"Trip.JPG"},
         {"Trip.JPG"}},
        {"alongside carries the sidecar too",
         {"IMG.JPG", "IMG.xmp"},
         XMPWritePolicy::embeddedJPEGWithSidecar,
         WorkflowExtensionCaseOption::preserve,
         {"Trip.JPG", "Trip.xmp"},
         {"Trip.JPG"}},
        {"a sidecar alone travels",
         {"IMG.xmp"},
         XMPWritePolicy::embeddedJPEG,
         WorkflowExtensionCaseOption::preserve,
         {"Trip.xmp"},
         {}},
        {"a RAW-named sidecar keeps its inner extension",
         {"IMG.CR3", "IMG.CR3.xmp", "IMG.CR3.dop"},
         XMPWritePolicy::sidecarOnly,
         WorkflowExtensionCaseOption::uppercase,
         {"Trip.CR3", "Trip.CR3.XMP", "Trip.CR3.DOP"},
         {}},
        {"a DNG beside a RAF embeds and the sidecar travels",
         {"IMG.DNG", "IMG.RAF", "IMG.xmp"},
         XMPWritePolicy::embeddedDNG,
         WorkflowExtensionCaseOption::lowercase,
         {"Trip.dng", "Trip.raf", "Trip.xmp"},
         {"Trip.dng"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList sources;
        for (const QString& name : c.sources)
            sources.append("/card/" + name);
        const auto plan = FilesystemCopyPlan::make(sources, "/photos", "Trip", c.extensionCase, c.policy);
        QStringList destinations;
        for (const auto& move : plan.moves)
            destinations.append(move.destination);
        EXPECT_EQ(test::fileNames(destinations), c.destinations);
        EXPECT_EQ(test::fileNames(plan.embeddedDestinations), c.embedded);
        EXPECT_EQ(plan.xmpSource.has_value(), !c.sources.filter(".xmp").isEmpty());
    }
}

TEST(FilesystemCopyPlan, AStraySidecarAtTheDestinationCountsAsACollision)
{
    QTemporaryDir dir;
    const QStringList sources{"/card/IMG.CR3", "/card/IMG.JPG"};
    const auto plan = FilesystemCopyPlan::make(sources, dir.path(), "Trip", WorkflowExtensionCaseOption::preserve,
                                               XMPWritePolicy::sidecarOnly);
    EXPECT_FALSE(plan.collides(dir.path(), "Trip"));

    struct Case {
        const char* stray;
    } const cases[] = {{"Trip.xmp"}, {"Trip.XMP"}, {"Trip.CR3.xmp"}, {"Trip.JPG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stray);
        test::touch(dir.path() + "/" + c.stray);
        EXPECT_TRUE(plan.collides(dir.path(), "Trip"));
        QFile::remove(dir.path() + "/" + c.stray);
    }
    test::touch(dir.path() + "/Trip.CR3.xmp");
    EXPECT_EQ(plan.existingStraySidecars(dir.path(), "Trip"), QStringList{dir.path() + "/Trip.CR3.xmp"});
}

} // namespace
} // namespace kestrum
