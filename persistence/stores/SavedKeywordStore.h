#pragma once

#include "persistence/records/SavedKeywordRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel::persistence {

// The keywords the user saved for reuse, in Finder order of their names
// (case ignored, digit runs by value). Lives on the GUI thread. Every
// record is built from a keyword text, so one keyword is one row whatever
// its case, composition or surrounding white space. A reload that reads an
// equal list stays silent; a failed reload keeps the list. Each successful
// write reloads and then calls the sync-change hook.
class SavedKeywordStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::SavedKeywordRecord> keywords READ keywords NOTIFY keywordsChanged)

public:
    SavedKeywordStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                      QObject* parent = nullptr);

    const std::vector<SavedKeywordRecord>& keywords() const { return keywords_; }

    void reload();

    // Saves each keyword not saved yet, in one transaction; blank ones are
    // dropped, a saved keyword keeps its stored spelling and of several
    // texts naming one keyword the first is saved. Reloads and calls the
    // hook after every successful write, also when nothing was new. Throws
    // the database error.
    void addKeywords(const QStringList& keywords);
    // Gives the keyword a new text: nothing happens when the new text is
    // blank or changes nothing; otherwise the old row goes when the id
    // changes and the new record is saved, taking over a saved keyword with
    // the same id (and giving it the new spelling). Throws the database
    // error.
    void rename(const SavedKeywordRecord& keyword, const QString& newText);
    // An unknown keyword is no error. Throws the database error.
    void deleteKeyword(const SavedKeywordRecord& keyword);

signals:
    void keywordsChanged();

private:
    FeatureStore store_;
    std::vector<SavedKeywordRecord> keywords_;
};

} // namespace vantrel::persistence
