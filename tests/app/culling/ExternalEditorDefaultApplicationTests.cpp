#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/culling/ExternalEditorService.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace vantrel {
namespace external_editor_default_application_tests {

using kestrum::MediaAssetKind;
using Preference = ExternalEditor::FileTypePreference;

kestrum::SessionCullable defaultAppItem(const QString& name,
                                        const std::vector<std::pair<MediaAssetKind, QString>>& assets)
{
    kestrum::Cullable cullable;
    cullable.ref = kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, name};
    cullable.baseName = name;
    for (const auto& [kind, path] : assets)
        cullable.assets.emplace_back(kestrum::MediaAssetRef{kestrum::MediaEndpointID{QStringLiteral("test")},
                                                            QUrl::fromLocalFile(path).toString()},
                                     kind);
    return kestrum::SessionCullable(std::move(cullable));
}

// Runs in a child process whose desktop (XDG folders) the parent test made:
// GIO reads those folders once per process.
TEST(ExternalEditorDefaultApplicationChild, DISABLED_NamesTheDefaultsOfTheTestDesktop)
{
    const std::vector<kestrum::SessionCullable> items = {
        defaultAppItem(QStringLiteral("a"),
                       {{MediaAssetKind::raw, "/p/a.nef"}, {MediaAssetKind::processed, "/p/a.jpg"}}),
        defaultAppItem(QStringLiteral("b"), {{MediaAssetKind::raw, "/p/b.CR3"}}),
    };
    // NEF files are claimed by nothing here; the CR3 file of the second item
    // decides.
    EXPECT_EQ(ExternalEditorService::defaultApplicationName(Preference::preferRaw, items),
              QStringLiteral("Example Developer"));
    EXPECT_EQ(ExternalEditorService::defaultApplicationName(Preference::preferRaw, {items[0]}),
              QStringLiteral("Default App"));
    EXPECT_EQ(ExternalEditorService::defaultApplicationName(Preference::preferRaw, {}), QStringLiteral("Default App"));
    EXPECT_EQ(ExternalEditorService::defaultApplicationName(Preference::preferProcessed, {}),
              QStringLiteral("Example Viewer"));
}

TEST(ExternalEditorDefaultApplication, NamesTheDefaultForTheRawTypesOfTheItems)
{
    test::TempFolder desktop;
    const auto entry = [&desktop](const QString& id, const QString& name, const QString& type) {
        desktop.write(QStringLiteral("data/applications/") + id,
                      QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/bin/true %F\nMimeType=%2;\n")
                          .arg(name, type)
                          .toUtf8());
    };
    entry(QStringLiteral("org.example.Viewer.desktop"), QStringLiteral("Example Viewer"), QStringLiteral("image/jpeg"));
    entry(QStringLiteral("org.example.Developer.desktop"), QStringLiteral("Example Developer"),
          QStringLiteral("image/x-canon-cr3"));
    desktop.write(QStringLiteral("config/mimeapps.list"),
                  "[Default Applications]\nimage/jpeg=org.example.Viewer.desktop\n"
                  "image/x-canon-cr3=org.example.Developer.desktop\n");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), desktop.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), desktop.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ExternalEditorDefaultApplicationChild.*"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace external_editor_default_application_tests
} // namespace vantrel
