#include "app/browser/ClientSelectionView.h"

#include "app/browser/BrowserStore.h"
#include "app/browser/ClientSelectionTextField.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/tabs/TabContext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

QString clientSelectionText(const char* text)
{
    return QCoreApplication::translate("ClientSelectionView", text);
}

QFrame* clientSelectionDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString clientSelectionHint(ClientSelectionMode mode)
{
    switch (mode) {
    case ClientSelectionMode::filenames:
        return clientSelectionText(
            "Paste filenames separated by lines, commas, or spaces, or drop image files. Extensions are "
            "ignored.");
    case ClientSelectionMode::visibleNumbers:
        return clientSelectionText(
            "Paste client gallery numbers like 3, 7, 12 separated by lines, commas, or spaces. These map to "
            "the current visible grid order.");
    }
    return {};
}

// At most a handful of entries, then an ellipsis.
QString reportedEntryList(const QStringList& entries)
{
    constexpr qsizetype shown = 12;
    QString list = entries.mid(0, shown).join(QStringLiteral(", "));
    if (entries.size() > shown)
        list += QStringLiteral(", …");
    return list;
}

std::optional<QString> openSourceID(const TabContext& tab)
{
    if (!tab.sourceSelection())
        return std::nullopt;
    return tab.sourceSelection()->id;
}

} // namespace

