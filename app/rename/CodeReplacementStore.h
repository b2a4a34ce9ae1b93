#pragma once

#include "Kestrum/templates/CodeReplacementFile.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class Preferences;
}
namespace vantrel::persistence {
class CodeReplacementRecordStore;
}

namespace vantrel {

// The code-replacement tables and the settings of inline expansion: the
// settings from the preferences, the tables from the database once it is
// open. Lives on the GUI thread.
class CodeReplacementStore : public QObject {
    Q_OBJECT

public:
    static inline const QString sourceBookmarksKey = QStringLiteral("codeReplacementSourceBookmarks");
    static inline const QString delimiterKey = QStringLiteral("codeReplacementDelimiter");
    static inline const QString inlineRequiresClosingKey =
        QStringLiteral("codeReplacementInlineRequiresClosingDelimiter");
    static inline const QString inlineAddsTrailingSpaceKey = QStringLiteral("codeReplacementInlineAddsTrailingSpace");

    // Reads nothing until reload().
    explicit CodeReplacementStore(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent = nullptr);
    ~CodeReplacementStore() override;

    void setPersistence(std::shared_ptr<persistence::CodeReplacementRecordStore> persistence);
    const std::shared_ptr<persistence::CodeReplacementRecordStore>& persistence() const { return persistence_; }
    // Re-reads the settings and rebuilds the tables from the database.
    virtual void reload();
    // Re-reads the database's tables and rebuilds the published list; an
    // empty list without a database.
    virtual void reloadFromPersistence();

    // The tables in the user's order, each parsed from its stored text.
    const std::vector<kestrum::CodeReplacementFile>& files() const { return files_; }
    // The tables of the enabled files, in file order.
    std::vector<kestrum::CodeReplacementTable> enabledTables() const;
    // Source-file bookmarks by upper-case table id.
    const QHash<QString, QByteArray>& sourceBookmarks() const { return sourceBookmarks_; }

    // One character, "=" unless the user chose another.
    const QString& delimiter() const { return delimiter_; }
    // Sets the delimiter from what the user typed and saves the settings;
    // ignored when normalisedDelimiter() gives nothing.
    void setDelimiter(const QString& text);
    bool inlineExpansionRequiresClosingDelimiter() const { return inlineExpansionRequiresClosingDelimiter_; }
    bool inlineExpansionAddsTrailingSpace() const { return inlineExpansionAddsTrailingSpace_; }

    // The first character of `text` that isn't white space, unless it is
    // one of the template syntax's "{", "}", "," or ";".
    static std::optional<QString> normalisedDelimiter(const QString& text);

signals:
    // After every reload of the settings or the tables.
    void reloaded();

private:
    void loadSettings();
    void saveSettings();

    std::shared_ptr<kestrum::Preferences> preferences_;
    std::shared_ptr<persistence::CodeReplacementRecordStore> persistence_;
    std::vector<kestrum::CodeReplacementFile> files_;
    QHash<QString, QByteArray> sourceBookmarks_;
    QString delimiter_ = QStringLiteral("=");
    bool inlineExpansionRequiresClosingDelimiter_ = true;
    bool inlineExpansionAddsTrailingSpace_ = false;
};

} // namespace vantrel
