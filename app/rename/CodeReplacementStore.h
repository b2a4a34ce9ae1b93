#pragma once

#include <QObject>

#include <memory>

namespace kestrum {
class Preferences;
}
namespace vantrel::persistence {
class CodeReplacementRecordStore;
}

namespace vantrel {

// The code-replacement tables and their settings: settings from the
// preferences, tables from the database once it is open.
class CodeReplacementStore : public QObject {
    Q_OBJECT

public:
    explicit CodeReplacementStore(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent = nullptr);
    ~CodeReplacementStore() override;

    void setPersistence(std::shared_ptr<persistence::CodeReplacementRecordStore> persistence);
    const std::shared_ptr<persistence::CodeReplacementRecordStore>& persistence() const { return persistence_; }
    // Re-reads the settings and rebuilds the tables from the database.
    virtual void reload();
    // Rebuilds the tables from the database after a sync pass.
    virtual void reloadFromPersistence();

signals:
    void reloaded();

private:
    std::shared_ptr<kestrum::Preferences> preferences_;
    std::shared_ptr<persistence::CodeReplacementRecordStore> persistence_;
};

} // namespace vantrel