ClientSelectionView::ClientSelectionView(WorkspacePreferences& preferences, std::shared_ptr<TabContext> tab,
                                         QWidget* parent)
    : QWidget(parent), preferences_(preferences), tab_(std::move(tab)), sourceID_(openSourceID(*tab_))
{
    setObjectName(QStringLiteral("clientSelectionView"));
    setFixedWidth(500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    auto* title = new QLabel(clientSelectionText("Client Selection"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setForegroundRole(QPalette::PlaceholderText);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(status_);
    layout->addLayout(header);
    layout->addWidget(clientSelectionDivider(this));

    auto* options = new QGroupBox(clientSelectionText("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel(clientSelectionText("Mode"), options));
    modeButtons_ = new QButtonGroup(this);
    for (const auto& modeCase : kestrum::enumCases<ClientSelectionMode>()) {
        const ClientSelectionMode mode = modeCase.value;
        auto* button = new QRadioButton(clientSelectionModeTitle(mode), options);
        button->setObjectName(kestrum::toString(mode));
        modeButtons_->addButton(button, int(mode));
        modeRow->addWidget(button);
    }
    modeRow->addStretch();
    optionsLayout->addLayout(modeRow);
    hint_ = new QLabel(options);
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setWordWrap(true);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    QFont caption = hint_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    hint_->setFont(caption);
    optionsLayout->addWidget(hint_);
    showNumbers_ = new QCheckBox(clientSelectionText("Show image numbers in grid"), options);
    showNumbers_->setObjectName(QStringLiteral("showImageNumbers"));
    showNumbers_->setChecked(preferences_.showGridImageNumbers());
    optionsLayout->addWidget(showNumbers_);
    matchesOnly_ = new QCheckBox(clientSelectionText("Filter to matches"), options);
    matchesOnly_->setObjectName(QStringLiteral("filterToMatches"));
    optionsLayout->addWidget(matchesOnly_);
    layout->addWidget(options);

    auto* textArea = new QVBoxLayout;
    textArea->setContentsMargins(20, 10, 20, 10);
    text_ = new ClientSelectionTextField(this);
    text_->setDropHandler([this](const QList<QUrl>& urls) { return addDroppedFiles(urls); });
    textArea->addWidget(text_);
    // Entries that found nothing or more than one item.
    report_ = new QLabel(this);
    report_->setObjectName(QStringLiteral("report"));
    report_->setWordWrap(true);
    report_->setFont(caption);
    report_->setForegroundRole(QPalette::PlaceholderText);
    textArea->addWidget(report_);
    layout->addLayout(textArea);
    layout->addWidget(clientSelectionDivider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 12, 12, 12);
    clearButton_ = new QPushButton(clientSelectionText("Clear"), this);
    clearButton_->setObjectName(QStringLiteral("clear"));
    selectButton_ = new QPushButton(clientSelectionText("Select Matches"), this);
    selectButton_->setObjectName(QStringLiteral("selectMatches"));
    selectButton_->setDefault(true);
    selectButton_->setAutoDefault(true);
    footer->addWidget(clearButton_);
    footer->addStretch();
    footer->addWidget(selectButton_);
    layout->addLayout(footer);

    setMode(ClientSelectionMode::filenames);

    connect(modeButtons_, &QButtonGroup::idClicked, this,
            [this](int id) { setMode(static_cast<ClientSelectionMode>(id)); });
    connect(showNumbers_, &QCheckBox::toggled, this, [this](bool on) { preferences_.setShowGridImageNumbers(on); });
    connect(&preferences_, &WorkspacePreferences::showGridImageNumbersChanged, this,
            [this] { showNumbers_->setChecked(preferences_.showGridImageNumbers()); });
    connect(text_, &QPlainTextEdit::textChanged, this, &ClientSelectionView::refreshMatch);
    connect(clearButton_, &QPushButton::clicked, this, &ClientSelectionView::clear);
    connect(selectButton_, &QPushButton::clicked, this, &ClientSelectionView::selectMatches);

    TabContext* observed = tab_.get();
    connect(&observed->browserStore(), &BrowserStore::snapshotChanged, this, &ClientSelectionView::refreshMatch);
    connect(observed, &TabContext::isClientSelectionPreviewActiveChanged, this, &ClientSelectionView::refreshMatch);
    connect(observed, &TabContext::clientSelectionReferenceRefsChanged, this, &ClientSelectionView::refreshMatch);
    connect(observed, &TabContext::sourceSelectionChanged, this, &ClientSelectionView::resetForSourceChange);
}

std::vector<kestrum::SessionCullable> ClientSelectionView::referenceItems(const TabContext& tab)
{
    if (tab.isClientSelectionPreviewActive() && !tab.clientSelectionReferenceRefs().isEmpty())
        return tab.clientSelectionReferenceItems();
    std::vector<kestrum::SessionCullable> items;
    const auto snapshot = tab.browserStore().snapshot();
    items.reserve(snapshot->presentations().size());
    for (const MediaGridItemPresentation& presentation : snapshot->presentations())
        items.push_back(presentation.snapshot);
    return items;
}

QString ClientSelectionView::queryText() const
{
    return text_->toPlainText();
}

void ClientSelectionView::setQueryText(const QString& text)
{
    if (text_->toPlainText() != text)
        text_->setPlainText(text);
}

void ClientSelectionView::setMode(ClientSelectionMode mode)
{
    mode_ = mode;
    if (QAbstractButton* button = modeButtons_->button(int(mode)))
        button->setChecked(true);
    hint_->setText(clientSelectionHint(mode));
    refreshMatch();
}

bool ClientSelectionView::showMatchesOnly() const
{
    return matchesOnly_->isChecked();
}

void ClientSelectionView::setShowMatchesOnly(bool matchesOnly)
{
    matchesOnly_->setChecked(matchesOnly);
}

ClientSelectionMatch ClientSelectionView::currentMatch() const
{
    return ClientSelectionMatcher::currentMatch(queryText(), mode_, referenceItems(*tab_));
}

void ClientSelectionView::selectMatches()
{
    const QSet<QString> matched = currentMatch().matchedRawRefSet();
    if (matched.isEmpty())
        return;
    QStringList referenceRefs;
    for (const kestrum::SessionCullable& item : referenceItems(*tab_))
        referenceRefs.append(item.cullable.ref.rawValue);
    tab_->showClientSelectionPreview(matched, referenceRefs, showMatchesOnly());
    const ClientSelectionMatch again = currentMatch();
    const std::optional<QString> anchor =
        again.matchedRawRefs.isEmpty() ? std::nullopt : std::optional<QString>(again.matchedRawRefs.front());
    tab_->selectRawRefs(matched, anchor);
}

void ClientSelectionView::clear()
{
    text_->clear();
    setShowMatchesOnly(false);
    setMode(ClientSelectionMode::filenames);
    tab_->clearClientSelectionPreview();
    tab_->selectRawRefs({}, std::nullopt);
}

bool ClientSelectionView::addDroppedFiles(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls) {
        const QString name = ClientSelectionMatcher::normalizedName(url.fileName());
        if (!name.isEmpty())
            names.append(name);
    }
    if (names.isEmpty())
        return false;
    QStringList lines;
    QString line;
    const QString current = queryText();
    for (const QChar c : current + QChar(u'\n')) {
        if (!ClientSelectionMatcher::isNewline(c)) {
            line.append(c);
            continue;
        }
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            lines.append(trimmed);
        line.clear();
    }
    lines.append(names);
    setQueryText(lines.join(u'\n'));
    setMode(ClientSelectionMode::filenames);
    return true;
}

void ClientSelectionView::resetForSourceChange()
{
    const std::optional<QString> sourceID = openSourceID(*tab_);
    if (sourceID == sourceID_)
        return;
    sourceID_ = sourceID;
    tab_->clearClientSelectionPreview();
    text_->clear();
    setShowMatchesOnly(false);
    setMode(ClientSelectionMode::filenames);
}

void ClientSelectionView::refreshMatch()
{
    if (!status_ || !text_)
        return;
    const ClientSelectionMatch match = currentMatch();
    status_->setText(ClientSelectionMatcher::statusText(match));
    selectButton_->setEnabled(!match.matchedRawRefs.isEmpty());
    QStringList report;
    if (!match.unmatchedEntries.isEmpty())
        report << clientSelectionText("No match: %1").arg(reportedEntryList(match.unmatchedEntries));
    if (!match.ambiguousEntries.isEmpty())
        report << clientSelectionText("More than one match: %1").arg(reportedEntryList(match.ambiguousEntries));
    report_->setText(report.join(u'\n'));
    report_->setVisible(!report.isEmpty());
}

} // namespace vantrel
