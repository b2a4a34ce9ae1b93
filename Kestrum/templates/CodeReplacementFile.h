#pragma once

#include "Kestrum/templates/CodeReplacementTable.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace kestrum {

// A code-replacement table file the user added: where it lives, a bookmark
// to find it again, whether its table takes part in expansion, and the table
// as last read. It does not watch its file; reloaded() reads it again.
struct CodeReplacementFile {
    QUuid id;
    QUrl url;
    std::optional<QByteArray> bookmarkData;
    bool isEnabled = true;
    CodeReplacementTable table;
    // Problems met while reading the table; the parser skips unusable lines
    // silently, so every constructor here leaves this empty.
    QStringList parseErrors;

    // Reads the file the user chose into a new entry with a fresh identifier
    // and a bookmark of `url` (none when it can't be made). The bytes are read
    // as UTF-8, else as ISO Latin 1. Throws CodeReplacementFileReadError.
    static CodeReplacementFile load(const QUrl& url, bool isEnabled);

    // The same entry with its table read again from resolvedURL(). Throws
    // CodeReplacementFileReadError.
    CodeReplacementFile reloaded() const;

    // Where the bookmark resolves to, or `url` without a bookmark or when it
    // no longer resolves.
    QUrl resolvedURL() const;

    // The file name without its extension ("Teams" for Teams.tsv).
    QString displayName() const;

    qsizetype entryCount() const { return table.entries.size(); }

    // The pattern of an inline code between two copies of `delimiter`: group 1
    // the code, group 2 the optional column digits. Nothing for the empty
    // delimiter.
    static std::optional<QString> inlinePattern(const QString& delimiter);
};

} // namespace kestrum
