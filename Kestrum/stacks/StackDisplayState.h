#pragma once

#include <QSet>
#include <QString>

namespace kestrum {

// Which stacks one view shows expanded; a browser tab keeps one. It may
// name stacks that no longer exist until pruneExpanded drops them.
struct StackDisplayState {
    QSet<QString> expandedStackIDs;

    bool isExpanded(const QString& stackID) const;
    void expand(const QString& stackID);
    // No effect when the stack is not expanded.
    void collapse(const QString& stackID);
    void toggleExpanded(const QString& stackID);
    void collapseAll();
    // Keeps only the identifiers that are also in `existingStackIDs`.
    void pruneExpanded(const QSet<QString>& existingStackIDs);

    friend bool operator==(const StackDisplayState&, const StackDisplayState&) = default;
};

} // namespace kestrum
