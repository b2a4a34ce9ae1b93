#include "app/shell/AboutWindow.h"

#include "app/common/InterfaceFont.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <libraw.h>

namespace vantrel {

namespace {

const QString privacyURL = QStringLiteral("https://vantrel.app/privacy");
const QString termsURL = QStringLiteral("https://vantrel.app/terms");
const QString libRawURL = QStringLiteral("https://www.libraw.org");
const QString libRawSourceURL = QStringLiteral("https://www.libraw.org/download");

QLabel* textLabel(const QString& text, int pointSize, QWidget* parent, bool secondary = true)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    setInterfaceFontSize(font, pointSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* linkLabel(const QString& title, const QString& url, int pointSize, QWidget* parent)
{
    QLabel* label = textLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), title.toHtmlEscaped()),
                              pointSize, parent, false);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    return label;
}

// A link to the bundled licence file when it is installed, else plain text.
QWidget* licenceControl(const QString& title, const std::optional<QString>& filePath, QWidget* parent)
{
    if (filePath)
        return linkLabel(title, QUrl::fromLocalFile(*filePath).toString(), 10, parent);
    QLabel* label = textLabel(title, 10, parent);
    label->setObjectName(QStringLiteral("inertLicence"));
    return label;
}

std::optional<QString> bundledFile(const QString& name)
{
    const QString path = QStandardPaths::locate(QStandardPaths::AppDataLocation, name);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

AboutInfo AboutInfo::current()
{
    AboutInfo info;
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        info.version = version;
    info.identifier = QGuiApplication::desktopFileName();
    return info;
}

QString AboutInfo::productName() const
{
    return isBeta() ? QCoreApplication::translate("AboutWindow", "Vantrel Beta")
                    : QCoreApplication::translate("AboutWindow", "Vantrel");
}

QString AboutInfo::versionText() const
{
    QString text = QStringLiteral("v") + version.value_or(QStringLiteral("1.0"));
    if (isBeta())
        text += QStringLiteral(" Beta");
    if (build)
        text += QStringLiteral(" (") + *build + u')';
    return text;
}

std::vector<LibraryNotice> linkedLibraryNotices()
{
    return {LibraryNotice{
        QStringLiteral("LibRaw"),
        QString::fromLatin1(libraw_version()),
        libRawURL,
        QCoreApplication::translate("AboutWindow", "Copyright \u00A9 2008-2024 LibRaw LLC"),
        QCoreApplication::translate("AboutWindow", "Licensed under the CDDL-1.0."),
        bundledFile(QStringLiteral("LibRAW-LICENSE.CDDL.txt")),
    }};
}

AboutWindow::AboutWindow(const AboutInfo& info, const std::vector<LibraryNotice>& notices, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(tr("About Vantrel"));
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(20);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QVBoxLayout;
    header->setSpacing(12);
    auto* icon = new QLabel(this);
    QIcon applicationIcon = QApplication::windowIcon();
    if (applicationIcon.isNull())
        applicationIcon = QIcon::fromTheme(QStringLiteral("image-x-generic"));
    icon->setPixmap(applicationIcon.pixmap(64, 64));
    icon->setAlignment(Qt::AlignHCenter);
    header->addWidget(icon);
    QLabel* name = textLabel(info.productName(), 24, this, false);
    name->setObjectName(QStringLiteral("productName"));
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::Medium);
    name->setFont(nameFont);
    header->addWidget(name);
    QLabel* version = textLabel(info.versionText(), 13, this);
    version->setObjectName(QStringLiteral("versionText"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(version);
    layout->addLayout(header);

    layout->addWidget(textLabel(tr("Copyright \u00A9 Brenvik. All rights reserved."), 11, this));

    auto* links = new QHBoxLayout;
    links->setSpacing(16);
    links->addStretch();
    links->addWidget(linkLabel(tr("Privacy Policy"), privacyURL, 11, this));
    links->addWidget(linkLabel(tr("Terms & Conditions"), termsURL, 11, this));
    links->addStretch();
    layout->addLayout(links);

    auto* noticesLayout = new QVBoxLayout;
    noticesLayout->setSpacing(6);
    QLabel* heading = textLabel(tr("Third-Party Software"), 11, this);
    QFont headingFont = heading->font();
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    noticesLayout->addWidget(heading);
    bool first = true;
    for (const LibraryNotice& notice : notices) {
        if (!first) {
            auto* divider = new QFrame(this);
            divider->setFrameShape(QFrame::HLine);
            noticesLayout->addWidget(divider);
        }
        first = false;
        auto* block = new QVBoxLayout;
        block->setSpacing(3);
        block->addWidget(
            linkLabel(QStringLiteral("%1 (%2)").arg(notice.name, notice.webAddress), notice.webAddress, 10, this));
        block->addWidget(textLabel(notice.name + u' ' + notice.version, 10, this));
        block->addWidget(textLabel(notice.copyright, 10, this));
        block->addWidget(textLabel(notice.licence, 10, this));
        block->addWidget(licenceControl(tr("CDDL-1.0 License (bundled)"), notice.licenceFilePath, this));
        block->addWidget(
            textLabel(tr("Source code for the version of LibRaw used in this app is available at:"), 10, this));
        block->addWidget(linkLabel(notice.name + u' ' + notice.version, libRawSourceURL, 10, this));
        noticesLayout->addLayout(block);
    }
    layout->addLayout(noticesLayout);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

} // namespace vantrel
