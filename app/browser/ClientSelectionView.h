#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/browser/ClientSelectionMatcher.h"
#include "app/browser/ClientSelectionMode.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace vantrel {

class ClientSelectionTextField;
class TabContext;
class WorkspacePreferences;

// The client-selection panel of one tab: the pasted picks, how to read
// them, the match status, and the buttons that select the matches (showing
// them as a preview on the tab's grid) or clear everything. Editing the
// text or the options changes nothing on the tab until "Select Matches".
class ClientSelectionView : public QWidget {
    Q_OBJECT

public:
    ClientSelectionView(WorkspacePreferences& preferences, std::shared_ptr<TabContext> tab, QWidget* parent = nullptr);

    // The items the text is matched against: the frozen reference list of an
    // active preview (items that are gone left out), else the grid's
    // entries in display order.
    static std::vector<kestrum::SessionCullable> referenceItems(const TabContext& tab);

    QString queryText() const;
    void setQueryText(const QString& text);
    ClientSelectionMode mode() const { return mode_; }
    void setMode(ClientSelectionMode mode);
    bool showMatchesOnly() const;
    void setShowMatchesOnly(bool matchesOnly);

    ClientSelectionMatch currentMatch() const;
    // Previews the matches on the tab and selects them.
    void selectMatches();
    // Empties the text and options, removes the preview and the selection.
    void clear();
    // Adds the names of dropped files as lines; false when none has a name.
    bool addDroppedFiles(const QList<QUrl>& urls);

private:
    void resetForSourceChange();
    void refreshMatch();

    WorkspacePreferences& preferences_;
    std::shared_ptr<TabContext> tab_;
    ClientSelectionMode mode_ = ClientSelectionMode::filenames;
    std::optional<QString> sourceID_;

    QLabel* status_ = nullptr;
    QButtonGroup* modeButtons_ = nullptr;
    QLabel* hint_ = nullptr;
    QCheckBox* showNumbers_ = nullptr;
    QCheckBox* matchesOnly_ = nullptr;
    ClientSelectionTextField* text_ = nullptr;
    QLabel* report_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* selectButton_ = nullptr;
};

} // namespace vantrel
